#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "autostart/autostart.h"

namespace vellora::autostart {

// The per-user autostart folder of the XDG Autostart specification: $XDG_CONFIG_HOME/autostart, or
// $HOME/.config/autostart when XDG_CONFIG_HOME is unset, empty or not absolute.
std::variant<std::filesystem::path, std::string> XdgAutostartFolder(const Environment& env);

// The Exec value that starts exactly this program, quoted and escaped for a desktop entry.
// Nothing when the path cannot be written in a desktop entry (control characters).
std::optional<std::string> DesktopEntryExec(std::string_view program);

// Start at login on Linux desktops: one desktop entry in the autostart folder. Enable writes it,
// Disable removes it, IsEnabled reads it back (an entry with Hidden=true counts as disabled).
class XdgAutostart final : public LoginRegistration {
public:
    XdgAutostart(std::filesystem::path folder, std::string file_id, std::string name, std::string program);

    std::variant<bool, std::string> IsEnabled() override;
    std::optional<std::string> Enable() override;
    std::optional<std::string> Disable() override;

    std::filesystem::path EntryPath() const { return folder_ / (file_id_ + ".desktop"); }

private:
    std::filesystem::path folder_;
    std::string file_id_;
    std::string name_;
    std::string program_;
};

}  // namespace vellora::autostart
