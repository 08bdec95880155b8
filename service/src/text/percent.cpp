/*
 * Turns percent-escaped text into bytes in one left-to-right pass, giving up the whole value at
 * the first bad escape.
 */
#include "text/percent.h"

namespace vellora::text {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else if (c != '%') {
            out.push_back(c);
        } else {
            // Both digits must lie inside the text: for "%4", 0 + 2 >= 2 refuses it before text[2]
            // is read.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            const char decoded = static_cast<char>((high << 4) | low);
            if (decoded == '\0') return std::nullopt;
            out.push_back(decoded);
            // Skips the two digits. Decoded bytes are not scanned again, so "%2541" gives "%41",
            // not "A".
            i += 2;
        }
    }
    return out;
}

}  // namespace vellora::text
