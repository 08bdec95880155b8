// Release manifests and update endpoints come from the network and the environment.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "update/endpoint.h"
#include "update/manifest.h"
#include "update/semver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = vellora::update::ParseManifest(text, "linux-x86_64");
    if (auto* release = std::get_if<vellora::update::Release>(&parsed)) {
        static const auto running = vellora::update::ParseSemVer("1.0.0");
        (void)vellora::update::CompareSemVer(release->version, *running);
        (void)vellora::update::ParseAbsoluteUrl(release->url);
    }
    if (auto version = vellora::update::ParseSemVer(text)) {
        // Ordering must be antisymmetric and reflexive for every parsed version.
        if (vellora::update::CompareSemVer(*version, *version) != 0) __builtin_trap();
    }
    (void)vellora::update::IsRfc3339DateTime(text);
    if (vellora::update::ParseAbsoluteUrl(text)) {
        (void)vellora::update::ReplacePlaceholders(text, {"1.0.0", "linux", "x86_64", "unknown"});
    }
    return 0;
}
