/*
 * Picks the start-at-login implementation for the platform at compile time and returns it behind
 * the common interface, already set up with the path of the running program, or gives an error
 * text.
 */
#include "autostart_registration.h"

#include <QCoreApplication>
#include <QString>

#include "vellora/build_config.h"

#ifdef _WIN32
#include "autostart_windows.h"
#else
#include "autostart/xdg_autostart.h"
#endif

namespace vellora::qt {

std::variant<std::unique_ptr<autostart::LoginRegistration>, std::string> CreateLoginRegistration(
    const Environment& env) {
    // Qt needs a live application object for this; without one the path is empty and the check
    // below reports it.
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    if (program.empty()) return std::string("the path of the running program is unknown");
#ifdef _WIN32
    (void)env;
    return std::unique_ptr<autostart::LoginRegistration>(
        std::make_unique<WindowsRunKey>(std::string(build::kProductName), program));
#else
    auto folder = autostart::XdgAutostartFolder(env);
    if (auto* error = std::get_if<std::string>(&folder)) return *error;
    return std::unique_ptr<autostart::LoginRegistration>(std::make_unique<autostart::XdgAutostart>(
        std::get<std::filesystem::path>(folder), std::string(build::kIdentifier),
        std::string(build::kProductName), program));
#endif
}

}  // namespace vellora::qt
