/*
 * Turns an update server's answer into a Release, or into an error text that names the unusable
 * part. ParseManifest reads the JSON, takes the version from the top level and then chooses the
 * object that supplies `url` and `signature`: the platform's own entry or the document itself. An
 * optional publication date has to pass IsRfc3339DateTime. The signature is only carried along as
 * text; nothing is verified here.
 */
#include "manifest.h"

#include <nlohmann/json.hpp>

namespace vellora::update {
namespace {

using nlohmann::json;

// Fails instead of reading past the end, so a caller may ask for positions the text does not have.
// After a failure `value` may hold a partial number.
bool Digits(std::string_view s, size_t pos, size_t n, int& value) {
    if (pos + n > s.size()) return false;
    value = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// `month` indexes the table, so it must already be within 1 to 12; the caller tests that earlier
// in the same condition. By the leap rule 2000 has a 29 February and 1900 does not.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Only strings count as present: a number or null where a URL belongs is as good as missing.
const std::string* StringField(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

}  // namespace

bool IsRfc3339DateTime(std::string_view s) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test has to come before the single-character reads. The shortest valid form, such
    // as 2026-12-01T10:00:00Z, has 20 characters, so the indexes used after it exist.
    if (!Digits(s, 0, 4, year) || s.size() < 20 || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' ||
        !Digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't') || !Digits(s, 11, 2, hour) || s[13] != ':' ||
        !Digits(s, 14, 2, minute) || s[16] != ':' || !Digits(s, 17, 2, second)) {
        return false;
    }
    // Second 60 is let through because RFC 3339 allows leap seconds.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 60) {
        return false;
    }
    size_t pos = 19;
    if (pos < s.size() && s[pos] == '.') {
        size_t start = ++pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
        // A dot needs at least one digit after it: "10:00:00.Z" is refused.
        if (pos == start) return false;
    }
    if (pos >= s.size()) return false;
    if (s[pos] == 'Z' || s[pos] == 'z') return pos + 1 == s.size();
    if (s[pos] != '+' && s[pos] != '-') return false;
    int off_h = 0, off_m = 0;
    // An offset such as +05:30 is exactly six characters and must end the text. The length test
    // runs first so that `s[pos + 3]` exists.
    return pos + 6 == s.size() && Digits(s, pos + 1, 2, off_h) && s[pos + 3] == ':' &&
           Digits(s, pos + 4, 2, off_m) && off_h <= 23 && off_m <= 59;
}

std::variant<Release, std::string> ParseManifest(std::string_view text, std::string_view platform_key) {
    // The `false` turns exceptions off, so malformed JSON gives a discarded value that the next
    // test catches.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return std::string("the updater response is not a JSON object");

    Release release;
    const std::string* version = StringField(doc, "version");
    if (version == nullptr) return std::string("the `version` field was not set on the updater response");
    std::string_view v = *version;
    // Only one lower-case "v" is dropped, since ParseSemVer accepts none: "v1.2.0" becomes
    // "1.2.0", while "V1.2.0" is an error.
    if (!v.empty() && v[0] == 'v') v.remove_prefix(1);
    auto parsed = ParseSemVer(v);
    if (!parsed) return "invalid value for `version`: " + *version;
    release.version = *parsed;
    release.version_text = std::string(v);

    const json* entry = &doc;
    // A `platforms` object is decisive: when it lacks the key, a top-level `url` is not used
    // instead. If `platforms` is absent or not an object, the top level is read.
    if (auto platforms = doc.find("platforms"); platforms != doc.end() && platforms->is_object()) {
        auto it = platforms->find(std::string(platform_key));
        if (it == platforms->end() || !it->is_object()) {
            return "the platform `" + std::string(platform_key) + "` was not found on the updater response";
        }
        entry = &*it;
    }
    const std::string* url = StringField(*entry, "url");
    if (url == nullptr) return std::string("the `url` field was not set on the updater response");
    const std::string* signature = StringField(*entry, "signature");
    if (signature == nullptr) return std::string("the `signature` field was not set on the updater response");
    release.url = *url;
    release.signature = *signature;

    // A null date counts as absent, but any other value that is not a string is an error. It is
    // dumped to JSON text so the message can show it.
    if (auto date = doc.find("pub_date"); date != doc.end() && !date->is_null()) {
        std::string value = date->is_string() ? date->get<std::string>()
                                              : date->dump(-1, ' ', false, json::error_handler_t::replace);
        if (!date->is_string() || !IsRfc3339DateTime(value)) return "invalid value for `pub_date`: " + value;
        release.pub_date = value;
    }
    return release;
}

}  // namespace vellora::update
