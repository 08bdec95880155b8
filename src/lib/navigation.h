#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "diagnostics.h"
#include "origin.h"

namespace vellora {

inline constexpr const char* kDesktopUrlVariable = "VELLORA_DESKTOP_URL";

enum class NavigationVerdict {
    kAllow,           // loads in the window
    kOpenExternally,  // blocked here, handed to the system's handler
    kDrop,            // blocked silently
};

// Which addresses the window may show. The portal host comes from the build configuration; the desktop
// URL override is passed in as read from the environment at the time of the navigation.
NavigationVerdict DecideNavigation(std::string_view url, std::string_view public_portal_host,
                                   const std::optional<std::string>& desktop_url_override);

// Whether a frame inside the page (an embedded player, a document preview) may load this address: the web
// schemes, inline documents and the embedded portal's origin. A frame never hands anything to the desktop,
// so every other scheme is refused here, without a decision of the policy above.
bool AllowFrameNavigation(std::string_view url);

// The host of the build's public portal address ("" when it has none).
std::string HostOf(std::string_view url);

// The window's navigation and new-window handlers.
class NavigationHandler {
public:
    NavigationHandler(std::string public_portal_host, const Environment& env, Opener& opener,
                      Diagnostics& diagnostics);

    // True when the navigation may proceed in the window; blocked web, mail and phone links go to the opener.
    bool OnNavigation(const std::string& url);
    // A frame inside the page navigates: never handed out.
    bool OnFrameNavigation(const std::string& url) const { return AllowFrameNavigation(url); }
    // The page asked for a new window: never granted; outside links go to the opener.
    void OnNewWindow(const std::string& url);

private:
    void OpenExternally(const std::string& url);
    bool IsExternalScheme(const std::string& url) const;

    std::string portal_host_;
    const Environment& env_;
    Opener& opener_;
    Diagnostics& diagnostics_;
};

}  // namespace vellora
