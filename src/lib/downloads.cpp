#include "downloads.h"

#include <variant>

#include "url.h"

namespace vellora {

std::string DownloadFileName(std::string_view url_text) {
    std::variant<Url, std::string> parsed = ParseUrl(url_text);
    const Url* url = std::get_if<Url>(&parsed);
    if (url == nullptr) return "download";
    const std::string_view segment = url->LastPathSegment();
    // A name that would climb out of the Downloads folder is never used as a file name.
    if (segment.empty() || segment == "." || segment == ".." || segment.find('/') != std::string_view::npos) {
        return "download";
    }
    return std::string(segment);
}

std::filesystem::path DownloadDestination(std::string_view url,
                                          const std::optional<std::filesystem::path>& downloads_folder,
                                          const std::filesystem::path& proposed) {
    if (!downloads_folder || downloads_folder->empty()) return proposed;
    return *downloads_folder / DownloadFileName(url);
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
