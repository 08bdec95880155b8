#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "semver.h"

namespace vellora::update {

// What a release manifest tells about the newest version for this system.
//
// Accepted layout (JSON object):
//   {"version": "1.2.0", "notes": "...", "pub_date": "2026-12-01T10:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<minisign signature>"}}}
// or, for servers that answer per system already, "url" and "signature" at the top level.
// A leading "v" on the version (release tags) is accepted.
struct Release {
    SemVer version;
    std::string version_text;  // as shown to the user, without a leading "v"
    std::string url;
    std::string signature;
    std::optional<std::string> pub_date;
};

// platform_key is "<target>-<arch>", for example "linux-x86_64". Gives the release or an error text.
std::variant<Release, std::string> ParseManifest(std::string_view json, std::string_view platform_key);

// RFC 3339 date-time, for example "2026-12-01T10:00:00Z" or "2026-12-01T15:30:00.5+05:30".
bool IsRfc3339DateTime(std::string_view text);

}  // namespace vellora::update
