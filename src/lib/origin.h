#pragma once

#include <string_view>

namespace vellora {

// The embedded portal's origin: the asset scheme with its one host. The scheme is registered with a host so
// the origin is an ordinary one (storage, CORS) and the service can allow it by name.
inline constexpr std::string_view kAssetScheme = "vellora";
inline constexpr std::string_view kAssetHost = "app";
inline constexpr std::string_view kAssetOrigin = "vellora://app";
inline constexpr std::string_view kEmbeddedStartUrl = "vellora://app/index.html";

}  // namespace vellora
