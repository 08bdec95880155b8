#pragma once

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

private:
    Database& db_;
    mutable std::mutex mutex_;
    std::shared_ptr<const Records> snapshot_;
};

}  // namespace vellora::svc
