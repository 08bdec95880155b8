#pragma once

#include <string_view>

namespace vellora {

// Runs in the main frame of every document before its own scripts: keeps the light parchment background
// (its style element is attached as soon as the document element exists) and switches off the portal's
// decorative pointer.
std::string_view DesktopPatchScript();

// Qt 6.4 cannot fetch() its own custom scheme (fixed in 6.6); this answers same-origin GET and HEAD
// fetches of the asset origin through XMLHttpRequest, which works. Other requests are left alone.
std::string_view SchemeFetchShimScript();

}  // namespace vellora
