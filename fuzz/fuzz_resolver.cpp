// The asset resolver and content-type rule over any request path: never crashes, always answers from the
// table (the index.html fallback exists), and the answer is the entry it names.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const vellora::AssetStore store(vellora::EmbeddedAssets());
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const std::optional<vellora::AssetResponse> response = vellora::ResolveAsset(store, path);
    if (!response) std::abort();
    const std::optional<std::string_view> body = store.Get(response->resolved_key);
    if (!body || body->data() != response->body.data() || response->content_type.empty()) std::abort();
    // The content-type rule alone, with the input as both name and body.
    if (vellora::ContentTypeFor(path, path).empty()) std::abort();
    (void)vellora::BrotliDecode(path);
    return 0;
}
