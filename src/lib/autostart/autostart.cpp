/*
 * Turns on start at login once per app data folder, with a marker file there to tell later runs
 * that the default was already applied. ApplyDefault works in a fixed order of folder, marker
 * check, Enable and marker write, and leaves with an error text at the first step that fails. The
 * public function turns that text into a diagnostics line.
 */
#include "autostart/autostart.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace vellora::autostart {
namespace {

std::optional<std::string> ApplyDefault(
    const std::function<std::variant<std::filesystem::path, std::string>()>& app_data_folder,
    LoginRegistration& registration) {
    auto folder = app_data_folder();
    if (auto* error = std::get_if<std::string>(&folder)) return *error;
    const auto& dir = std::get<std::filesystem::path>(folder);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();

    const auto marker = dir / kMarkerName;
    // Any entry of that name counts: only its presence matters, and the user's choice stands.
    const auto type = std::filesystem::symlink_status(marker, ec).type();
    // The type is tested rather than ec, because a missing marker may set ec too although it is
    // the normal first run. Only none means the lookup itself failed.
    if (type == std::filesystem::file_type::none)
        return "cannot read " + marker.string() + ": " + ec.message();
    if (type != std::filesystem::file_type::not_found) return std::nullopt;
    if (auto error = registration.Enable()) return error;

    std::ofstream out(marker, std::ios::binary | std::ios::trunc);
    if (!out)
        return "cannot write " + marker.string() + ": " +
               std::error_code(errno, std::generic_category()).message();
    out << '1';
    // Closing flushes the buffered byte, so the check below also catches a write error that the
    // insertion above may not show.
    out.close();
    if (!out)
        return "cannot write " + marker.string() + ": " +
               std::error_code(errno, std::generic_category()).message();
    return std::nullopt;
}

}  // namespace

void ApplyStartAtLoginDefault(
    const std::function<std::variant<std::filesystem::path, std::string>()>& app_data_folder,
    LoginRegistration& registration, Diagnostics& diagnostics) {
    if (auto error = ApplyDefault(app_data_folder, registration)) {
        diagnostics.Line("autostart default could not be applied: " + *error);
    }
}

}  // namespace vellora::autostart
