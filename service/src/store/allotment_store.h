// SQL and row mapping of the allotment tables (allotment_runs, allotment_results), and the reads of the bids
// and accounts tables that computing and showing allotment need. Every function works inside the caller's
// lease and transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/db.h"

namespace vellora::svc::allotstore {

// A bid the exchange has answered, as the registrar receives it (its PAN still sealed).
struct AnsweredBid {
    std::int64_t bidId = 0;
    std::string panEnc;
    std::string category;
    std::string subCategory;
    std::int64_t quantity = 0;
    std::int64_t price = 0;
    bool failed = false;
    std::string message;
};
// The SUCCESS and FAILED bids of an IPO, in bid order.
std::vector<AnsweredBid> answeredBids(Connection& conn, std::int64_t ipoId);

// The registrar's outcome for one bid, as stored.
struct NewResult {
    std::int64_t ipoId = 0;
    std::int64_t bidId = 0;
    std::int64_t allotted = 0;
    std::string status;
    std::string reason;
    std::int64_t computedAt = 0;
};

// A stored outcome with what its bid carries (sealed values stay sealed).
struct ResultRow {
    std::int64_t id = 0;
    std::int64_t bidId = 0;
    std::string panHash;
    std::string panEnc;
    std::string dematEnc;
    std::string applicantName;
    std::optional<std::string> applicationNumber;
    std::string category;
    std::string subCategory;
    std::int64_t applied = 0;
    std::int64_t allotted = 0;
    std::int64_t price = 0;
    std::string status;
    std::string reason;
    std::int64_t computedAt = 0;
};

// Whether the IPO's results have been computed.
bool hasRun(Connection& conn, std::int64_t ipoId);
// Takes the one run of an IPO; false when another request or node already took it.
bool claimRun(Connection& conn, std::int64_t ipoId, std::int64_t now);
void finishRun(Connection& conn, std::int64_t ipoId, std::int64_t applications);

// Stores results a slice of rows per statement.
void insertResults(Connection& conn, const std::vector<NewResult>& rows);

// One PAN's results in an IPO, or every result of the IPO, in bid order.
std::vector<ResultRow> resultsForPan(Connection& conn, std::int64_t ipoId, const std::string& panHash);
std::vector<ResultRow> resultsForIpo(Connection& conn, std::int64_t ipoId);

// Whether one of the user's live accounts carries the PAN.
bool userHoldsPan(Connection& conn, std::int64_t userId, const std::string& panHash);

}  // namespace vellora::svc::allotstore
