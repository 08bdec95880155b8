#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellora::update {

// A semantic version (SemVer 2.0.0). Build metadata is kept for display only: it never
// takes part in ordering.
struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;
    std::string build;
};

// Strict parse: no leading "v", no leading zeros in numeric parts, no empty identifiers.
std::optional<SemVer> ParseSemVer(std::string_view text);

// Negative, zero or positive as a orders before, equal to or after b.
int CompareSemVer(const SemVer& a, const SemVer& b);

}  // namespace vellora::update
