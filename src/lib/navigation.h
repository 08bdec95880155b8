#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "diagnostics.h"

namespace vellora {

inline constexpr std::string_view kAssetScheme = "vellora";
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

// The host of the build's public portal address ("" when it has none).
std::string HostOf(std::string_view url);

// The window's navigation and new-window handlers.
class NavigationHandler {
public:
    NavigationHandler(std::string public_portal_host, const Environment& env, Opener& opener,
                      Diagnostics& diagnostics);

    // True when the navigation may proceed in the window; blocked web, mail and phone links go to the opener.
    bool OnNavigation(const std::string& url);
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
