/*
 * Turns the value of the desktop URL variable into the window's start address. The value is
 * decoded as UTF-8 and trimmed of Unicode white space, then parsed as a URL. The trimming is also
 * used by the navigation rules, so both read the variable alike.
 */
#include "start_address.h"

#include <cstdint>

#include "url.h"

namespace vellora {

namespace {

// Decodes one UTF-8 sequence at `at`; returns its length, or 0 when it is malformed.
std::size_t DecodeUtf8(std::string_view s, std::size_t at, std::uint32_t& cp) {
    // Needs at to be inside s; the caller's loop condition ensures it.
    const auto b0 = static_cast<unsigned char>(s[at]);
    std::size_t len = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if ((b0 & 0xE0U) == 0xC0U) {
        len = 2;
        cp = b0 & 0x1FU;
    } else if ((b0 & 0xF0U) == 0xE0U) {
        len = 3;
        cp = b0 & 0x0FU;
    } else if ((b0 & 0xF8U) == 0xF0U) {
        len = 4;
        cp = b0 & 0x07U;
    } else {
        return 0;
    }
    // Keeps the loop below from reading past the end when a sequence is cut off.
    if (at + len > s.size()) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[at + i]);
        if ((b & 0xC0U) != 0x80U) return 0;
        // Each following byte adds six bits: C2 A0 starts as 0x02 and becomes 0xA0, the no-break
        // space.
        cp = (cp << 6U) | (b & 0x3FU);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by length, so C0 80, which decodes to 0 with length 2, fails against 0x80.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool IsWhiteSpace(std::uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

}  // namespace

std::optional<std::string> TrimUnicodeWhitespace(std::string_view value) {
    // The value's size stands for "no character found yet". For " a b " first becomes 1 and last
    // 4, which keeps "a b" with its inner blank.
    std::size_t first = value.size();
    std::size_t last = 0;  // one past the last non-blank character
    for (std::size_t at = 0; at < value.size();) {
        std::uint32_t cp = 0;
        const std::size_t len = DecodeUtf8(value, at, cp);
        // One malformed sequence anywhere rejects the whole value, even between good characters.
        if (len == 0) return std::nullopt;
        if (!IsWhiteSpace(cp)) {
            if (first == value.size()) first = at;
            last = at + len;
        }
        at += len;
    }
    if (first == value.size()) return std::string();
    return std::string(value.substr(first, last - first));
}

std::variant<StartAddress, std::string> ChooseStartAddress(const std::optional<std::string>& desktop_url) {
    if (!desktop_url) return StartAddress{};
    const std::optional<std::string> trimmed = TrimUnicodeWhitespace(*desktop_url);
    if (!trimmed || trimmed->empty()) return StartAddress{};
    std::variant<Url, std::string> parsed = ParseUrl(*trimmed);
    if (const std::string* error = std::get_if<std::string>(&parsed)) return *error;
    // Keeps the trimmed text itself; the parsed Url serves only as the check.
    return StartAddress{false, *trimmed};
}

}  // namespace vellora
