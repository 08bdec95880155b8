/*
 * Reads minisign public keys and signatures from text and checks data against them with libsodium.
 * Both parsers bring their input to plain file form first, unwrapping Base64 where needed, then
 * split it into lines and cut the decoded bytes into fixed-size fields. VerifyMinisign compares
 * key ids, checks the signature over the data and finally the global signature over the trusted
 * comment. Parsers return a value or an error text; the verify functions return an empty string on
 * success. What TrustedCommentField finds carries weight only after that verification has
 * succeeded.
 */
#include "minisign.h"

#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace vellora::update {
namespace {

// The trailing space belongs to both prefixes; a comment line without it is not recognised.
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// sodium_init gives 0 on the first call, 1 when already initialised and -1 on failure, so both 0
// and 1 count as ready. The static runs it once and keeps the result, a failure included.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
    if (!SodiumReady()) return std::nullopt;
    // Room for each full group of four characters plus one partial group. A 56-character key line
    // gets 45 bytes, of which 42 are filled; `resize` then cuts off the rest.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    size_t len = 0;
    const char* end = nullptr;
    // No characters are ignored, and decoding must stop exactly at the end of the text. A space,
    // line break or trailing junk therefore makes the whole decode fail, which is why callers trim
    // first or pass single lines.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(len);
    return out;
}

// The views point into `text`, which must outlive them. A final newline adds no extra line:
// "a\nb\n" gives two lines, while "a\n\n" gives "a" and an empty one. The parsers' line counts
// depend on this.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

bool LooksLikeFile(std::string_view text) {
    return text.substr(0, kUntrustedPrefix.size()) == kUntrustedPrefix;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\r' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// The Base64 form of a whole file decodes to text starting with the untrusted comment.
std::optional<std::string> UnwrapBase64File(std::string_view text) {
    auto decoded = DecodeBase64(Trim(text));
    if (!decoded) return std::nullopt;
    std::string file(decoded->begin(), decoded->end());
    if (!LooksLikeFile(file)) return std::nullopt;
    return file;
}

// The 42 bytes are 2 of algorithm, 8 of key id and 32 of Ed25519 key, which explains the copy
// offsets 2 and 10.
ParseResult<MinisignPublicKey> ParseKeyLine(std::string_view line) {
    auto bytes = DecodeBase64(line);
    if (!bytes) return std::string("invalid public key: the key line is not Base64");
    if (bytes->size() != 42) return std::string("invalid public key: wrong length");
    if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd')
        return std::string("invalid public key: unsupported algorithm");
    MinisignPublicKey key;
    std::memcpy(key.key_id.data(), bytes->data() + 2, 8);
    std::memcpy(key.key.data(), bytes->data() + 10, 32);
    return key;
}

}  // namespace

