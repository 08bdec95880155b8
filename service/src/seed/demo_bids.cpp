#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "domain/bids.h"
#include "domain/ipo_catalog.h"
#include "domain/users.h"
#include "ipo/ipo_api.h"
#include "ipo/ipo_internal.h"
#include "seed/demo.h"
#include "store/bids_store.h"
#include "store/db.h"

namespace vellora::svc {

namespace {

// When a demo bid was placed: on the IPO's first bidding day at 10:30 India time and `minute` minutes on (a
// past moment the IPO was open, so the exchange's steps since then have run), or just now.
struct DemoBid {
    long owner;  // index into the demo users: 0 the administrator, 1 Rohan Mehta, 2 Priya Nair
    const char* name;
    const char* nickname;  // nullptr: the first account of that name
    long ipoId;
    int lots;
    int minute;  // -1: placed now
    bool cancelled = false;
};

// Rohan Mehta's bids on open IPOs come out SUCCESS, FAILED (Ishaan's account failed demat verification after
// he applied) and CANCELLED, and PENDING for those placed now (outside the bidding window they wait for it,
// which shows the market-window notice; inside it they go to the exchange and are answered three minutes
// later). The administrator applied for Vikram Shah, whose PAN Rohan keeps too. The closed IPOs carry bids
// for allotment.
constexpr DemoBid kBids[] = {
    {1, "Rohan Mehta", "My Zerodha", 1003, 1, 0},
    {1, "Anjali Mehta", nullptr, 1003, 2, 1},
    {1, "Suresh Mehta", "Dad's Upstox", 1003, 1, 2, true},
    {1, "Ishaan Mehta", nullptr, 1003, 1, 3},
    {1, "Rohan Mehta", "ICICI Direct", 1006, 1, 4},
    {1, "Kabir Mehta", nullptr, 1002, 1, -1},
    {1, "Leela Mehta", nullptr, 1002, 3, -1},
    {1, "Neha Kapoor", nullptr, 1005, 1, -1},
    {0, "Vikram Shah", "Vikram (college)", 1003, 1, 5},
    {0, "Meera Iyer", "My Zerodha", 1003, 1, 6},
    {0, "Raghav Iyer", nullptr, 1002, 1, -1},
    {2, "Priya Nair", "My Zerodha", 1002, 1, -1},
    // Closed IPOs.
    {1, "Rohan Mehta", "My Zerodha", 1013, 1, 0},
    {1, "Anjali Mehta", nullptr, 1013, 1, 1},
    {1, "Suresh Mehta", "Dad's Upstox", 1013, 1, 2},
    {1, "Neha Kapoor", nullptr, 1013, 1, 3},
    {1, "Kabir Mehta", nullptr, 1013, 2, 4},
    {1, "Ishaan Mehta", nullptr, 1013, 1, 12},  // fails demat verification: the registrar rejects it
    {1, "Rohan Mehta", "My Zerodha", 1012, 1, 5},
    {1, "Kabir Mehta", nullptr, 1012, 1, 6},
    {1, "Rohan Mehta", "My Zerodha", 1010, 1, 7},
    {1, "Leela Mehta", nullptr, 1010, 1, 8},
    {1, "Suresh Mehta HUF", nullptr, 1010, 1, 9, true},
    {0, "Meera Iyer", "My Zerodha", 1013, 1, 7},
    {0, "Raghav Iyer", nullptr, 1013, 1, 8},
    {0, "Lakshmi Iyer", nullptr, 1012, 1, 9},
    {2, "Priya Nair", "My Zerodha", 1013, 1, 10},
    {2, "Arun Nair", nullptr, 1013, 1, 11},
};

std::optional<std::int64_t> accountOf(App& app, std::int64_t owner, const DemoBid& b) {
    auto conn = app.db().connect();
    for (const auto& a : bidstore::liveAccounts(*conn, owner)) {
        if (a.fullName == b.name && (b.nickname == nullptr || a.nickname.value_or("") == b.nickname))
            return a.id;
    }
    return std::nullopt;
}

bool flagSet(App& app, const char* key) {
    auto conn = app.db().connect();
    Statement s(*conn, "SELECT 1 FROM meta WHERE key = ?1");
    s.bind(1, key);
    return s.step();
}

}  // namespace

void seedDemoBids(App& app) {
    if (flagSet(app, "demo_bids_seeded")) return;
    std::vector<std::optional<std::int64_t>> owners;
    for (const auto& u : demoUsers(app)) {
        const auto user = findUserByMobile(app, u.mobile);
        owners.push_back(user && user->status == "active" ? std::optional<std::int64_t>(user->id)
                                                          : std::nullopt);
    }
    const auto records = app.ipos().snapshot();
    const std::int64_t now = app.clock().nowUnix();
    for (const auto& b : kBids) {
        if (static_cast<std::size_t>(b.owner) >= owners.size() || !owners[b.owner]) continue;
        const Json* record = ipo::findById(*records, b.ipoId);
        if (record == nullptr) continue;  // another IPO set (generated records)
        const auto start = ipo::impl::dateOf(*record, "biddingStartDate");
        if (!start) continue;
        const std::int64_t placedAt = b.minute < 0
                                          ? now
                                          : ipo::impl::indiaInstant(*start, 10 * 3600 + (30 + b.minute) * 60)
                                                .time_since_epoch()
                                                .count();
        if (placedAt > now) continue;
        const auto account = accountOf(app, *owners[b.owner], b);
        if (!account) continue;
        const auto bid = seedBid(app, *account, b.ipoId, b.lots, placedAt);
        if (bid && b.cancelled) seedCancellation(app, *bid, placedAt + 3600, "Cancelled by the User");
    }
    auto conn = app.db().connect();
    Statement mark(
        *conn, "INSERT INTO meta (key, value) VALUES ('demo_bids_seeded', '1') ON CONFLICT (key) DO NOTHING");
    mark.run();
}

}  // namespace vellora::svc
