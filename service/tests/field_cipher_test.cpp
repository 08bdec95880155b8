/*
 * Checks that sealed values can be opened only with the key that sealed them and only while
 * unaltered, and that the separate lookup hash repeats for equal input under one key. Sealing
 * varies from call to call, so equality searches need the hash.
 */
#include "app/field_cipher.h"

#include <gtest/gtest.h>

#include <set>

namespace vellora::svc {
namespace {

TEST(FieldCipher, SealsEachValueDifferentlyAndOpensItAgain) {
    const FieldCipher cipher("a secret of at least thirty-two characters");
    std::set<std::string> sealed;
    for (int i = 0; i < 20; ++i) sealed.insert(cipher.seal("ABCDE1234F"));
    // Twenty seals of one text give twenty distinct strings, since a repeat would shrink the set.
    EXPECT_EQ(sealed.size(), 20U);
    for (const auto& s : sealed) {
        EXPECT_EQ(s.find("ABCDE"), std::string::npos);
        EXPECT_EQ(cipher.open(s), "ABCDE1234F");
    }
    EXPECT_EQ(cipher.open(cipher.seal("")), "");
}

TEST(FieldCipher, RefusesAlteredValuesAndOtherKeys) {
    const FieldCipher cipher("a secret of at least thirty-two characters");
    const FieldCipher other("another secret of thirty-two characters!!");
    std::string sealed = cipher.seal("rohan@okhdfcbank");
    EXPECT_THROW((void)other.open(sealed), CipherError);
    // Swapping between A and B guarantees a real change, even if the middle character is already
    // an A.
    sealed[sealed.size() / 2] = sealed[sealed.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_THROW((void)cipher.open(sealed), CipherError);
    // Malformed input of several shapes must raise the same error as a failed check.
    for (const char* junk : {"", "v1.", "v1.!!!", "plain text", "v2.AAAA"}) {
        EXPECT_THROW((void)cipher.open(junk), CipherError) << junk;
    }
}

TEST(FieldCipher, LookupHashIsStablePerKeyAndHidesTheValue) {
    const FieldCipher cipher("a secret of at least thirty-two characters");
    const FieldCipher other("another secret of thirty-two characters!!");
    EXPECT_EQ(cipher.lookupHash("ABCDE1234F"), cipher.lookupHash("ABCDE1234F"));
    EXPECT_NE(cipher.lookupHash("ABCDE1234F"), cipher.lookupHash("ABCDE1234G"));
    EXPECT_NE(cipher.lookupHash("ABCDE1234F"), other.lookupHash("ABCDE1234F"));
    EXPECT_EQ(cipher.lookupHash("ABCDE1234F").size(), 64U);
}

}  // namespace
}  // namespace vellora::svc
