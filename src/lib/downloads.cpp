#include "downloads.h"

#include <variant>

#include "url.h"

namespace vellora {

std::string SafeSuggestedFileName(std::string_view suggested) {
    // Only the last component counts: a suggested name never chooses the folder.
    const std::size_t slash = suggested.find_last_of("/\\");
    if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
    std::string name;
    name.reserve(suggested.size());
    for (const char c : suggested) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return {};
        // Characters Windows refuses in a file name, so the same name is saved on every desktop.
        name.push_back(std::string_view(R"(<>:"|?*)").find(c) == std::string_view::npos ? c : '_');
    }
    // Windows drops trailing dots and spaces, which would turn "report." into another file's name.
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    constexpr std::size_t kLongestName = 255;
    if (name.empty() || name.size() > kLongestName) return {};
    return name;
}

std::string DownloadFileName(std::string_view url_text, std::string_view suggested) {
    std::variant<Url, std::string> parsed = ParseUrl(url_text);
    const Url* url = std::get_if<Url>(&parsed);
    const std::string_view segment = url != nullptr ? url->LastPathSegment() : std::string_view();
    // A name that would climb out of the Downloads folder is never used as a file name.
    if (!segment.empty() && segment != "." && segment != ".." &&
        segment.find('/') == std::string_view::npos) {
        return std::string(segment);
    }
    // Files the portal makes (exports, forms) are blob: addresses; without the page's name they would all be
    // saved as "download" with no extension to open them by.
    // With no `download` attribute the engine suggests the blob's own id, which names nothing for the user.
    const std::size_t tail = url_text.find_last_of('/');
    if (tail != std::string_view::npos && url_text.substr(tail + 1) == suggested) return "download";
    std::string named = SafeSuggestedFileName(suggested);
    return named.empty() ? "download" : named;
}

std::filesystem::path DownloadDestination(std::string_view url,
                                          const std::optional<std::filesystem::path>& downloads_folder,
                                          const std::filesystem::path& proposed, std::string_view suggested) {
    if (!downloads_folder || downloads_folder->empty()) return proposed;
    return *downloads_folder / DownloadFileName(url, suggested);
}

void ReportDownloadFinished(Diagnostics& diagnostics, std::string_view url,
                            const std::optional<std::string>& destination, bool succeeded) {
    if (succeeded) {
        diagnostics.Line("downloaded " + std::string(url) + " to " +
                         (destination && !destination->empty() ? *destination : std::string("None")));
    } else {
        diagnostics.Line("download failed: " + std::string(url));
    }
}

}  // namespace vellora
