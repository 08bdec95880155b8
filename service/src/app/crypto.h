#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellora::svc {

// Cryptographically strong random helpers (OpenSSL RAND_bytes). They throw on RNG failure rather than
// fall back to a predictable source.
std::string randomBytes(std::size_t count);
std::string randomHex(std::size_t bytes);
// Uniform in [0, bound) without modulo bias.
std::uint32_t randomBelow(std::uint32_t bound);
// A numeric code of `digits` decimal digits, leading zeros allowed.
std::string randomDigits(int digits);

std::string sha256Hex(std::string_view data);
std::string hmacSha256(std::string_view key, std::string_view data);
std::string hmacSha256Hex(std::string_view key, std::string_view data);

std::string base64UrlEncode(std::string_view data);
// Returns false on characters outside the URL-safe alphabet, padding, an impossible length, or unused bits in
// the last character that are not zero (a text the encoder never writes).
bool base64UrlDecode(std::string_view text, std::string& out);

// Compares without an early exit so timing reveals nothing about where two secrets differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace vellora::svc
