/*
 * Serves web files from a sorted table of brotli-compressed entries. A request passes the host
 * check, its path is turned into a list of candidate keys, and the first one that exists and
 * decompresses becomes the response, with a content type taken mostly from the body's leading
 * bytes and otherwise from the key's extension. Lookup is a binary search, so the table must
 * satisfy ValidateAssetTable before a store is used. Each body is decompressed on first use and
 * kept in the store, and responses point into that memory.
 */
#include "assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "origin.h"
#include "text.h"

namespace vellora {

// The result is empty when the table is sound and otherwise describes the first problem found.
std::optional<std::string> ValidateAssetTable(std::span<const AssetEntry> entries) {
    bool has_index = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The emptiness test comes first because front() on an empty key is undefined.
        if (entries[i].key.empty() || entries[i].key.front() != '/') {
            return "asset key without a leading slash: " + std::string(entries[i].key);
        }
        // Keys must rise strictly, in the same byte order Find searches by, so a repeated key is
        // refused as well as a misplaced one.
        if (i > 0 && !(entries[i - 1].key < entries[i].key)) {
            return "asset table is not sorted at " + std::string(entries[i].key);
        }
        has_index = has_index || entries[i].key == "/index.html";
    }
    // ResolveAsset falls back to this key for unknown paths.
    if (!has_index) return std::string("asset table has no /index.html");
    return std::nullopt;
}

// Decompresses one complete brotli stream into a buffer that doubles whenever it is full.
// Truncated, corrupt or over-long input gives nullopt, not partial output.
std::optional<std::string> BrotliDecode(std::string_view compressed) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return std::nullopt;
    std::string out;
    // Portal files expand 3-5x; start there and grow as the decoder asks.
    out.resize(std::max<std::size_t>(compressed.size() * 4, 256));
    const auto* next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
    std::size_t avail_in = compressed.size();
    std::size_t written = 0;
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        if (written == out.size()) out.resize(out.size() * 2);
        // Worked out anew each round, because resize may have moved the buffer.
        auto* next_out = reinterpret_cast<std::uint8_t*>(out.data()) + written;
        std::size_t avail_out = out.size() - written;
        // The decoder advances next_in and avail_in itself, so the next round continues where this
        // one stopped. Truncated input ends the loop with a request for more input, which the
        // check below treats as failure.
        result = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
        written = out.size() - avail_out;
    }
    // Released ahead of the result check, so success and failure share one cleanup.
    BrotliDecoderDestroyInstance(state);
    // Trailing bytes after a finished stream mean the buffer is not one brotli stream.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || avail_in != 0) return std::nullopt;
    out.resize(written);
    out.shrink_to_fit();
    return out;
}

// Keeps a view of the table, not a copy, so the array behind it must outlive the store. Slots run
// parallel to the entries by index and sit in a plain array because a once_flag can be neither
// copied nor moved.
AssetStore::AssetStore(std::span<const AssetEntry> entries)
    : entries_(entries), slots_(std::make_unique<Slot[]>(entries.size())) {}

const AssetEntry* AssetStore::Find(std::string_view key) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const AssetEntry& e, std::string_view k) { return e.key < k; });
    // lower_bound gives the first key not less than the wanted one, which may be a different key
    // or the end, so equality still has to be checked.
    if (it == entries_.end() || it->key != key) return nullptr;
    return &*it;
}

std::optional<std::string_view> AssetStore::Get(std::string_view key) const {
    const AssetEntry* entry = Find(key);
    if (entry == nullptr) return std::nullopt;
    // Find returns a pointer into the table, so its distance from the start is also the slot's
    // index.
    Slot& slot = slots_[static_cast<std::size_t>(entry - entries_.data())];
    // Threads asking for the same entry at once wait for a single decompression. A failed one is
    // remembered too: the slot stays empty and later calls do not try again.
    std::call_once(slot.once, [&] { slot.plain = BrotliDecode(entry->compressed); });
    if (!slot.plain) return std::nullopt;
    // The view points into the slot, which is not written again, so it is valid as long as the
    // store lives.
    return std::string_view(*slot.plain);
}

namespace {

bool StartsWith(std::string_view text, std::string_view prefix, std::size_t at = 0) {
    // The length test must come first, since substr throws when its start lies past the end.
    return text.size() >= at + prefix.size() && text.substr(at, prefix.size()) == prefix;
}

// The caller must make sure that four bytes exist at this position. Going through unsigned char
// stops bytes of 0x80 and above from being sign-extended: 36 10 00 00 (hex) reads as 0x1036, or
// 4150.
std::uint32_t ReadLe32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8U |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16U |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24U;
}

std::uint16_t ReadLe16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8U);
}

