#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vellora::svc {

// Serialised answers of list reads, each kept with the stamp of the stored rows it was built from, so a read
// whose stamp still matches costs one index read instead of opening and shaping every row again. The stamp is
// read from the database on every request, so a write made through any service node is seen at once.
//
// Answers hold opened identifiers: they live in this process's memory only (as they do while any request is
// answered), keyed by the caller's scope, and are dropped all together once they pass the byte bound.
class StampedAnswerCache {
public:
    using Stamp = std::array<std::int64_t, 3>;
    using Body = std::shared_ptr<const std::string>;

    explicit StampedAnswerCache(std::size_t maxBytes = std::size_t{64} << 20) : maxBytes_(maxBytes) {}

    // The answer stored under `key` for exactly `stamp`, else null.
    Body find(const std::string& key, const Stamp& stamp) const;
    // A reader that built its answer from rows read after it took `stamp` stores it under that stamp: if a
    // write came in between, the next read sees a newer stamp and builds again.
    void store(const std::string& key, const Stamp& stamp, Body body);

private:
    struct Entry {
        Stamp stamp{};
        Body body;
    };
    std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::size_t bytes_ = 0;
};

}  // namespace vellora::svc
