#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vellora {

// An absolute URL, parsed the way the web view's engine parses it (the URL Standard's basic parser for
// absolute input, without international domain names): tabs and newlines dropped, "\" as "/" in special
// schemes, the host lower-cased, IPv4 numbers and IPv6 addresses in canonical form, the user-info apart
// from the host, default ports dropped and dot segments removed.
struct Url {
    std::string scheme;  // lower case, without the ":"
    bool special = false;
    bool has_host = false;  // an authority ("//") was present
    std::string username;
    std::string password;
    std::string host;  // "" when absent; IPv6 as "[...]"
    std::optional<std::uint16_t> port;
    bool opaque_path = false;  // "mailto:a@b", "blob:...", "data:..."
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // The last segment of a hierarchical path ("" for "/" and for opaque paths).
    std::string_view LastPathSegment() const;
};

// The parsed URL or the reason it is not an absolute URL.
std::variant<Url, std::string> ParseUrl(std::string_view input);

}  // namespace vellora