// Names of the archive's entries, read from the central directory at its end.
std::vector<std::string_view> ZipEntryNames(std::string_view b) {
    std::vector<std::string_view> names;
    constexpr std::size_t kEndRecord = 22;
    if (b.size() < kEndRecord) return names;
    // The end record sits in the last 64 KiB + 22 bytes (its comment is at most 65535 bytes).
    const std::size_t floor = b.size() > 65557 ? b.size() - 65557 : 0;
    // Starts at the last place a record without a comment could be and walks backwards. The floor
    // is compared after the signature, so that position is examined as well.
    std::size_t end = b.size() - kEndRecord;
    while (!StartsWith(b, "PK\x05\x06", end)) {
        if (end == floor) return names;
        --end;
    }
    // In the end record, offset 10 holds the number of entries and offset 16 the position of the
    // central directory, counted from the start of the archive.
    const std::size_t count = ReadLe16(b, end + 10);
    std::size_t at = ReadLe32(b, end + 16);
    for (std::size_t i = 0; i < count; ++i) {
        // The count and offsets come from the archive itself, so each header's 46 fixed bytes and
        // its name are checked against the size before use. A damaged directory gives the names
        // read up to that point.
        if (at + 46 > b.size() || !StartsWith(b, "PK\x01\x02", at)) break;
        const std::size_t name_len = ReadLe16(b, at + 28);
        const std::size_t extra_len = ReadLe16(b, at + 30);
        const std::size_t comment_len = ReadLe16(b, at + 32);
        if (at + 46 + name_len > b.size()) break;
        names.push_back(b.substr(at + 46, name_len));
        // The next header follows this one's three variable-length fields.
        at += 46 + name_len + extra_len + comment_len;
    }
    return names;
}

// Office Open XML packages are ZIP archives whose first entry is "[Content_Types].xml"; the folder of
// the main part tells workbook, document and presentation apart.
std::string_view ZipType(std::string_view body) {
    constexpr std::string_view kZip = "application/zip";
    constexpr std::size_t kHeader = 30;
    if (body.size() < kHeader) return kZip;
    const std::size_t name_len = ReadLe16(body, 26);
    // The name follows the 30 fixed bytes of the first local header. substr shortens a length that
    // runs past the body, so a cut-off file simply fails to match.
    if (body.substr(kHeader, name_len) != "[Content_Types].xml") return kZip;
    for (std::string_view name : ZipEntryNames(body)) {
        if (StartsWith(name, "xl/"))
            return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        if (StartsWith(name, "word/")) {
            return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        }
        if (StartsWith(name, "ppt/")) {
            return "application/vnd.openxmlformats-officedocument.presentationml.presentation";
        }
    }
    return kZip;
}

std::string_view TextType(std::string_view body) {
    // A byte order mark and leading blanks are skipped, so markup is recognised after them.
    if (StartsWith(body, "\xEF\xBB\xBF")) body.remove_prefix(3);
    while (!body.empty() && (body.front() == ' ' || body.front() == '\t' || body.front() == '\n' ||
                             body.front() == '\r' || body.front() == '\f')) {
        body.remove_prefix(1);
    }
    if (StartsWith(body, "<?xml")) return "text/xml";
    for (std::string_view tag : {"<!doctype html", "<html", "<head", "<body"}) {
        if (StartsWithIgnoringAsciiCase(body, tag) && body.size() > tag.size()) {
            // The character after the tag must end its name: "<header>" begins with "<head", but
            // the next character is 'e', so it does not count.
            const char next = body[tag.size()];
            if (next == ' ' || next == '>' || next == '\t' || next == '\n' || next == '\r')
                return "text/html";
        }
    }
    // Empty means undecided and sends ContentTypeFor on to the extension.
    return {};
}

