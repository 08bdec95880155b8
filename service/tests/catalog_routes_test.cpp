/*
 * Starts a service for each test and reads the IPO lists, a detail record and a subscription
 * without signing in. List replies carry a page of issues and a total, and the later tests use the
 * totals to follow issues from the current list to the closed one. That move depends on the
 * service clock, which they shift by an offset or a start flag.
 */
#include <gtest/gtest.h>

#include <set>

#include "service_harness.h"

namespace vellora::svc::testing {
namespace {

// The set drops repeats, so comparing it with the expected names shows that each occurs and no
// other does. An issue without a status enters as an empty string and makes the comparison fail.
std::set<std::string> statuses(const Reply& r) {
    std::set<std::string> out;
    for (const auto& ipo : r.body["data"]["ipos"]) out.insert(ipo.value("status", ""));
    return out;
}

// The IPO reads are public, answer from the stored demo records, and follow the service clock.
TEST(IpoReads, PublicListsDetailAndSubscription) {
    TestService svc;
    const Reply both = svc.get("/api/ipo/CurrentUpcomingIPO?limit=100");
    ASSERT_EQ(both.status, 200) << both.text;
    EXPECT_EQ(both.body["success"], true);
    EXPECT_EQ(statuses(both), (std::set<std::string>{"Open", "Upcoming"}));

    // One row comes back while the total is still two or more: total counts the matches, not the
    // page.
    const Reply open = svc.get("/api/ipo/CurrentUpcomingIPO?status=Open&limit=1");
    ASSERT_EQ(open.status, 200);
    EXPECT_EQ(open.body["data"]["ipos"].size(), 1u);
    EXPECT_GE(open.body["data"]["total"].get<int>(), 2);
    EXPECT_EQ(statuses(open), std::set<std::string>{"Open"});

    const Reply closed = svc.get("/api/ipo/ClosedIPO?limit=100");
    ASSERT_EQ(closed.status, 200);
    EXPECT_GE(closed.body["data"]["ipos"].size(), 6u);
    EXPECT_EQ(statuses(closed), std::set<std::string>{"Closed"});

    const Json& first = open.body["data"]["ipos"][0];
    const std::string symbol = first["symbol"];
    std::string lower = symbol;
    // tolower is defined for unsigned char values, so a char that may be negative is cast first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Reply detail = svc.get("/api/ipo/IpoDetail?symbol=" + lower);
    ASSERT_EQ(detail.status, 200) << detail.text;
    EXPECT_EQ(detail.body["data"]["symbol"], symbol);

    const Reply subscription =
        svc.get("/api/ipo/" + std::to_string(first["ipoId"].get<std::int64_t>()) + "/subscription");
    ASSERT_EQ(subscription.status, 200) << subscription.text;
    EXPECT_TRUE(subscription.body["data"].is_object());

    struct Bad {
        std::string path;
        int status;
    };
    // A well-formed request for an unknown issue gets 404; a missing, unrecognised or out-of-range
    // parameter gets 400.
    for (const Bad& b :
         {Bad{"/api/ipo/IpoDetail?symbol=NOSUCHIPO", 404}, Bad{"/api/ipo/IpoDetail", 400},
          Bad{"/api/ipo/999999/subscription", 404}, Bad{"/api/ipo/CurrentUpcomingIPO?status=Later", 400},
          Bad{"/api/ipo/CurrentUpcomingIPO?limit=0", 400}, Bad{"/api/ipo/ClosedIPO?offset=-1", 400},
          Bad{"/api/ipo/ClosedIPO?limit=ten", 400}}) {
        const Reply r = svc.get(b.path);
        EXPECT_EQ(r.status, b.status) << b.path << ": " << r.text;
        EXPECT_EQ(r.body["success"], false) << b.path;
    }
}

TEST(IpoReads, MovingTheClockClosesTodaysIssues) {
    TestService svc({"--enable-test-clock"});
    const auto openNow = svc.get("/api/ipo/CurrentUpcomingIPO?status=Open").body["data"]["total"].get<int>();
    const auto closedNow = svc.get("/api/ipo/ClosedIPO").body["data"]["total"].get<int>();
    ASSERT_GT(openNow, 0);
    // Three weeks on, every issue open today has closed.
    svc.app().clock().setOffsetMs(21LL * 24 * 3600 * 1000);
    // The check is "at least" because issues that were upcoming at the start may have closed in
    // the three weeks too.
    EXPECT_GE(svc.get("/api/ipo/ClosedIPO").body["data"]["total"].get<int>(), closedNow + openNow);
}

TEST(IpoReads, DemoRecordsAreSeededOnceAndSurviveRestart) {
    TempDir dir;
    std::int64_t total = 0;
    {
        TestService first({}, dir.path());
        total = first.get("/api/ipo/ClosedIPO").body["data"]["total"].get<std::int64_t>() +
                first.get("/api/ipo/CurrentUpcomingIPO").body["data"]["total"].get<std::int64_t>();
        ASSERT_GT(total, 0);
    }
    // A later start a month on keeps the stored records rather than laying out a fresh set around the new
    // "today".
    TestService second({"--clock-offset-ms", std::to_string(30LL * 24 * 3600 * 1000)}, dir.path());
    // Issues change lists as the clock moves, so only the sum of both totals can be compared
    // across the restart.
    EXPECT_EQ(second.get("/api/ipo/ClosedIPO").body["data"]["total"].get<std::int64_t>() +
                  second.get("/api/ipo/CurrentUpcomingIPO").body["data"]["total"].get<std::int64_t>(),
              total);
}

}  // namespace
}  // namespace vellora::svc::testing
