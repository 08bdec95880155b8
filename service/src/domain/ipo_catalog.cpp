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

std::shared_ptr<const IpoCatalog::Records> IpoCatalog::readAll(Connection& conn) const {
    auto records = std::make_shared<Records>();
    for (const auto& text : ipo_store::allRecords(conn)) {
        Json record = Json::parse(text, nullptr, false);
        if (record.is_object()) records->push_back(std::move(record));
    }
    return records;
}

void IpoCatalog::publish(std::shared_ptr<const Records> next, std::int64_t version) const {
    nextCheckMs_ = steadyMs() + kCheckEveryMs;
    std::lock_guard lock(mutex_);
    snapshot_ = std::move(next);
    version_ = version;
}

void IpoCatalog::reload() const {
    std::shared_ptr<const Records> records;
    std::int64_t version = 0;
    {
        auto conn = db_.connect();
        // The version first: records read after it are at least as new, so a write in between is read
        // again at the next check rather than missed.
        version = ipo_store::version(*conn);
        records = readAll(*conn);
    }
    publish(std::move(records), version);
}

void IpoCatalog::refreshIfChanged() const {
    const std::int64_t now = steadyMs();
    if (now < nextCheckMs_.load(std::memory_order_relaxed)) return;
    // A reader inside a use case's lease (or inside a catalogue write) must not take a second one; the
    // next reader checks instead.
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

void IpoCatalog::write(const std::function<Change(const Records&)>& decide, std::int64_t nowUnix) {
    std::lock_guard refresh(refreshMutex_);
    std::shared_ptr<const Records> current;
    Change change;
    std::int64_t written = 0;
    {
        auto conn = db_.connect();
        Transaction tx(*conn);
        const std::int64_t stored = ipo_store::version(*conn);
        {
            std::lock_guard lock(mutex_);
            if (version_ == stored) current = snapshot_;
        }
        // Another node wrote since this copy was read: decide on what the store holds now.
        if (!current) current = readAll(*conn);
        change = decide(*current);
        std::vector<ipo_store::StoredIpo> rows;
        rows.reserve(change.upserts.size());
        for (const auto& r : change.upserts) {
            const auto id = r.find("ipoId");
            const auto symbol = r.find("symbol");
            if (id == r.end() || !id->is_number_integer() || symbol == r.end() || !symbol->is_string()) {
                throw std::invalid_argument("an IPO record needs an integer ipoId and a text symbol");
            }
            rows.push_back({id->get<std::int64_t>(), symbol->get<std::string>(), r.dump()});
        }
        ipo_store::upsert(*conn, rows, nowUnix);
        if (change.removed) ipo_store::remove(*conn, *change.removed);
        written = ipo_store::bumpVersion(*conn);
        tx.commit();
    }
    std::map<std::int64_t, Json> merged;
    for (const auto& r : *current) merged[r.value("ipoId", std::int64_t{0})] = r;
    for (auto& r : change.upserts) {
        // The key is read before the move: the right side of an assignment is evaluated first.
        const auto id = r["ipoId"].get<std::int64_t>();
        merged[id] = std::move(r);
    }
    if (change.removed) merged.erase(*change.removed);
    auto next = std::make_shared<Records>();
    next->reserve(merged.size());
    for (auto& [id, r] : merged) next->push_back(std::move(r));
    publish(std::move(next), written);
}

void IpoCatalog::upsert(const Records& records, std::int64_t nowUnix) {
    write([&](const Records&) { return Change{records, std::nullopt}; }, nowUnix);
}

void IpoCatalog::modify(const std::function<Records(const Records&)>& change, std::int64_t nowUnix) {
    write([&](const Records& current) { return Change{change(current), std::nullopt}; }, nowUnix);
}

void IpoCatalog::remove(const std::function<std::int64_t(const Records&)>& pick) {
    write([&](const Records& current) { return Change{{}, pick(current)}; }, 0);
}

}  // namespace vellora::svc
