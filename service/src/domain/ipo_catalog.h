#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

namespace vellora::svc {

using Json = nlohmann::json;
class Database;

// The IPO records: kept in the `ipos` table (one JSON document per record, keyed by `ipoId`) and mirrored in
// memory as an immutable snapshot, so the public reads never wait on the database or on each other.
//
// Lifetime of the snapshot: it is replaced at once by a write through this node, and otherwise lives until
// the store's catalogue version differs from the one it was read at. Readers ask the store for that version
// at most once a second (one reader asks, the others keep answering from the snapshot meanwhile), so a write
// on another node shows here within about a second. While the store cannot be reached the snapshot stays.
class IpoCatalog {
public:
    using Records = std::vector<Json>;

    explicit IpoCatalog(Database& db);

    // Reads the stored records into the snapshot.
    void load();
    std::shared_ptr<const Records> snapshot() const;
    bool empty() const { return snapshot()->empty(); }

    // Inserts or replaces records by `ipoId` (durably, in one transaction) and publishes a new snapshot.
    void upsert(const Records& records, std::int64_t nowUnix);

private:
    void refreshIfChanged() const;
    // With refreshMutex_ held.
    void reload() const;

    Database& db_;
    mutable std::mutex refreshMutex_;  // one writer or re-reader at a time
    mutable std::mutex mutex_;         // guards snapshot_ and version_
    mutable std::shared_ptr<const Records> snapshot_;
    mutable std::int64_t version_ = 0;
    mutable std::atomic<std::int64_t> nextCheckMs_{0};
};

}  // namespace vellora::svc
