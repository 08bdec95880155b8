#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "diagnostics.h"

namespace vellora::autostart {

// The operating system's per-user start-at-login registration of this program.
class LoginRegistration {
public:
    virtual ~LoginRegistration() = default;
    virtual std::variant<bool, std::string> IsEnabled() = 0;
    virtual std::optional<std::string> Enable() = 0;
    virtual std::optional<std::string> Disable() = 0;
};

inline constexpr const char* kMarkerName = "autostart-initialized";

// Switches start at login on once, on the first run, and records that in the marker file inside the
// app data folder. The marker is written only after a successful enable, so a failed first attempt is
// tried again at the next start. Failures are reported as one line and never stop the start-up.
void ApplyStartAtLoginDefault(
    const std::function<std::variant<std::filesystem::path, std::string>()>& app_data_folder,
    LoginRegistration& registration, Diagnostics& diagnostics);

}  // namespace vellora::autostart