std::string_view SignatureType(std::string_view b) {
    if (StartsWith(b, "\x89PNG\r\n\x1A\n")) return "image/png";
    if (StartsWith(b, "\xFF\xD8\xFF")) return "image/jpeg";
    if (StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a")) return "image/gif";
    // RIFF is a container shared by several formats; the kind stands at byte 8, after the four
    // size bytes.
    if (StartsWith(b, "RIFF") && StartsWith(b, "WEBP", 8)) return "image/webp";
    if (StartsWith(b, "RIFF") && StartsWith(b, "WAVE", 8)) return "audio/wav";
    // Two letters alone would also match text starting with "BM", so the size stored at byte 2
    // must equal the body's length.
    if (StartsWith(b, "BM") && b.size() >= 14 && ReadLe32(b, 2) == b.size()) return "image/bmp";
    // The explicit length is needed because the literal contains zero bytes. Built from a plain
    // pointer, the view would end at the first one, and an empty prefix matches every body.
    if (StartsWith(b, std::string_view("\0\0\1\0", 4)) && b.size() >= 6 && ReadLe16(b, 4) > 0) {
        return "image/vnd.microsoft.icon";
    }
    if (StartsWith(b, "ftyp", 4)) {
        // The brand follows "ftyp"; any brand other than avif is reported as MP4.
        if (StartsWith(b, "avif", 8)) return "image/avif";
        return "video/mp4";
    }
    if (StartsWith(b, "\x1A\x45\xDF\xA3")) return "video/webm";
    if (StartsWith(b, "ID3") || StartsWith(b, "\xFF\xFB")) return "audio/mpeg";
    if (StartsWith(b, "OggS")) return "audio/ogg";
    if (StartsWith(b, "fLaC")) return "audio/flac";
    if (StartsWith(b, "wOFF")) return "font/woff";
    if (StartsWith(b, "wOF2")) return "font/woff2";
    if (StartsWith(b, std::string_view("\0\1\0\0\0", 5))) return "font/ttf";
    if (StartsWith(b, "OTTO")) return "font/otf";
    if (StartsWith(b, "%PDF-")) return "application/pdf";
    if (StartsWith(b, "PK\x03\x04")) return ZipType(b);
    if (StartsWith(b, "\x1F\x8B\x08")) return "application/gzip";
    if (StartsWith(b, std::string_view("\0asm", 4))) return "application/wasm";
    return TextType(b);
}

struct ExtensionType {
    std::string_view extension;
    std::string_view type;
};

constexpr std::array kExtensionTypes{
    ExtensionType{"bin", "application/octet-stream"},
    ExtensionType{"css", "text/css"},
    ExtensionType{"csv", "text/csv"},
    ExtensionType{"html", "text/html"},
    ExtensionType{"ico", "image/vnd.microsoft.icon"},
    ExtensionType{"js", "text/javascript"},
    ExtensionType{"json", "application/json"},
    ExtensionType{"jsonld", "application/ld+json"},
    ExtensionType{"less", "text/css"},
    ExtensionType{"mjs", "text/javascript"},
    ExtensionType{"mp4", "video/mp4"},
    ExtensionType{"rtf", "application/rtf"},
    ExtensionType{"sass", "text/css"},
    ExtensionType{"styl", "text/css"},
    ExtensionType{"svg", "image/svg+xml"},
    ExtensionType{"txt", "text/plain"},
};

}  // namespace

std::string_view ContentTypeFor(std::string_view resolved_key, std::string_view body) {
    // SVG skips the signature test, since a file opening with "<?xml" would come out as text/xml
    // there.
    const bool svg = resolved_key.size() >= 4 && resolved_key.substr(resolved_key.size() - 4) == ".svg";
    if (!svg) {
        const std::string_view by_signature = SignatureType(body);
        if (!by_signature.empty() && by_signature != "text/plain") return by_signature;
    }
    const std::size_t dot = resolved_key.rfind('.');
    if (dot != std::string_view::npos) {
        // Only the part after the last dot counts, compared with case: "/js/app.min.js" gives
        // "js", while "JS" would not match.
        const std::string_view extension = resolved_key.substr(dot + 1);
        for (const ExtensionType& e : kExtensionTypes) {
            if (e.extension == extension) return e.type;
        }
    }
    return "text/html";
}

std::optional<AssetResponse> ResolveAsset(const AssetStore& store, std::string_view url_path) {
    // Only one trailing slash is removed, and before decoding, so an encoded slash at the end
    // stays part of the name.
    if (!url_path.empty() && url_path.back() == '/') url_path.remove_suffix(1);
    std::string path = PercentDecode(url_path);
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (path.empty()) path = "index.html";

    // Tried in order: "/docs/" becomes "/docs", "/docs.html", "/docs/index.html" and lastly
    // "/index.html", so an unknown path gets the start page.
    const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                      "/index.html"};
    for (const std::string& key : candidates) {
        if (store.Find(key) == nullptr) continue;
        std::optional<std::string_view> body = store.Get(key);
        // An entry that fails to decompress is passed over like a missing one.
        if (!body) continue;
        return AssetResponse{key, *body, ContentTypeFor(key, *body)};
    }
    // Reached only when even /index.html is absent or cannot be decompressed.
    return std::nullopt;
}

std::optional<AssetResponse> ServeAssetRequest(const AssetStore& store, std::string_view host,
                                               std::string_view url_path) {
    // The comparison is exact, so a host in other case or with a port added gets no asset.
    if (host != kAssetHost) return std::nullopt;
    return ResolveAsset(store, url_path);
}

}  // namespace vellora
