/*
 * Turns text into a Url in one left-to-right pass and stops with an error text at the first part
 * it cannot accept. ParseUrl cleans the input, reads the scheme and lets it decide how slashes,
 * host and port are treated, then cuts off authority, path, query and fragment in turn. ParseHost
 * sorts a host into IPv6, IPv4 or plain name and gives addresses back in canonical text.
 * NormalizePath comes last and needs a path that starts with "/". The helpers share no state, but
 * Split hands out views, so the text given to it must outlive its result.
 */
#include "url.h"

#include <array>
#include <cstdio>
#include <vector>

#include "text.h"

namespace vellora {

namespace {

// A scheme without an entry gives nothing, so ParseUrl keeps whatever port was written for it.
std::optional<std::uint16_t> DefaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

// Being special changes several later steps: "\" counts as "/", the host is percent-decoded,
// lower-cased and tried as IPv4, and an empty path becomes "/". "file" is special too, yet it may
// have an empty host.
bool IsSpecial(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
           scheme == "file";
}

// A percent sign passes here, because a host in a non-special scheme keeps its escapes; the domain
// check below adds it.
bool IsForbiddenHostCodePoint(char c) {
    switch (c) {
        case '\0':
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|':
            return true;
        default:
            return false;
    }
}

// Meant for text that is already percent-decoded, so a "%" still present comes from a bad or
// double escape. The cast keeps bytes from 0x80 up out of the control range where char is signed.
bool IsForbiddenDomainCodePoint(char c) {
    const auto u = static_cast<unsigned char>(c);
    return IsForbiddenHostCodePoint(c) || u <= 0x1F || c == '%' || u == 0x7F;
}

// One IPv4 number: decimal, "0x" hexadecimal or "0" octal. Nothing when it is not a number.
std::optional<std::uint64_t> ParseIpv4Number(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int radix = 10;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        radix = 16;
        s.remove_prefix(2);
    } else if (s.size() >= 2 && s[0] == '0') {
        radix = 8;
        s.remove_prefix(1);
    }
    // A bare "0x" counts as zero. A lone "0" never gets here empty, since the octal branch needs
    // two characters.
    if (s.empty()) return 0;
    std::uint64_t value = 0;
    for (const char c : s) {
        // One digit reader serves all three radices; the comparison with radix is what refuses
        // "08" as octal or "1a" as decimal.
        const int d = HexDigitValue(c);
        if (d < 0 || d >= radix) return std::nullopt;
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
        if (value > 0xFFFFFFFFULL * 256) return value;  // already too large; stop growing
    }
    return value;
}

// The result is never empty: n separators give n + 1 parts, and empty text gives one empty part,
// so callers may use back() unchecked.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// True when the host's last label looks like a number, which makes the whole host an IPv4 address.
bool EndsInNumber(std::string_view host) {
    std::vector<std::string_view> labels = Split(host, '.');
    // One trailing dot is ignored, so "1.2.3.4." still counts as an address.
    if (labels.back().empty()) {
        if (labels.size() == 1) return false;
        labels.pop_back();
    }
    const std::string_view last = labels.back();
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
    return ParseIpv4Number(last).has_value() && last.size() >= 2 && last[0] == '0' &&
           (last[1] == 'x' || last[1] == 'X');
}

std::variant<std::string, std::string> ParseIpv4(std::string_view host) {
    std::vector<std::string_view> labels = Split(host, '.');
    if (labels.back().empty() && labels.size() > 1) labels.pop_back();
    if (labels.size() > 4)
        return std::variant<std::string, std::string>(std::in_place_index<1>, "invalid IPv4 address");
    std::vector<std::uint64_t> numbers;
    for (const std::string_view label : labels) {
        const std::optional<std::uint64_t> n = ParseIpv4Number(label);
        if (!n) return std::variant<std::string, std::string>(std::in_place_index<1>, "invalid IPv4 address");
        numbers.push_back(*n);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) {
            return std::variant<std::string, std::string>(std::in_place_index<1>, "invalid IPv4 address");
        }
    }
    // The room left for the last number: four numbers give 1 << 8 = 256, two give 1 << 24, one
    // gives 1 << 32. The label count was held to 1 to 4 above, so the shift stays between 8 and
    // 32.
    const std::uint64_t limit = 1ULL << (8U * (5 - numbers.size()));
    if (numbers.back() >= limit) {
        return std::variant<std::string, std::string>(std::in_place_index<1>, "invalid IPv4 address");
    }
    std::uint64_t address = numbers.back();
    // The leading numbers take the high bytes from the left; for "127.1" this adds 127 << 24 to 1.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8U * (3 - i));
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!out.empty()) out.push_back('.');
        out += std::to_string((address >> static_cast<unsigned>(shift)) & 0xFFU);
    }
    return std::variant<std::string, std::string>(std::in_place_index<0>, out);
}

