// The demo catalogue: what every run must show, whatever the day, and amounts that agree to the rupee.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ipo_test_support.h"

namespace vellora::ipo {
namespace {

using namespace testing;

// Rounds to two decimals, halves away from zero. The checks below compare its result almost
// exactly with stored percentages and times, so the records must be rounded the same way.
double round2(double v) {
    return std::round(v * 100) / 100;
}

bool isSme(const Json& r) {
    return r["subType"] == "SME";
}

// One parameter of the suite. The label becomes the end of the test's name, so it must be unique
// and hold only letters and digits.
struct Day {
    const char* label;
    year_month_day day;
};

// Weekdays, both weekend days, and days at month and year ends.
const Day kDays[] = {
    {"Tuesday", ymd(2026, 12, 15)}, {"Friday", ymd(2026, 12, 18)}, {"Saturday", ymd(2026, 12, 19)},
    {"Sunday", ymd(2026, 12, 20)},  {"Monday", ymd(2026, 12, 21)}, {"YearEnd", ymd(2026, 12, 31)},
    {"NewYear", ymd(2027, 1, 1)},   {"LeapDay", ymd(2028, 2, 29)}, {"MonthEndSun", ymd(2026, 5, 31)},
};

class DemoOnDay : public ::testing::TestWithParam<Day> {};

// Runs at 11:00 in India, before the 16:00 SME and 17:00 mainboard closes, so an issue whose last
// day is today still counts as open.
TEST_P(DemoOnDay, ShowsEveryKindOfIpoInTheMorning) {
    const auto today = GetParam().day;
    const auto records = demoIpos(today);
    const auto now = india(today, 11);
    // The limit of 100 has to exceed the length of each list, because the sizes are added up below
    // and a cut-off page would make the sum fall short.
    const Json open = currentUpcoming(records, "Open", 100, 0, now)["ipos"];
    const Json upcoming = currentUpcoming(records, "Upcoming", 100, 0, now)["ipos"];
    const Json done = closed(records, 100, 0, now)["ipos"];
    const std::string todayText = dayText(today);

    for (const bool sme : {false, true}) {
        SCOPED_TRACE(sme ? "SME" : "mainboard");
        int count = 0, closingToday = 0, openedToday = 0;
        for (const auto& r : open) {
            if (isSme(r) != sme) continue;
            ++count;
            // The stored value is a date-time text, so only its leading date is compared; the bool
            // adds 0 or 1.
            closingToday += r["biddingEndDate"].get<std::string>().starts_with(todayText);
            openedToday += r["biddingStartDate"].get<std::string>().starts_with(todayText);
        }
        EXPECT_GE(count, 2);
        EXPECT_LE(count, 3);
        EXPECT_GE(closingToday, 1);
        EXPECT_GE(openedToday, 1);
    }
    EXPECT_GE(upcoming.size(), 2U);
    EXPECT_LE(upcoming.size(), 3U);
    EXPECT_GE(done.size(), 6U);
    // Each record must land in exactly one of the three lists; a gap or an overlap in the status
    // rules breaks this sum.
    EXPECT_EQ(open.size() + upcoming.size() + done.size(), records.size());

    int allotmentOut = 0, listed = 0, awaitingListing = 0;
    for (const auto& r : done) {
        allotmentOut += r["isAllotmentOut"].get<bool>();
        // Having a listing price is what separates a listed issue from one still waiting, and a
        // listed one must also carry its gain.
        if (r.contains("listingPrice")) {
            ++listed;
            EXPECT_TRUE(r.contains("listingPrice_Percentage")) << r["symbol"];
        } else {
            ++awaitingListing;
        }
    }
    EXPECT_GE(allotmentOut, 2);
    EXPECT_GE(listed, 2);
    EXPECT_GE(awaitingListing, 1);

    int withoutGmp = 0, negativeGmp = 0, bothQuotas = 0;
    // Sets drop duplicates, so a size equal to the record count proves that ids and symbols are
    // unique. The detail and subscription lookups go by these values.
    std::set<long> ids;
    std::set<std::string> symbols;
    for (const auto& r : records) {
        withoutGmp += !r.contains("gmp");
        negativeGmp += r.contains("gmp") && r["gmp"]["gmp_value"].get<double>() < 0;
        bothQuotas += r["isApplicableForSHA"].get<bool>() && r["isApplicableForEMP"].get<bool>();
        EXPECT_EQ(r["ipoId"], r["id"]);
        ids.insert(r["ipoId"].get<long>());
        symbols.insert(r["symbol"].get<std::string>());
    }
    EXPECT_GE(withoutGmp, 1);
    EXPECT_GE(negativeGmp, 1);
    EXPECT_GE(bothQuotas, 1);
    EXPECT_EQ(ids.size(), records.size());
    EXPECT_EQ(symbols.size(), records.size());
}

INSTANTIATE_TEST_SUITE_P(Days, DemoOnDay, ::testing::ValuesIn(kDays),
                         [](const auto& info) { return std::string(info.param.label); });

// Checks one record's figures against each other.
void expectConsistent(const Json& r) {
    SCOPED_TRACE(r["symbol"].get<std::string>());
    const double price = r["maxPrice"], minPrice = r["minPrice"];
    const long long lot = r["lotSize"], minBid = r["minBidQuantity"], shares = r["totalIssueSize_Shares"];
    // Guards the remainder taken below, since dividing by a zero lot is undefined. An ASSERT
    // returns from this helper only; the calling test goes on with the next record.
    ASSERT_GT(lot, 0);
    EXPECT_LE(minPrice, price);
    EXPECT_EQ(r["cutoffPrice"], r["maxPrice"]);
    EXPECT_EQ(minBid % lot, 0);
    // An SME bid is at least two lots and must cost more than 200,000 rupees, while a mainboard
    // bid is one lot costing at most 15,000. A lot of 76 at 195 costs 14,820 and fits the
    // mainboard rule.
    if (isSme(r)) {
        EXPECT_EQ(minBid, 2 * lot);
        EXPECT_GT(static_cast<double>(minBid) * price, 200000.0);
    } else {
        EXPECT_EQ(minBid, lot);
        EXPECT_LE(static_cast<double>(lot) * price, 15000.0);
    }
    const double amount = r["totalIssueSize_Amount"];
    // One crore is 1e7 rupees, so 10,000,000 shares at 195 make 195.00 crore. The tolerance allows
    // for an amount kept to two decimals.
    EXPECT_NEAR(amount, static_cast<double>(shares) * price / 1e7, 0.011);

    // The member is a text that itself holds JSON, so it has to be parsed again before its figures
    // can be read.
    const Json sizes = Json::parse(r["issueSizeJson"].get<std::string>());
    EXPECT_DOUBLE_EQ(sizes["TotalIssueSize"].get<double>(), amount);
    EXPECT_NEAR(sizes["FreshIssue"].get<double>() + sizes["OfferForSale"].get<double>(), amount, 0.005);

    if (r.contains("utilizationOfProceedsJson")) {
        double total = 0;
        const Json use = Json::parse(r["utilizationOfProceedsJson"].get<std::string>());
        for (const auto& [key, value] : use.items()) {
            // "120.5 (30.12%)": crore, then the share of the fresh issue.
            const std::string t = value.get<std::string>();
            // Must stop here when the bracket is missing: npos + 2 wraps round to 1, and the share
            // would then be read from the second character of the text.
            ASSERT_NE(t.find(" ("), std::string::npos) << key;
            // stod stops at the first character that is not part of a number, so "120.5 (30.12%)"
            // yields 120.5 and, read again after the bracket, 30.12.
            const double cr = std::stod(t), pct = std::stod(t.substr(t.find(" (") + 2));
            EXPECT_NEAR(pct, cr / sizes["FreshIssue"].get<double>() * 100, 0.011) << key;
            total += pct;
        }
        EXPECT_LE(total, 100.0);
    }

    if (r.contains("gmp")) {
        const Json& g = r["gmp"];
        const double value = g["gmp_value"];
        // The percentage is relative to the upper price, not the lower one, and keeps the sign of
        // a negative GMP.
        EXPECT_DOUBLE_EQ(g["gmP_percentage"].get<double>(), round2(value / price * 100));
        const Json trend = Json::parse(g["gmpTrendsJson"].get<std::string>());
        ASSERT_FALSE(trend.empty());
        EXPECT_DOUBLE_EQ(trend.front()["Gmp"].get<double>(), value);  // newest first
    }
    if (r.contains("listingPrice")) {
        const double lp = r["listingPrice"];
        // For a price of 195 and a listing at 234 this is 39 / 195, or 20%.
        EXPECT_DOUBLE_EQ(r["listingPrice_Percentage"].get<double>(), round2((lp - price) / price * 100));
    }

    // Keeps the year-month-day part. In that form text order is calendar order, so plain string
    // comparison is enough below.
    const auto date = [&](const char* key) { return r[key].get<std::string>().substr(0, 10); };
    // Bidding may open and close on the same day, but allotment and listing must each fall on a
    // later date than the step before.
    EXPECT_LE(date("biddingStartDate"), date("biddingEndDate"));
    EXPECT_LT(date("biddingEndDate"), date("allotmentDate"));
    EXPECT_LT(date("allotmentDate"), date("listingDate"));
    const Json schedule = Json::parse(r["scheduleJson"].get<std::string>());
    EXPECT_EQ(schedule["StartDate"], date("biddingStartDate"));
    EXPECT_EQ(schedule["ListingDate"], date("listingDate"));
}

// Checks a subscription object's rows against each other and against the issue.
void expectConsistentSubscription(const Json& r, const Json& sub) {
    SCOPED_TRACE(r["symbol"].get<std::string>());
    const double price = r["maxPrice"];
    long long offered = 0, applied = 0;
    for (const auto& row : sub["sharesBreakup"]) {
        EXPECT_DOUBLE_EQ(row["times"].get<double>(),
                         round2(row["applied"].get<double>() / row["offered"].get<double>()))
            << row["category"];
        // Sub-category rows repeat shares already counted in their parent row, and the total row
        // repeats everything, so adding either would count shares twice.
        if (!row["isSubCategory"].get<bool>() && row["category"] != "Total") {
            offered += row["offered"].get<long long>();
            applied += row["applied"].get<long long>();
        }
    }
    // The total has to be the last row; the sums above are compared with it.
    const Json& total = sub["sharesBreakup"].back();
    ASSERT_EQ(total["category"], "Total");
    EXPECT_EQ(total["offered"], offered);
    EXPECT_EQ(total["applied"], applied);
    EXPECT_LT(offered, r["totalIssueSize_Shares"].get<long long>());  // anchors bid before the issue opens
    EXPECT_EQ(sub["summary"]["totalTimes"], total["times"]);

    // The rows are paired by index below, so unequal lengths must stop the check before it reads
    // past the end.
    ASSERT_EQ(sub["croresBreakup"].size(), sub["sharesBreakup"].size());
    for (std::size_t i = 0; i < sub["croresBreakup"].size(); ++i) {
        // The tolerance is half of the last decimal, 0.005, plus a little for floating-point
        // error.
        const Json& cr = sub["croresBreakup"][i];
        const Json& sh = sub["sharesBreakup"][i];
        EXPECT_EQ(cr["category"], sh["category"]);
        // Crore figures carry two decimals.
        EXPECT_NEAR(cr["demandCr"].get<double>(), sh["applied"].get<double>() * price / 1e7, 0.0051);
        EXPECT_NEAR(cr["offeredCr"].get<double>(), sh["offered"].get<double>() * price / 1e7, 0.0051);
    }
    EXPECT_EQ(sub["applicationsBreakup"].back()["applied"], sub["summary"]["totalApplications"]);

    const Json& days = sub["daywiseSubscription"];
    ASSERT_FALSE(days.empty());
    // Day figures are running totals, not each day's own bids: the last day equals the summary,
    // and no category may drop from one day to the next.
    EXPECT_EQ(days.back()["totalTimes"], sub["summary"]["totalTimes"]);
    EXPECT_EQ(days.back()["totalApplications"], sub["summary"]["totalApplications"]);
    for (std::size_t i = 1; i < days.size(); ++i)
        for (const char* key : {"qibTimes", "niiTimes", "retailTimes", "totalTimes"})
            EXPECT_GE(days[i][key].get<double>(), days[i - 1][key].get<double>()) << key << " day " << i;
}

TEST(DemoAmounts, AgreeToTheRupeeInDemoAndGeneratedRecords) {
    const auto today = ymd(2026, 12, 15);
    auto records = demoIpos(today);
    const auto generated = generatedIpos(120, today, 7);
    records.insert(records.end(), generated.begin(), generated.end());
    // 18:00 is past both closing times, so issues whose last day is today are checked on their
    // final figures.
    const auto after = india(today, 18);
    for (const auto& r : records) {
        expectConsistent(r);
        // The lookup has only the id to go by, so ids must also be distinct between the demo and
        // the generated records.
        const Json sub = subscription(records, r["ipoId"].get<long>(), after);
        // A null answer means there are no bids to check, as with an issue that has not opened
        // yet.
        if (!sub.is_null()) expectConsistentSubscription(r, sub);
    }
}

TEST(DemoAmounts, RealisticAnchorsKeepTheirHeadlineFigures) {
    const auto today = ymd(2026, 12, 15);
    const auto records = demoIpos(today);
    const auto now = india(today, 12);
    const Json done = closed(records, 100, 0, now)["ipos"];

    // The large housing-finance issue: about 63x overall with QIBs above 200x.
    const Json hfc = subscription(records, bySymbol(done, "SUVARNAHFL")["ipoId"], now)["summary"];
    EXPECT_NEAR(hfc["totalTimes"].get<double>(), 63, 3);
    EXPECT_NEAR(hfc["qibTimes"].get<double>(), 209.36, 0.05);

    // The 2.4x car maker whose GMP fell from ₹570 to a discount.
    const Json& car = bySymbol(done, "KAVERIMOTR");
    const Json carSub = subscription(records, car["ipoId"], now)["summary"];
    EXPECT_NEAR(carSub["totalTimes"].get<double>(), 2.4, 0.15);
    const Json trend = Json::parse(car["gmp"]["gmpTrendsJson"].get<std::string>());
    // The trend runs from newest to oldest, so the back is the first recorded GMP and the current
    // value is at the front.
    EXPECT_EQ(trend.back()["Gmp"], 570);
    EXPECT_LT(car["gmp"]["gmp_value"].get<double>(), 0);
    EXPECT_LT(car["listingPrice_Percentage"].get<double>(), 0);

    // The load set fills every dashboard list.
    const auto many = generatedIpos(300, today, 1);
    // The total counts matches before paging, so it shows the full 100 whatever limit applies to
    // the page. The 300 records split evenly over the three lists.
    EXPECT_EQ(currentUpcoming(many, "Open", 1000, 0, now)["total"], 100);
    EXPECT_EQ(currentUpcoming(many, "Upcoming", 1000, 0, now)["total"], 100);
    EXPECT_EQ(closed(many, 1000, 0, now)["total"], 100);

    // Same day, same records: the data set can be regenerated on every start.
    EXPECT_EQ(demoIpos(today), records);
    EXPECT_EQ(generatedIpos(5, today, 3), generatedIpos(5, today, 3));
    // A different last argument must change the records; without this check, a generator that
    // ignored it would pass the line above.
    EXPECT_NE(generatedIpos(5, today, 3), generatedIpos(5, today, 4));
}

}  // namespace
}  // namespace vellora::ipo
