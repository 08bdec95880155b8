#include "domain/ipo_catalog.h"

#include <map>
#include <stdexcept>

#include "store/db.h"

namespace vellora::svc {

IpoCatalog::IpoCatalog(Database& db) : db_(db), snapshot_(std::make_shared<const Records>()) {}

void IpoCatalog::load() {
    auto records = std::make_shared<Records>();
    {
        auto conn = db_.connect();
        Statement s(*conn, "SELECT record FROM ipos ORDER BY id");
        while (s.step()) {
            Json record = Json::parse(s.text(0), nullptr, false);
            if (record.is_object()) records->push_back(std::move(record));
        }
    }
    std::lock_guard lock(mutex_);
    snapshot_ = std::move(records);
}

std::shared_ptr<const IpoCatalog::Records> IpoCatalog::snapshot() const {
    std::lock_guard lock(mutex_);
    return snapshot_;
}

void IpoCatalog::publish(std::shared_ptr<const Records> next) {
    std::lock_guard lock(mutex_);
    snapshot_ = std::move(next);
}

void IpoCatalog::upsert(const Records& records, std::int64_t nowUnix) {
    // Serialise writers so two upserts cannot publish snapshots that each miss the other's records.
    std::lock_guard writeLock(writeMutex_);
    upsertLocked(records, nowUnix);
}

void IpoCatalog::modify(const std::function<Records(const Records&)>& change, std::int64_t nowUnix) {
    std::lock_guard writeLock(writeMutex_);
    const auto current = snapshot();
    upsertLocked(change(*current), nowUnix);
}

void IpoCatalog::remove(const std::function<std::int64_t(const Records&)>& pick) {
    std::lock_guard writeLock(writeMutex_);
    const std::int64_t ipoId = pick(*snapshot());
    {
        auto conn = db_.connect();
        Statement s(*conn, "DELETE FROM ipos WHERE id = ?1");
        s.bind(1, ipoId).run();
    }
    auto next = std::make_shared<Records>();
    for (const auto& r : *snapshot())
        if (r.value("ipoId", std::int64_t{0}) != ipoId) next->push_back(r);
    publish(std::move(next));
}

void IpoCatalog::upsertLocked(const Records& records, std::int64_t nowUnix) {
    std::map<std::int64_t, Json> merged;
    for (const auto& r : *snapshot()) merged[r.value("ipoId", std::int64_t{0})] = r;
    {
        auto conn = db_.connect();
        Transaction tx(*conn);
        for (const auto& r : records) {
            const auto id = r.find("ipoId");
            const auto symbol = r.find("symbol");
            if (id == r.end() || !id->is_number_integer() || symbol == r.end() || !symbol->is_string()) {
                throw std::invalid_argument("an IPO record needs an integer ipoId and a text symbol");
            }
            Statement s(*conn,
                        "INSERT INTO ipos (id, symbol, record, updated_at) VALUES (?1, ?2, ?3, ?4) ON "
                        "CONFLICT(id) DO "
                        "UPDATE SET symbol = excluded.symbol, record = excluded.record, updated_at = "
                        "excluded.updated_at");
            s.bind(1, id->get<std::int64_t>())
                .bind(2, symbol->get<std::string>())
                .bind(3, r.dump())
                .bind(4, nowUnix)
                .run();
            merged[id->get<std::int64_t>()] = r;
        }
        tx.commit();
    }
    auto next = std::make_shared<Records>();
    next->reserve(merged.size());
    for (auto& [id, r] : merged) next->push_back(std::move(r));
    publish(std::move(next));
}

}  // namespace vellora::svc
