// The URL parser and the navigation policy over any address. Whatever the input, an http(s) address the
// policy lets into the window must have one of the allowed hosts, and a parsed URL must survive a second
// parse of its own parts unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "downloads.h"
#include "navigation.h"
#include "start_address.h"
#include "url.h"

namespace {

bool AllowedHost(const std::string& host, const std::string& override_host) {
    return host == "app.vellora.in" || host == "localhost" || host == "127.0.0.1" || host == "[::1]" ||
           host == "vellora.localhost" || host == "asset.localhost" ||
           (!override_host.empty() && host == override_host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line is the address, the rest (if any) the desktop URL override.
    const std::size_t newline = input.find('\n');
    const std::string url(input.substr(0, newline));
    std::optional<std::string> override_value;
    if (newline != std::string_view::npos) override_value = std::string(input.substr(newline + 1));

    const vellora::NavigationVerdict verdict =
        vellora::DecideNavigation(url, "app.vellora.in", override_value);
    const auto parsed = vellora::ParseUrl(url);
    if (const auto* u = std::get_if<vellora::Url>(&parsed)) {
        if (verdict == vellora::NavigationVerdict::kAllow && (u->scheme == "http" || u->scheme == "https")) {
            std::string override_host;
            if (override_value) {
                if (auto trimmed = vellora::TrimUnicodeWhitespace(*override_value)) {
                    override_host = vellora::HostOf(*trimmed);
                }
            }
            if (!AllowedHost(u->host, override_host)) std::abort();
        }
        if (u->special && !u->host.empty()) {
            // Serialising scheme://host/path and parsing again must give the same host.
            const auto again = vellora::ParseUrl(u->scheme + "://" + u->host + u->path);
            const auto* v = std::get_if<vellora::Url>(&again);
            if (v == nullptr || v->host != u->host) std::abort();
        }
    } else if (verdict != vellora::NavigationVerdict::kDrop) {
        std::abort();
    }
    const std::string name = vellora::DownloadFileName(url);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) std::abort();
    (void)vellora::ChooseStartAddress(override_value);
    return 0;
}
