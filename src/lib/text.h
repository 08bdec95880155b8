#pragma once

#include <string>
#include <string_view>

namespace vellora {

// ASCII-only case and escape helpers. Addresses, schemes, hosts and accelerator names are compared in ASCII
// on purpose: the C library's locale-dependent functions would make the same input mean different things on
// different machines.

inline constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline constexpr char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline constexpr bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

inline constexpr bool IsAsciiAlnum(char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c);
}

std::string AsciiLowerCopy(std::string_view text);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// True when `text` begins with `prefix`, ASCII letters compared without regard to case.
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

// The value of one hexadecimal digit, or -1.
int HexDigitValue(char c);

// Percent-decodes bytes; a "%" not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text);

}  // namespace vellora
