// Bids through the real server: placing (every check, all or nothing, one live bid per PAN), the exchange on
// the service clock, the sweep, cancelling, changing the UPI ID, refresh limits and the per-IPO account view.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "bids_test_support.h"
#include "domain/bids.h"
#include "store/bids_store.h"

namespace vellora::svc::testing {
namespace {

// Falls back to the raw response text when there is no error list, so a failed comparison shows
// what the server really answered.
std::string firstError(const Reply& r) {
    if (!r.body.is_object() || !r.body["errors"].is_array() || r.body["errors"].empty()) return r.text;
    return r.body["errors"][0].get<std::string>();
}

// Asks for 100 entries because the sweep test below creates 30 success notices for one user and
// counts them in a single answer.
Json notifications(TestService& svc, const std::string& token) {
    return svc.get("/api/Notifications?pageSize=100", token).body["data"]["notifications"];
}

// Matches a part of the title, so callers can count by outcome, by IPO or by both.
int countTitled(const Json& notes, const std::string& part) {
    int n = 0;
    for (const auto& note : notes) {
        if (note["title"].get<std::string>().find(part) != std::string::npos) ++n;
    }
    return n;
}

TEST_F(BidsTest, EveryCheckRefusesWithTheItemAndTheAccountNamed) {
    // Each account but the first two is unusable in one way, so a refusal can be traced to a
    // single cause. The PANs share the prefix AAAPV000, which lets one search further down cover
    // them all.
    const auto mom = account(userId_, {.name = "Sunita Verma", .pan = "AAAPV0001A", .nickname = "Mom"});
    const auto plain = account(userId_, {.name = "Rakesh Verma", .pan = "AAAPV0002A"});
    const auto attention = account(userId_, {.name = "Old Account", .pan = "AAAPV0003A", .dpVerFlag = "F"});
    const auto gone = account(userId_, {.name = "Gone Away", .pan = "AAAPV0004A", .deleted = true});
    const auto badUpi = account(userId_, {.name = "Bad Upi", .pan = "AAAPV0005A", .upi = "not-a-upi"});
    // Another user's account, with a nickname that must not leak into the answer given to the
    // first user.
    const auto foreign =
        account(otherId_, {.name = "Someone Else", .pan = "AAAPV0006A", .nickname = "Secret"});
    struct Case {
        const char* name;
        Json item;
        std::string expected;  // the whole first error text
    };
    const auto id = [](std::int64_t v) { return std::to_string(v); };
    // A refusal starts with the item's position in the request, the account id and a label. The
    // nickname is the label here; without one it is the masked name, as the Verma case below
    // shows.
    const std::string momPrefix = "Item[0] ApplicantId=" + id(mom) + " Mom: ";
    // Two kinds of refusal differ in their prefix. Malformed fields, such as a negative quantity
    // or an id sent as text, are refused without a label, while the rules of the IPO and the
    // account carry the label and a colon. Someone else's account gives the same text as an id
    // that does not exist, so the answer does not reveal which ids are in use.
    const Case cases[] = {
        {"closed IPO", bid(mom, kClosed, 100, 110), momPrefix + "Bidding for this IPO has closed"},
        {"upcoming IPO", bid(mom, kUpcoming, 100, 110),
         momPrefix + "Bidding for this IPO has not opened yet"},
        {"unknown IPO", bid(mom, 999, 13, 1150), momPrefix + "IPO not found"},
        {"shareholders not allowed", bid(mom, kSme, 2000, 50, false, "SHA"),
         momPrefix + "This IPO has no shareholder category"},
        {"employees not allowed", bid(mom, kMain, 13, 1150, false, "EMP"),
         momPrefix + "This IPO has no employee category"},
        {"not whole lots", bid(mom, kMain, 14, 1150),
         momPrefix + "The quantity must be a multiple of the lot size (13 shares)"},
        {"paise in the price", bid(mom, kMain, 13, 1149.5),
         momPrefix + "The bid price must be in whole rupees"},
        {"price outside the band", bid(mom, kMain, 13, 1200),
         momPrefix + "The bid price must be between ₹1,093 and ₹1,150"},
        {"cut-off above ₹2,00,000", bid(mom, kMain, 182, 1150, true),
         momPrefix + "Cut-off bids are allowed only up to ₹2,00,000 (₹2,09,300 asked)"},
        {"above the UPI limit", bid(mom, kMain, 442, 1150),
         momPrefix +
             "Bids above ₹5,00,000 cannot be placed through UPI; apply with a printed application form"},
        {"SME individual not the minimum", bid(mom, kSme, 3000, 50),
         momPrefix +
             "On an SME IPO an individual bids exactly the minimum application (2,000 shares); larger "
             "bids must be above ₹2,00,000"},
        {"masked name without a nickname", bid(plain, kMain, 14, 1150),
         "Item[0] ApplicantId=" + id(plain) +
             " R***** V****: The quantity must be a multiple of the lot size (13 "
             "shares)"},
        {"account needing attention", bid(attention, kMain, 13, 1150),
         "Item[0] ApplicantId=" + id(attention) +
             " O** A******: This account needs attention: its demat details could not be verified"},
        {"deleted account", bid(gone, kMain, 13, 1150),
         "Item[0] ApplicantId=" + id(gone) + " G*** A***: This account has been deleted"},
        {"account with an invalid UPI ID", bid(badUpi, kMain, 13, 1150),
         "Item[0] ApplicantId=" + id(badUpi) +
             " B** U**: The account's UPI ID is not valid; update it and try again"},
        {"another user's account", bid(foreign, kMain, 13, 1150),
         "Item[0] ApplicantId=" + id(foreign) + " Account not found"},
        {"no such account", bid(987654, kMain, 13, 1150), "Item[0] ApplicantId=987654 Account not found"},
        {"negative quantity", bid(mom, kMain, -13, 1150),
         "Item[0] ApplicantId=" + id(mom) + " The quantity must be a positive whole number"},
        {"fractional quantity", with(bid(mom, kMain, 13, 1150), Json{{"bidQuantity", 13.5}}),
         "Item[0] ApplicantId=" + id(mom) + " The quantity must be a positive whole number"},
        {"IPO id as text", with(bid(mom, kMain, 13, 1150), Json{{"ipoId", "501"}}),
         "Item[0] ApplicantId=" + id(mom) + " The IPO id must be a positive whole number"},
        {"fractional IPO id", with(bid(mom, kMain, 13, 1150), Json{{"ipoId", 501.5}}),
         "Item[0] ApplicantId=" + id(mom) + " The IPO id must be a positive whole number"},
        {"account id that is no number", with(bid(mom, kMain, 13, 1150), Json{{"applicantId", "12 abc"}}),
         "Item[0] ApplicantId=invalid The account id must be a positive whole number"},
        {"not an object", Json(42), "Item[0] ApplicantId=none Each bid must be a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json item = c.item;
        // The item goes in as a one-element array, so its position in the refusal is 0 in all
        // cases.
        const Reply r = place(Json::array({item}), user_);
        EXPECT_EQ(r.status, 400) << r.text;
        EXPECT_EQ(firstError(r), c.expected);
        // One item yields one error, even if it were to break several rules.
        EXPECT_EQ(r.body["errors"].size(), 1u);
        // No PAN ever appears in a refusal, and another user's nickname neither.
        for (const char* secret : {"AAAPV000", "Secret", "Someone"}) {
            EXPECT_EQ(r.text.find(secret), std::string::npos) << r.text;
        }
    }
    // Counted once after all the cases: not one of the refused requests may have left a row.
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM bids"), 0);
}

TEST_F(BidsTest, PlacesAllOrNothing) {
    const auto a = account(userId_, {.name = "Asha Verma", .pan = "BBBPV0001B"});
    // The mixed-case UPI ID is deliberate. The placed bid further down must show it in the
    // account's own spelling.
    const auto b = account(userId_, {.name = "Binod Verma", .pan = "BBBPV0002B", .upi = "Binod@YBL"});
    const auto c = account(userId_, {.name = "Chitra Verma", .pan = "BBBPV0003B"});

    // One bad item stores nothing and names only that item.
    Reply r = place(
        Json::array({bid(a, kMain, 13, 1150), bid(b, kMain, 14, 1150), bid(c, kMain, 13, 0, true)}), user_);
    ASSERT_EQ(r.status, 400) << r.text;
    EXPECT_EQ(r.body["message"], "No bids were placed: 1 of 3 bids were refused");
    ASSERT_EQ(r.body["errors"].size(), 1u);
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(r.body["errors"][0].get<std::string>().rfind("Item[1] ApplicantId=" + std::to_string(b), 0),
              0u);
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM bids"), 0);
    // The audit trail is checked as well, since an event without its bid would be a trace of a
    // half-done placement.
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM bid_events"), 0);

    // Every refused item is listed.
    r = place(Json::array({bid(a, kClosed, 100, 110), bid(b, kMain, 13, 1150), bid(c, kMain, 13, 99)}),
              user_);
    ASSERT_EQ(r.status, 400);
    EXPECT_EQ(r.body["errors"].size(), 2u);
    // The index is the position in the request, not in the error list: the second error belongs to
    // the third item.
    EXPECT_NE(r.body["errors"][1].get<std::string>().find("Item[2]"), std::string::npos);

    // The same accounts succeed now, which also shows that the two refused requests hold no slot
    // for their PANs.
    r = place(Json::array({bid(a, kMain, 13, 1150), bid(b, kMain, 182, 1100), bid(c, kMain, 13, 0, true)}),
              user_);
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body["message"], "3 bids placed");
    // The placed bids come back in the order of the request, so the checks below can go by
    // position.
    const Json& placed = r.body["data"];
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0]["applicantId"], a);
    EXPECT_EQ(placed[0]["applicantName"], "Asha Verma");
    EXPECT_EQ(placed[0]["applicantPan"], "BBBPV0001B");
    EXPECT_EQ(placed[0]["bidAmount"], 14950);
    EXPECT_EQ(placed[0]["nseCategory"], "RETAIL");
    EXPECT_EQ(placed[0]["userId"], userId_);
    EXPECT_EQ(placed[0]["ipoName"], "MAINCO Ltd");
    EXPECT_EQ(placed[0]["exchange"], "NSE");
    EXPECT_EQ(placed[0]["platform"], 3);
    EXPECT_EQ(placed[1]["nseCategory"], "HNI");
    // 182 × 1100 = 200200, just above ₹2,00,000, which is what makes this bid HNI.
    EXPECT_EQ(placed[1]["bidAmount"], 200200);
    EXPECT_EQ(placed[1]["upiUsedForBid"], "Binod@YBL");
    // The request gave price 0 at cut-off; the stored price is the upper end of the band.
    EXPECT_EQ(placed[2]["bidPrice"], 1150);
    EXPECT_EQ(placed[2]["bidAtCutOff"], true);
    // Inside the bidding window they reach the exchange at once.
    EXPECT_EQ(placed[0]["latestStatus"], "PENDING");
    // The number is the IPO id 501 followed by a seven-digit counter, which rises in the order of
    // the request.
    EXPECT_EQ(placed[0]["nseApplicationNumber"], "5010000001");
    EXPECT_EQ(placed[1]["nseApplicationNumber"], "5010000002");
    EXPECT_EQ(placed[0]["message"], "Bid sent to the exchange; UPI mandate requested");
}

