#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostics.h"

namespace vellora {

// The file name a download is saved under: the last segment of the URL's path as it stands (not
// percent-decoded). A URL without one (blob:, data:) takes the name the page suggested (its link's
// `download` attribute), reduced to a plain file name; "download" when neither gives a usable name.
std::string DownloadFileName(std::string_view url, std::string_view suggested = {});

// The page's suggested name as a file name safe in any folder, or empty when nothing usable is left.
std::string SafeSuggestedFileName(std::string_view suggested);

// Downloads folder + file name; the web view's proposal when the Downloads folder is unknown.
std::filesystem::path DownloadDestination(std::string_view url,
                                          const std::optional<std::filesystem::path>& downloads_folder,
                                          const std::filesystem::path& proposed,
                                          std::string_view suggested = {});

// The line written when a download ends (an empty path prints as "None").
void ReportDownloadFinished(Diagnostics& diagnostics, std::string_view url,
                            const std::optional<std::string>& destination, bool succeeded);

}  // namespace vellora
