// A serialised answer that many requests receive unchanged, prepared once for every way it is sent: as it
// stands, gzip-compressed for clients that accept that, and with a validator so a client that already holds
// it is told so without the body.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vellora::svc {

// What an answer's text is sent as besides itself.
struct AnswerForms {
    std::string gzip;  // empty when compressing failed: the answer then goes out as it stands
    std::string etag;  // a weak validator of the text, the same for both encodings
};
AnswerForms answerForms(std::string_view json);

struct PreparedAnswer {
    std::shared_ptr<const std::string> json;
    std::shared_ptr<const AnswerForms> forms;
};

// Whether an Accept-Encoding header admits gzip (by name or by "*", with a quality above zero).
bool acceptsGzip(std::string_view acceptEncoding);
// Whether an If-None-Match header names `etag` (weak comparison) or is "*".
bool etagMatches(std::string_view ifNoneMatch, std::string_view etag);

// The prepared form of answers that a domain cache hands out as shared bodies: while a body is the one the
// domain cache holds, it is prepared once. Keyed by the body object itself, so an entry can only ever be
// found by a caller that was given that very body.
class PreparedAnswers {
public:
    // `json` must not be null.
    PreparedAnswer of(const std::shared_ptr<const std::string>& json);

private:
    // The body is only watched, never kept: an entry whose body the domain cache has dropped is expired.
    struct Entry {
        std::weak_ptr<const std::string> json;
        std::shared_ptr<const AnswerForms> forms;
    };
    static constexpr std::size_t kMaxEntries = 512;
    std::mutex mutex_;
    std::unordered_map<const std::string*, Entry> entries_;
};

}  // namespace vellora::svc
