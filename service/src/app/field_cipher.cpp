/*
 * Encrypts single text fields with AES-256-GCM and makes keyed hashes for equality lookups. The
 * constructor derives both keys from one secret; seal packs nonce, ciphertext and tag into one
 * prefixed text, and open takes it apart in the same layout. OpenSSL failures and bad input
 * surface as CipherError.
 */
#include "app/field_cipher.h"

#include <openssl/evp.h>

#include <memory>

#include "app/crypto.h"

namespace vellora::svc {

namespace {

constexpr std::size_t kNonce = 12;
constexpr std::size_t kTag = 16;
constexpr std::string_view kPrefix = "v1.";

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherCtx newContext() {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw CipherError("cipher context unavailable");
    return ctx;
}

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* bytes(std::string& s) {
    return reinterpret_cast<unsigned char*>(s.data());
}

}  // namespace

// Different labels give two independent keys from one secret, each 32 bytes as AES-256 needs.
// Changing a label makes stored values unreadable or unfindable.
FieldCipher::FieldCipher(std::string_view secret)
    : encryptionKey_(hmacSha256(secret, "vellora field encryption v1")),
      lookupKey_(hmacSha256(secret, "vellora field lookup v1")) {}

std::string FieldCipher::seal(std::string_view plain) const {
    // GCM loses its protection if a nonce repeats under one key, so each call draws a new one.
    const std::string nonce = randomBytes(kNonce);
    std::string out(plain.size(), '\0');
    std::string tag(kTag, '\0');
    auto ctx = newContext();
    int len = 0;
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(encryptionKey_), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), bytes(out), &len, bytes(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), bytes(out) + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag.data()) != 1) {
        throw CipherError("encryption failed");
    }
    return std::string(kPrefix) + base64UrlEncode(nonce + out + tag);
}

std::string FieldCipher::open(std::string_view sealed) const {
    std::string raw;
    // The prefix test comes first, so the second substr never starts past the end. The shortest
    // accepted body is 28 bytes, an empty plaintext.
    if (sealed.substr(0, kPrefix.size()) != kPrefix || !base64UrlDecode(sealed.substr(kPrefix.size()), raw) ||
        raw.size() < kNonce + kTag) {
        throw CipherError("not a sealed value");
    }
    const std::string nonce = raw.substr(0, kNonce);
    std::string tag = raw.substr(raw.size() - kTag);
    const std::string_view body(raw.data() + kNonce, raw.size() - kNonce - kTag);
    std::string out(body.size(), '\0');
    auto ctx = newContext();
    int len = 0;
    // The tag has to be set before the final call, which compares it; the decrypted text is
    // returned only after that succeeds.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(encryptionKey_), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), bytes(out), &len, bytes(body), static_cast<int>(body.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(out) + len, &len) != 1) {
        throw CipherError("a sealed value failed its integrity check");
    }
    return out;
}

std::string FieldCipher::lookupHash(std::string_view value) const {
    return hmacSha256Hex(lookupKey_, value);
}

}  // namespace vellora::svc
