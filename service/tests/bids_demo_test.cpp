// The demo bids, and how bids meet the other families: IPO administration and deleting a user for good.
#include <gtest/gtest.h>

#include <map>

#include "bids_test_support.h"

namespace vellora::svc::testing {
namespace {

// A demo data folder first started at `unix` (India time), so the demo IPOs lie around that day.
std::unique_ptr<TestService> demoAt(std::int64_t unix) {
    // The service clock runs at an offset from the system clock, so the offset is the wanted
    // moment minus the present one, in milliseconds. The clock keeps moving after the start; it is
    // shifted, not frozen.
    const auto systemMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    return std::make_unique<TestService>(
        std::vector<std::string>{"--clock-offset-ms", std::to_string(unix * 1000 - systemMs)});
}

// Indexes bids by applicant name. Two bids under one name would collapse into the later one, so
// the size of the map counts distinct applicants, not bids.
std::map<std::string, Json> byApplicant(const Json& bids) {
    std::map<std::string, Json> out;
    for (const auto& b : bids) out[b["applicantName"].get<std::string>()] = b;
    return out;
}

TEST(DemoBids, ShowEveryStatusAndTheSharedPan) {
    auto svc = demoAt(week(11, 12, 0));  // a Tuesday noon, inside the bidding window
    const std::string rohan = svc->signIn(kUser);

    auto open = byApplicant(svc->get("/api/Bids?ipoId=1003", rohan).body["data"]);
    // An ASSERT, because operator[] on the map below would quietly add a null entry for a missing
    // name.
    ASSERT_EQ(open.size(), 4u);
    EXPECT_EQ(open["Rohan Mehta"]["latestStatus"], "SUCCESS");
    EXPECT_EQ(open["Anjali Mehta"]["latestStatus"], "SUCCESS");
    EXPECT_EQ(open["Suresh Mehta"]["latestStatus"], "CANCELLED");
    EXPECT_EQ(open["Suresh Mehta"]["deletedReason"], "Cancelled by the User");
    EXPECT_EQ(open["Ishaan Mehta"]["latestStatus"], "FAILED");
    EXPECT_EQ(open["Ishaan Mehta"]["message"], "Demat account verification failed");
    // The folder starts on Tuesday, yet this bid was submitted on Monday at 10:30: the demo data
    // carries times from before its own start.
    EXPECT_EQ(open["Rohan Mehta"]["submittedAt"], isoUtc(week(10, 10, 30)));

    // Placed at start-up: sent at once, answered three minutes later.
    for (const auto& b : svc->get("/api/Bids?ipoId=1002", rohan).body["data"]) {
        EXPECT_EQ(b["latestStatus"], "PENDING");
        // An application number on a pending bid tells that it has reached the exchange and is
        // waiting for the mandate. A bid still waiting for the bidding window has none.
        EXPECT_FALSE(b["nseApplicationNumber"].is_null());
    }
    // Four minutes after the start, so the answer due after three is in when the list is read
    // again.
    setServiceTime(*svc, week(11, 12, 4));
    for (const auto& b : svc->get("/api/Bids?ipoId=1002", rohan).body["data"])
        EXPECT_EQ(b["latestStatus"], "SUCCESS");

    const Reply closed = svc->get("/api/Bids/counts?ipoStatus=Closed", rohan);
    std::map<std::int64_t, std::int64_t> counts;
    for (const auto& c : closed.body["data"])
        counts[c["ipoId"].get<std::int64_t>()] = c["count"].get<std::int64_t>();
    // A missing IPO would read as 0 here, since operator[] adds it with a zero count, and so the
    // comparison would fail.
    EXPECT_EQ(counts[1013], 6);
    EXPECT_EQ(counts[1012], 2);
    EXPECT_EQ(counts[1010], 3);
    // Ishaan's bid is the one expected to fail here, as it does on IPO 1003 above.
    for (const auto& b : svc->get("/api/Bids?ipoId=1013", rohan).body["data"])
        EXPECT_EQ(b["latestStatus"], b["applicantName"] == "Ishaan Mehta" ? "FAILED" : "SUCCESS");

    // The administrator applied for Vikram Shah, whose PAN Rohan keeps as well.
    const Json entries =
        svc->get("/api/Applicants/ipo/1003?applicationCategory=IND", rohan).body["data"]["applicants"];
    // The loop skips the other names, so without this counter a list that lacks Vikram Shah would
    // pass unnoticed. It also catches his entry being listed twice.
    int vikram = 0;
    for (const auto& e : entries) {
        if (e["fullName"] != "Vikram Shah") continue;
        ++vikram;
        EXPECT_EQ(e["hasBid"], true);
        // Rohan's own entry shows a bid that somebody else placed on the same PAN. The one who
        // placed it appears as a masked mobile number.
        EXPECT_EQ(e["bidPlacedBy"], "XXXXXX0001");
        EXPECT_EQ(e["bidLatestStatus"], "SUCCESS");
    }
    EXPECT_EQ(vikram, 1);
}

TEST(DemoBids, PlacedOnAWeekendTheyWaitForMonday) {
    auto svc = demoAt(week(15, 11, 0));  // Saturday
    const std::string rohan = svc->signIn(kUser);
    const Json pending = svc->get("/api/Bids?ipoId=1002", rohan).body["data"];
    ASSERT_EQ(pending.size(), 2u);
    for (const auto& b : pending) {
        EXPECT_EQ(b["latestStatus"], "PENDING");
        EXPECT_EQ(b["message"], "Waiting for the exchange's bidding window");
        // From Saturday the 15th the next bidding window is not the next day but Monday the 17th,
        // and the description has to name that day.
        EXPECT_NE(b["description"].get<std::string>().find("Monday, 17 Mar 2031 at 10:00 AM IST"),
                  std::string::npos);
    }
}

TEST_F(BidsTest, IpoAdministrationAsksTheBids) {
    const auto a = account(userId_, {.pan = "RRRPV0001R"});
    // The UPI ID starting with "decline." makes the exchange report a declined mandate, so this
    // bid ends as FAILED while the first one succeeds.
    const auto b = account(otherId_, {.pan = "RRRPV0002R", .upi = "decline.x@ybl"});
    ASSERT_EQ(place(Json::array({bid(a, kShort, 100, 200)}), user_).status, 200);
    ASSERT_EQ(place(Json::array({bid(b, kShort, 100, 200)}), other_).status, 200);
    // A record that bids name stays; one without bids goes.
    EXPECT_EQ(svc_->call("DELETE", "/api/ipo/SHORTCO", "", admin_).status, 409);
    EXPECT_EQ(svc_->call("DELETE", "/api/ipo/NEWCO", "", admin_).status, 200);

    // Publishing the allotment tells everyone whose bid was not cancelled (a failed bid has a result too).
    at(week(13, 12, 0));
    // The list itself is not needed. Reading it applies the steps that have fallen due, so both
    // bids have their final status before the allotment is published.
    bids(admin_);
    const Reply out =
        svc_->post("/api/ipo/admin/allotment-out",
                   {{"is_allotment_out", true}, {"symbol", "SHORTCO"}, {"registrarId", "11921"}}, admin_);
    ASSERT_EQ(out.status, 200) << out.text;
    // Counts the notifications of the token's owner whose title matches exactly, so notices about
    // the bid's own outcome do not add to it.
    const auto told = [&](const std::string& token) {
        int n = 0;
        const Reply list = svc_->get("/api/Notifications?pageSize=100", token);
        for (const auto& note : list.body["data"]["notifications"]) {
            if (note["title"] == "Allotment for SHORTCO Ltd is out") ++n;
        }
        return n;
    };
    EXPECT_EQ(told(user_), 1);
    // The owner of the declined bid is told as well, and each owner gets one notice.
    EXPECT_EQ(told(other_), 1);
}

TEST_F(BidsTest, DeletingAUserForGoodTakesTheirBids) {
    const auto a = account(otherId_, {.pan = "SSSPV0001S"});
    ASSERT_EQ(place(Json::array({bid(a, kMain, 13, 1150)}), other_).status, 200);
    // The permanent flag in the body asks for a full removal, after which the user's bids and
    // their audit trail must be gone too.
    const Reply r = svc_->call("DELETE", "/api/Users/" + std::to_string(otherId_),
                               R"({"permanent":true,"deleteReason":"asked"})", admin_);
    EXPECT_EQ(r.status, 200) << r.text;
    // The whole tables are counted: the bid above is the only one in this service, so nothing may
    // be left in either.
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM bids"), 0);
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM bid_events"), 0);
    // The PAN is free again for anyone else.
    const auto mine = account(userId_, {.pan = "SSSPV0001S"});
    // One PAN holds one live bid per IPO and category, so this placement can succeed only if the
    // deleted user's bid no longer occupies that slot.
    EXPECT_EQ(place(Json::array({bid(mine, kMain, 13, 1150)}), user_).status, 200);
}

}  // namespace
}  // namespace vellora::svc::testing
