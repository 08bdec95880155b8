/*
 * Runs the start-up steps one after another and stops at the first error that matters. The hooks
 * come first, then the window settings are filled from the environment and the host's data root,
 * and only complete settings reach CreateMainWindow. Errors travel back as text, except a tray
 * failure, which goes to the diagnostics.
 */
#include "setup.h"

#include <system_error>

#include "navigation.h"
#include "vellora/build_config.h"

namespace vellora {

std::variant<std::filesystem::path, std::string> AppDataFolder(SetupHost& host) {
    std::variant<std::filesystem::path, std::string> root = host.UserDataRoot();
    if (const auto* error = std::get_if<std::string>(&root)) return *error;
    const auto& base = std::get<std::filesystem::path>(root);
    // Joining an empty root with the identifier would give a relative path, placing the data under
    // the current working directory.
    if (base.empty()) return std::string("no application data folder for this user");
    return base / std::string(build::kIdentifier);
}

std::optional<std::string> RunSetup(SetupHost& host, const Environment& env, Diagnostics& diagnostics,
                                    const SetupHooks& hooks) {
    if (hooks.install_menu) {
        if (std::optional<std::string> error = hooks.install_menu()) return error;
    }
    if (hooks.apply_autostart_default) hooks.apply_autostart_default();
    if (hooks.create_tray) {
        if (std::optional<std::string> error = hooks.create_tray()) {
            diagnostics.Line("tray icon could not be created: " + *error);
        }
    }

    WindowSettings settings;
    settings.title = std::string(build::kProductName);
    std::variant<StartAddress, std::string> start = ChooseStartAddress(env.Get(kDesktopUrlVariable));
    // A malformed override ends the start-up here, before any folder is created.
    if (const auto* error = std::get_if<std::string>(&start)) return *error;
    settings.start = std::get<StartAddress>(start);

    std::variant<std::filesystem::path, std::string> app_data = AppDataFolder(host);
    if (const auto* error = std::get_if<std::string>(&app_data)) return *error;
    settings.data_folder = std::get<std::filesystem::path>(app_data) / "webview";
    std::error_code ec;
    std::filesystem::create_directories(settings.data_folder, ec);
    // An already existing folder is no error. Both calls write ec, so a failure of either supplies
    // the message, and "not a folder" is left for a path of another kind.
    if (ec || !std::filesystem::is_directory(settings.data_folder, ec)) {
        return "cannot create " + settings.data_folder.string() + ": " +
               (ec ? ec.message() : std::string("not a folder"));
    }

    if (std::optional<std::string> error = host.CreateMainWindow(settings)) return error;
    if (hooks.start_update_check) hooks.start_update_check();
    return std::nullopt;
}

}  // namespace vellora
