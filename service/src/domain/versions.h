#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vellora::svc {

using Json = nlohmann::json;
class App;

struct VersionUpdate {
    std::string version;
    std::optional<std::string> releaseNotes;
    std::optional<bool> isActive;
    std::optional<bool> maintenance;
    std::optional<std::string> maintenanceMessage;
};

Json listVersions(App& app);
// `platform` is "android" or "ios"; returns the stored entry.
Json updateVersion(App& app, const std::string& platform, const VersionUpdate& update);

}  // namespace vellora::svc