// Reads the text between the brackets into eight 16-bit pieces, then writes them back in shortest
// form with brackets. piece is the next slot to fill and compress the slot just after "::", or -1
// while none was seen.
std::optional<std::string> ParseIpv6(std::string_view in) {
    std::array<std::uint16_t, 8> pieces{};
    int piece = 0;
    int compress = -1;
    std::size_t i = 0;
    if (i < in.size() && in[i] == ':') {
        if (in.size() < 2 || in[1] != ':') return std::nullopt;
        i += 2;
        compress = ++piece;
    }
    while (i < in.size()) {
        // Keeps the writes below inside the array; a ninth piece or a "::" after eight pieces ends
        // here.
        if (piece == 8) return std::nullopt;
        if (in[i] == ':') {
            // A second "::" would leave the split of the zeros ambiguous.
            if (compress != -1) return std::nullopt;
            ++i;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        int length = 0;
        while (length < 4 && i < in.size() && HexDigitValue(in[i]) >= 0) {
            value = value * 16 + static_cast<unsigned>(HexDigitValue(in[i]));
            ++i;
            ++length;
        }
        if (i < in.size() && in[i] == '.') {
            // An embedded IPv4 address fills the last two pieces.
            if (length == 0 || piece > 6) return std::nullopt;
            // The digits just read as hexadecimal were the first decimal number, so the position
            // goes back to read them again.
            i -= static_cast<std::size_t>(length);
            int seen = 0;
            while (i < in.size()) {
                int v4 = -1;
                if (seen > 0) {
                    if (in[i] != '.' || seen >= 4) return std::nullopt;
                    ++i;
                }
                if (i >= in.size() || !IsAsciiDigit(in[i])) return std::nullopt;
                while (i < in.size() && IsAsciiDigit(in[i])) {
                    // Refuses a leading zero: after "0" another digit fails, so "01" is no valid
                    // part while "0" is.
                    if (v4 == 0) return std::nullopt;
                    v4 = (v4 < 0 ? 0 : v4 * 10) + (in[i] - '0');
                    if (v4 > 255) return std::nullopt;
                    ++i;
                }
                // Two decimal numbers share one piece: 192 then 168 gives 0xC0 * 0x100 + 0xA8 =
                // 0xC0A8. That is why piece moves on only after the second and fourth.
                pieces[static_cast<std::size_t>(piece)] =
                    static_cast<std::uint16_t>(pieces[static_cast<std::size_t>(piece)] * 0x100 + v4);
                ++seen;
                if (seen == 2 || seen == 4) ++piece;
            }
            if (seen != 4) return std::nullopt;
            break;
        }
        if (i < in.size() && in[i] == ':') {
            ++i;
            // A single ":" at the end promises a piece that never comes.
            if (i >= in.size()) return std::nullopt;
        } else if (i < in.size()) {
            return std::nullopt;
        }
        pieces[static_cast<std::size_t>(piece)] = static_cast<std::uint16_t>(value);
        ++piece;
    }
    if (compress != -1) {
        // Moves the pieces read after "::" to the end, leaving zeros in the gap. For "::1"
        // compress is 1 and piece is 2, so one swap carries the 1 from slot 1 to slot 7.
        int swaps = piece - compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(pieces[static_cast<std::size_t>(piece)],
                      pieces[static_cast<std::size_t>(compress + swaps - 1)]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return std::nullopt;
    }
    // Serialise with the first longest run (two or more) of zero pieces compressed.
    int best = -1;
    // Starting at 1 keeps a lone zero piece written out as "0", and the strict comparison below
    // lets the first of equal runs win.
    int best_len = 1;
    for (int s = 0; s < 8;) {
        if (pieces[static_cast<std::size_t>(s)] != 0) {
            ++s;
            continue;
        }
        int e = s;
        while (e < 8 && pieces[static_cast<std::size_t>(e)] == 0) ++e;
        if (e - s > best_len) {
            best = s;
            best_len = e - s;
        }
        s = e;
    }
    std::string out = "[";
    bool ignore0 = false;
    for (int p = 0; p < 8; ++p) {
        if (ignore0 && pieces[static_cast<std::size_t>(p)] == 0) continue;
        ignore0 = false;
        if (p == best) {
            // Any earlier piece has already written its own ":", so one more completes the "::";
            // at the very start both are needed. 1,0,0,0,0,0,0,2 gives "1:" + ":" + "2".
            out += (p == 0) ? "::" : ":";
            ignore0 = true;
            continue;
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(pieces[static_cast<std::size_t>(p)]));
        out += buf;
        if (p != 7) out.push_back(':');
    }
    out.push_back(']');
    return out;
}

using HostResult = std::variant<std::string, std::string>;  // host or error

// Both alternatives of HostResult are strings, so only the index tells a host (0) from an error
// (1), and it has to be named when building one.
HostResult Error(const char* text) {
    return HostResult(std::in_place_index<1>, text);
}
HostResult Host(std::string text) {
    return HostResult(std::in_place_index<0>, std::move(text));
}

HostResult ParseHost(std::string_view input, bool special) {
    if (!input.empty() && input.front() == '[') {
        // Also catches a lone "[", whose length minus two would wrap around below.
        if (input.back() != ']') return Error("invalid IPv6 address");
        std::optional<std::string> v6 = ParseIpv6(input.substr(1, input.size() - 2));
        if (!v6) return Error("invalid IPv6 address");
        return Host(*v6);
    }
    // Outside the special schemes the host stays as written, including its letter case and
    // escapes.
    if (!special) {
        for (const char c : input) {
            if (IsForbiddenHostCodePoint(c)) return Error("invalid domain character");
        }
        return Host(std::string(input));
    }
    // Decoding comes before every check, so an escaped "/" is refused like a plain one and escaped
    // digits can still form an IPv4 address.
    const std::string domain = AsciiLowerCopy(PercentDecode(input));
    if (domain.empty()) return Error("empty host");
    for (const char c : domain) {
        if (IsForbiddenDomainCodePoint(c)) return Error("invalid domain character");
    }
    if (EndsInNumber(domain)) {
        HostResult v4 = ParseIpv4(domain);
        return v4;
    }
    return Host(domain);
}

bool IsSingleDot(std::string_view s) {
    return s == "." || AsciiLowerCopy(s) == "%2e";
}
bool IsDoubleDot(std::string_view s) {
    const std::string l = AsciiLowerCopy(s);
    return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

// Removes "." and ".." segments; the input starts with "/".
std::string NormalizePath(std::string_view path) {
    std::vector<std::string_view> segments = Split(path.substr(1), '/');
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const bool last = i + 1 == segments.size();
        if (IsDoubleDot(segments[i])) {
            if (!out.empty()) out.pop_back();
            // A dot segment at the end leaves an empty segment behind, which keeps the closing
            // slash: "/a/b/.." becomes "/a/" and "/a/." does too. A ".." with nothing left to
            // remove is dropped.
            if (last) out.emplace_back();
        } else if (IsSingleDot(segments[i])) {
            if (last) out.emplace_back();
        } else {
            out.push_back(segments[i]);
        }
    }
    std::string result;
    for (const std::string_view s : out) {
        result.push_back('/');
        result.append(s);
    }
    return result.empty() ? "/" : result;
}

}  // namespace

// The view points into path, so it is good only while this Url lives and its path is unchanged.
std::string_view Url::LastPathSegment() const {
    if (opaque_path || path.empty()) return {};
    const std::size_t slash = path.rfind('/');
    return std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
}

std::variant<Url, std::string> ParseUrl(std::string_view raw) {
    // Leading and trailing C0 controls and spaces go, and so does every tab and newline.
    while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
    while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
    std::string input;
    input.reserve(raw.size());
    for (const char c : raw) {
        if (c != '\t' && c != '\n' && c != '\r') input.push_back(c);
    }

    Url url;
    std::size_t colon = 0;
    if (input.empty() || !IsAsciiAlpha(input[0])) return std::string("relative URL without a base");
    while (colon < input.size() && (IsAsciiAlpha(input[colon]) || IsAsciiDigit(input[colon]) ||
                                    input[colon] == '+' || input[colon] == '-' || input[colon] == '.')) {
        ++colon;
    }
    if (colon == input.size() || input[colon] != ':') return std::string("relative URL without a base");
    url.scheme = AsciiLowerCopy(std::string_view(input).substr(0, colon));
    url.special = IsSpecial(url.scheme);
    // From here on the parts are views into input; each is copied into url before returning.
    std::string_view rest = std::string_view(input).substr(colon + 1);

    auto is_slash = [&](char c) { return c == '/' || (url.special && c == '\\'); };
    bool authority = false;
    if (url.special && url.scheme != "file") {
        while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);
        authority = true;
    } else if (rest.size() >= 2 && is_slash(rest[0]) && is_slash(rest[1])) {
        rest.remove_prefix(2);
        authority = true;
    }

    if (authority) {
        std::size_t end = 0;
        while (end < rest.size() && !is_slash(rest[end]) && rest[end] != '?' && rest[end] != '#') ++end;
        std::string_view auth = rest.substr(0, end);
        rest.remove_prefix(end);
        // The last "@" ends the user-info and the first ":" inside it starts the password, so
        // "a@b:c:d@host" gives user "a@b", password "c:d" and host "host".
        const std::size_t at = auth.rfind('@');
        if (at != std::string_view::npos) {
            const std::string_view userinfo = auth.substr(0, at);
            const std::size_t sep = userinfo.find(':');
            url.username = std::string(userinfo.substr(0, sep));
            if (sep != std::string_view::npos) url.password = std::string(userinfo.substr(sep + 1));
            auth.remove_prefix(at + 1);
        }
        std::string_view host = auth;
        std::string_view port;
        const std::size_t close = auth.rfind(']');
        const std::size_t port_colon = auth.rfind(':');
        // A colon inside the brackets belongs to the IPv6 address: "[::1]" has no port,
        // "[::1]:8080" has one.
        if (port_colon != std::string_view::npos && (close == std::string_view::npos || port_colon > close)) {
            host = auth.substr(0, port_colon);
            port = auth.substr(port_colon + 1);
        }
        if (host.empty() && url.scheme != "file") {
            if (url.special) return std::string("empty host");
            if (!port.empty() || at != std::string_view::npos) return std::string("empty host");
        }
        if (!host.empty()) {
            HostResult parsed = ParseHost(host, url.special);
            if (parsed.index() == 1) return std::get<1>(parsed);
            url.host = std::get<0>(parsed);
            if (url.scheme == "file" && url.host == "localhost") url.host.clear();
        }
        url.has_host = true;
        if (!port.empty()) {
            std::uint32_t value = 0;
            for (const char c : port) {
                if (!IsAsciiDigit(c)) return std::string("invalid port number");
                value = value * 10 + static_cast<std::uint32_t>(c - '0');
                // Checked after every digit, so value cannot overflow however long the text is;
                // leading zeros are harmless.
                if (value > 65535) return std::string("invalid port number");
            }
            // An empty optional differs from every number, so a scheme without a default keeps its
            // port. "https" with 443 leaves port unset, with 80 it stays.
            if (DefaultPort(url.scheme) != value) url.port = static_cast<std::uint16_t>(value);
        }
    }

    std::size_t path_end = 0;
    while (path_end < rest.size() && rest[path_end] != '?' && rest[path_end] != '#') ++path_end;
    std::string path(rest.substr(0, path_end));
    rest.remove_prefix(path_end);
    // A "#" that comes first skips this step, so a "?" after it stays in the fragment. A bare "?"
    // gives an empty query rather than none.
    if (!rest.empty() && rest.front() == '?') {
        const std::size_t hash = rest.find('#');
        url.query =
            std::string(rest.substr(1, hash == std::string_view::npos ? std::string_view::npos : hash - 1));
        rest.remove_prefix(hash == std::string_view::npos ? rest.size() : hash);
    }
    if (!rest.empty() && rest.front() == '#') url.fragment = std::string(rest.substr(1));

    if (!authority && !path.empty() && path.front() != '/' && !(url.special && path.front() == '\\')) {
        url.opaque_path = true;
        url.path = path;
        return url;
    }
    if (url.special) {
        // The query and fragment are already cut off, so their backslashes stay.
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
        if (path.empty()) path.push_back('/');
    }
    // What follows an authority is empty or starts with a slash, and other paths without one
    // returned as opaque above, so NormalizePath gets the leading "/" it needs.
    url.path = path.empty() ? path : NormalizePath(path);
    return url;
}

}  // namespace vellora
