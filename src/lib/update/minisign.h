#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vellora::update {

// An Ed25519 public key as minisign writes it.
struct MinisignPublicKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
    bool prehashed = false;  // "ED" (BLAKE2b-512 of the file is signed) versus legacy "Ed"
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};
};

template <typename T>
using ParseResult = std::variant<T, std::string>;  // the value or an error text

// Accepts the two-line public-key file, its Base64 form (how the build setting stores it) or the
// bare key line.
ParseResult<MinisignPublicKey> ParseMinisignPublicKey(std::string_view text);

// Accepts the four-line signature file or its Base64 form (how release manifests carry it).
ParseResult<MinisignSignature> ParseMinisignSignature(std::string_view text);

// One "key:value" field of a trusted comment, whose fields are separated by blanks or tabs the way minisign
// writes its own ("timestamp:1765791000\tfile:vellora-1.2.0"). Nothing when the key is absent.
std::optional<std::string> TrustedCommentField(std::string_view trusted_comment, std::string_view key);

// Key id as minisign prints it (upper-case hex, no leading zeros).
std::string FormatKeyId(const std::array<std::uint8_t, 8>& key_id);

// Empty when the data and the trusted comment are signed by the key; otherwise the reason.
std::string VerifyMinisign(const MinisignPublicKey& key, const MinisignSignature& sig, std::string_view data);

// Parse both texts and verify; empty on success.
std::string VerifyMinisign(std::string_view public_key_text, std::string_view signature_text,
                           std::string_view data);

}  // namespace vellora::update
