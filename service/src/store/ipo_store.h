#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/db.h"

namespace vellora::svc::ipo_store {

// The `ipos` table: one JSON document per record, keyed by its ipoId, plus the catalogue version in `meta`
// that every write raises, so each node can tell cheaply that its copy is behind.

struct StoredIpo {
    std::int64_t id = 0;
    std::string symbol;
    std::string record;  // the JSON document
};

// Every stored document, in id order.
std::vector<std::string> allRecords(Connection& conn);
// 0 before the first write.
std::int64_t version(Connection& conn);
// Inserts or replaces the records by id. Throws UniqueViolation when a symbol (any casing) belongs to
// another id.
void upsert(Connection& conn, const std::vector<StoredIpo>& records, std::int64_t nowUnix);
void remove(Connection& conn, std::int64_t id);
// Raises the version and answers the new one; in the same transaction as the write it announces.
std::int64_t bumpVersion(Connection& conn);

}  // namespace vellora::svc::ipo_store
