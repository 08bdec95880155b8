// Minisign signatures arrive inside release manifests; public keys come from the build setting.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "update/minisign.h"

namespace {

// A fixed key (from the test-only key of tests/fixtures/update), so verification runs on parsed input.
constexpr std::string_view kKey = "RWT4vDzQbXfwj3Iv/sgl+TP/z5ulb4kF1VivnK8g7cjsBQnnkzNmPWA5";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)vellora::update::ParseMinisignPublicKey(text);
    auto sig = vellora::update::ParseMinisignSignature(text);
    if (auto* parsed = std::get_if<vellora::update::MinisignSignature>(&sig)) {
        static const auto key =
            std::get<vellora::update::MinisignPublicKey>(vellora::update::ParseMinisignPublicKey(kKey));
        // Input that parses but was not made with the key never verifies.
        if (parsed->key_id != key.key_id && vellora::update::VerifyMinisign(key, *parsed, text).empty()) {
            __builtin_trap();
        }
        (void)vellora::update::VerifyMinisign(key, *parsed, "package");
    }
    return 0;
}
