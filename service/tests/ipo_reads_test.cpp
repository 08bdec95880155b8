// The IPO reads: status by the service clock, list filters and paging, detail lookup, subscription shape.
#include <gtest/gtest.h>

#include "ipo_test_support.h"

namespace vellora::ipo {
namespace {

using namespace testing;

const auto kToday = ymd(2026, 12, 15);  // a Tuesday

// Builds the smallest record statusAt needs. An empty start or end leaves that member out
// altogether, and a null closeTime leaves out dailyEndTime, so the default closing hour for the
// board applies.
Json record(const std::string& start, const std::string& end, const char* board = "MainBoard",
            const char* closeTime = nullptr) {
    Json r = {{"ipoId", 1}, {"symbol", "ACME"}, {"subType", board}, {"biddingEndDate", end}};
    if (!start.empty()) r["biddingStartDate"] = start;
    if (end.empty()) r.erase("biddingEndDate");
    if (closeTime != nullptr) r["dailyEndTime"] = closeTime;
    return r;
}

struct StatusCase {
    const char* name;
    Json record;
    sys_seconds now;
    Status want;
};

TEST(StatusAt, FollowsDatesAndTheCloseTimeInIndia) {
    const std::string today = dayText(kToday), yesterday = "2026-12-14", tomorrow = "2026-12-16";
    // On the last day bidding ends at 17:00 for the mainboard and 16:00 for SME unless
    // dailyEndTime says otherwise, and the closing second itself already counts as closed. "24:00"
    // is not a valid time, so that record keeps the 17:00 default and is still open at 16:30. The
    // start has no hour: an issue is open from midnight in India. In the last case 23:00 UTC is
    // 04:30 the next morning there.
    const StatusCase cases[] = {
        {"mainboard last day before close", record(yesterday, today), india(kToday, 16, 59, 59),
         Status::Open},
        {"mainboard last day at close", record(yesterday, today), india(kToday, 17), Status::Closed},
        {"SME last day before close", record(yesterday, today, "SME"), india(kToday, 15, 59, 59),
         Status::Open},
        {"SME last day at close", record(yesterday, today, " sme "), india(kToday, 16), Status::Closed},
        {"own close time", record(yesterday, today, "MainBoard", "15:30"), india(kToday, 15, 30),
         Status::Closed},
        {"own close time, a second early", record(yesterday, today, "SME", "15:30:00"),
         india(kToday, 15, 29, 59), Status::Open},
        {"invalid close time falls back", record(yesterday, today, "MainBoard", "24:00"),
         india(kToday, 16, 30), Status::Open},
        {"first day, early morning", record(today, tomorrow), india(kToday, 0, 5), Status::Open},
        {"starts tomorrow", record(tomorrow, "2026-12-18"), india(kToday, 23, 59), Status::Upcoming},
        {"ended yesterday", record("2026-12-10", yesterday), india(kToday, 9), Status::Closed},
        {"no end date", record(yesterday, ""), india(kToday, 12), Status::Open},
        {"day-first dates and date-times", record("14-12-2026", today + "T15:30:00"), india(kToday, 12),
         Status::Open},
        // 23:00 UTC on the 14th is already the 15th in India.
        {"India date, not UTC", record(yesterday, yesterday), sys_days{ymd(2026, 12, 14)} + hours{23},
         Status::Closed},
    };
    for (const auto& c : cases) EXPECT_EQ(statusAt(c.record, c.now), c.want) << c.name;
}

TEST(Lists, FilterSortAndPageAtTheServiceClock) {
    const auto records = demoIpos(kToday);
    const auto now = india(kToday, 11);

    const Json both = currentUpcoming(records, "", 100, 0, now);
    // The filter ignores case and surrounding spaces, as this and the next call show.
    const Json open = currentUpcoming(records, " open ", 100, 0, now);
    const Json upcoming = currentUpcoming(records, "UPCOMING", 100, 0, now);
    EXPECT_EQ(both["total"], open["total"].get<int>() + upcoming["total"].get<int>());
    for (const auto& r : open["ipos"]) EXPECT_EQ(r["status"], "Open");
    for (const auto& r : upcoming["ipos"]) EXPECT_EQ(r["status"], "Upcoming");
    for (const auto& r : both["ipos"]) EXPECT_FALSE(r.contains("extras")) << "internal member leaked";
    // Open and upcoming issues are listed by earliest start, closed ones by latest end. Starting
    // at 1 keeps i - 1 valid and skips lists of fewer than two entries.
    for (std::size_t i = 1; i < both["ipos"].size(); ++i)
        EXPECT_LE(both["ipos"][i - 1]["biddingStartDate"], both["ipos"][i]["biddingStartDate"]);

    const Json done = closed(records, 100, 0, now);
    for (const auto& r : done["ipos"]) EXPECT_EQ(r["status"], "Closed");
    for (std::size_t i = 1; i < done["ipos"].size(); ++i)
        EXPECT_GE(done["ipos"][i - 1]["biddingEndDate"], done["ipos"][i]["biddingEndDate"]);

    // Pages of three walk the whole list once, in order.
    Json walked = Json::array();
    // The step must equal the page size of three, or records would be skipped or repeated. The
    // total stays that of the whole list on each page, which is what ends the loop.
    for (int offset = 0; offset < done["total"].get<int>(); offset += 3) {
        const Json page = closed(records, 3, offset, now);
        EXPECT_EQ(page["total"], done["total"]);
        EXPECT_LE(page["ipos"].size(), 3U);
        for (const auto& r : page["ipos"]) walked.push_back(r);
    }
    EXPECT_EQ(walked, done["ipos"]);
    // An offset past the end is a valid request with an empty page, while a negative offset is
    // refused below.
    EXPECT_TRUE(closed(records, 10, 500, now)["ipos"].empty());
    // A limit that is too high is lowered to kMaxLimit and the answer reports the lowered value; a
    // limit of zero is an error instead.
    EXPECT_EQ(closed(records, 5000, 0, now)["limit"], kMaxLimit);

    // Closed is a real status but does not belong to this list, so asking for it here is a bad
    // request and not an empty answer.
    EXPECT_THROW(currentUpcoming(records, "Closed", 10, 0, now), BadRequest);
    EXPECT_THROW(currentUpcoming(records, "", 0, 0, now), BadRequest);
    EXPECT_THROW(closed(records, 10, -1, now), BadRequest);
}

// The records are built once and only the clock changes, which shows that the lists follow the
// time passed in and not anything stored in a record.
TEST(Lists, AMovedClockMovesIposBetweenLists) {
    const auto records = demoIpos(kToday);
    // bySymbol answers a null value when nothing matches, so a non-null result means the issue is
    // in the list.
    const auto has = [](const Json& answer, const char* symbol) {
        return !bySymbol(answer["ipos"], symbol).is_null();
    };
    // Meghdoot (mainboard) and Shreeji (SME) close today; Aarohan opens tomorrow.
    const struct {
        sys_seconds now;
        bool meghOpen, shreejiOpen, aarohanOpen;
    } steps[] = {
        {india(kToday, 15, 59, 59), true, true, false},
        {india(kToday, 16), true, false, false},
        {india(kToday, 17), false, false, false},
        {india(ymd(2026, 12, 16), 0, 0, 1), false, false, true},
    };
    // Both lists are checked at each instant, so an issue has to appear among the closed ones at
    // the same second it leaves the open ones. Aarohan is checked in the open list only, because
    // before its first day it is upcoming and not closed.
    for (const auto& s : steps) {
        const Json open = currentUpcoming(records, "Open", 100, 0, s.now);
        const Json done = closed(records, 100, 0, s.now);
        EXPECT_EQ(has(open, "MEGHLOG"), s.meghOpen);
        EXPECT_EQ(has(done, "MEGHLOG"), !s.meghOpen);
        EXPECT_EQ(has(open, "SHREEJI"), s.shreejiOpen);
        EXPECT_EQ(has(done, "SHREEJI"), !s.shreejiOpen);
        EXPECT_EQ(has(open, "AAROHAN"), s.aarohanOpen);
    }
}

TEST(Detail, FindsBySymbolInAnyCasingThenByIsin) {
    const auto records = demoIpos(kToday);
    const auto now = india(kToday, 11);
    // Read from the record and not written out, so the test does not depend on which ISIN the demo
    // data carries.
    const std::string isin = findBySymbol(records, "VINDHYA")->at("isin");
    for (const std::string& query : std::vector<std::string>{"VINDHYA", "vindhya", "  VindHya ", isin}) {
        const Json doc = detail(records, query, now);
        EXPECT_EQ(doc["symbol"], "VINDHYA") << query;
    }
    // A symbol nobody has is not found, but a query of spaces only is a bad request, since nothing
    // is left to look for after trimming.
    EXPECT_THROW(detail(records, "NOSUCH", now), NotFound);
    EXPECT_THROW(detail(records, "   ", now), BadRequest);
}

TEST(Detail, CarriesTheRichSectionsConsistentWithTheRecord) {
    const auto records = demoIpos(kToday);
    const Json& r = *findBySymbol(records, "VINDHYA");
    const Json doc = detail(records, "VINDHYA", india(kToday, 11));
    const double price = r["maxPrice"];

    for (const char* key : {"startDate", "endDate", "allotmentFinalization", "refundInitiation",
                            "shareCredit", "listingDate", "upiMandateDeadline", "mandateEndDate"})
        EXPECT_TRUE(doc["schedule"].contains(key)) << key;
    // The schedule carries plain dates, so the time of day is cut from the stored date-time before
    // comparing.
    EXPECT_EQ(doc["schedule"]["endDate"], r["biddingEndDate"].get<std::string>().substr(0, 10));
    EXPECT_EQ(doc["issueSize"]["totalShares"], r["totalIssueSize_Shares"]);
    EXPECT_EQ(doc["issueSize"]["totalIssueSize"], r["totalIssueSize_Amount"]);
    EXPECT_FALSE(doc["strengths"].empty());
    EXPECT_FALSE(doc["risks"].empty());
    EXPECT_EQ(doc["rhpLink"], r["doc_RHP_File"]);

    const Json& v = doc["companyValuations"];
    // Market value counts the shares that exist after the issue, priced at the upper end of the
    // band and turned into crore by 1e7.
    const double post = doc["shareHolding"]["postIssueShares"];
    EXPECT_NEAR(v["marketCapCr"].get<double>(), post * price / 1e7, 0.005);
    // The ratio divides the upper price by the earnings per share from before the issue, so it
    // must not be mixed with the share count after it.
    EXPECT_NEAR(v["peRatio"].get<double>(), price / v["epsPreIpo"].get<double>(), 0.005);

    double reserved = 0;
    // Not every issue reserves shares for each group, so an absent key counts as zero.
    for (const char* key : {"qib", "anchor", "nii", "retail", "employee", "sha", "marketMaker"})
        reserved += doc["ipoReservation"].value(key, 0.0);
    // Seven shares each rounded to two decimals can be off by 0.035 together, which the tolerance
    // covers.
    EXPECT_NEAR(reserved, 100, 0.05);
    EXPECT_EQ(doc["registrarContactDetails"]["name"], r["registrar"]);

    // A record an administrator typed in, without the demo's extras, still answers.
    const std::vector<Json> plain = {{{"ipoId", 7},
                                      {"symbol", "PLAIN"},
                                      {"biddingStartDate", "2026-12-14T09:15:00"},
                                      {"biddingEndDate", "2026-12-16T15:30:00"},
                                      {"totalIssueSize_Amount", 120.5},
                                      {"strengthsJson", "not json"}}};
    const Json minimal = detail(plain, "plain", india(kToday, 11));
    // The record has no listing date, so one is derived from the end of bidding: Wednesday 16
    // December plus three weekdays is Monday the 21st, as the weekend is skipped.
    EXPECT_EQ(minimal["schedule"]["listingDate"], "2026-12-21");
    EXPECT_EQ(minimal["issueSize"]["totalIssueSize"], 120.5);
    // A section that cannot be parsed comes back as an empty array and does not fail the whole
    // answer.
    EXPECT_EQ(minimal["strengths"], Json::array());
    EXPECT_TRUE(subscription(plain, 7, india(kToday, 11)).is_null());
}

TEST(Subscription, GrowsDayByDayAndGoesQuietWhenBiddingEnds) {
    const auto records = demoIpos(kToday);
    const auto id = [&](const char* symbol) {
        return findBySymbol(records, symbol)->at("ipoId").get<long>();
    };
    // The days column counts bidding days that have figures so far. Nilgiri opens today and has
    // none at 09:30, although its status is already open, then one by 13:00. Meghdoot is on its
    // third day, and after its 17:00 close the figures remain while isLive turns false.
    const struct {
        const char* name;
        const char* symbol;
        sys_seconds now;
        bool present, live;
        std::size_t days;
    } cases[] = {
        {"upcoming", "AAROHAN", india(kToday, 12), false, false, 0},
        {"first day before the market opens", "NILGIRI", india(kToday, 9, 30), false, false, 0},
        {"first day, midday", "NILGIRI", india(kToday, 13), true, true, 1},
        {"last day, before close", "MEGHLOG", india(kToday, 16, 30), true, true, 3},
        {"last day, after close", "MEGHLOG", india(kToday, 17, 30), true, false, 3},
        {"closed weeks ago", "KAVERIMOTR", india(kToday, 12), true, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json sub = subscription(records, id(c.symbol), c.now);
        // Compares presence itself, so an unexpected answer fails as well as a missing one. Cases
        // without data stop at the next line, because a null value has no members to check.
        ASSERT_EQ(!sub.is_null(), c.present);
        if (!c.present) continue;
        EXPECT_EQ(sub["isLive"], c.live);
        // Also protects the index 0 on the next line.
        ASSERT_EQ(sub["daywiseSubscription"].size(), c.days);
        EXPECT_EQ(sub["daywiseSubscription"][0]["day"], "Day 1");
        const Json& chance = sub["summary"]["retailAllotmentChance"];
        EXPECT_TRUE(chance.contains("chanceLevel") && chance.contains("ratioText") &&
                    chance.contains("explanation"));
        std::vector<std::string> categories;
        for (const auto& row : sub["sharesBreakup"]) categories.push_back(row["category"]);
        EXPECT_EQ(categories.front(), "QIBs");
        EXPECT_EQ(categories[1], "NIIs");
        EXPECT_EQ(categories.back(), "Total");
        EXPECT_TRUE(sub["sharesBreakup"][2]["isSubCategory"].get<bool>());
    }
    // An id that matches no record is an error, unlike a known issue without bids, which answers
    // null.
    EXPECT_THROW(subscription(records, 999999, india(kToday, 12)), NotFound);

    // Figures seen while bidding runs never exceed the final ones.
    const Json midday = subscription(records, id("MEGHLOG"), india(kToday, 13))["summary"];
    const Json final = subscription(records, id("MEGHLOG"), india(kToday, 18))["summary"];
    // Strictly less: at 13:00 on the last day part of the bids must still be outstanding.
    EXPECT_LT(midday["totalTimes"].get<double>(), final["totalTimes"].get<double>());
    const Json crowded = subscription(records, id("SHREEJI"), india(kToday, 18))["summary"];
    // The chance of an allotment falls as demand rises, so the crowded issue gets the lowest level
    // and the weakly subscribed one below the highest.
    EXPECT_EQ(crowded["retailAllotmentChance"]["chanceLevel"], "VERY LOW");
    const Json weak = subscription(records, id("KAVERIMOTR"), india(kToday, 12))["summary"];
    EXPECT_EQ(weak["retailAllotmentChance"]["chanceLevel"], "VERY HIGH");
}

// Stored records can be edited by hand; an odd value must never turn a read into a server error.
TEST(Reads, ToleratesOddStoredRecords) {
    // Copied straight away, because the record list is a temporary that is gone after this
    // statement; a pointer or reference into it would dangle.
    Json base = *findBySymbol(demoIpos(kToday), "MEGHLOG");
    const struct {
        const char* name;
        Json patch;
        bool subscribed;
    } cases[] = {
        {"texts where numbers belong",
         {{"maxPrice", "443"}, {"lotSize", "33"}, {"totalIssueSize_Shares", "1"}},
         false},
        {"nulls everywhere",
         {{"biddingStartDate", nullptr}, {"dailyEndTime", nullptr}, {"subType", nullptr}},
         false},
        {"numbers where texts belong",
         {{"symbol", 5}, {"biddingEndDate", 20261215}, {"strengthsJson", 3}},
         false},
        {"bidding window of years", {{"biddingStartDate", "2020-01-01"}}, false},
        {"end before start", {{"biddingStartDate", "2026-12-20"}}, false},
        {"broken extras", {{"extras", {{"detail", 1}, {"subscription", {{"final", "x"}}}}}}, true},
        {"zero price and lot", {{"maxPrice", 0}, {"lotSize", 0}, {"minBidQuantity", 0}}, true},
        {"absurd share count", {{"totalIssueSize_Shares", 1e300}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json r = base;
        // Replaces whole members and does not merge inside them, so the broken extras take the
        // place of the complete original.
        r.update(c.patch);
        const std::vector<Json> records = {r};
        // Noon on the closing day, when the unpatched record has live figures. A missing
        // subscription is therefore the effect of the patch.
        const auto now = india(kToday, 12);
        EXPECT_NO_THROW(currentUpcoming(records, "", 10, 0, now));
        EXPECT_NO_THROW(closed(records, 10, 0, now));
        EXPECT_NO_THROW({
            try {
                // With the symbol patched to a number there is nothing to match, so NotFound is
                // accepted here. Other exceptions leave the inner block and fail the check.
                detail(records, "MEGHLOG", now);
            } catch (const NotFound&) {  // a symbol that is not a text finds nothing, which is fine
            }
        });
        Json sub;
        // 1001 is the id of the base record and no patch touches it. A lookup that missed would
        // throw NotFound and fail here, not yield null.
        EXPECT_NO_THROW(sub = subscription(records, 1001, now));
        EXPECT_EQ(!sub.is_null(), c.subscribed);
    }
}

}  // namespace
}  // namespace vellora::ipo
