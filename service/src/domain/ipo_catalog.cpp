#include "domain/ipo_catalog.h"

#include <chrono>
#include <map>
#include <stdexcept>

#include "store/db.h"
#include "store/ipo_store.h"

namespace vellora::svc {

namespace {

constexpr std::int64_t kCheckEveryMs = 1000;

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

IpoCatalog::IpoCatalog(Database& db) : db_(db), snapshot_(std::make_shared<const Records>()) {}

void IpoCatalog::load() {
    std::lock_guard refresh(refreshMutex_);
    reload();
}

void IpoCatalog::reload() const {
    auto records = std::make_shared<Records>();
    std::int64_t version = 0;
    {
        auto conn = db_.connect();
        // The version first: records read after it are at least as new, so a write in between is read
        // again at the next check rather than missed.
        version = ipo_store::version(*conn);
        for (const auto& text : ipo_store::allRecords(*conn)) {
            Json record = Json::parse(text, nullptr, false);
            if (record.is_object()) records->push_back(std::move(record));
        }
    }
    nextCheckMs_ = steadyMs() + kCheckEveryMs;
    std::lock_guard lock(mutex_);
    snapshot_ = std::move(records);
    version_ = version;
}

void IpoCatalog::refreshIfChanged() const {
    const std::int64_t now = steadyMs();
    if (now < nextCheckMs_.load(std::memory_order_relaxed)) return;
    // A reader inside a use case's lease must not take a second one; the next reader checks instead.
    if (Lease::heldByThisThread()) return;
    std::unique_lock refresh(refreshMutex_, std::try_to_lock);
    if (!refresh.owns_lock() || now < nextCheckMs_.load()) return;
    nextCheckMs_ = now + kCheckEveryMs;
    try {
        std::int64_t stored = 0;
        {
            auto conn = db_.connect();
            stored = ipo_store::version(*conn);
        }
        std::int64_t mine = 0;
        {
            std::lock_guard lock(mutex_);
            mine = version_;
        }
        if (stored != mine) reload();
    } catch (const StoreError&) {
        // The store is out of reach: keep answering from the snapshot and look again in a second.
    }
}

std::shared_ptr<const IpoCatalog::Records> IpoCatalog::snapshot() const {
    refreshIfChanged();
    std::lock_guard lock(mutex_);
    return snapshot_;
}

void IpoCatalog::upsert(const Records& records, std::int64_t nowUnix) {
    // One writer at a time, so two upserts cannot publish snapshots that each miss the other's records.
    std::lock_guard refresh(refreshMutex_);
    std::vector<ipo_store::StoredIpo> rows;
    rows.reserve(records.size());
    for (const auto& r : records) {
        const auto id = r.find("ipoId");
        const auto symbol = r.find("symbol");
        if (id == r.end() || !id->is_number_integer() || symbol == r.end() || !symbol->is_string()) {
            throw std::invalid_argument("an IPO record needs an integer ipoId and a text symbol");
        }
        rows.push_back({id->get<std::int64_t>(), symbol->get<std::string>(), r.dump()});
    }
    std::int64_t written = 0;
    {
        auto conn = db_.connect();
        Transaction tx(*conn);
        ipo_store::upsert(*conn, rows, nowUnix);
        written = ipo_store::bumpVersion(*conn);
        tx.commit();
    }
    std::shared_ptr<const Records> current;
    std::int64_t mine = 0;
    {
        std::lock_guard lock(mutex_);
        current = snapshot_;
        mine = version_;
    }
    // Another node wrote since this copy was read: take the whole catalogue from the store.
    if (written != mine + 1) {
        reload();
        return;
    }
    std::map<std::int64_t, Json> merged;
    for (const auto& r : *current) merged[r.value("ipoId", std::int64_t{0})] = r;
    for (const auto& r : records) merged[r["ipoId"].get<std::int64_t>()] = r;
    auto next = std::make_shared<Records>();
    next->reserve(merged.size());
    for (auto& [id, r] : merged) next->push_back(std::move(r));
    std::lock_guard lock(mutex_);
    snapshot_ = std::move(next);
    version_ = written;
}

}  // namespace vellora::svc
