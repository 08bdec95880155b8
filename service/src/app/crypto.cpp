/*
 * Wraps OpenSSL's random, digest and HMAC calls and adds hex and unpadded URL-safe base64 text
 * forms. The random helpers all draw from randomBytes, so a generator failure reaches each caller
 * as an exception. Digests and MACs are computed as raw bytes and turned into hex by one shared
 * helper. The functions keep no state between calls.
 */
#include "app/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace vellora::svc {

std::string randomBytes(std::size_t count) {
    std::string out(count, '\0');
    // A count of zero skips the generator and returns an empty string.
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("random number generator failed");
    }
    return out;
}

static std::string toHex(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 0x0f]);
    }
    return out;
}

std::string randomHex(std::size_t bytes) {
    const std::string raw = randomBytes(bytes);
    return toHex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// Draws 32-bit values until one falls below a multiple of the bound, then takes the remainder.
std::uint32_t randomBelow(std::uint32_t bound) {
    if (bound == 0) throw std::invalid_argument("randomBelow: bound must be positive");
    // Reject the top slice of the 32-bit range that would favour small values.
    const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % bound);
    for (;;) {
        const std::string raw = randomBytes(sizeof(std::uint32_t));
        std::uint32_t value = 0;
        for (char c : raw) value = (value << 8) | static_cast<unsigned char>(c);
        // For bound 10 the limit is 4294967290, so the six values from there up are drawn again
        // and each remainder has equally many sources.
        if (value < limit) return value % bound;
    }
}

std::string randomDigits(int digits) {
    std::string out;
    // One draw per digit keeps leading zeros, which formatting a single number would lose.
    for (int i = 0; i < digits; ++i) out.push_back(static_cast<char>('0' + randomBelow(10)));
    return out;
}

std::string sha256Hex(std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), md.data(), &len, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("sha256 failed");
    }
    return toHex(md.data(), len);
}

std::string hmacSha256(std::string_view key, std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int len = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(data.data()), data.size(), md.data(), &len) == nullptr) {
        throw std::runtime_error("hmac failed");
    }
    return {reinterpret_cast<const char*>(md.data()), len};
}

std::string hmacSha256Hex(std::string_view key, std::string_view data) {
    const std::string mac = hmacSha256(key, data);
    return toHex(reinterpret_cast<const unsigned char*>(mac.data()), mac.size());
}

std::string base64UrlEncode(std::string_view data) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    while (i + 3 <= data.size()) {
        const std::uint32_t n = (static_cast<unsigned char>(data[i]) << 16) |
                                (static_cast<unsigned char>(data[i + 1]) << 8) |
                                static_cast<unsigned char>(data[i + 2]);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back(kAlphabet[n & 63]);
        i += 3;
    }
    const std::size_t rest = data.size() - i;
    // One left-over byte gives two characters and no padding: "M" is 77, which splits into 19 and
    // 16, so the text is "TQ".
    if (rest == 1) {
        const std::uint32_t n = static_cast<unsigned char>(data[i]) << 16;
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
    } else if (rest == 2) {
        // Two left-over bytes are 16 bits, so the third character carries 4 of them followed by
        // two zero bits.
        const std::uint32_t n =
            (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
    }
    return out;
}

static int base64UrlValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

bool base64UrlDecode(std::string_view text, std::string& out) {
    out.clear();
    // A single left-over character holds 6 bits, too few for a byte, so no encoding has this
    // length.
    if (text.size() % 4 == 1) return false;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int v = base64UrlValue(c);
        if (v < 0) return false;
        // Bits of bytes already written are shifted out at the top of the unsigned buffer, so text
        // of any length fits.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // For "TQ" the buffer is 19 * 64 + 16 = 1232 with 12 bits; dropping the low 4 gives
            // 77, "M". "TR" would leave a 1 in those 4 bits and is refused below.
            out.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    // The last character may carry 2 or 4 bits beyond the final byte. Only the encoder's own form (those bits
    // zero) is accepted, so each byte string has exactly one text: otherwise four different signatures would
    // pass as the same one.
    if (bits > 0 && (buffer & ((1U << bits) - 1)) != 0) {
        out.clear();
        return false;
    }
    return true;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp takes one length for both sides, so unequal sizes must return first; only the
    // length can show in the timing.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vellora::svc
