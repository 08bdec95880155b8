/*
 * Keeps the outcome of an IPO's allotment and reads it back joined with the bids it belongs to. A
 * computation goes through four steps: claimRun takes the IPO, answeredBids supplies the input,
 * insertResults stores the outcomes and finishRun records how many applications there were. The
 * functions share nothing but the caller's connection and open no transaction, so the claim and
 * its results stand or fall together only inside one transaction of the caller.
 */
#include "store/allotment_store.h"

#include <algorithm>

namespace vellora::svc::allotstore {

namespace {

// The order of this list is a contract with readResult, which reads by position. The inner join
// leaves out bids that have no result, and the trailing space lets callers append their WHERE.
constexpr const char* kResultColumns =
    "SELECT r.id, b.id, b.pan_hash, b.pan_enc, b.demat_enc, b.applicant_name, b.application_number, "
    "b.nse_category, b.nse_sub_category, b.bid_quantity, r.allotted_quantity, b.bid_price, r.status, "
    "r.reason, "
    "r.computed_at FROM bids b JOIN allotment_results r ON r.bid_id = b.id ";
// Has to match both the column list in insertSql and the binds in bindRow. A full slice then uses
// 150 × 6 = 900 parameters.
constexpr int kInsertColumns = 6;  // all but id
// Rows per INSERT: well inside every engine's parameter limit.
constexpr std::size_t kSlice = 150;

ResultRow readResult(const Statement& s) {
    ResultRow r;
    r.id = s.integer(0);
    r.bidId = s.integer(1);
    r.panHash = s.text(2);
    r.panEnc = s.text(3);
    r.dematEnc = s.text(4);
    r.applicantName = s.text(5);
    r.applicationNumber = s.optionalText(6);
    r.category = s.text(7);
    r.subCategory = s.text(8);
    r.applied = s.integer(9);
    r.allotted = s.integer(10);
    r.price = s.integer(11);
    r.status = s.text(12);
    r.reason = s.text(13);
    r.computedAt = s.integer(14);
    return r;
}

// Numbers the placeholders straight through all rows: two rows give (?1 … ?6), (?7 … ?12). It
// needs at least one row, which the loop in insertResults guarantees.
std::string insertSql(std::size_t rows) {
    std::string sql =
        "INSERT INTO allotment_results (ipo_id, bid_id, allotted_quantity, status, reason, computed_at) "
        "VALUES ";
    int p = 1;
    for (std::size_t i = 0; i < rows; ++i) {
        sql += i == 0 ? "(" : ", (";
        for (int c = 0; c < kInsertColumns; ++c) {
            if (c > 0) sql += ", ";
            sql += "?" + std::to_string(p++);
        }
        sql += ")";
    }
    return sql;
}

// `first` is the parameter number of the row's first column; the order follows the column list in
// insertSql.
void bindRow(Statement& s, int first, const NewResult& r) {
    s.bind(first, r.ipoId)
        .bind(first + 1, r.bidId)
        .bind(first + 2, r.allotted)
        .bind(first + 3, r.status)
        .bind(first + 4, r.reason)
        .bind(first + 5, r.computedAt);
}

std::vector<ResultRow> readAll(Statement& s) {
    std::vector<ResultRow> out;
    while (s.step()) out.push_back(readResult(s));
    return out;
}

}  // namespace

std::vector<AnsweredBid> answeredBids(Connection& conn, std::int64_t ipoId) {
    Statement s(
        conn,
        "SELECT id, pan_enc, nse_category, nse_sub_category, bid_quantity, bid_price, status, message FROM "
        "bids WHERE ipo_id = ?1 AND status IN ('SUCCESS', 'FAILED') ORDER BY id");
    s.bind(1, ipoId);
    std::vector<AnsweredBid> out;
    while (s.step()) {
        AnsweredBid b;
        b.bidId = s.integer(0);
        b.panEnc = s.text(1);
        b.category = s.text(2);
        b.subCategory = s.text(3);
        b.quantity = s.integer(4);
        b.price = s.integer(5);
        // The query admits two statuses, so false here means SUCCESS.
        b.failed = s.text(6) == "FAILED";
        b.message = s.text(7);
        out.push_back(std::move(b));
    }
    return out;
}

// Looks for the row that claimRun inserts, not for the count that finishRun adds.
bool hasRun(Connection& conn, std::int64_t ipoId) {
    Statement s(conn, "SELECT 1 FROM allotment_runs WHERE ipo_id = ?1");
    s.bind(1, ipoId);
    return s.step();
}

// RETURNING yields a row only when the insert took place, so the first step tells a fresh claim
// from a conflict without a separate read that could race.
bool claimRun(Connection& conn, std::int64_t ipoId, std::int64_t now) {
    Statement s(
        conn,
        "INSERT INTO allotment_runs (ipo_id, computed_at) VALUES (?1, ?2) ON CONFLICT (ipo_id) DO NOTHING "
        "RETURNING ipo_id");
    s.bind(1, ipoId).bind(2, now);
    const bool claimed = s.step();
    s.run();
    return claimed;
}

void finishRun(Connection& conn, std::int64_t ipoId, std::int64_t applications) {
    Statement s(conn, "UPDATE allotment_runs SET applications = ?2 WHERE ipo_id = ?1");
    s.bind(1, ipoId).bind(2, applications).run();
}

// Works in slices: 320 rows become statements of 150, 150 and 20. The full-size statement is
// prepared once and reused, the shorter last one is built for its size, and an empty list runs
// nothing.
void insertResults(Connection& conn, const std::vector<NewResult>& rows) {
    std::optional<Statement> full;
    for (std::size_t at = 0; at < rows.size(); at += kSlice) {
        const std::size_t n = std::min(kSlice, rows.size() - at);
        std::optional<Statement> partial;
        Statement* s = nullptr;
        if (n == kSlice) {
            if (full) {
                // The statement has already run for an earlier slice and must be reset before it
                // takes new values.
                full->reset();
            } else {
                full.emplace(conn, insertSql(kSlice));
            }
            s = &*full;
        } else {
            partial.emplace(conn, insertSql(n));
            s = &*partial;
        }
        for (std::size_t i = 0; i < n; ++i)
            bindRow(*s, 1 + static_cast<int>(i) * kInsertColumns, rows[at + i]);
        s->run();
    }
}

std::vector<ResultRow> resultsForPan(Connection& conn, std::int64_t ipoId, const std::string& panHash) {
    // Through the index of live bids per PAN (a bid with a result was never cancelled).
    Statement s(conn,
                std::string(kResultColumns) +
                    "WHERE b.ipo_id = ?1 AND b.pan_hash = ?2 AND b.status <> 'CANCELLED' ORDER BY b.id");
    s.bind(1, ipoId).bind(2, panHash);
    return readAll(s);
}

std::vector<ResultRow> resultsForIpo(Connection& conn, std::int64_t ipoId) {
    Statement s(conn, std::string(kResultColumns) + "WHERE b.ipo_id = ?1 ORDER BY b.id");
    s.bind(1, ipoId);
    return readAll(s);
}

// A soft-deleted account no longer counts as holding the PAN.
bool userHoldsPan(Connection& conn, std::int64_t userId, const std::string& panHash) {
    Statement s(conn, "SELECT 1 FROM applicants WHERE user_id = ?1 AND pan_hash = ?2 AND deleted_at IS NULL");
    s.bind(1, userId).bind(2, panHash);
    return s.step();
}

}  // namespace vellora::svc::allotstore
