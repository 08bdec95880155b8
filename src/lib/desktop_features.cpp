/*
 * Makes the decisions behind notifications and printing: whether an origin may notify, how a text
 * is fitted to one line, and where a print request goes. The functions keep no state and show or
 * print nothing themselves; the caller acts on the result.
 */
#include "desktop_features.h"

#include "origin.h"
#include "url.h"

namespace vellora {

bool MayShowNotifications(std::string_view security_origin, std::string_view start_url) {
    std::variant<Url, std::string> parsed = ParseUrl(security_origin);
    const Url* url = std::get_if<Url>(&parsed);
    // An origin is scheme, host and port alone; anything more is not an origin the engine would report.
    if (url == nullptr || !url->username.empty() || !url->password.empty() ||
        !(url->path.empty() || url->path == "/") || url->query || url->fragment) {
        return false;
    }
    if (url->scheme == kAssetScheme && url->host == kAssetHost && !url->port) return true;
    if (start_url.empty()) return false;
    std::variant<Url, std::string> started = ParseUrl(start_url);
    const Url* start = std::get_if<Url>(&started);
    // The path of the start address plays no part: one on port 5173 with a path admits the bare
    // origin on port 5173 and refuses port 5174.
    return start != nullptr && (start->scheme == "http" || start->scheme == "https") &&
           !start->host.empty() && start->scheme == url->scheme && start->host == url->host &&
           start->port == url->port;
}

std::string NotificationLine(std::string_view text, std::size_t max_length) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        line.push_back(byte < 0x20 || byte == 0x7F ? ' ' : c);
    }
    // The limit counts bytes of the kept text, and the ellipsis adds three more. With "aé" and a
    // limit of 2, index 2 is the second byte of "é", so the cut moves back to 1 and "a" plus the
    // ellipsis remains.
    if (line.size() > max_length) {
        // Cut before a UTF-8 continuation byte never splits a character.
        std::size_t cut = max_length;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0U) == 0x80U) --cut;
        line.resize(cut);
        line += "\xE2\x80\xA6";  // an ellipsis
    }
    return line;
}

std::variant<std::optional<std::filesystem::path>, std::string> ChoosePrintDestination(
    const std::optional<std::string>& print_to_pdf) {
    if (!print_to_pdf || print_to_pdf->empty()) return std::optional<std::filesystem::path>();
    const std::filesystem::path path(*print_to_pdf);
    // A path that ends in a slash has no file name and is refused like a relative one.
    if (!path.is_absolute() || !path.has_filename()) {
        return std::string(kPrintToPdfVariable) + " must be the absolute path of a file: " + *print_to_pdf;
    }
    return std::optional<std::filesystem::path>(path);
}

}  // namespace vellora
