/*
 * Checks the helpers that decode percent escapes and compare text without regard to ASCII case,
 * using tables of inputs and expected results.
 */
#include "text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vellora {
namespace {

TEST(PercentDecodeTest, DecodesValidSequencesOnly) {
    // An invalid escape stays as written and scanning goes on with the next character, so "%%41"
    // keeps its first sign and then decodes "%41" to "A". The zero byte needs an explicit length,
    // or it would end the expected string.
    const std::pair<const char*, std::string> cases[] = {
        {"a%20b", "a b"},
        {"%5f%5F", "__"},
        {"%", "%"},
        {"%4", "%4"},
        {"%G1", "%G1"},
        {"100%", "100%"},
        {"%00x", std::string("\0x", 2)},
        {"%2F", "/"},
        {"%%41", "%A"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(PercentDecode(in), out) << in;
}

TEST(AsciiCaseTest, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(AsciiLowerCopy("App.VELLORA.in"), "app.vellora.in");
    // Bytes above 127 (here the UTF-8 of a capital E with acute) are never folded, whatever the process
    // locale is.
    EXPECT_EQ(AsciiLowerCopy("\xc3\x89X"), "\xc3\x89x");
    // The prefix column asks whether a starts with b, so order matters: "localhost." starts with
    // "LOCALHOST", but not the reverse.
    const struct {
        std::string_view a, b;
        bool equal, prefix;
    } cases[] = {
        {"LocalHost", "localhost", true, true},
        {"localhost", "localhost.", false, false},
        {"localhost.", "LOCALHOST", false, true},
        {"%7B%7b", "%7b%7B", true, true},
        {"", "", true, true},
        {"a", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal);
        EXPECT_EQ(StartsWithIgnoringAsciiCase(c.a, c.b), c.prefix);
    }
}

}  // namespace
}  // namespace vellora
