/*
 * Decides whether an address loads in the window, goes to the system's handler or is dropped, and
 * carries that out. The window's own navigations pass through DecideNavigation, which tries its
 * allow rules first and the external schemes last. Frames and new windows take shorter paths: a
 * frame is only allowed or refused, and a new window's address is at most handed to the opener. An
 * address that ParseUrl rejects is neither loaded nor opened.
 */
#include "navigation.h"

#include <array>
#include <utility>
#include <variant>

#include "start_address.h"
#include "text.h"
#include "url.h"

namespace vellora {

namespace {

// Schemes that load in the window whatever they carry. The asset scheme is not among them: it loads only with
// the portal's own host.
constexpr std::array<std::string_view, 3> kAllowedSchemes{"data", "blob", "about"};
constexpr std::array<std::string_view, 4> kExternalSchemes{"tel", "http", "https", "mailto"};
// A frame may load http and https from any host, unlike the window; tel and mailto are left out,
// so a frame is refused those.
constexpr std::array<std::string_view, 5> kFrameSchemes{"http", "https", "data", "blob", "about"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view value) {
    for (const std::string_view item : list) {
        if (item == value) return true;
    }
    return false;
}

// A port or user-info disqualifies the address: the right host with a port added fails here, and
// DecideNavigation then drops it, as the scheme is in neither of its lists.
bool IsEmbeddedPortal(const Url& url) {
    return url.scheme == kAssetScheme && url.host == kAssetHost && !url.port && url.username.empty() &&
           url.password.empty();
}

}  // namespace

std::string HostOf(std::string_view url) {
    std::variant<Url, std::string> parsed = ParseUrl(url);
    if (const Url* u = std::get_if<Url>(&parsed)) return u->host;
    // The empty result for an unparsable address matches nothing in DecideNavigation, which skips
    // an empty portal host.
    return {};
}

NavigationVerdict DecideNavigation(std::string_view url_text, std::string_view public_portal_host,
                                   const std::optional<std::string>& desktop_url_override) {
    std::variant<Url, std::string> parsed = ParseUrl(url_text);
    // Points into parsed, so the variant must outlive it.
    const Url* url = std::get_if<Url>(&parsed);
    if (url == nullptr) return NavigationVerdict::kDrop;
    if (Contains(kAllowedSchemes, url->scheme) || IsEmbeddedPortal(*url)) return NavigationVerdict::kAllow;

    if ((url->scheme == "http" || url->scheme == "https") && !url->host.empty()) {
        // The host is compared on its own: user-info, port and path never take part.
        if (!public_portal_host.empty() && EqualsIgnoringAsciiCase(url->host, public_portal_host)) {
            return NavigationVerdict::kAllow;
        }
        const std::string host = AsciiLowerCopy(url->host);
        if (host == "[::1]" || host == "localhost" || host == "127.0.0.1") return NavigationVerdict::kAllow;
        if (desktop_url_override) {
            const std::optional<std::string> trimmed = TrimUnicodeWhitespace(*desktop_url_override);
            // A blank or non-UTF-8 override adds no host, in line with ChooseStartAddress, which
            // then picks the embedded portal.
            if (trimmed && !trimmed->empty()) {
                std::variant<Url, std::string> override_url = ParseUrl(*trimmed);
                if (const Url* o = std::get_if<Url>(&override_url);
                    o != nullptr && !o->host.empty() && o->host == url->host) {
                    return NavigationVerdict::kAllow;
                }
            }
        }
    }
    return Contains(kExternalSchemes, url->scheme) ? NavigationVerdict::kOpenExternally
                                                   : NavigationVerdict::kDrop;
}

bool AllowFrameNavigation(std::string_view url_text) {
    std::variant<Url, std::string> parsed = ParseUrl(url_text);
    const Url* url = std::get_if<Url>(&parsed);
    return url != nullptr && (Contains(kFrameSchemes, url->scheme) || IsEmbeddedPortal(*url));
}

NavigationHandler::NavigationHandler(std::string public_portal_host, const Environment& env, Opener& opener,
                                     Diagnostics& diagnostics)
    : portal_host_(std::move(public_portal_host)), env_(env), opener_(opener), diagnostics_(diagnostics) {}

bool NavigationHandler::OnNavigation(const std::string& url) {
    switch (DecideNavigation(url, portal_host_, env_.Get(kDesktopUrlVariable))) {
        case NavigationVerdict::kAllow:
            return true;
        case NavigationVerdict::kOpenExternally:
            OpenExternally(url);
            return false;
        case NavigationVerdict::kDrop:
            return false;
    }
    return false;
}

// DecideNavigation is not asked, so even a link to the public portal host opens outside when it
// wants a new window.
void NavigationHandler::OnNewWindow(const std::string& url) {
    if (IsExternalScheme(url)) OpenExternally(url);
}

bool NavigationHandler::IsExternalScheme(const std::string& url) const {
    std::variant<Url, std::string> parsed = ParseUrl(url);
    const Url* u = std::get_if<Url>(&parsed);
    return u != nullptr && Contains(kExternalSchemes, u->scheme);
}

void NavigationHandler::OpenExternally(const std::string& url) {
    // A failed open is only reported; OnNavigation still blocks the address.
    if (std::optional<std::string> error = opener_.Open(url)) {
        diagnostics_.Line("failed to open " + url + " in the system browser: " + *error);
    }
}

}  // namespace vellora
