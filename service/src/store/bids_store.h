// SQL and row mapping of the bids tables (bids, bid_events, ipo_application_counters, bid_refresh_marks), and
// the few reads of the accounts table that placing and listing bids need. Every function works inside the
// caller's lease and transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outside/exchange.h"
#include "store/db.h"

namespace vellora::svc::bidstore {

struct BidRow {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::int64_t placedBy = 0;
    std::int64_t applicantId = 0;
    std::int64_t ipoId = 0;
    std::string ipoSymbol;
    std::string ipoName;
    std::string exchange;
    std::string applicantName;
    std::string panEnc;
    std::string panHash;
    std::string dematEnc;
    std::string upiEnc;
    std::string nseCategory;
    std::string nseSubCategory;
    std::int64_t quantity = 0;
    std::int64_t price = 0;
    std::int64_t amount = 0;
    bool cutOff = false;
    std::int64_t platform = 3;
    std::string status = "PENDING";
    BidStage stage = BidStage::Queued;
    std::int64_t stageSince = 0;
    MandatePlan plan = MandatePlan::None;
    std::int64_t cycle = 1;
    bool reminderSent = false;
    std::optional<std::string> applicationNumber;
    std::optional<std::string> bidReference;
    std::string message;
    std::string description;
    std::int64_t version = 1;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> submittedAt;
    std::optional<std::int64_t> modifiedAt;
    std::optional<std::int64_t> deletedAt;
    std::optional<std::string> deletedReason;
    std::optional<std::int64_t> deletedBy;
    // Read only: the account's demat verification has failed (it may have changed since the bid).
    bool dematVerificationFailed = false;
};

// The small form of a bid that decides whether a step is due: no sealed values.
struct BidClock {
    std::int64_t id = 0;
    std::int64_t ipoId = 0;
    std::int64_t version = 0;
    BidStage stage = BidStage::Queued;
    std::int64_t stageSince = 0;
    MandatePlan plan = MandatePlan::None;
    bool reminderSent = false;
};

struct BidFilter {
    std::optional<std::int64_t> userId;
    std::optional<std::int64_t> ipoId;
};

std::vector<BidRow> selectBids(Connection& conn, const BidFilter& filter);
std::vector<BidRow> selectBidsByIds(Connection& conn, const std::vector<std::int64_t>& ids);
std::optional<BidRow> bidById(Connection& conn, std::int64_t id);
std::optional<BidRow> bidByApplicationNumber(Connection& conn, std::int64_t ipoId, const std::string& number);

// Pending bids in scope, for the due-step check (an empty filter covers every pending bid).
std::vector<BidClock> pendingClocks(Connection& conn, const BidFilter& filter);
// Sum of versions and count of the bids in scope: changes whenever any of them changes or one is added.
struct ScopeVersion {
    std::int64_t count = 0;
    std::int64_t versionSum = 0;
    bool operator==(const ScopeVersion&) const = default;
};
ScopeVersion scopeVersion(Connection& conn, const BidFilter& filter);

struct BidEvent;

// The writes of a batch, each statement prepared once and run for every row. Lives inside one lease.
class BidWriter {
public:
    explicit BidWriter(Connection& conn) : conn_(conn) {}

    // Throws UniqueViolation when the PAN already holds a live bid for the IPO and category.
    std::int64_t insert(const BidRow& row);
    // Inserts new bids a slice per statement and sets their ids; the rows must differ in IPO, PAN hash or
    // category (as live bids must). Throws UniqueViolation like `insert`.
    void insertAll(std::vector<BidRow>& rows);
    // Writes every changeable column of `next` (and version + 1) when the stored version is still
    // `expectedVersion`; false when another writer got there first.
    bool update(const BidRow& next, std::int64_t expectedVersion);
    void event(const BidEvent& event);
    // The next application number of an IPO (starting at `first` when the IPO has no counter yet).
    std::int64_t takeApplicationNumber(std::int64_t ipoId, std::int64_t first, std::int64_t now);

private:
    Statement& use(std::optional<Statement>& slot, const char* sql);

    Connection& conn_;
    std::optional<Statement> insert_, insertSlice_, update_, event_, counter_;
};

std::int64_t insertBid(Connection& conn, const BidRow& row);
bool updateBid(Connection& conn, const BidRow& next, std::int64_t expectedVersion);

struct BidEvent {
    std::int64_t bidId = 0;
    std::int64_t at = 0;
    std::optional<std::string> fromStatus;
    std::string toStatus;
    std::string reason;
    std::string actor;  // user, admin or exchange
    std::optional<std::int64_t> actorUserId;
};
void insertEvent(Connection& conn, const BidEvent& event);
std::vector<BidEvent> eventsOf(Connection& conn, std::int64_t bidId);

void setApplicationCounter(Connection& conn, std::int64_t ipoId, std::int64_t next, std::int64_t now);

// Takes the refresh mark when it is free or older than `windowSeconds`; otherwise answers when it was taken.
std::optional<std::int64_t> takeRefreshMark(Connection& conn, const std::string& mark, std::int64_t now,
                                            std::int64_t windowSeconds);

struct IpoCount {
    std::int64_t ipoId = 0;
    std::int64_t count = 0;
};
std::vector<IpoCount> countsByIpo(Connection& conn, std::optional<std::int64_t> userId);

// PAN hashes (with category) that already hold a live bid for the IPO, among `panHashes`.
struct LivePan {
    std::string panHash;
    std::string subCategory;
};
std::vector<LivePan> livePans(Connection& conn, std::int64_t ipoId,
                              const std::vector<std::string>& panHashes);

// Live bids of one IPO and category with their owners' mobile numbers.
struct LiveBid {
    std::int64_t applicantId = 0;
    std::string panHash;
    std::int64_t userId = 0;
    std::string ownerMobile;
    std::string status;
    std::int64_t createdAt = 0;
};
std::vector<LiveBid> liveBidsOf(Connection& conn, std::int64_t ipoId, const std::string& subCategory);

// An investor account as bids read it.
struct AccountRow {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    bool ownerActive = false;
    std::string fullName;
    std::optional<std::string> nickname;
    std::string depository;
    std::string panEnc;
    std::string panHash;
    std::string dpIdEnc;
    std::string clientIdEnc;
    std::string upiEnc;
    std::optional<std::string> dpVerFlag;
    std::optional<std::string> tags;
    bool isDefault = false;
    bool deleted = false;
};
std::vector<AccountRow> accountsByIds(Connection& conn, const std::vector<std::int64_t>& ids);
// Live accounts, of one owner or of everyone, in id order.
std::vector<AccountRow> liveAccounts(Connection& conn, std::optional<std::int64_t> userId);

std::optional<std::string> userMobile(Connection& conn, std::int64_t userId);

// Whether any bid (cancelled ones too) names the IPO.
bool ipoHasBids(Connection& conn, std::int64_t ipoId);
// Owners of the IPO's bids that were not cancelled.
std::vector<std::int64_t> bidOwners(Connection& conn, std::int64_t ipoId);
// Every bid of the user and its events, removed for good.
int deleteBidsOf(Connection& conn, std::int64_t userId);

}  // namespace vellora::svc::bidstore
