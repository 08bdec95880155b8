#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vellora {

// Desktop notifications are granted to the portal the window was started on: the embedded portal's origin,
// or, when the desktop URL override names another portal (a development or test build), exactly that
// address's origin (scheme, host and port). Every other origin is refused: a site reached from there, a
// frame of another site.
bool MayShowNotifications(std::string_view security_origin, std::string_view start_url = {});

// Test-only: a program that receives every presented notification (title, then body) as it is shown,
// the way VELLORA_OPENER_COMMAND receives outside links.
inline constexpr const char* kNotificationCommandVariable = "VELLORA_NOTIFICATION_COMMAND";

// A notification's text as the desktop shows it: one line each, control characters as blanks, cut at a
// length a desktop notification can hold.
std::string NotificationLine(std::string_view text, std::size_t max_length);

// Test-only: print the page into this PDF file instead of showing the system's print dialog.
inline constexpr const char* kPrintToPdfVariable = "VELLORA_PRINT_TO_PDF";

// Where a print request of the page goes: the system's print dialog (nothing), a PDF file (the test
// setting, an absolute path), or an error text when the setting is not an absolute path.
std::variant<std::optional<std::filesystem::path>, std::string> ChoosePrintDestination(
    const std::optional<std::string>& print_to_pdf);

}  // namespace vellora
