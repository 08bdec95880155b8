/*
 * Parses and orders semantic versions. ParseSemVer works from the right: it cuts off build
 * metadata, then the pre-release, and requires three numbers in what remains. CompareSemVer
 * compares those numbers first and the pre-release identifiers after them, relying on the form the
 * parser has enforced.
 */
#include "semver.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace vellora::update {
namespace {

bool IsDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsIdentifierChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// "0" is accepted and "01" is not. A number too large for 64 bits also fails, because from_chars
// reports it as out of range.
std::optional<std::uint64_t> ParseNumber(std::string_view s) {
    if (!IsDigits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Empty parts are kept, so "1..2" gives "1", "" and "2", and an empty text gives one empty part.
// The validators need to see them to refuse them. The views point into `s`.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t pos = s.find(sep, start);
        if (pos == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, pos - start));
        start = pos + 1;
    }
}

bool ValidIdentifiers(const std::vector<std::string_view>& ids, bool numeric_leading_zero_forbidden) {
    for (auto id : ids) {
        if (id.empty() || !std::all_of(id.begin(), id.end(), IsIdentifierChar)) return false;
        // Only purely numeric identifiers are affected: "01" is refused in a pre-release but "0a"
        // is fine. Build metadata is checked without this rule, so "+001" passes.
        if (numeric_leading_zero_forbidden && IsDigits(id) && id.size() > 1 && id[0] == '0') return false;
    }
    return true;
}

int CompareIdentifier(const std::string& a, const std::string& b) {
    bool a_num = IsDigits(a);
    bool b_num = IsDigits(b);
    if (a_num && b_num) {
        // Numeric identifiers have no leading zeros, so the longer one is the larger.
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
    // A numeric identifier orders before an alphanumeric one, so 1.0.0-1 comes before 1.0.0-alpha.
    if (a_num != b_num) return a_num ? -1 : 1;
    // Plain character order, in which upper case precedes lower case: "RC" comes before "beta".
    int c = a.compare(b);
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

}  // namespace

std::optional<SemVer> ParseSemVer(std::string_view text) {
    SemVer v;
    std::string_view rest = text;
    // The plus is handled first because build metadata may contain dashes: 1.0.0+a-b has no
    // pre-release.
    if (auto plus = rest.find('+'); plus != std::string_view::npos) {
        std::string_view build = rest.substr(plus + 1);
        if (!ValidIdentifiers(Split(build, '.'), false)) return std::nullopt;
        v.build = std::string(build);
        rest = rest.substr(0, plus);
    }
    // Only the first dash separates; later ones belong to identifiers. 1.0.0-rc-1.2 has the
    // identifiers "rc-1" and "2".
    if (auto dash = rest.find('-'); dash != std::string_view::npos) {
        std::string_view pre = rest.substr(dash + 1);
        auto ids = Split(pre, '.');
        if (!ValidIdentifiers(ids, true)) return std::nullopt;
        for (auto id : ids) v.pre_release.emplace_back(id);
        rest = rest.substr(0, dash);
    }
    auto core = Split(rest, '.');
    if (core.size() != 3) return std::nullopt;
    auto major = ParseNumber(core[0]);
    auto minor = ParseNumber(core[1]);
    auto patch = ParseNumber(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    return v;
}

int CompareSemVer(const SemVer& a, const SemVer& b) {
    if (a.major != b.major) return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
    // A pre-release orders before the release it leads up to.
    if (a.pre_release.empty() != b.pre_release.empty()) return a.pre_release.empty() ? 1 : -1;
    size_t n = std::min(a.pre_release.size(), b.pre_release.size());
    for (size_t i = 0; i < n; ++i) {
        int c = CompareIdentifier(a.pre_release[i], b.pre_release[i]);
        if (c != 0) return c;
    }
    // With all shared identifiers equal, the shorter list orders first: 1.0.0-alpha comes before
    // 1.0.0-alpha.1.
    if (a.pre_release.size() == b.pre_release.size()) return 0;
    return a.pre_release.size() < b.pre_release.size() ? -1 : 1;
}

}  // namespace vellora::update
