/*
 * Picks the update address, fills in its placeholders and takes absolute URLs apart so that scheme
 * and host can be judged. ChooseEndpoint hands back raw text without checking it; validity is left
 * to ParseAbsoluteUrl, whose lower-cased host suits IsLoopbackHost as it stands.
 * ReplacePlaceholders works on plain text and does not check that the result is a URL. The
 * functions share no state.
 */
#include "endpoint.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text.h"

namespace vellora::update {
namespace {

std::string EncodeValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps c >> 4 within 0 to 15 as an index into kHex; byte 0xE9, for example,
    // becomes "%E9".
    for (unsigned char c : value) {
        if (IsAsciiAlnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

}  // namespace

std::string ChooseEndpoint(const EnvReader& env, std::string_view build_default) {
    if (auto v = env(kEndpointVariable)) return *v;
    if (auto v = env(kGenericEndpointVariable)) return *v;
    return std::string(build_default);
}

std::optional<EndpointUrl> ParseAbsoluteUrl(std::string_view text) {
    // Control characters and blanks are never part of a URL we send.
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7F) return std::nullopt;
    }
    auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view scheme = text.substr(0, colon);
    if (!IsAsciiAlpha(scheme[0])) return std::nullopt;
    for (char c : scheme) {
        if (!IsAsciiAlnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    // The full text is kept as given; the scheme and, further down, the host are lowered for
    // comparison.
    EndpointUrl url{AsciiLowerCopy(scheme), {}, std::string(text)};
    std::string_view rest = text.substr(colon + 1);
    if (rest.substr(0, 2) != "//") {
        // Absolute but without authority (for example "mailto:" or "data:"): parses, has no host.
        return rest.empty() ? std::nullopt : std::optional<EndpointUrl>(url);
    }
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('\\') != std::string_view::npos) return std::nullopt;
    // User data ends at the last "@", so "a@b@host" gives "host" and not "b@host".
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host;
    std::string_view port;
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // The brackets stay part of the host, which is the form IsLoopbackHost compares with.
        host = authority.substr(0, close + 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            port = after.substr(1);
        }
    } else {
        auto c = authority.find(':');
        host = authority.substr(0, c);
        if (c != std::string_view::npos) port = authority.substr(c + 1);
    }
    // With at most five digits, stoul below meets no stray character and cannot overflow; 70000
    // passes here and fails the range check. An empty port passes both.
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        port.size() > 5) {
        return std::nullopt;
    }
    if (!port.empty() && std::stoul(std::string(port)) > 65535) return std::nullopt;
    if (host.empty() && (url.scheme == "http" || url.scheme == "https")) return std::nullopt;
    url.host = AsciiLowerCopy(host);
    return url;
}

bool IsLoopbackHost(std::string_view host) {
    std::string h = AsciiLowerCopy(host);
    if (h == "localhost" || h == "[::1]") return true;
    // 127.0.0.0/8 written as a plain dotted quad.
    if (!StartsWithIgnoringAsciiCase(h, "127.")) return false;
    // Digits and dots alone are not enough: "127.0.0" gets through the loop with two dots and is
    // refused by the count.
    int dots = 0;
    for (char c : h) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

std::string ReplacePlaceholders(std::string_view url, const PlaceholderValues& values) {
    // Values are encoded once up front, since a placeholder can occur several times.
    const std::array<std::pair<std::string_view, std::string>, 4> names = {{
        {"current_version", EncodeValue(values.current_version)},
        {"target", EncodeValue(values.target)},
        {"arch", EncodeValue(values.arch)},
        {"bundle_type", EncodeValue(values.bundle_type)},
    }};
    std::string out;
    size_t i = 0;
    while (i < url.size()) {
        std::string_view rest = url.substr(i);
        bool replaced = false;
        for (bool encoded : {false, true}) {
            std::string_view open = encoded ? "%7b%7b" : "{{";
            std::string_view close = encoded ? "%7d%7d" : "}}";
            if (!StartsWithIgnoringAsciiCase(rest, open)) continue;
            for (const auto& [name, value] : names) {
                std::string_view after = rest.substr(open.size());
                // The closing mark must follow the name at once and in the same form as the
                // opening one, so "{{target%7d%7d" stays as it is.
                if (after.substr(0, name.size()) == name &&
                    StartsWithIgnoringAsciiCase(after.substr(name.size()), close)) {
                    out += value;
                    // Moves past the whole placeholder; the inserted value is not scanned again.
                    i += open.size() + name.size() + close.size();
                    replaced = true;
                    break;
                }
            }
            if (replaced) break;
        }
        // Moving on by one character, not by the whole opening mark, lets a placeholder begin at
        // the second of three braces.
        if (!replaced) out.push_back(url[i++]);
    }
    return out;
}

}  // namespace vellora::update
