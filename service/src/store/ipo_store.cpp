/*
 * Reads and writes IPO records with SQL on the caller's connection, opening no transaction itself,
 * so the caller must wrap upsert or remove together with bumpVersion.
 */
#include "store/ipo_store.h"

namespace vellora::svc::ipo_store {

std::vector<std::string> allRecords(Connection& conn) {
    std::vector<std::string> out;
    Statement s(conn, "SELECT record FROM ipos ORDER BY id");
    while (s.step()) out.push_back(s.text(0));
    return out;
}

std::int64_t version(Connection& conn) {
    Statement s(conn, "SELECT value FROM meta WHERE key = 'ipo_catalog_version'");
    if (!s.step()) return 0;
    // Text that stoll cannot parse, or a number out of range, reads as 0, like a missing row.
    try {
        return std::stoll(s.text(0));
    } catch (const std::exception&) {
        return 0;
    }
}

void upsert(Connection& conn, const std::vector<StoredIpo>& records, std::int64_t nowUnix) {
    // Records run in list order, so the later of two with one id wins.
    for (const auto& r : records) {
        Statement s(
            conn,
            "INSERT INTO ipos (id, symbol, record, updated_at) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (id) "
            "DO UPDATE SET symbol = excluded.symbol, record = excluded.record, updated_at = "
            "excluded.updated_at");
        s.bind(1, r.id).bind(2, r.symbol).bind(3, r.record).bind(4, nowUnix).run();
    }
}

void remove(Connection& conn, std::int64_t id) {
    Statement s(conn, "DELETE FROM ipos WHERE id = ?1");
    s.bind(1, id).run();
}

std::int64_t bumpVersion(Connection& conn) {
    // The value is text: '41' is cast to 41, raised and stored as '42'.
    Statement s(
        conn,
        "INSERT INTO meta (key, value) VALUES ('ipo_catalog_version', '1') ON CONFLICT (key) DO UPDATE "
        "SET value = CAST(CAST(meta.value AS BIGINT) + 1 AS TEXT) RETURNING value");
    s.step();
    const std::int64_t next = std::stoll(s.text(0));
    s.run();
    return next;
}

}  // namespace vellora::svc::ipo_store
