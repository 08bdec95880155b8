/*
 * Keeps the start-at-login setting as a desktop entry file whose path comes from the folder and
 * file id given to the constructor. Nothing is cached: IsEnabled parses the file on each call, so
 * changes made by other programs are seen. Enable builds the Exec value with DesktopEntryExec and
 * replaces the whole file, and Disable deletes it. For these two an empty optional means success
 * and a text is the error.
 */
#include "autostart/xdg_autostart.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace vellora::autostart {
namespace {

// The result is a view into the caller's buffer and must not outlive it. Dropping a trailing
// carriage return lets files with CRLF line ends parse.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::variant<std::filesystem::path, std::string> XdgAutostartFolder(const Environment& env) {
    if (auto config = env.Get("XDG_CONFIG_HOME"); config && !config->empty() && config->front() == '/') {
        return std::filesystem::path(*config) / "autostart";
    }
    if (auto home = env.Get("HOME"); home && !home->empty() && home->front() == '/') {
        return std::filesystem::path(*home) / ".config" / "autostart";
    }
    return std::string("neither XDG_CONFIG_HOME nor HOME names a folder");
}

std::optional<std::string> DesktopEntryExec(std::string_view program) {
    // Two layers: the Exec quoting rules (backslash before " ` $ \ inside double quotes, %% for %),
    // then the string escapes of the file format, which double every backslash once more.
    std::string quoted = "\"";
    // For the path /a$b%c the first loop gives "/a\$b%%c" and the second "/a\\$b%%c", quotes
    // included. A backslash in the path ends up as four.
    for (char c : program) {
        // The cast matters where char is signed: bytes of UTF-8 letters would be negative there
        // and be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

XdgAutostart::XdgAutostart(std::filesystem::path folder, std::string file_id, std::string name,
                           std::string program)
    : folder_(std::move(folder)),
      file_id_(std::move(file_id)),
      name_(std::move(name)),
      program_(std::move(program)) {}

std::variant<bool, std::string> XdgAutostart::IsEnabled() {
    std::error_code ec;
    const auto path = EntryPath();
    // A missing entry leaves ec clear and simply means disabled; ec is set only when the path
    // could not be examined.
    if (!std::filesystem::exists(path, ec)) {
        if (ec) return "cannot read " + path.string() + ": " + ec.message();
        return false;
    }
    std::ifstream in(path);
    if (!in)
        return "cannot read " + path.string() + ": " +
               std::error_code(errno, std::generic_category()).message();
    bool in_entry_group = false;
    bool hidden = false;
    for (std::string raw; std::getline(in, raw);) {
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Only keys of this group count, so a Hidden line in another group or before the first
            // header is ignored.
            in_entry_group = line == "[Desktop Entry]";
            continue;
        }
        if (!in_entry_group) continue;
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = Trim(line.substr(0, eq));
        std::string_view value = Trim(line.substr(eq + 1));
        // The last Hidden line wins, and the match is case-sensitive: "Hidden=True" leaves the
        // entry enabled.
        if (key == "Hidden") hidden = value == "true";
    }
    return !hidden;
}

std::optional<std::string> XdgAutostart::Enable() {
    auto exec = DesktopEntryExec(program_);
    if (!exec) return "the program path cannot be written in a desktop entry: " + program_;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return "cannot create " + folder_.string() + ": " + ec.message();

    std::ostringstream entry;
    entry << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Version=1.0\n"
          << "Name=" << name_ << "\n"
          << "Exec=" << *exec << "\n"
          << "Terminal=false\n"
          << "X-GNOME-Autostart-enabled=true\n";
    // Written beside the entry and renamed over it, so a reader never sees half an entry.
    const auto path = EntryPath();
    // The temporary file sits in the same folder, for example app.desktop.tmp, because a rename
    // can replace its target in one step only within one file system.
    auto temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << entry.str();
        // Closed before the check so that errors from the final flush are seen, and before the
        // rename so that the complete text is in the file that gets moved.
        out.close();
        if (!out)
            return "cannot write " + temp.string() + ": " +
                   std::error_code(errno, std::generic_category()).message();
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return "cannot write " + path.string() + ": " + ec.message();
    }
    return std::nullopt;
}

std::optional<std::string> XdgAutostart::Disable() {
    std::error_code ec;
    // Removing a file that does not exist sets no error, so disabling twice succeeds.
    std::filesystem::remove(EntryPath(), ec);
    if (ec) return "cannot remove " + EntryPath().string() + ": " + ec.message();
    return std::nullopt;
}

}  // namespace vellora::autostart
