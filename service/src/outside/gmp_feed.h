#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace vellora::svc {

// A failure of the feed as a whole, with a text an administrator can act on.
struct FeedError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FeedQuote {
    double gmp = 0;
    std::string time;    // as the feed wrote it
    std::string source;  // an address naming where the quote came from, or empty
};

// Grey market premium quotes by upper-case symbol. A real market-data connector would implement this; the
// local service reads a file.
class GmpFeed {
public:
    virtual ~GmpFeed() = default;
    virtual std::map<std::string, FeedQuote> quotes() = 0;
};

// The feed file: a JSON array of {"symbol", "gmp", "time"[, "source"]}, or CSV with the header
// "symbol,gmp,time". Read anew on every sync, so replacing the file is how new quotes arrive.
class FileGmpFeed final : public GmpFeed {
public:
    explicit FileGmpFeed(std::filesystem::path path) : path_(std::move(path)) {}
    std::map<std::string, FeedQuote> quotes() override;

    static constexpr std::uintmax_t kMaxBytes = std::uintmax_t{4} * 1024 * 1024;

private:
    std::filesystem::path path_;
};

}  // namespace vellora::svc
