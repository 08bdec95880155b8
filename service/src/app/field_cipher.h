#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vellora::svc {

struct CipherError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// People's identifiers at rest (PAN, DP ID, client id, UPI ID, bank account number): AES-256-GCM with a fresh
// random nonce per value, so equal values never look equal in the database. Equality lookups (duplicate
// checks, "who holds this PAN") go through `lookupHash`, a keyed hash that reveals nothing without the key.
// Both keys derive from one secret, a setting that every service node shares.
class FieldCipher {
public:
    explicit FieldCipher(std::string_view secret);

    // "v1." + base64url(nonce | ciphertext | tag).
    std::string seal(std::string_view plain) const;
    // Throws CipherError when the value was not sealed with this key or was altered.
    std::string open(std::string_view sealed) const;
    // Hex HMAC-SHA-256 of the value under the lookup key; callers normalise the value first.
    std::string lookupHash(std::string_view value) const;

private:
    std::string encryptionKey_;
    std::string lookupKey_;
};

}  // namespace vellora::svc
