#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "diagnostics.h"
#include "start_address.h"

namespace vellora {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Everything the platform needs to create the window `main`.
struct WindowSettings {
    std::string label = "main";
    std::string title;
    int width = 1440;  // inner size, logical pixels
    int height = 900;
    int min_width = 1024;
    int min_height = 680;
    Rgba background{249, 248, 245, 255};
    StartAddress start;                 // embedded portal or the outside address
    std::filesystem::path data_folder;  // web view data: storage, cookies, cache
};

// What the setup step asks of the platform.
class SetupHost {
public:
    virtual ~SetupHost() = default;
    // The user's roaming application-data folder (the identifier is joined by the caller), or an error.
    virtual std::variant<std::filesystem::path, std::string> UserDataRoot() = 0;
    // Creates and shows the window; an error text when it cannot.
    virtual std::optional<std::string> CreateMainWindow(const WindowSettings& settings) = 0;
};

// The steps that other parts of the shell contribute. Each is optional; an empty one is skipped.
struct SetupHooks {
    // 1. Menu bar. An error stops the start-up.
    std::function<std::optional<std::string>()> install_menu;
    // 2. Start-at-login default. Reports its own failures; never stops the start-up.
    std::function<void()> apply_autostart_default;
    // 3. Tray icon and its menu. An error is reported and the shell runs on without a tray.
    std::function<std::optional<std::string>()> create_tray;
    // 7. Update check. Must start in the background and return at once.
    std::function<void()> start_update_check;
};

// The app data folder: the user data root joined with the application identifier.
std::variant<std::filesystem::path, std::string> AppDataFolder(SetupHost& host);

// Runs the setup step in its fixed order: menu, start-at-login default, tray, start address, web view
// data folder, window, update check. Returns the error that stops the start-up, if any.
std::optional<std::string> RunSetup(SetupHost& host, const Environment& env, Diagnostics& diagnostics,
                                    const SetupHooks& hooks);

}  // namespace vellora
