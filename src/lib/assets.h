#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellora {

// One embedded portal file: its key ("/index.html") and its brotli-compressed bytes.
struct AssetEntry {
    std::string_view key;
    std::string_view compressed;
};

// The generated table, sorted by key (byte order). Defined by the generated source of the executable.
std::span<const AssetEntry> EmbeddedAssets();

// Checks what the generator promises: sorted, unique keys and an "/index.html" to fall back to.
// Returns an error text, or nothing when the table is sound.
std::optional<std::string> ValidateAssetTable(std::span<const AssetEntry> entries);

// Brotli-decodes one buffer. Nothing when the bytes are not a complete brotli stream.
std::optional<std::string> BrotliDecode(std::string_view compressed);

// Exact, case-sensitive lookup over a sorted table; each entry is decompressed once, on first use, and its
// plain bytes are kept for the life of the store. Safe to use from several threads.
class AssetStore {
public:
    explicit AssetStore(std::span<const AssetEntry> entries);

    const AssetEntry* Find(std::string_view key) const;
    // Plain bytes of the entry, or nothing when the key is unknown (or the entry does not decode).
    std::optional<std::string_view> Get(std::string_view key) const;
    std::span<const AssetEntry> entries() const { return entries_; }

private:
    struct Slot {
        std::once_flag once;
        std::optional<std::string> plain;
    };
    std::span<const AssetEntry> entries_;
    std::unique_ptr<Slot[]> slots_;
};

// What the asset origin answers for one request.
struct AssetResponse {
    std::string resolved_key;  // the table key that matched, e.g. "/index.html"
    std::string_view body;     // plain bytes, owned by the store
    std::string_view content_type;
};

// The request path (as it appears in the URL, still percent-encoded) to the table entry that answers it:
// the path itself, then path + ".html", then path + "/index.html", then "index.html".
// Nothing only when even "/index.html" is missing from the table.
std::optional<AssetResponse> ResolveAsset(const AssetStore& store, std::string_view url_path);

// What the asset scheme answers for a request to `host`: the portal's own host is resolved as above; any
// other host is a second origin with storage of its own and gets nothing (not found).
std::optional<AssetResponse> ServeAssetRequest(const AssetStore& store, std::string_view host,
                                               std::string_view url_path);

// Content type from the resolved key and the body: known file signatures first (except for ".svg"),
// then the extension table; anything else is "text/html".
std::string_view ContentTypeFor(std::string_view resolved_key, std::string_view body);

}  // namespace vellora
