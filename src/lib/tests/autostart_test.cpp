/*
 * Checks when start-at-login gets switched on by default, and how the XDG desktop entry behind it
 * is written, read back and located. The default tests run ApplyStartAtLoginDefault against a
 * scratch directory and a fake registration; the marker file there and the shared Log carry state
 * from one simulated start to the next, so their steps depend on order. The XDG tests write real
 * entry files, partly through XdgAutostart and partly by hand, and ask the same object what it
 * sees. Folder lookup and Exec quoting are plain input and output tables.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "autostart/autostart.h"
#include "autostart/xdg_autostart.h"
#include "shell_fakes.h"

namespace vellora::autostart {
namespace {

namespace fs = std::filesystem;
using namespace vellora::fakes;

// Binary mode keeps line endings as they are on disk, so the comparisons see exactly what was
// written. A file that cannot be opened yields an empty string, not an error.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Scratch directory that lives as long as one test. It must be created inside a running test,
// because the name comes from current_test_info(), which is null elsewhere. Process id plus test
// name keeps test processes running at the same time apart.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() / ("vellora-autostart-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a directory from an earlier run may still be there. A
        // leftover marker file would turn a first start into a later one.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Fixed set of variables in place of the process environment. A name that is absent gives nullopt,
// while a name mapped to "" gives an empty string, and the folder test has a case for each.
class MapEnv final : public Environment {
public:
    explicit MapEnv(std::map<std::string, std::string> vars) : vars_(std::move(vars)) {}
    std::optional<std::string> Get(const char* name) const override {
        auto it = vars_.find(name);
        if (it == vars_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::string, std::string> vars_;
};

TEST(StartAtLoginDefault, FirstRunMarkerAndRetry) {
    TempDir tmp;
    const fs::path app_data = tmp.path() / "roaming" / "com.northlake.vellora";
    // The folder callback returns either a path or an error text; this one succeeds each time, so
    // the failure below comes from the registration alone.
    auto folder = [&]() -> std::variant<fs::path, std::string> { return app_data; };
    Log log;
    FakeRegistration registration(log);
    Lines lines;

    // A first start whose enable fails leaves no marker, so the next start tries again.
    registration.enable_error = "registration refused";
    ApplyStartAtLoginDefault(folder, registration, lines);
    EXPECT_EQ(lines.lines,
              std::vector<std::string>{"autostart default could not be applied: registration refused"});
    EXPECT_FALSE(fs::exists(app_data / "autostart-initialized"));
    // The folder is made before enabling is tried, so it exists even though the marker does not.
    EXPECT_TRUE(fs::is_directory(app_data));

    registration.enable_error.reset();
    lines.lines.clear();
    ApplyStartAtLoginDefault(folder, registration, lines);
    EXPECT_TRUE(lines.lines.empty());
    EXPECT_TRUE(registration.enabled);
    // The marker is written once enabling has worked. Writing it earlier would make the failed
    // start above count as done and the retry would not happen.
    EXPECT_EQ(Slurp(app_data / "autostart-initialized"), "1");

    // Later starts leave the user's choice alone.
    registration.enabled = false;
    // Empties the record so that the next check covers this start alone.
    log.calls.clear();
    ApplyStartAtLoginDefault(folder, registration, lines);
    // With the marker present the registration is not called at all, so a user who switched
    // autostart off keeps it off.
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(registration.enabled);

    // Deleting the marker while disabled: the next start enables again.
    fs::remove(app_data / "autostart-initialized");
    ApplyStartAtLoginDefault(folder, registration, lines);
    EXPECT_TRUE(registration.enabled);
    EXPECT_EQ(log.calls, std::vector<std::string>{"enable"});
}

TEST(StartAtLoginDefault, FolderFailures) {
    TempDir tmp;
    // A regular file in the place of a parent directory makes creating the folder fail whatever
    // rights the test runs with. The temporary stream closes at the end of the statement, so the
    // file exists before the cases run.
    std::ofstream(tmp.path() / "a-file") << "x";
    struct Case {
        const char* name;
        std::variant<fs::path, std::string> folder;
        const char* line_prefix;
    };
    const Case cases[] = {
        {"not resolvable", std::string("no roaming folder"),
         "autostart default could not be applied: no roaming folder"},
        {"not creatable", tmp.path() / "a-file" / "com.northlake.vellora",
         "autostart default could not be applied: cannot create "},
    };
    for (const auto& c : cases) {
        Log log;
        FakeRegistration registration(log);
        Lines lines;
        ApplyStartAtLoginDefault([&] { return c.folder; }, registration, lines);
        ASSERT_EQ(lines.lines.size(), 1U) << c.name;
        // rfind with position 0 can match at the start only, which makes this a prefix test; the
        // rest of the message may differ between systems.
        EXPECT_EQ(lines.lines[0].rfind(c.line_prefix, 0), 0U) << lines.lines[0];
        EXPECT_TRUE(log.calls.empty()) << c.name;  // nothing is enabled without a place for the marker
    }
}

TEST(XdgAutostart, EnableReadDisable) {
    TempDir tmp;
    XdgAutostart reg(tmp.path() / "autostart", "com.northlake.vellora", "Vellora",
                     "/opt/Vellora App/vellora");
    // A missing entry file counts as disabled, not as an error. std::get would throw if IsEnabled
    // returned its other alternative.
    EXPECT_EQ(std::get<bool>(reg.IsEnabled()), false);
    // Enable and Disable give a value that tests false on success, hence ASSERT_FALSE for a call
    // that must work.
    ASSERT_FALSE(reg.Enable());
    EXPECT_EQ(std::get<bool>(reg.IsEnabled()), true);
    std::string entry = Slurp(reg.EntryPath());
    EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    // The program path has a space, so it needs the quotes to stay one argument. The newlines in
    // the searched text pin the whole line, not a part of a longer one.
    EXPECT_NE(entry.find("\nExec=\"/opt/Vellora App/vellora\"\n"), std::string::npos);
    EXPECT_NE(entry.find("\nName=Vellora\n"), std::string::npos);
    ASSERT_FALSE(reg.Disable());
    EXPECT_EQ(std::get<bool>(reg.IsEnabled()), false);
    EXPECT_FALSE(reg.Disable());  // disabling twice is fine

    // Entries edited by the desktop's own settings: Hidden=true in the main group means disabled.
    struct Case {
        const char* text;
        bool enabled;
    };
    // The key counts by group and exact value: spaces around the equals sign and a trailing
    // carriage return are ignored, as in "Hidden = true\r\n", but a comment line or the same key
    // under another group has no effect.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=x\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = true\r\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Entry]\nHidden=True\n", true},  // booleans are lower case; anything else is not true
        {"[Desktop Entry]\n# Hidden=true\n", true},
        {"[Desktop Action x]\nHidden=true\n", true},
        {"[Desktop Entry]\nName=Vellora\n[Other]\nHidden=true\n", true},
    };
    for (const auto& c : cases) {
        // The stream is a temporary that closes at the semicolon, so IsEnabled reads the complete
        // text.
        std::ofstream(reg.EntryPath(), std::ios::trunc) << c.text;
        EXPECT_EQ(std::get<bool>(reg.IsEnabled()), c.enabled) << c.text;
    }
    // Enabling over a hidden entry makes it visible again.
    ASSERT_FALSE(reg.Enable());
    EXPECT_EQ(std::get<bool>(reg.IsEnabled()), true);
}

// XDG_CONFIG_HOME wins if it is an absolute path. Empty or relative values are passed over in
// favour of HOME plus .config, and HOME must be absolute too; otherwise the result is an error
// text.
TEST(XdgAutostart, FolderFromEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* folder;  // nullptr: error
    };
    const Case cases[] = {
        {{{"XDG_CONFIG_HOME", "/x/config"}, {"HOME", "/home/u"}}, "/x/config/autostart"},
        {{{"HOME", "/home/u"}}, "/home/u/.config/autostart"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.config/autostart"},
        {{{"XDG_CONFIG_HOME", "relative/config"}, {"HOME", "/home/u"}}, "/home/u/.config/autostart"},
        {{}, nullptr},
        {{{"HOME", "relative"}}, nullptr},
    };
    for (const auto& c : cases) {
        auto folder = XdgAutostartFolder(MapEnv(c.env));
        if (c.folder == nullptr) {
            EXPECT_TRUE(std::holds_alternative<std::string>(folder));
        } else {
            ASSERT_TRUE(std::holds_alternative<fs::path>(folder));
            EXPECT_EQ(std::get<fs::path>(folder), c.folder);
        }
    }
}

// Two layers of escaping apply. Inside the quotes a double quote, backtick, dollar sign or
// backslash gets a backslash, then the string value doubles each backslash. One backslash thus
// becomes two and then four, and a dollar sign ends up behind two. A percent sign is doubled
// because it starts a field code. A newline cannot stand in the one-line value, so that path is
// refused.
TEST(XdgAutostart, ExecQuoting) {
    struct Case {
        const char* program;
        const char* exec;  // nullptr: refused
    };
    const Case cases[] = {
        {"/usr/bin/vellora", R"("/usr/bin/vellora")"},
        {"/opt/My Apps/vellora", R"("/opt/My Apps/vellora")"},
        {"/opt/100%/vellora", R"("/opt/100%%/vellora")"},
        {"/opt/a\"b/v", R"("/opt/a\\"b/v")"},
        {"/opt/$HOME/`x`/v", R"("/opt/\\$HOME/\\`x\\`/v")"},
        {"/opt/back\\slash/v", R"("/opt/back\\\\slash/v")"},
        {"/opt/new\nline/v", nullptr},
    };
    for (const auto& c : cases) {
        auto exec = DesktopEntryExec(c.program);
        if (c.exec == nullptr) {
            EXPECT_FALSE(exec) << c.program;
        } else {
            ASSERT_TRUE(exec) << c.program;
            EXPECT_EQ(*exec, c.exec);
        }
    }
}

}  // namespace
}  // namespace vellora::autostart
