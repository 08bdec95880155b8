#include <gtest/gtest.h>

#include "text/ascii.h"
#include "text/percent.h"

namespace vellora::text {
namespace {

TEST(Text, AsciiCaseTouchesOnlyLatinLetters) {
    EXPECT_EQ(asciiLower("Rohan.MEHTA@Example.IN"), "rohan.mehta@example.in");
    EXPECT_EQ(asciiUpper("hdfc0000408"), "HDFC0000408");
    // Bytes of other scripts pass through unchanged (no locale, no partial UTF-8 mangling).
    EXPECT_EQ(asciiLower("ÉCOLE Ünï"), "École Ünï");
    EXPECT_EQ(asciiUpper("मुंबई"), "मुंबई");
    EXPECT_TRUE(equalsIgnoringAsciiCase("Content-Length", "content-LENGTH"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("Host", "Hosts"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("[", "{"));  // 0x5B and 0x7B differ only in the case bit
}

TEST(Text, PercentDecodingIsStrict) {
    struct Case {
        const char* text;
        bool plusIsSpace;
        std::optional<std::string> decoded;
    };
    for (const Case& c : {Case{"a%20b", false, "a b"}, Case{"%e0%A4%AE", false, "\xe0\xa4\xae"},
                          Case{"a+b", false, "a+b"}, Case{"a+b%2B", true, "a b+"}, Case{"", false, ""},
                          Case{"100%", false, std::nullopt}, Case{"%4", false, std::nullopt},
                          Case{"%zz", false, std::nullopt}, Case{"nul%00byte", false, std::nullopt}}) {
        EXPECT_EQ(percentDecode(c.text, c.plusIsSpace), c.decoded) << c.text;
    }
}

}  // namespace
}  // namespace vellora::text
