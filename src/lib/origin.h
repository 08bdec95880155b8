#pragma once

#include <string_view>

#include "vellora/build_config.h"

namespace vellora {

// The embedded portal's origin: the asset scheme with its one host, from config/vellora.json (which the
// service's default allowed origins read too). The scheme is registered with a host so the origin is an
// ordinary one (storage, CORS) and the service can allow it by name.
inline constexpr std::string_view kAssetScheme = "vellora";
inline constexpr std::string_view kAssetOrigin = build::kAssetOrigin;
static_assert(kAssetOrigin.substr(0, kAssetScheme.size()) == kAssetScheme &&
                  kAssetOrigin.substr(kAssetScheme.size(), 3) == "://",
              "the asset origin must use the registered asset scheme");
inline constexpr std::string_view kAssetHost = kAssetOrigin.substr(kAssetScheme.size() + 3);

}  // namespace vellora
