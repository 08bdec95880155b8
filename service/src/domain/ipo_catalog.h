#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

namespace vellora::svc {

using Json = nlohmann::json;
class Database;

// The IPO records: kept in the `ipos` table (one JSON document per record, keyed by `ipoId`) and mirrored in
// memory as an immutable snapshot, so the public reads never wait on the database or on each other.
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

    // Runs `change` on the current records under the writers' lock and stores the records it returns, so two
    // administrators' read-check-write steps never interleave. `change` may throw to store nothing.
    void modify(const std::function<Records(const Records&)>& change, std::int64_t nowUnix);

    // Removes the record `pick` names (it runs under the writers' lock and may throw to remove nothing).
    void remove(const std::function<std::int64_t(const Records&)>& pick);

private:
    void upsertLocked(const Records& records, std::int64_t nowUnix);
    void publish(std::shared_ptr<const Records> next);

    Database& db_;
    std::mutex writeMutex_;  // one writer at a time; readers never wait on it
    mutable std::mutex mutex_;
    std::shared_ptr<const Records> snapshot_;
};

}  // namespace vellora::svc