std::optional<std::string> TrustedCommentField(std::string_view trusted_comment, std::string_view key) {
    std::string_view rest = trusted_comment;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(" \t");
        const std::string_view field = rest.substr(0, end);
        // The colon must follow the key directly, so "version" does not match "versions:1". A
        // field with an empty value, such as "version:", is passed over and the search goes on;
        // the first field with a value wins. Two separators in a row give an empty field, which
        // fails the size test.
        if (field.size() > key.size() + 1 && field.substr(0, key.size()) == key && field[key.size()] == ':') {
            return std::string(field.substr(key.size() + 1));
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::string FormatKeyId(const std::array<std::uint8_t, 8>& key_id) {
    // minisign prints the id as a little-endian 64-bit number, without leading zeros.
    std::string out;
    char buf[3];
    // Walks from the last byte to the first, as the highest byte is stored last; testing before
    // the decrement keeps the unsigned index from wrapping. Bytes 2A 01 followed by six zeros
    // print as "12A".
    for (size_t i = key_id.size(); i-- > 0;) {
        std::snprintf(buf, sizeof buf, "%02X", key_id[i]);
        out += buf;
    }
    const size_t first = out.find_first_not_of('0');
    // An id of all zeros would otherwise become an empty string.
    return first == std::string::npos ? "0" : out.substr(first);
}

ParseResult<MinisignPublicKey> ParseMinisignPublicKey(std::string_view text) {
    std::string file;
    // The plain file is tried first, then its Base64 form. A bare key line is also valid Base64,
    // but it does not decode to text with the comment prefix, so it falls through to ParseKeyLine.
    if (LooksLikeFile(text)) {
        file = std::string(text);
    } else if (auto unwrapped = UnwrapBase64File(text)) {
        file = *unwrapped;
    } else {
        return ParseKeyLine(Trim(text));
    }
    auto lines = Lines(file);
    // A third line is accepted only when empty, which allows one blank line at the end.
    if (lines.size() < 2 || lines.size() > 3 || (lines.size() == 3 && !lines[2].empty())) {
        return std::string("invalid public key: expected a comment line and a key line");
    }
    return ParseKeyLine(lines[1]);
}

ParseResult<MinisignSignature> ParseMinisignSignature(std::string_view text) {
    std::string file;
    if (LooksLikeFile(text)) {
        file = std::string(text);
    } else if (auto unwrapped = UnwrapBase64File(text)) {
        file = *unwrapped;
    } else {
        // Unlike a key, a signature has no bare one-line form: the trusted comment and the global
        // signature are needed for verification.
        return std::string("invalid signature: not a minisign signature");
    }
    auto lines = Lines(file);
    // One blank line at the end is dropped so that the count below can be exact.
    if (lines.size() == 5 && lines[4].empty()) lines.pop_back();
    if (lines.size() != 4) return std::string("invalid signature: expected four lines");
    if (lines[2].substr(0, kTrustedPrefix.size()) != kTrustedPrefix) {
        return std::string("invalid signature: the trusted comment is missing");
    }
    auto sig = DecodeBase64(lines[1]);
    // 74 bytes are 2 of algorithm, 8 of key id and 64 of signature.
    if (!sig || sig->size() != 74) return std::string("invalid signature: malformed signature line");
    MinisignSignature out;
    // Only the case of the second letter differs, and it decides whether VerifyMinisign checks the
    // data itself or its hash.
    if ((*sig)[0] == 'E' && (*sig)[1] == 'd') {
        out.prehashed = false;
    } else if ((*sig)[0] == 'E' && (*sig)[1] == 'D') {
        out.prehashed = true;
    } else {
        return std::string("invalid signature: unsupported signature algorithm");
    }
    std::memcpy(out.key_id.data(), sig->data() + 2, 8);
    std::memcpy(out.signature.data(), sig->data() + 10, 64);
    // The prefix is cut off because the global signature covers the comment text without it.
    out.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
    auto global = DecodeBase64(lines[3]);
    if (!global || global->size() != 64) return std::string("invalid signature: malformed global signature");
    std::memcpy(out.global_signature.data(), global->data(), 64);
    return out;
}

std::string VerifyMinisign(const MinisignPublicKey& key, const MinisignSignature& sig,
                           std::string_view data) {
    if (!SodiumReady()) return "signature check unavailable: libsodium could not be initialised";
    // The id only tells which key was used, so a mismatch can be reported with both ids. Proof
    // comes from the signature checks below.
    if (key.key_id != sig.key_id) {
        return "the signature was made with key " + FormatKeyId(sig.key_id) + ", not with the trusted key " +
               FormatKeyId(key.key_id);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    int rc = 0;
    if (sig.prehashed) {
        // The digest must be unkeyed BLAKE2b at its full 64 bytes, or prehashed signatures will
        // not match.
        std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
        crypto_generichash(digest.data(), digest.size(), bytes, data.size(), nullptr, 0);
        rc = crypto_sign_verify_detached(sig.signature.data(), digest.data(), digest.size(), key.key.data());
    } else {
        rc = crypto_sign_verify_detached(sig.signature.data(), bytes, data.size(), key.key.data());
    }
    if (rc != 0) return "signature verification failed: the file does not match its signature";
    // The trusted comment is bound to the file signature, so neither can be swapped alone.
    std::vector<unsigned char> global(sig.signature.begin(), sig.signature.end());
    // The signed message is the 64 signature bytes followed directly by the comment text, in that
    // order.
    global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
    if (crypto_sign_verify_detached(sig.global_signature.data(), global.data(), global.size(),
                                    key.key.data()) != 0) {
        return "signature verification failed: the trusted comment does not match its signature";
    }
    return {};
}

std::string VerifyMinisign(std::string_view public_key_text, std::string_view signature_text,
                           std::string_view data) {
    auto key = ParseMinisignPublicKey(public_key_text);
    // Parse errors are returned unchanged, so the two `std::get` calls below always find a parsed
    // value.
    if (auto* err = std::get_if<std::string>(&key)) return *err;
    auto sig = ParseMinisignSignature(signature_text);
    if (auto* err = std::get_if<std::string>(&sig)) return *err;
    return VerifyMinisign(std::get<MinisignPublicKey>(key), std::get<MinisignSignature>(sig), data);
}

}  // namespace vellora::update