TEST_F(BidsTest, BatchSizesAndBodyShapes) {
    const auto a = account(userId_);
    struct Case {
        const char* name;
        std::string body;
        const char* message;
    };
    Json many = Json::array();
    // The items all repeat one account, which would be refused as duplicates, yet the expected
    // message is about the size. The size is thus judged before the items.
    for (int i = 0; i < 5000; ++i) many.push_back(bid(a, kMain, 13, 1150));
    // An empty body is treated like an empty array, while a single bid outside an array is refused
    // and not wrapped.
    const Case cases[] = {
        {"no items", "[]", "Send at least one bid"},
        {"empty body", "", "Send at least one bid"},
        {"5,000 items", many.dump(), "At most 2000 bids can be placed in one request"},
        {"an object", bid(a, kMain, 13, 1150).dump(), "The request body must be a JSON array"},
        {"broken JSON", "[{\"applicantId\":", "The request body is not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The raw call is used because the body must go out as written, broken JSON included.
        const Reply r = svc_->call("POST", "/api/Bids", c.body, user_);
        // The failure text is cut to 200 characters, since the largest body here holds 5,000
        // items.
        EXPECT_EQ(r.status, 400) << r.text.substr(0, 200);
        EXPECT_EQ(r.body["message"], c.message);
    }
    // The same body with a token gives 400, so the sign-in is checked before the content.
    EXPECT_EQ(svc_->call("POST", "/api/Bids", "[]").status, 401);
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM bids"), 0);
}

TEST_F(BidsTest, OnePanHoldsOneLiveBidPerIpoAndCategory) {
    // Three accounts share one PAN: two of the same user and one of another. The slot belongs to
    // the PAN, not to the account or the user.
    const auto a = account(userId_, {.name = "Asha Verma", .pan = "CCCPV0001C", .nickname = "Asha"});
    const auto twin = account(userId_, {.name = "Asha V", .pan = "CCCPV0001C", .nickname = "Asha again"});
    const auto hers = account(otherId_, {.name = "Asha Verma", .pan = "CCCPV0001C"});

    // Within one request: the same account twice, or two accounts of one PAN.
    for (const auto second : {a, twin}) {
        // The quantities differ on purpose: a different size does not make it a separate bid. The
        // second item gets the blame, the first stays unnamed.
        const Reply r = place(Json::array({bid(a, kMain, 13, 1150), bid(second, kMain, 26, 1150)}), user_);
        ASSERT_EQ(r.status, 400);
        EXPECT_EQ(firstError(r), "Item[1] ApplicantId=" + std::to_string(second) + " " +
                                     (second == a ? "Asha" : "Asha again") +
                                     ": Another bid in this request is for the same PAN, IPO and category");
    }
    // Succeeds because both requests above were refused as a whole and their first items did not
    // take the slot.
    ASSERT_EQ(place(Json::array({bid(a, kMain, 13, 1150)}), user_).status, 200);
    // Another user holding the same PAN is refused; another category of the same PAN is its own quota.
    Reply r = place(Json::array({bid(hers, kMain, 13, 1150)}), other_);
    ASSERT_EQ(r.status, 400);
    EXPECT_NE(firstError(r).find("A bid for this PAN is already placed for this IPO and category"),
              std::string::npos);
    // The slot is made of PAN, IPO and category, so changing either the category or the IPO opens
    // a new one.
    EXPECT_EQ(place(Json::array({bid(hers, kMain, 13, 1150, false, "SHA")}), other_).status, 200);
    EXPECT_EQ(place(Json::array({bid(hers, kShort, 100, 200)}), other_).status, 200);

    // Once cancelled, the PAN may bid again.
    const auto mine = bids(user_, "?ipoId=501");
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(
        svc_->call("DELETE", "/api/Bids/" + std::to_string(mine[0]["id"].get<std::int64_t>()), "{}", user_)
            .status,
        200);
    // A cancelled bid no longer counts as live, so the slot passes to the other user's account.
    EXPECT_EQ(place(Json::array({bid(hers, kMain, 13, 1150)}), other_).status, 200);

    // The database itself refuses a second live row, whoever writes it.
    const auto liveId = bids(other_, "?ipoId=501")[0]["id"].get<std::int64_t>();
    // A direct connection goes round the checks of the service, which leaves the constraint in the
    // database as the last thing that can refuse.
    auto conn = svc_->app().db().connect();
    auto row = bidstore::bidById(*conn, liveId);
    ASSERT_TRUE(row);
    // The status is set to a live one so that the copy must compete for the slot; a cancelled row
    // would not.
    row->status = "PENDING";
    EXPECT_THROW(bidstore::insertBid(*conn, *row), UniqueViolation);
}

TEST_F(BidsTest, TwentyConcurrentRequestsForOnePanStoreOne) {
    // Three users share the PAN, so the race runs between different accounts and sessions and not
    // merely within one.
    const std::int64_t accounts[] = {account(userId_, {.pan = "DDDPV0001D"}),
                                     account(otherId_, {.pan = "DDDPV0001D"}),
                                     account(adminId_, {.pan = "DDDPV0001D"})};
    const std::string tokens[] = {user_, other_, admin_};
    std::atomic<int> placed{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    threads.reserve(20);
    for (int i = 0; i < 20; ++i) {
        threads.emplace_back([&, i] {
            // With i % 3 the account and the token stay paired, so a refusal cannot come from
            // using a foreign account. The threads only count; the assertions wait until they are
            // joined.
            const Reply r = place(Json::array({bid(accounts[i % 3], kMain, 13, 1150)}), tokens[i % 3]);
            if (r.status == 200) ++placed;
            // A request that loses the race may be answered with 400 or 409, and both are fine.
            // One placed and 19 refused add up to 20, so no request may end in any other way.
            if (r.status == 400 || r.status == 409) ++refused;
        });
    }
    // The threads use the counters and arrays of this function by reference, so they must end
    // before the totals are read.
    for (auto& t : threads) t.join();
    EXPECT_EQ(placed.load(), 1);
    EXPECT_EQ(refused.load(), 19);
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM bids"), 1);
}

TEST_F(BidsTest, EachBidKeepsItsOwnSealedCopy) {
    const auto a = account(
        userId_,
        {.name = "Asha Verma", .pan = "EEEPV0001E", .upi = "asha@okicici", .clientId = "1208160012345678"});
    ASSERT_EQ(place(Json::array({bid(a, kMain, 13, 1150)}), user_).status, 200);
    // Changes the account behind the bid after it was placed. If the list took its name or UPI ID
    // from the account, the checks below would see the new values.
    execSql(*svc_, "UPDATE applicants SET full_name = 'Renamed', upi_enc = 'v1.x'");
    const Json b = bids(user_)[0];
    EXPECT_EQ(b["applicantName"], "Asha Verma");
    EXPECT_EQ(b["applicantDematNumber"], "1208160012345678");
    EXPECT_EQ(b["upiUsedForBid"], "asha@okicici");
    // At rest only sealed values.
    auto conn = svc_->app().db().connect();
    // The order of the columns matters: the first three are sealed values, the last two readable
    // texts, and the loop below tells them apart by index.
    Statement s(*conn, "SELECT pan_enc, demat_enc, upi_enc, message, description FROM bids");
    ASSERT_TRUE(s.step());
    for (int col = 0; col < 5; ++col) {
        const std::string v = s.text(col);
        // All five columns are searched, since a message or description could also give away a
        // PAN, a demat number or a UPI ID.
        for (const char* plain : {"EEEPV0001E", "1208160012345678", "asha@okicici"}) {
            EXPECT_EQ(v.find(plain), std::string::npos) << v;
        }
        // Sealed values carry a "v1." prefix; the readable texts are left out of this check.
        if (col < 3) EXPECT_EQ(v.rfind("v1.", 0), 0u);
    }
}

TEST_F(BidsTest, ExchangeFollowsTheClock) {
    const auto a = account(userId_, {.name = "Asha Verma", .pan = "FFFPV0001F"});
    // Monday 08:00: before the window, the bid waits and says until when.
    at(week(10, 8, 0));
    Reply r = place(Json::array({bid(a, kMain, 13, 1150)}), user_);
    ASSERT_EQ(r.status, 200) << r.text;
    Json b = r.body["data"][0];
    // The id is kept so that the same bid can be followed through the steps below.
    const auto id = b["id"].get<std::int64_t>();
    EXPECT_EQ(b["latestStatus"], "PENDING");
    EXPECT_EQ(b["message"], "Waiting for the exchange's bidding window");
    EXPECT_NE(b["description"].get<std::string>().find("Monday, 10 Mar 2031 at 10:00 AM IST"),
              std::string::npos);
    // Without an application number the bid has not been sent yet.
    EXPECT_TRUE(b["nseApplicationNumber"].is_null());

    struct Step {
        std::int64_t clock;
        const char* status;
        Json applicationNumber;
        const char* message;
    };
    // The window opens at 10:00 and the answer comes three minutes later, so 10:02:30 still shows
    // a pending bid and 10:03:30 a successful one. The reading a day later makes sure that a
    // finished bid stays as it is.
    const Step steps[] = {
        {week(10, 9, 59), "PENDING", nullptr, "Waiting for the exchange's bidding window"},
        {week(10, 10, 0, 30), "PENDING", "5010000001", "Bid sent to the exchange; UPI mandate requested"},
        {week(10, 10, 2, 30), "PENDING", "5010000001", "Bid sent to the exchange; UPI mandate requested"},
        {week(10, 10, 3, 30), "SUCCESS", "5010000001", "Bid placed successfully"},
        {week(11, 12, 0), "SUCCESS", "5010000001", "Bid placed successfully"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(isoUtc(s.clock));
        at(s.clock);
        // Reading the bid brings it up to the present service time, so no separate sweep is called
        // here.
        b = bidById(id);
        EXPECT_EQ(b["latestStatus"], s.status);
        EXPECT_EQ(b["nseApplicationNumber"], s.applicationNumber);
        EXPECT_EQ(b["message"], s.message);
    }
    // The last argument is the mandate round. It is 1 because the UPI ID was not changed; after a
    // change the reference ends in 02, as the UPI test below expects.
    EXPECT_EQ(b["nseBidReferenceNumber"], simulatedExchange().bidReference(kMain, id, 1));
    // The bid is read at 10:00:30, yet 10:00 is recorded: a step carries the time at which it was
    // due, not the time at which somebody looked. The success is likewise dated 10:03 and not
    // 10:03:30.
    EXPECT_EQ(b["submittedAt"], isoUtc(week(10, 10, 0)));
    EXPECT_EQ(b["modifiedAt"], isoUtc(week(10, 10, 3)));

    // Every transition is in the audit trail: when, from, to, why, by whom.
    auto conn = svc_->app().db().connect();
    const auto events = bidstore::eventsOf(*conn, id);
    // Placed, sent and approved. The readings between the steps add no event.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].at, week(10, 8, 0));
    // The first event has no earlier status, since the bid did not exist before it.
    EXPECT_FALSE(events[0].fromStatus);
    EXPECT_EQ(events[0].actor, "user");
    EXPECT_EQ(events[0].actorUserId, userId_);
    // Sending is an event of its own although the status stays PENDING, so the trail records more
    // than changes of status.
    EXPECT_EQ(events[1].at, week(10, 10, 0));
    EXPECT_EQ(events[1].reason, "Bid sent to the exchange; UPI mandate requested");
    EXPECT_EQ(events[1].actor, "exchange");
    EXPECT_EQ(events[2].at, week(10, 10, 3));
    EXPECT_EQ(*events[2].fromStatus, "PENDING");
    EXPECT_EQ(events[2].toStatus, "SUCCESS");
}

TEST_F(BidsTest, OutsideTheWindowTheMessageNamesTheNextOne) {
    const auto a = account(userId_, {.pan = "FFFPV0002F"});
    // Past the day's bidding hours but before the last day, so the next window is the following
    // morning.
    at(week(11, 18, 0));  // Tuesday evening
    const Reply r = place(Json::array({bid(a, kMain, 13, 1150)}), user_);
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(
        r.body["data"][0]["description"].get<std::string>().find("Wednesday, 12 Mar 2031 at 10:00 AM IST"),
        std::string::npos);
}

TEST_F(BidsTest, OutcomesByUpiAndAccountWithANoticeForTheOwner) {
    struct Case {
        AccountSpec spec;
        const char* status;
        const char* message;
    };
    // The UPI ID steers the simulated exchange: "decline." at the start declines the mandate, and
    // an unknown handle fails. The unknown handle is well-formed, so the bid is accepted first and
    // fails only at the exchange. The last case has an ordinary ID and fails through the change to
    // its account below.
    const Case cases[] = {
        {{.pan = "GGGPV0001G", .upi = "asha@okaxis"}, "SUCCESS", "Bid placed successfully"},
        {{.pan = "GGGPV0002G", .upi = "decline.binod@ybl"}, "FAILED", "UPI mandate declined"},
        {{.pan = "GGGPV0003G", .upi = "chitra@nosuchbank"}, "FAILED", "Unknown UPI handle"},
        {{.pan = "GGGPV0004G", .upi = "dev@paytm"}, "FAILED", "Demat account verification failed"},
    };
    Json items = Json::array();
    std::vector<std::int64_t> ids;
    for (const auto& c : cases) {
        // The ids are collected in the order of the cases, so index i means the same case in both
        // lists.
        ids.push_back(account(userId_, c.spec));
        items.push_back(bid(ids.back(), kMain, 13, 1150));
    }
    ASSERT_EQ(place(items, user_).status, 200);
    // The fourth account's demat verification fails after the bid was placed.
    execSql(*svc_, "UPDATE applicants SET dp_ver_flag = 'F' WHERE id = " + std::to_string(ids[3]));
    at(week(10, 11, 4));
    const Json list = bids(user_, "?ipoId=501");
    ASSERT_EQ(list.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // The list runs opposite to the order of placing: with four bids, case 0 is found at index
        // 3 and case 3 at index 0.
        const Json& b = list[3 - i];  // newest first
        EXPECT_EQ(b["applicantId"], ids[i]);
        EXPECT_EQ(b["latestStatus"], cases[i].status);
        EXPECT_EQ(b["message"], cases[i].message);
    }
    const Json notes = notifications(*svc_, user_);
    // The notices are per bid: one for the success and three for the failures, all to the same
    // owner.
    EXPECT_EQ(countTitled(notes, "MAINCO Ltd — Success"), 1);
    EXPECT_EQ(countTitled(notes, "MAINCO Ltd — Failed"), 3);
}

TEST_F(BidsTest, UnansweredMandateIsRemindedOnceAtThreeAndLapsesAtFive) {
    // IDs starting with "ignore." leave the mandate unanswered, so these bids stay pending until a
    // deadline ends them.
    const auto a = account(userId_, {.pan = "HHHPV0001H", .upi = "ignore.asha@upi"});
    const auto b = account(userId_, {.pan = "HHHPV0002H", .upi = "ignore.binod@upi"});
    ASSERT_EQ(place(Json::array({bid(a, kShort, 100, 200), bid(b, kShort, 100, 200)}), user_).status, 200);
    at(week(12, 14, 59));
    // Nothing is due one minute before three o'clock. It also shows that sending was done at
    // placing and is not left over for the sweep.
    EXPECT_EQ(sweepBids(svc_->app()), 0);
    at(week(12, 15, 0, 30));
    // The result counts the steps applied, one reminder for each bid. The second run returns 0
    // because the reminder is remembered and does not fall due again.
    EXPECT_EQ(sweepBids(svc_->app()), 2);
    EXPECT_EQ(sweepBids(svc_->app()), 0);
    Json notes = notifications(*svc_, user_);
    // Two reminded bids of one user on one IPO are gathered into a single notice, which names
    // their number.
    ASSERT_EQ(countTitled(notes, "Approve your UPI mandate — SHORTCO Ltd"), 1);
    for (const auto& n : notes) {
        if (n["title"].get<std::string>().rfind("Approve", 0) == 0) {
            EXPECT_NE(n["message"].get<std::string>().find("2 of your bids still wait"), std::string::npos);
        }
    }
    // A reminder does not change the status; the mandate can still be approved.
    for (const auto& bidJson : bids(user_)) EXPECT_EQ(bidJson["latestStatus"], "PENDING");
    // Half a minute after five, when bidding has closed. Reading the list is enough to let the
    // bids lapse.
    at(week(12, 17, 0, 30));
    for (const auto& bidJson : bids(user_)) {
        EXPECT_EQ(bidJson["latestStatus"], "FAILED");
        EXPECT_EQ(bidJson["message"], "UPI mandate not accepted in time");
    }
    notes = notifications(*svc_, user_);
    EXPECT_EQ(countTitled(notes, "Approve your UPI mandate"), 1);
    // Unlike the reminder, the failure is reported for each bid, so there are two notices.
    EXPECT_EQ(countTitled(notes, "SHORTCO Ltd — Failed"), 2);
}

TEST_F(BidsTest, SweepIsIdempotentAlsoWhenRunTogether) {
    Json items = Json::array();
    for (int i = 0; i < 30; ++i) {
        items.push_back(
            bid(account(userId_, {.pan = "JJJPV" + std::to_string(1000 + i) + "J"}), kMain, 13, 1150));
    }
    // Placed after hours, so no bid is sent yet and all the work is left for the sweepers.
    at(week(11, 18, 0));
    ASSERT_EQ(place(items, user_).status, 200);
    // By Wednesday 10:05 two steps are due for each bid: sending at 10:00 and the approval at
    // 10:03. One sweep has to be able to apply both.
    at(week(12, 10, 5));
    // Four sweepers (as on four nodes) at once: each step is applied exactly once among them.
    std::atomic<int> applied{0};
    std::vector<std::thread> sweepers;
    sweepers.reserve(4);
    for (int i = 0; i < 4; ++i) sweepers.emplace_back([&] { applied += sweepBids(svc_->app()); });
    for (auto& t : sweepers) t.join();
    // 30 bids × 2 steps = 60. A step applied by two sweepers would raise the sum, a lost one would
    // lower it.
    EXPECT_EQ(applied.load(), 60);  // sent, then approved
    EXPECT_EQ(sweepBids(svc_->app()), 0);
    // 30 placed, 30 sent and 30 approved make 90 events.
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM bid_events"), 90);
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM bids WHERE status = 'SUCCESS'"), 30);
    // Application numbers are handed out while the sweepers compete, and no two bids may share
    // one.
    EXPECT_EQ(countRows(*svc_, "SELECT count(DISTINCT application_number) FROM bids"), 30);
    // One notice per bid: competing sweepers must not tell the owner twice.
    EXPECT_EQ(countTitled(notifications(*svc_, user_), "— Success"), 30);
    // A read afterwards finds nothing left to do.
    bids(user_);
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM bid_events"), 90);
}

TEST_F(BidsTest, CancelRules) {
    const auto small = account(userId_, {.pan = "KKKPV0001K"});
    const auto limit = account(userId_, {.pan = "KKKPV0002K"});
    const auto big = account(userId_, {.pan = "KKKPV0003K"});
    const auto late = account(userId_, {.pan = "KKKPV0004K"});
    const auto byAdmin = account(userId_, {.name = "Asha Verma", .pan = "KKKPV0005K"});
    // At ₹200 a share the amounts are 20000 for 100 shares, exactly 200000 for 1000 and 220000 for
    // 1100. The third is therefore the one above the cancel limit.
    Reply r = place(
        Json::array({bid(small, kShort, 100, 200), bid(limit, kShort, 1000, 200), bid(big, kShort, 1100, 200),
                     bid(late, kShort, 100, 200), bid(byAdmin, kShort, 100, 200)}),
        user_);
    ASSERT_EQ(r.status, 200) << r.text;
    std::vector<std::string> ids;
    // The ids follow the order of the request, so the cases below refer to small, limit, big, late
    // and byAdmin as 0 to 4.
    for (const auto& b : r.body["data"]) ids.push_back(std::to_string(b["id"].get<std::int64_t>()));
    const auto cancel = [&](const std::string& id, const std::string& token, const std::string& body = "{}") {
        return svc_->call("DELETE", "/api/Bids/" + id, body, token);
    };
    struct Case {
        const char* name;
        std::int64_t clock;
        std::string id;
        std::string token;
        int status;
        // A null message means that only the status code is compared.
        const char* message;
    };
    // The order of the rows matters, since they act on the same bids. Bid 0 is cancelled first and
    // then refused as already cancelled. Bid 3 must survive the attempt by another user, who gets
    // 404 as if it did not exist, and the attempt after 16:50. The last row sets the clock back to
    // 16:49, where cancelling it works.
    const Case cases[] = {
        {"a retail bid", week(11, 12, 0), ids[0], user_, 200, "Your bid has been cancelled successfully."},
        {"twice", week(11, 12, 0), ids[0], user_, 400, "This bid is already cancelled"},
        {"exactly ₹2,00,000 is retail", week(11, 12, 0), ids[1], user_, 200, nullptr},
        {"above ₹2,00,000", week(11, 12, 0), ids[2], user_, 400,
         "Bids above ₹2,00,000 cannot be cancelled; only retail bids can be withdrawn"},
        {"someone else's bid", week(11, 12, 0), ids[3], other_, 404, "Bid not found"},
        {"not a bid id", week(11, 12, 0), "abc", user_, 400, "Bid id must be a positive whole number"},
        {"an administrator", week(11, 12, 0), ids[4], admin_, 200, nullptr},
        {"last day after 16:50", week(12, 16, 50, 30), ids[3], user_, 400,
         "Bids can be changed or cancelled only until 4:50 PM IST on the last day of bidding"},
        {"last day before 16:50", week(12, 16, 49), ids[3], user_, 200, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        at(c.clock);
        r = cancel(c.id, c.token);
        EXPECT_EQ(r.status, c.status) << r.text;
        if (c.message != nullptr) EXPECT_EQ(r.body["message"], c.message);
    }
    const Json cancelled = bidById(std::stoll(ids[0]));
    EXPECT_EQ(cancelled["latestStatus"], "CANCELLED");
    EXPECT_EQ(cancelled["deletedReason"], "Cancelled by the User");
    EXPECT_EQ(cancelled["deletedBy"], userId_);
    const Json byAdminBid = bidById(std::stoll(ids[4]));
    // The bid belongs to the user, but the record names the administrator who cancelled it.
    EXPECT_EQ(byAdminBid["deletedBy"], adminId_);
    // Four bids were cancelled, three by the owner and one by the administrator. The owner is told
    // about the last of these alone, not about their own doing.
    EXPECT_EQ(countTitled(notifications(*svc_, user_), "SHORTCO Ltd — Cancelled"), 1);

    // Closed IPOs keep their bids as they are.
    at(week(12, 17, 1));
    // This bid is also above the cancel limit, but the answer speaks of the closed IPO, so that
    // check comes first. Being an administrator does not lift it.
    r = cancel(ids[2], admin_, R"({"deletedReason":"Wrong account"})");
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.body["message"],
              "Bidding for this IPO has closed, so its bids can no longer be changed or cancelled");
}

TEST_F(BidsTest, UpiChangeRules) {
    // One account for each state that matters to a change: a bid not yet sent, one that failed and
    // one that succeeded.
    const auto pending = account(userId_, {.pan = "LLLPV0001L", .upi = "asha@okaxis"});
    const auto failing = account(userId_, {.pan = "LLLPV0002L", .upi = "decline.binod@ybl"});
    const auto succeeding = account(userId_, {.pan = "LLLPV0003L", .upi = "chitra@ybl"});
    at(week(10, 11, 0));
    Reply r = place(Json::array({bid(failing, kShort, 100, 200), bid(succeeding, kShort, 100, 200)}), user_);
    ASSERT_EQ(r.status, 200);
    // The answer follows the order of the request, so position 0 is the bid whose mandate will be
    // declined.
    const auto failingId = std::to_string(r.body["data"][0]["id"].get<std::int64_t>());
    const auto successId = std::to_string(r.body["data"][1]["id"].get<std::int64_t>());
    at(week(11, 18, 0));  // the failing one has failed; the new one waits for Wednesday
    r = place(Json::array({bid(pending, kShort, 100, 200, true)}), user_);
    ASSERT_EQ(r.status, 200);
    const auto pendingId = std::to_string(r.body["data"][0]["id"].get<std::int64_t>());

    // Serialises the body and sends it as the owner of all three bids.
    const auto change = [&](const std::string& id, const Json& body) {
        return svc_->call("PUT", "/api/Bids/" + id, body.dump(), user_);
    };
    // A full form with all the fields of the bid. Fields that equal the stored bid are accepted
    // and a differing one is refused; the cases put their own UPI ID in place of the empty one.
    const Json portalBody = {{"bidQuantity", 100},   {"bidPrice", 200},
                             {"bidAtCutOff", false}, {"nseSubCategory", "IND"},
                             {"upiId", ""},          {"updateReason", "changing the qty and upi id"}};
    struct Case {
        const char* name;
        std::string id;
        Json body;
        int status;
        const char* message;
    };
    // The refusals for the failed bid stand before its accepted change, because that change makes
    // it pending again. The comparison with the current ID ignores case, so capitals alone are no
    // change. The pending bid was placed at cut-off, so its body must say so too in order to
    // match.
    const Case cases[] = {
        {"a successful bid", successId, with(portalBody, Json{{"upiId", "new@ybl"}}), 400,
         "The UPI ID can be changed only while the bid is pending or has failed"},
        {"the same UPI ID in capitals", failingId, with(portalBody, Json{{"upiId", "DECLINE.Binod@YBL"}}),
         400, "New UPI ID must be different from current UPI ID"},
        {"not a UPI ID", failingId, with(portalBody, Json{{"upiId", "binod"}}), 400,
         "Invalid UPI ID format (e.g., name@upi)"},
        {"no UPI ID", failingId, Json{{"bidQuantity", 100}}, 400, "UPI ID is required"},
        {"another quantity too", failingId,
         with(portalBody, Json{{"upiId", "binod@ybl"}, {"bidQuantity", 200}}), 400,
         "Only the UPI ID of a bid can be changed; to change anything else, cancel the bid and apply again"},
        {"a failed bid", failingId, with(portalBody, Json{{"upiId", "  Binod.V@YBL "}}), 200,
         "UPI ID updated successfully."},
        {"a pending bid", pendingId, Json{{"upiId", "Asha.New@OKAXIS"}, {"bidAtCutOff", true}}, 200, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        r = change(c.id, c.body);
        EXPECT_EQ(r.status, c.status) << r.text;
        if (c.message != nullptr) EXPECT_EQ(r.body["message"], c.message);
    }
    // The failed bid starts a new mandate cycle: pending again, lower-cased, same application number.
    Json b = bidById(std::stoll(failingId));
    EXPECT_EQ(b["latestStatus"], "PENDING");
    EXPECT_EQ(b["upiUsedForBid"], "binod.v@ybl");
    // Remembered before the clock moves on, to be compared with the number after the new round.
    const auto appNo = b["nseApplicationNumber"];
    EXPECT_EQ(bidById(std::stoll(pendingId))["upiUsedForBid"], "asha.new@okaxis");
    // The change was made on Tuesday evening, so the new mandate goes out on Wednesday at 10:00
    // and is answered at 10:03.
    at(week(12, 10, 4));
    b = bidById(std::stoll(failingId));
    EXPECT_EQ(b["latestStatus"], "SUCCESS");
    EXPECT_EQ(b["nseApplicationNumber"], appNo);
    // The reference ends in the number of the mandate round. The change of the UPI ID started the
    // second one, hence 02, while the application number stays the same.
    EXPECT_EQ(b["nseBidReferenceNumber"].get<std::string>().substr(
                  b["nseBidReferenceNumber"].get<std::string>().size() - 2),
              "02");
    auto conn = svc_->app().db().connect();
    const auto events = bidstore::eventsOf(*conn, std::stoll(failingId));
    // Set inside the loop, so that a trail without the event fails the test and does not pass for
    // lack of anything to compare.
    bool recorded = false;
    for (const auto& e : events) {
        if (e.reason == "UPI ID changed") {
            recorded = true;
            EXPECT_EQ(*e.fromStatus, "FAILED");
            EXPECT_EQ(e.toStatus, "PENDING");
        }
    }
    EXPECT_TRUE(recorded);
}

TEST_F(BidsTest, UpiChangeAfterTheCutoffIsRefused) {
    const auto a = account(userId_, {.pan = "LLLPV0009L", .upi = "decline.x@ybl"});
    const Reply r = place(Json::array({bid(a, kShort, 100, 200)}), user_);
    ASSERT_EQ(r.status, 200);
    // Bidding is open until 17:00, but changes end at 16:50. The mandate of this bid was declined,
    // and a failed bid may otherwise get a new UPI ID, so the time is the one reason for the
    // refusal.
    at(week(12, 16, 55));
    const Reply c =
        svc_->call("PUT", "/api/Bids/" + std::to_string(r.body["data"][0]["id"].get<std::int64_t>()),
                   R"({"upiId":"xavier@ybl"})", user_);
    EXPECT_EQ(c.status, 400);
    EXPECT_EQ(c.body["message"],
              "Bids can be changed or cancelled only until 4:50 PM IST on the last day of bidding");
}

TEST_F(BidsTest, RefreshLimitsLiveInTheDatabase) {
    TempDir dir;
    // The fixture's service is replaced by one that stores its data in a folder of the test's own,
    // so that it can be stopped and started again on the same data.
    svc_.reset();
    start(dir.path());
    const auto a = account(userId_, {.pan = "MMMPV0001M"});
    ASSERT_EQ(place(Json::array({bid(a, kMain, 13, 1150)}), user_).status, 200);
    // The symbol is in lower case here and still has to find MAINCO.
    const Json fetchBody = {{"symbol", "mainco"}, {"applicationNumber", "5010000001"}};
    // The user id goes out as text, whereas a case below sends it as a number.
    const Json syncBody = {
        {"userId", std::to_string(userId_)}, {"symbol", "MAINCO"}, {"includeSuccess", false}};
    struct Case {
        const char* name;
        std::int64_t clock;
        const char* path;
        Json body;
        bool asAdmin;
        int status;
    };
    // The clock in the rows tells the story. The refresh at 11:01 blocks the one at 11:02 and
    // frees the one at 11:16. Neither the refused attempt nor the administrator's refreshes at
    // 11:02 restart the 15 minutes, or 11:16 would still be too early. Refreshing all bids has a
    // limit of its own: it passes at 11:02, one minute after the single refresh, and is held at
    // 11:10.
    const Case cases[] = {
        {"refresh a bid", week(10, 11, 1), "/api/transactions/fetch", fetchBody, false, 200},
        {"again at once", week(10, 11, 2), "/api/transactions/fetch", fetchBody, false, 429},
        {"an administrator is never held", week(10, 11, 2), "/api/transactions/fetch", fetchBody, true, 200},
        {"and again", week(10, 11, 2), "/api/transactions/fetch", fetchBody, true, 200},
        {"refresh all", week(10, 11, 2), "/api/transactions/user-sync", syncBody, false, 200},
        {"refresh all again", week(10, 11, 10), "/api/transactions/user-sync", syncBody, false, 429},
        {"someone else's bids", week(10, 11, 10), "/api/transactions/user-sync",
         with(syncBody, Json{{"userId", otherId_}}), false, 403},
        {"unknown application number", week(10, 11, 10), "/api/transactions/fetch",
         with(fetchBody, Json{{"applicationNumber", "1"}}), false, 404},
        {"no symbol", week(10, 11, 10), "/api/transactions/fetch", Json{{"applicationNumber", "1"}}, false,
         400},
        {"fifteen minutes later", week(10, 11, 16), "/api/transactions/fetch", fetchBody, false, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        at(c.clock);
        const Reply r = svc_->post(c.path, c.body, c.asAdmin ? admin_ : user_);
        EXPECT_EQ(r.status, c.status) << r.text;
        if (c.status == 429) {
            EXPECT_NE(r.body["message"].get<std::string>().find("less than 15 minutes ago"),
                      std::string::npos);
        }
    }
    // The limit is kept in the database: a restarted service still holds it.
    svc_.reset();
    start(dir.path());
    at(week(10, 11, 20));
    // Only four minutes have passed since the refresh at 11:16, so the restarted service must
    // still refuse.
    EXPECT_EQ(svc_->post("/api/transactions/fetch", fetchBody, user_).status, 429);
    // The last accepted refresh of all bids was at 11:02, 18 minutes ago. The refused one at 11:10
    // does not count.
    EXPECT_EQ(svc_->post("/api/transactions/user-sync", syncBody, user_).status, 200);
    const Reply refreshed = svc_->post("/api/transactions/fetch", fetchBody, admin_);
    // The administrator is not held by the limit, and the answer carries the bid's present status:
    // its mandate was approved long before 11:20.
    EXPECT_EQ(refreshed.body["data"]["latestStatus"], "SUCCESS");
}

TEST_F(BidsTest, ListsAndCountsAreScoped) {
    const auto mine = account(userId_, {.pan = "NNNPV0001N"});
    const auto theirs = account(otherId_, {.pan = "NNNPV0002N"});
    // Two bids for the first user and one for the other, with MAINCO shared by both. The totals
    // below follow from this: 2 for the user, 3 for the administrator, and 2 on IPO 501.
    ASSERT_EQ(place(Json::array({bid(mine, kMain, 13, 1150), bid(mine, kShort, 100, 200)}), user_).status,
              200);
    ASSERT_EQ(place(Json::array({bid(theirs, kMain, 13, 1150)}), other_).status, 200);
    EXPECT_EQ(bids(user_).size(), 2u);
    // Naming one's own user id is allowed and changes nothing; naming another's is refused with
    // 403 further down, not answered with an empty list.
    EXPECT_EQ(bids(user_, "?userId=" + std::to_string(userId_) + "&ipoId=501").size(), 1u);
    EXPECT_EQ(bids(admin_).size(), 3u);
    EXPECT_EQ(bids(admin_, "?ipoId=501").size(), 2u);
    EXPECT_EQ(bids(admin_, "?userId=" + std::to_string(otherId_)).size(), 1u);
    EXPECT_EQ(svc_->get("/api/Bids?userId=" + std::to_string(otherId_), user_).status, 403);
    EXPECT_EQ(svc_->get("/api/Bids?ipoId=abc", user_).status, 400);
    EXPECT_EQ(svc_->get("/api/Bids", "").status, 401);

    Reply r = svc_->get("/api/Bids/counts?ipoStatus=Open&userId=" + std::to_string(userId_), user_);
    ASSERT_EQ(r.status, 200);
    // The arrays are compared as a whole, so the order by IPO id counts as well.
    EXPECT_EQ(r.body["data"], Json::parse(R"([{"ipoId":501,"count":1},{"ipoId":505,"count":1}])"));
    // The administrator's counts cover all users, so IPO 501 comes to 2 here and to 1 for the user
    // above.
    EXPECT_EQ(svc_->get("/api/Bids/counts?ipoStatus=Open", admin_).body["data"][0]["count"], 2);
    EXPECT_EQ(svc_->get("/api/Bids/counts?ipoStatus=Closed", user_).body["data"], Json::array());
    // The same bid moves from the open to the closed counts by the passing of time alone.
    at(week(13, 9, 0));  // SHORTCO closed on Wednesday
    EXPECT_EQ(svc_->get("/api/Bids/counts?ipoStatus=Closed", user_).body["data"],
              Json::parse(R"([{"ipoId":505,"count":1}])"));
    EXPECT_EQ(svc_->get("/api/Bids/counts?ipoStatus=Soon", user_).status, 400);
}

TEST_F(BidsTest, ListAnswersRevalidateAndCompressOnlyWhenAsked) {
    const auto mine = account(userId_, {.pan = "NNNPV0003N"});
    ASSERT_EQ(place(Json::array({bid(mine, kMain, 13, 1150)}), user_).status, 200);
    const Reply plain = svc_->get("/api/Bids", user_);
    ASSERT_EQ(plain.status, 200);
    const std::string etag = plain.header("ETag");
    ASSERT_FALSE(etag.empty());
    // The browser may keep the answer but has to ask again before using it, and shared caches may
    // not store it.
    EXPECT_EQ(plain.header("Cache-Control"), "private, no-cache");
    // This request did not ask for compression, so the body has to arrive as it is.
    EXPECT_EQ(plain.header("Content-Encoding"), "");

    const auto ask = [&](const std::string& token, const httplib::Headers& headers) {
        return svc_->call("GET", "/api/Bids", "", token, headers);
    };
    // The poll of a page that holds this answer: 304 without a body while nothing changed.
    const Reply same = ask(user_, {{"If-None-Match", etag}});
    EXPECT_EQ(same.status, 304);
    EXPECT_EQ(same.text, "");
    EXPECT_EQ(same.header("ETag"), etag);
    // Another user presenting it gets their own answer.
    const Reply theirs = ask(other_, {{"If-None-Match", etag}});
    EXPECT_EQ(theirs.status, 200);
    EXPECT_EQ(theirs.body["data"], Json::array());

    // Compressed only for a client that accepts gzip, and the same text once inflated.
    httplib::Client raw("127.0.0.1", svc_->port());
    // Without this the client would inflate the body itself, and the test could not tell whether
    // it came compressed.
    raw.set_decompress(false);
    const httplib::Headers auth = {{"Authorization", "Bearer " + user_}};
    // In HTTP a weight of q=0 means that the encoding is not acceptable, so the mere presence of
    // the word gzip must not be enough. A client that takes only br gets the plain text.
    for (const auto& [encoding, gzip] :
         {std::pair{"gzip, deflate, br", true}, std::pair{"gzip;q=0", false}, std::pair{"br", false}}) {
        httplib::Headers headers = auth;
        headers.emplace("Accept-Encoding", encoding);
        const auto r = raw.Get("/api/Bids", headers);
        ASSERT_TRUE(r) << encoding;
        EXPECT_EQ(r->status, 200) << encoding;
        EXPECT_EQ(r->get_header_value("Content-Encoding"), gzip ? "gzip" : "") << encoding;
        // Both forms share one tag, so a page can revalidate whichever of them it holds.
        EXPECT_EQ(r->get_header_value("ETag"), etag) << encoding;
        EXPECT_EQ(gzip ? inflated(r->body) : r->body, plain.text) << encoding;
    }

    // A change in the scope makes the held answer stale.
    ASSERT_EQ(place(Json::array({bid(mine, kShort, 100, 200)}), user_).status, 200);
    const Reply changed = ask(user_, {{"If-None-Match", etag}});
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body["data"].size(), 2u);
    EXPECT_NE(changed.header("ETag"), etag);
}

TEST_F(BidsTest, PerIpoEntriesShowWhoApplied) {
    const auto a = account(userId_, {.name = "Asha Verma", .pan = "PPPPV0001P"});
    // The user holds this PAN twice. The one bid on it is placed through the first account.
    const auto twin = account(userId_, {.name = "Asha V", .pan = "PPPPV0001P"});
    const auto c = account(userId_, {.name = "Chitra Verma", .pan = "PPPPV0002P", .upi = "chitra@ybl"});
    const auto hers = account(otherId_, {.name = "Chitra Verma", .pan = "PPPPV0002P"});
    ASSERT_EQ(place(Json::array({bid(a, kMain, 13, 1150)}), user_).status, 200);
    // The other user applies for the PAN that the first user also keeps as account c, so c is
    // taken without any bid of its own.
    ASSERT_EQ(place(Json::array({bid(hers, kMain, 13, 1150)}), other_).status, 200);

    // The request asks for text/plain and must still get the JSON list.
    Reply r = svc_->call("GET",
                         "/api/Applicants/ipo/501?applicationCategory=IND&userId=" + std::to_string(userId_) +
                             "&page=1&pageSize=2000",
                         "", user_, {{"Accept", "text/plain"}});
    ASSERT_EQ(r.status, 200) << r.text;
    const Json& list = r.body["data"]["applicants"];
    ASSERT_EQ(list.size(), 3u);
    std::map<std::int64_t, Json> byId;
    for (const auto& e : list) byId[e["id"].get<std::int64_t>()] = e;
    EXPECT_EQ(byId[a]["hasBid"], true);
    // Null because the user placed this bid themselves; a masked number appears only for a bid
    // placed by somebody else.
    EXPECT_EQ(byId[a]["bidPlacedBy"], nullptr);
    EXPECT_EQ(byId[a]["bidLatestStatus"], "PENDING");
    EXPECT_EQ(byId[a]["pan"], "PPPPV0001P");
    EXPECT_EQ(byId[twin]["hasBid"], false);  // its PAN applied through the first account
    EXPECT_EQ(byId[c]["hasBid"], true);
    // The bid came from the other user's account, and the first user learns no more about them
    // than the last digits of the mobile number.
    EXPECT_EQ(byId[c]["bidPlacedBy"], "XXXXXX0003");
    EXPECT_EQ(byId[c]["bidCount"], 1);
    // The entry keeps showing the user's own UPI ID and not the one used for the other user's bid.
    EXPECT_EQ(byId[c]["upi"], "chitra@ybl");
    EXPECT_EQ(r.text.find(kOtherUser), std::string::npos);  // never the whole mobile

    // Another category has its own bids; other scopes and bad ids are refused.
    r = svc_->get("/api/Applicants/ipo/501?applicationCategory=SHA", user_);
    // The bids above are in the IND category, so in the shareholder view the same accounts are
    // still free.
    for (const auto& e : r.body["data"]["applicants"]) EXPECT_EQ(e["hasBid"], false);
    EXPECT_EQ(svc_->get("/api/Applicants/ipo/501?userId=" + std::to_string(otherId_), user_).status, 403);
    EXPECT_EQ(svc_->get("/api/Applicants/ipo/abc", user_).status, 400);
    EXPECT_EQ(svc_->get("/api/Applicants/ipo/501?applicationCategory=NRI", user_).status, 400);
    // The administrator sees the accounts of all users: three of the first user and one of the
    // other.
    EXPECT_EQ(svc_->get("/api/Applicants/ipo/501", admin_).body["data"]["totalCount"], 4);
}

TEST_F(BidsTest, AdministratorsSetTheApplicationCounter) {
    const auto a = account(userId_, {.pan = "QQQPV0001Q"});
    // Set before placing, because inside the bidding window the number is handed out during the
    // placement itself. The value does not fit into 32 bits, so it also shows that such numbers
    // pass through whole.
    setApplicationCounter(svc_->app(), kMain, 2400000000123);
    const Reply r = place(Json::array({bid(a, kMain, 13, 1150)}), user_);
    ASSERT_EQ(r.status, 200);
    // The first bid gets the set value itself, not the one after it, and without the IPO id in
    // front that the default numbers carry.
    EXPECT_EQ(r.body["data"][0]["nseApplicationNumber"], "2400000000123");
}

}  // namespace
}  // namespace vellora::svc::testing
