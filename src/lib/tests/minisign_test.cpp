/*
 * Tests the built-in minisign verifier against the minisign command-line tool. The fixture makes
 * two key pairs; tests sign data with them, alter copies of the signature files and compare the
 * verifier's verdict with the expected error and, for the tool's own format, with the tool's
 * answer. The helpers rely on the layout of a signature file: untrusted comment, signature line,
 * trusted comment, then a signature over the trusted comment. Parsing of public keys, key ids and
 * comment fields is covered separately.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "update/minisign.h"
#include "update_test_support.h"

namespace vellora::update {
namespace {

using testing::Base64;
using testing::MinisignKey;

// Holds two key pairs that are made once and shared by the tests of this suite, so a test must not
// change them. Verification uses the trusted key, and the other one plays a foreign signer. Tests
// check ok() themselves before they use a key.
class MinisignTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        trusted_ = new MinisignKey("trusted");
        other_ = new MinisignKey("other");
    }
    static void TearDownTestSuite() {
        delete trusted_;
        delete other_;
    }
    // Static because the suite's setup and teardown run without a fixture object.
    static MinisignKey* trusted_;
    static MinisignKey* other_;
};
MinisignKey* MinisignTest::trusted_ = nullptr;
MinisignKey* MinisignTest::other_ = nullptr;

// The index counts from zero and must lie within the newline-terminated lines, as it is used
// unchecked. Text after the last newline is dropped, and each line gets its newline back.
std::string ReplaceLine(const std::string& file, size_t index, const std::string& line) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = file.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(file.substr(start, nl - start));
    }
    lines[index] = line;
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Rewrites bytes of the decoded signature line (algorithm, key id or signature).
std::string PatchSignatureLine(const std::string& file, size_t offset, const std::string& bytes) {
    // The signature is on the second line, so the range runs from just after the first newline to
    // the next one.
    size_t start = file.find('\n') + 1;
    size_t end = file.find('\n', start);
    // A decoded signature line has 74 bytes: 2 for the algorithm, 8 for the key id and 64 for the
    // signature. The buffer leaves room for that, and len then gives the size to cut it to.
    std::string raw(80, '\0');
    size_t len = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(raw.data()), raw.size(), file.data() + start,
                      end - start, nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL);
    raw.resize(len);
    // Overwrites as many bytes as it inserts, so the length stays right and the line still parses.
    // Offset 0 is the algorithm and offset 2 the key id.
    raw.replace(offset, bytes.size(), bytes);
    return ReplaceLine(file, 1, Base64(raw));
}

TEST_F(MinisignTest, JudgesSignaturesLikeTheTool) {
    ASSERT_TRUE(trusted_->ok() && other_->ok()) << "minisign must be installed";
    const std::string package = "#!/bin/sh\necho installer\n" + std::string(5000, 'x');
    std::string changed = package;
    // Flips one bit and keeps the size. The script text takes 25 bytes, so index 100 lies in the
    // run of "x" and becomes "y".
    changed[100] ^= 0x01;
    const std::string good = trusted_->Sign(package);
    // The second argument asks for the legacy form, which signs the file itself rather than its
    // hash.
    const std::string legacy = trusted_->Sign(package, true);
    const std::string foreign = other_->Sign(package);
    ASSERT_FALSE(good.empty() || legacy.empty() || foreign.empty());
    std::string other_id_bytes(8, '\0');
    {
        auto k = std::get<MinisignPublicKey>(ParseMinisignPublicKey(trusted_->PublicKeyFile()));
        // Raw id bytes of the trusted key, to be planted in a signature that the other key made.
        other_id_bytes.assign(k.key_id.begin(), k.key_id.end());
    }

    struct Case {
        const char* name;
        std::string data;
        std::string sig;
        const char* error;  // empty: accepted
    };
    // A key id only selects the key. With the trusted id planted, the foreign signature gets past
    // the id check and then fails on the signature itself. Relabelling a prehashed signature as
    // "Ed" makes the verifier check the file instead of its hash, which fails as well. The
    // shortened line has 40 Base64 characters, which decode to 30 bytes instead of 74. Replacing
    // the trusted comment leaves the file's signature valid but breaks the one on the last line.
    const Case cases[] = {
        {"prehashed signature", package, good, ""},
        {"legacy signature", package, legacy, ""},
        {"signature as Base64 (manifest form)", package, Base64(good), ""},
        {"changed byte", changed, good, "the file does not match its signature"},
        {"changed byte, legacy", changed, legacy, "the file does not match its signature"},
        {"other key", package, foreign, "the signature was made with key"},
        {"other key claiming the trusted key id", package, PatchSignatureLine(foreign, 2, other_id_bytes),
         "the file does not match its signature"},
        {"prehashed signature relabelled legacy", package, PatchSignatureLine(good, 0, "Ed"),
         "the file does not match its signature"},
        {"unknown algorithm", package, PatchSignatureLine(good, 0, "EX"), "unsupported signature algorithm"},
        {"truncated signature", package, good.substr(0, good.size() / 2), "invalid signature"},
        {"truncated signature line", package, ReplaceLine(good, 1, good.substr(good.find('\n') + 1, 40)),
         "malformed signature line"},
        {"forged trusted comment", package, ReplaceLine(good, 2, "trusted comment: timestamp:1\tfile:evil"),
         "the trusted comment does not match its signature"},
        {"empty signature", package, "", "invalid signature"},
    };
    for (const auto& c : cases) {
        std::string error = VerifyMinisign(trusted_->PublicKeySetting(), c.sig, c.data);
        if (*c.error == '\0') {
            EXPECT_EQ(error, "") << c.name;
        } else {
            // A substring is enough, because some messages go on with details such as the key id.
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
        // The Base64 form is ours, not the tool's; every other case must agree with minisign itself.
        if (std::string(c.name).find("Base64") == std::string::npos) {
            EXPECT_EQ(error.empty(), trusted_->ToolAccepts(c.data, c.sig)) << c.name;
        }
    }
}

// Fields are separated by tabs or spaces and names must match in full, so "subversion:9.9.9" does
// not answer for "version". A missing colon or an empty value counts as no field.
TEST(MinisignTrustedComment, ReadsNamedFields) {
    const struct {
        const char* comment;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"version:1.2.0\tfile:vellora-1.2.0-linux-x86_64", "version", "1.2.0"},
        {"version:1.2.0 file:vellora-1.2.0-linux-x86_64", "file", "vellora-1.2.0-linux-x86_64"},
        {"timestamp:1765791000\tfile:package\thashed", "version", std::nullopt},
        {"subversion:9.9.9 version:1.0.1", "version", "1.0.1"},
        {"version 2.0.0", "version", std::nullopt},
        {"version:", "version", std::nullopt},
        {"", "version", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TrustedCommentField(c.comment, c.key), c.value) << c.comment;
}

// The eight bytes are read as a little-endian number and printed in upper-case hex without leading
// zeros. Bytes 01 to 08 thus start with the 8 of the last byte, and its zero is dropped; all zeros
// still print one digit.
TEST(MinisignKeyId, PrintedLikeTheTool) {
    EXPECT_EQ(FormatKeyId({0xF8, 0xBC, 0x3C, 0xD0, 0x6D, 0x77, 0xF0, 0x8F}), "8FF0776DD03CBCF8");
    EXPECT_EQ(FormatKeyId({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}), "807060504030201");
    EXPECT_EQ(FormatKeyId({0, 0, 0, 0, 0, 0, 0, 0}), "0");
}

TEST_F(MinisignTest, PublicKeyForms) {
    ASSERT_TRUE(trusted_->ok());
    const std::string file = trusted_->PublicKeyFile();
    const std::string setting = trusted_->PublicKeySetting();
    // The setting is the whole key file in Base64; 152 characters hold 112 to 114 bytes.
    EXPECT_EQ(setting.size(), 152U);
    // The key line is 56 Base64 characters for 42 bytes: 2 for the algorithm, 8 for the key id and
    // 32 for the key.
    const std::string line = file.substr(file.find('\n') + 1, 56);
    auto from_file = ParseMinisignPublicKey(file);
    auto from_setting = ParseMinisignPublicKey(setting);
    auto from_line = ParseMinisignPublicKey(line);
    ASSERT_TRUE(std::holds_alternative<MinisignPublicKey>(from_file));
    ASSERT_TRUE(std::holds_alternative<MinisignPublicKey>(from_setting));
    ASSERT_TRUE(std::holds_alternative<MinisignPublicKey>(from_line));
    EXPECT_EQ(std::get<MinisignPublicKey>(from_file).key, std::get<MinisignPublicKey>(from_setting).key);
    EXPECT_EQ(std::get<MinisignPublicKey>(from_file).key, std::get<MinisignPublicKey>(from_line).key);
    // The comment line names the key id the way the tool prints it.
    EXPECT_NE(file.find(FormatKeyId(std::get<MinisignPublicKey>(from_file).key_id)), std::string::npos);

    // The last entry decodes to the right 42 bytes, so it can be refused for its algorithm alone.
    // The two cut ones are valid Base64 but end before the key is complete.
    for (const std::string& bad :
         {std::string(), std::string("not a key"), line.substr(0, 40), setting.substr(0, 100),
          "untrusted comment: x\n" + Base64("Xd" + std::string(40, 'a')) + "\n"}) {
        EXPECT_TRUE(std::holds_alternative<std::string>(ParseMinisignPublicKey(bad))) << bad;
    }
}

}  // namespace
}  // namespace vellora::update
