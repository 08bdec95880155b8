#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostics.h"

namespace vellora {

// The file name a download is saved under: the last segment of the URL's path as it stands (not
// percent-decoded); "download" when the URL has no path segments (blob:, data:) or the segment is empty.
std::string DownloadFileName(std::string_view url);

// Downloads folder + file name; the web view's proposal when the Downloads folder is unknown.
std::filesystem::path DownloadDestination(std::string_view url,
                                          const std::optional<std::filesystem::path>& downloads_folder,
                                          const std::filesystem::path& proposed);

// The line written when a download ends (an empty path prints as "None").
void ReportDownloadFinished(Diagnostics& diagnostics, std::string_view url,
                            const std::optional<std::string>& destination, bool succeeded);

}  // namespace vellora
