#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace vellora::svc {

using Json = nlohmann::json;
class Connection;
class Database;

// The IPO records: kept in the `ipos` table (one JSON document per record, keyed by `ipoId`) and mirrored in
// memory as an immutable snapshot, so the public reads never wait on the database or on each other.
//
// Lifetime of the snapshot: it is replaced at once by a write through this node, and otherwise lives until
// the store's catalogue version differs from the one it was read at. Readers ask the store for that version
// at most once a second (one reader asks, the others keep answering from the snapshot meanwhile), so a write
// on another node shows here within about a second. While the store cannot be reached the snapshot stays.
//
// Writes decide on the records as the store holds them: inside the store's write transaction, from the
// snapshot when its version is the stored one, else from a fresh read. So administrators on two nodes never
// overwrite each other's changes with an older copy.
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

    // Runs `change` on the current records and stores the records it returns, in one write transaction, so
    // two administrators' read-check-write steps never interleave on any node. `change` may throw to store
    // nothing.
    void modify(const std::function<Records(const Records&)>& change, std::int64_t nowUnix);

    // Removes the record `pick` names (it runs inside the write transaction and may throw to remove
    // nothing).
    void remove(const std::function<std::int64_t(const Records&)>& pick);

private:
    struct Change {
        Records upserts;
        std::optional<std::int64_t> removed;
    };
    // One write: `decide` sees the current records; its change is stored and published together.
    void write(const std::function<Change(const Records&)>& decide, std::int64_t nowUnix);
    void refreshIfChanged() const;
    // With refreshMutex_ held.
    void reload() const;
    std::shared_ptr<const Records> readAll(Connection& conn) const;
    void publish(std::shared_ptr<const Records> next, std::int64_t version) const;

    Database& db_;
    mutable std::mutex refreshMutex_;  // one writer or re-reader at a time; readers never wait on it
    mutable std::mutex mutex_;         // guards snapshot_ and version_
    mutable std::shared_ptr<const Records> snapshot_;
    mutable std::int64_t version_ = 0;
    mutable std::atomic<std::int64_t> nextCheckMs_{0};
};

}  // namespace vellora::svc
