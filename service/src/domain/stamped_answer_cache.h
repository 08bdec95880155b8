#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vellora::svc {

// Serialised answers of reads, each kept with the stamp of the stored state it was built from (a version
// read from the database, a catalogue snapshot), so a read whose stamp still holds sends the kept text
// instead of reading, opening and shaping every row again. The caller takes the stamp on every request, so a
// write made through any service node is seen at once.
//
// Answers may hold opened identifiers: they live in this process's memory only (as they do while any request
// is answered), under keys that carry the caller's scope, and are dropped all together once they pass the
// byte bound.
template <typename StampT>
class StampedAnswers {
public:
    using Stamp = StampT;
    using Body = std::shared_ptr<const std::string>;

    explicit StampedAnswers(std::size_t maxBytes = std::size_t{64} << 20) : maxBytes_(maxBytes) {}

    // The answer stored under `key` for exactly `stamp`, else null.
    Body find(const std::string& key, const Stamp& stamp) const {
        return findIf(key, [&](const Stamp& kept) { return kept == stamp; });
    }
    // The answer stored under `key` when `holds` accepts its stamp, else null.
    template <typename Holds>
    Body findIf(const std::string& key, const Holds& holds) const {
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(key);
        if (it == entries_.end() || !holds(it->second.stamp)) return nullptr;
        return it->second.body;
    }
    // A reader that built its answer from rows read after it took `stamp` stores it under that stamp: if a
    // write came in between, the next read sees a newer stamp and builds again.
    void store(const std::string& key, Stamp stamp, Body body) {
        if (!body || body->size() > maxBytes_) return;
        std::lock_guard lock(mutex_);
        if (const auto it = entries_.find(key); it != entries_.end()) {
            bytes_ -= it->second.body->size();
            entries_.erase(it);
        }
        if (bytes_ + body->size() > maxBytes_) {
            entries_.clear();
            bytes_ = 0;
        }
        bytes_ += body->size();
        entries_.emplace(key, Entry{std::move(stamp), std::move(body)});
    }

private:
    struct Entry {
        Stamp stamp;
        Body body;
    };
    std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::size_t bytes_ = 0;
};

// The accounts lists: a stamp of three numbers read from the database.
using StampedAnswerCache = StampedAnswers<std::array<std::int64_t, 3>>;

}  // namespace vellora::svc
