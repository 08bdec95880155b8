/*
 * Pins down the update rules with tables of literal inputs: version order, endpoint choice and
 * parsing, placeholder filling, manifest reading and the download length. Results come back as
 * optionals or variants, so tests assert which alternative is held before looking inside. A failed
 * assertion ends its test with the remaining rows unrun, while a failed expectation lets the loop
 * go on. The environment is a lambda over a map, passed in as a reader.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "update/endpoint.h"
#include "update/manifest.h"
#include "update/semver.h"
#include "update/update_check.h"

namespace vellora::update {
namespace {

// Two valid versions in strictly ascending order; an equal pair would fail both expectations.
struct OrderCase {
    const char* lower;
    const char* higher;
};

class SemVerOrder : public ::testing::TestWithParam<OrderCase> {};

// Comparing in both directions catches a comparison that gives the same sign whatever the order of
// its arguments.
TEST_P(SemVerOrder, OrdersBothWays) {
    auto a = ParseSemVer(GetParam().lower);
    auto b = ParseSemVer(GetParam().higher);
    ASSERT_TRUE(a && b);
    EXPECT_LT(CompareSemVer(*a, *b), 0);
    EXPECT_GT(CompareSemVer(*b, *a), 0);
}

// The SemVer 2.0 precedence chain, plus numeric (not textual) comparison of every part.
INSTANTIATE_TEST_SUITE_P(
    Precedence, SemVerOrder,
    ::testing::Values(OrderCase{"1.0.0-alpha", "1.0.0-alpha.1"},
                      OrderCase{"1.0.0-alpha.1", "1.0.0-alpha.beta"},
                      OrderCase{"1.0.0-alpha.beta", "1.0.0-beta"}, OrderCase{"1.0.0-beta", "1.0.0-beta.2"},
                      OrderCase{"1.0.0-beta.2", "1.0.0-beta.11"}, OrderCase{"1.0.0-beta.11", "1.0.0-rc.1"},
                      OrderCase{"1.0.0-rc.1", "1.0.0"}, OrderCase{"0.9.9", "1.0.0"},
                      OrderCase{"1.0.0", "1.0.1"}, OrderCase{"1.9.0", "1.10.0"}, OrderCase{"1.0.0", "10.0.0"},
                      OrderCase{"1.0.0-9", "1.0.0-10"}, OrderCase{"1.0.0-10", "1.0.0-a"}));

// The part after "+" is parsed but carries no weight, so versions that differ only there compare
// as 0 and neither counts as newer.
TEST(SemVer, BuildMetadataDoesNotOrder) {
    auto a = ParseSemVer("1.0.0+20261201");
    auto b = ParseSemVer("1.0.0+exp.sha.5114f85");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(CompareSemVer(*a, *b), 0);
}

// The parser takes the whole text or nothing, so even a trailing blank rejects it. The last number
// needs more than 64 bits: overflow must come back as a failure, not as a wrapped value. "v1.0.0"
// fails here although the manifest test accepts a leading "v", so that tolerance lies outside this
// parser.
TEST(SemVer, RejectsMalformed) {
    for (const char* text :
         {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "1.0.0-", "1.0.0-a..b", "1.0.0-01", "1.0.0+",
          "1.0.0+a..b", "v1.0.0", "1.0.0 ", "1.-1.0", "1.0.0-a_b", "99999999999999999999.0.0"}) {
        EXPECT_FALSE(ParseSemVer(text)) << text;
    }
}

// One environment and the address it must lead to. A key missing from the map stands for an unset
// variable.
struct EndpointCase {
    const char* name;
    std::map<std::string, std::string> env;
    std::string expected;
};

TEST(Endpoint, ChoosesFirstThatIsSet) {
    const std::string def = "https://example.test/releases/latest/download/latest.json";
    const EndpointCase cases[] = {
        {"nothing set", {}, def},
        {"product variable", {{kEndpointVariable, "https://a.test/x"}}, "https://a.test/x"},
        {"product variable unchanged", {{kEndpointVariable, "  https://a.test/x "}}, "  https://a.test/x "},
        {"generic variable", {{kGenericEndpointVariable, "https://b.test/y"}}, "https://b.test/y"},
        {"both",
         {{kEndpointVariable, "https://a.test/x"}, {kGenericEndpointVariable, "https://b.test/y"}},
         "https://a.test/x"},
        // An empty override is still an override: it must not fall back.
        {"empty override", {{kEndpointVariable, ""}, {kGenericEndpointVariable, "https://b.test/y"}}, ""},
    };
    for (const auto& c : cases) {
        // Returning nullopt for an absent key, but an engaged optional for an empty value, is what
        // lets the last row tell "unset" from "set to nothing".
        EnvReader env = [&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(ChooseEndpoint(env, def), c.expected) << c.name;
    }
}

TEST(Endpoint, ParsesOnlyAbsoluteUrls) {
    struct Case {
        const char* text;
        bool parses;
        const char* scheme;
        const char* host;
    };
    const Case cases[] = {
        {"https://Example.TEST/a/latest.json", true, "https", "example.test"},
        {"http://127.0.0.1:8080/m.json", true, "http", "127.0.0.1"},
        {"http://[::1]:9/m", true, "http", "[::1]"},
        {"https://user:pw@host.test/x", true, "https", "host.test"},
        {"https://h.test/{{current_version}}/m.json", true, "https", "h.test"},
        {"file:///etc/passwd", true, "file", ""},
        {"", false, "", ""},
        {"   ", false, "", ""},
        {"/relative/path", false, "", ""},
        {"example.test/latest.json", false, "", ""},
        {" https://h.test/", false, "", ""},
        {"https://", false, "", ""},
        {"https://h.test:99999/", false, "", ""},
        {"https://h.test:80a/", false, "", ""},
        {"https://h\\.test/", false, "", ""},
        {"1http://h.test/", false, "", ""},
    };
    for (const auto& c : cases) {
        auto url = ParseAbsoluteUrl(c.text);
        ASSERT_EQ(url.has_value(), c.parses) << c.text;
        if (url) {
            EXPECT_EQ(url->scheme, c.scheme) << c.text;
            EXPECT_EQ(url->host, c.host) << c.text;
        }
    }
}

TEST(Endpoint, LoopbackHosts) {
    for (const char* h : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "[::1]"})
        EXPECT_TRUE(IsLoopbackHost(h)) << h;
    for (const char* h :
         {"127.0.0.1.example.test", "localhost.test", "128.0.0.1", "127.0.0", "example.test", ""}) {
        EXPECT_FALSE(IsLoopbackHost(h)) << h;
    }
}

TEST(Endpoint, ReplacesPlaceholdersInBothForms) {
    const PlaceholderValues v{"1.0.0", "linux", "x86_64", "unknown"};
    struct Case {
        const char* in;
        const char* out;
    };
    // With four braces, the first two find no name after them and are copied, the inner pair is
    // replaced and the last two are copied. An unknown name or a half-closed marker stays as
    // written.
    const Case cases[] = {
        {"https://u.test/{{current_version}}/m.json", "https://u.test/1.0.0/m.json"},
        {"https://u.test/{{target}}-{{arch}}/{{bundle_type}}", "https://u.test/linux-x86_64/unknown"},
        {"https://u.test/%7B%7Bcurrent_version%7D%7D", "https://u.test/1.0.0"},
        {"https://u.test/%7b%7btarget%7d%7d?a=%7B%7Barch%7d%7D", "https://u.test/linux?a=x86_64"},
        {"https://u.test/{{unknown}}/{{target}", "https://u.test/{{unknown}}/{{target}"},
        {"https://u.test/{{{{arch}}}}", "https://u.test/{{x86_64}}"},
        {"https://u.test/plain", "https://u.test/plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplacePlaceholders(c.in, v), c.out) << c.in;
    // A value cannot smuggle URL structure in.
    EXPECT_EQ(ReplacePlaceholders("https://u.test/{{target}}", {"", "a/b?c#d", "", ""}),
              "https://u.test/a%2Fb%3Fc%23d");
}

TEST(Manifest, ReadsPlatformEntryAndFlatForm) {
    auto nested =
        ParseManifest(R"({"version":"v1.2.0-rc.1","notes":"n","pub_date":"2026-12-01T10:00:00.25+05:30",
        "platforms":{"windows-x86_64":{"url":"https://w","signature":"sw"},
                     "linux-x86_64":{"url":"https://l","signature":"sl"}}})",
                      "linux-x86_64");
    // The message is evaluated only on failure; reading the string from a variant that holds a
    // Release would throw.
    ASSERT_TRUE(std::holds_alternative<Release>(nested)) << std::get<std::string>(nested);
    const auto& r = std::get<Release>(nested);
    // The leading "v" is gone from the version, while the date below keeps its fraction and offset
    // exactly as sent.
    EXPECT_EQ(r.version_text, "1.2.0-rc.1");
    EXPECT_EQ(r.url, "https://l");
    EXPECT_EQ(r.signature, "sl");
    EXPECT_EQ(r.pub_date, "2026-12-01T10:00:00.25+05:30");

    // Without `platforms`, the url and signature are taken from the top level, and a missing
    // pub_date is no error.
    auto flat = ParseManifest(R"({"version":"2.0.0","url":"https://f","signature":"sf"})", "linux-x86_64");
    ASSERT_TRUE(std::holds_alternative<Release>(flat));
    EXPECT_EQ(std::get<Release>(flat).url, "https://f");
    EXPECT_FALSE(std::get<Release>(flat).pub_date);
}

TEST(Manifest, ErrorTexts) {
    struct Case {
        const char* json;
        const char* error;
    };
    // A null field counts as missing, and a bad value is quoted in the message, even the number
    // 12. Valid JSON that is not an object and JSON cut off midway share one message, so a syntax
    // error also arrives as a string.
    const Case cases[] = {
        {R"({"version":"2.0.0","signature":"s"})", "the `url` field was not set on the updater response"},
        {R"({"version":"2.0.0","url":null,"signature":"s"})",
         "the `url` field was not set on the updater response"},
        {R"({"version":"2.0.0","url":"https://u"})",
         "the `signature` field was not set on the updater response"},
        {R"({"version":"2.0.0","platforms":{"linux-x86_64":{"url":"https://u"}}})",
         "the `signature` field was not set on the updater response"},
        {R"({"version":"2.0.0","url":"https://u","signature":"s","pub_date":"yesterday"})",
         "invalid value for `pub_date`: yesterday"},
        {R"({"version":"2.0.0","url":"https://u","signature":"s","pub_date":"2026-02-30T00:00:00Z"})",
         "invalid value for `pub_date`: 2026-02-30T00:00:00Z"},
        {R"({"version":"2.0.0","url":"https://u","signature":"s","pub_date":12})",
         "invalid value for `pub_date`: 12"},
        {R"({"url":"https://u","signature":"s"})", "the `version` field was not set on the updater response"},
        {R"({"version":"2.0","url":"https://u","signature":"s"})", "invalid value for `version`: 2.0"},
        {R"({"version":"2.0.0","platforms":{"windows-x86_64":{"url":"https://u","signature":"s"}}})",
         "the platform `linux-x86_64` was not found on the updater response"},
        {R"([1,2])", "the updater response is not a JSON object"},
        {R"({"version":)", "the updater response is not a JSON object"},
    };
    for (const auto& c : cases) {
        auto r = ParseManifest(c.json, "linux-x86_64");
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.json;
        EXPECT_EQ(std::get<std::string>(r), c.error);
    }
}

TEST(Manifest, Rfc3339Dates) {
    // 2024 is a leap year, second 60 allows for a leap second, and the letters T and Z may be
    // lower case.
    for (const char* ok :
         {"2026-12-01T10:00:00Z", "2024-02-29t23:59:60z", "2026-01-01T00:00:00.123456-08:00"}) {
        EXPECT_TRUE(IsRfc3339DateTime(ok)) << ok;
    }
    // Shape and calendar are both checked: 2025 has no 29 February, the offset is required and
    // needs its colon, and a dot must be followed by digits.
    for (const char* bad :
         {"2026-12-01", "2026-12-01 10:00:00Z", "2025-02-29T00:00:00Z", "2026-13-01T00:00:00Z",
          "2026-12-01T24:00:00Z", "2026-12-01T10:00:00", "2026-12-01T10:00:00.Z", "2026-12-01T10:00:00+0530",
          "2026-12-01T10:00:00Zjunk"}) {
        EXPECT_FALSE(IsRfc3339DateTime(bad)) << bad;
    }
}

TEST(Download, ContentLengthOnlyWhenPlainDecimal) {
    EXPECT_EQ(ParseContentLength(std::string("1234")), 1234U);
    // Zero is a real length, distinct from the empty result expected below.
    EXPECT_EQ(ParseContentLength(std::string("0")), 0U);
    // Forms that general number parsers often accept, such as signs, leading blanks and exponents,
    // are refused; the last value exceeds 64 bits.
    for (const char* bad : {"", "-1", "+5", " 5", "5 ", "1e3", "0x10", "99999999999999999999"}) {
        EXPECT_FALSE(ParseContentLength(std::string(bad))) << bad;
    }
    EXPECT_FALSE(ParseContentLength(std::nullopt));
}

}  // namespace
}  // namespace vellora::update
