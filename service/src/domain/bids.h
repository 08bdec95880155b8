// Bids: placing many in one request, following each through the exchange, changing the UPI ID, cancelling,
// refreshing with limits, and the per-IPO view of the accounts. Knows nothing of HTTP; throws ApiError.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/actor.h"

namespace vellora::svc {

using Json = nlohmann::json;
class App;
class Connection;

inline constexpr std::size_t kMaxBidsPerRequest = 2000;
inline constexpr std::int64_t kRefreshWindowSeconds = std::int64_t{15} * 60;

// Whose bids or accounts a request covers: an ordinary user only ever their own (asking for someone else's
// is a 403); an administrator the user asked for, or everyone.
std::optional<std::int64_t> scopeOf(const Actor& actor, std::optional<std::int64_t> requestedUser);

// All bids of `items` or none. On refusal: ApiError 400 (or 409 when another request took a PAN meanwhile)
// whose `errors` name every refused item. Answers the stored bids.
Json placeBids(App& app, const Actor& actor, const Json& items);

// The serialised answer of GET Bids, cached per scope until a bid in it changes or its next exchange step
// falls due.
std::shared_ptr<const std::string> listBidsAnswer(App& app, std::optional<std::int64_t> userId,
                                                  std::optional<std::int64_t> ipoId);
Json bidCounts(App& app, std::optional<std::int64_t> userId, const std::string& ipoStatus);

Json changeBidUpi(App& app, const Actor& actor, std::int64_t bidId, const Json& body);
Json cancelBid(App& app, const Actor& actor, std::int64_t bidId, const std::string& reason);

Json refreshBid(App& app, const Actor& actor, const std::string& symbol,
                const std::string& applicationNumber);
Json refreshUserBids(App& app, const Actor& actor, std::int64_t userId, const std::string& symbol,
                     bool includeSuccess);

// The accounts in scope with their bid state for one IPO and category.
Json applicantsForIpo(App& app, std::optional<std::int64_t> userId, std::int64_t ipoId,
                      const std::string& subCategory, std::int64_t page, std::int64_t pageSize);

// Applies every exchange step that has fallen due (and the mandate reminders), in scope or everywhere.
// Idempotent: a step is a conditional update that only one caller wins. Answers the number applied.
struct BidScope {
    std::optional<std::int64_t> userId;
    std::optional<std::int64_t> ipoId;
    std::vector<std::int64_t> bidIds;  // when not empty: just these
};
int settleBids(App& app, const BidScope& scope);
int sweepBids(App& app);

// For the IPO administration: a record that bids name is never removed, and publishing its allotment tells
// everyone with a bid in it that was not cancelled (a failed bid has a result too: rejected).
bool ipoHasBids(Connection& conn, std::int64_t ipoId);
int announceAllotmentOut(App& app, std::int64_t ipoId, const std::string& ipoName);

// Permanent deletion of a user: their bids go with their accounts (inside the caller's transaction).
void eraseBidsOf(Connection& conn, std::int64_t userId);

// Demo data: one bid of `lots` (beyond the minimum bid, in lots) stored as if placed at `placedAt`, a moment
// the caller knows the IPO was open, with every exchange step due since then applied. Nothing when the
// account or IPO is missing or the PAN already holds a live bid. Sends no notifications.
std::optional<std::int64_t> seedBid(App& app, std::int64_t accountId, std::int64_t ipoId, std::int64_t lots,
                                    std::int64_t placedAt);
void seedCancellation(App& app, std::int64_t bidId, std::int64_t at, const std::string& reason);

// Administration: the next application number an IPO hands out.
void setApplicationCounter(App& app, std::int64_t ipoId, std::int64_t next);

}  // namespace vellora::svc
