#include "http/prepared_answer.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "text/ascii.h"

namespace vellora::svc {

namespace {

// Level 6 (zlib's default) packs a list of bids about tenfold; higher levels take several times as long for a
// few percent, and the answer is compressed again whenever a bid in it changes.
constexpr int kLevel = 6;
// windowBits 15 plus 16: a gzip wrapper rather than a raw zlib stream.
constexpr int kGzipWindow = 15 + 16;

std::string gzipped(std::string_view text) {
    z_stream z{};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const auto written = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return {};
    out.resize(written);
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The items of a comma-separated header.
std::vector<std::string_view> items(std::string_view header) {
    std::vector<std::string_view> out;
    while (!header.empty()) {
        const auto comma = header.find(',');
        const auto item = trim(header.substr(0, comma));
        if (!item.empty()) out.push_back(item);
        if (comma == std::string_view::npos) break;
        header.remove_prefix(comma + 1);
    }
    return out;
}

// The quality of one Accept-Encoding item ("gzip;q=0.5"): 1 unless a q parameter says otherwise; a q that
// does not read as a number counts as 0.
double quality(std::string_view params) {
    while (!params.empty()) {
        const auto semi = params.find(';');
        const auto param = trim(params.substr(0, semi));
        if (!param.empty() && (param[0] == 'q' || param[0] == 'Q')) {
            const auto rest = trim(param.substr(1));
            if (!rest.empty() && rest[0] == '=') {
                const auto value = trim(rest.substr(1));
                double q = 0;
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), q);
                return error == std::errc() && end == value.data() + value.size() ? q : 0;
            }
        }
        if (semi == std::string_view::npos) break;
        params.remove_prefix(semi + 1);
    }
    return 1;
}

}  // namespace

AnswerForms answerForms(std::string_view json) {
    AnswerForms forms;
    forms.gzip = gzipped(json);
    char tag[48];
    std::snprintf(tag, sizeof tag, "W/\"%zx-%zx\"", json.size(), std::hash<std::string_view>{}(json));
    forms.etag = tag;
    return forms;
}

bool acceptsGzip(std::string_view acceptEncoding) {
    std::optional<double> gzip;
    std::optional<double> any;
    for (const auto item : items(acceptEncoding)) {
        const auto semi = item.find(';');
        const auto name = trim(item.substr(0, semi));
        const double q = semi == std::string_view::npos ? 1.0 : quality(item.substr(semi + 1));
        if (text::equalsIgnoringAsciiCase(name, "gzip") || text::equalsIgnoringAsciiCase(name, "x-gzip"))
            gzip = q;
        if (name == "*") any = q;
    }
    if (gzip) return *gzip > 0;
    return any && *any > 0;
}

bool etagMatches(std::string_view ifNoneMatch, std::string_view etag) {
    const auto opaque = [](std::string_view t) {
        if (t.size() >= 2 && t[0] == 'W' && t[1] == '/') t.remove_prefix(2);
        return t;
    };
    for (const auto item : items(ifNoneMatch)) {
        if (item == "*" || (!etag.empty() && opaque(item) == opaque(etag))) return true;
    }
    return false;
}

PreparedAnswer PreparedAnswers::of(const std::shared_ptr<const std::string>& json) {
    {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(json.get());
        // A body freed and another made at the same address finds an expired entry here.
        if (it != entries_.end() && it->second.json.lock() == json) return {json, it->second.forms};
    }
    auto forms = std::make_shared<const AnswerForms>(answerForms(*json));
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [](const auto& e) { return e.second.json.expired(); });
    if (entries_.size() >= kMaxEntries) entries_.clear();
    entries_[json.get()] = Entry{json, forms};
    return {json, forms};
}

}  // namespace vellora::svc
