// The simulated registrar's basis of allotment and its lottery, and the PAN checks of the allotment family.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "domain/allotment.h"
#include "domain/errors.h"
#include "outside/registrar.h"

namespace vellora::svc {
namespace {

// A valid PAN for every number below 26^2 * 10,000.
std::string panFor(int n) {
    // The last four decimal digits of n fill the digits, the ten-thousands pick the fifth letter
    // and the 260,000s the last one: 270001 gives ABCPB0001B.
    std::string pan = "ABCP";
    pan += static_cast<char>('A' + (n / 10000) % 26);
    // Adding 10000 and dropping the leading 1 pads to four places: 7 becomes 10007, then "0007".
    const std::string digits = std::to_string(10000 + n % 10000).substr(1);
    return pan + digits + static_cast<char>('A' + (n / 260000) % 26);
}

// Lot 100 at ₹190 – ₹200: ₹20,000 a lot.
IssueShape mainboard(double retail, double shni = 1, double employee = 0) {
    IssueShape s;
    s.lotSize = 100;
    s.minBidQuantity = 100;
    s.upperPrice = 200;
    s.retailTimes = retail;
    // One figure serves both shni and bhni, so a non-institutional case comes out the same
    // whichever of the two its amount falls under.
    s.shniTimes = shni;
    s.bhniTimes = shni;
    s.employeeTimes = employee;
    return s;
}

// The first PAN whose draw in `ipo` falls on the wanted side of `p`.
std::string panDrawing(std::int64_t ipo, double p, bool below) {
    // The loop has no upper bound and ends at the first match, so `p` must lie strictly between 0
    // and 1: draws are at least 0 and below 1, and with p = 0 no draw would ever be below it.
    for (int n = 0;; ++n) {
        if ((lotteryDraw(ipo, panFor(n)) < p) == below) return panFor(n);
    }
}

TEST(AllotmentRules, BasisOfAllotment) {
    constexpr std::int64_t ipo = 77;
    // One in eight is the chance at 8 times subscription, so these two PANs sit on known sides of
    // the draw in the 8x cases below.
    const std::string winner = panDrawing(ipo, 1.0 / 8, true);
    const std::string loser = panDrawing(ipo, 1.0 / 8, false);
    // The minimum bid is two lots here, so the 2000 expected for an SME winner tells the minimum
    // application apart from a single lot of 1000.
    IssueShape sme = mainboard(8);
    sme.sme = true;
    sme.lotSize = 1000;
    sme.minBidQuantity = 2000;
    sme.upperPrice = 50;
    struct Case {
        const char* what;
        IssueShape issue;
        AllotmentApplication app;
        AllotmentOutcome want;
    };
    // The cases allotted in full use the losing PAN, so a full quantity cannot be owed to a lucky
    // draw. The rejected ones use the winning PAN in an undersubscribed issue, so the rejection
    // has to outrank both.
    const Case cases[] = {
        {"retail undersubscribed: in full",
         mainboard(0.8),
         {loser, "RETAIL", "IND", 500, 200},
         {"allotted", 500, ""}},
        {"retail exactly subscribed: in full",
         mainboard(1),
         {loser, "RETAIL", "IND", 300, 200},
         {"allotted", 300, ""}},
        {"no subscription figures: in full",
         mainboard(0),
         {loser, "RETAIL", "IND", 300, 200},
         {"allotted", 300, ""}},
        {"retail lottery won: one minimum lot",
         mainboard(8),
         {winner, "RETAIL", "IND", 500, 200},
         {"allotted", 100, ""}},
        {"retail lottery lost", mainboard(8), {loser, "RETAIL", "IND", 500, 200}, {"not allotted", 0, ""}},
        {"SME individual won: the minimum application",
         sme,
         {winner, "RETAIL", "IND", 2000, 50},
         {"allotted", 2000, ""}},
        {"SME individual lost", sme, {loser, "RETAIL", "IND", 2000, 50}, {"not allotted", 0, ""}},
        // ₹2,40,000: the smallest non-institutional application is 11 lots (₹2,20,000).
        {"NII won: minimum NII application",
         mainboard(1, 8),
         {winner, "HNI", "IND", 1200, 200},
         {"allotted", 1100, ""}},
        {"NII lost", mainboard(1, 8), {loser, "HNI", "IND", 1200, 200}, {"not allotted", 0, ""}},
        {"NII undersubscribed: in full",
         mainboard(8, 0.5),
         {loser, "HNI", "IND", 1200, 200},
         {"allotted", 1200, ""}},
        {"employee portion has its own figure",
         mainboard(8, 8, 0.9),
         {loser, "RETAIL", "EMP", 200, 200},
         {"allotted", 200, ""}},
        {"rejected keeps its reason",
         mainboard(0.5),
         {winner, "RETAIL", "IND", 100, 200, true, "UPI mandate declined"},
         {"rejected", 0, "UPI mandate declined"}},
        {"rejected without a reason",
         mainboard(0.5),
         {winner, "RETAIL", "IND", 100, 200, true, ""},
         {"rejected", 0, "Application rejected"}},
    };
    for (const auto& c : cases) {
        const auto got = allotApplication(ipo, c.issue, c.app);
        EXPECT_EQ(got.status, c.want.status) << c.what;
        EXPECT_EQ(got.allotted, c.want.allotted) << c.what;
        EXPECT_EQ(got.reason, c.want.reason) << c.what;
    }
}

TEST(AllotmentRules, MinimumNonInstitutionalApplication) {
    struct Case {
        std::int64_t lot, minQty;
        double price;
        std::int64_t amount, want;
    };
    // Apart from the last row, the wanted quantity is the smallest number of whole lots worth more
    // than the limit. At ₹14,950 a lot, 13 lots make ₹1,94,350 and 14 make ₹2,09,300, hence 14 *
    // 13 = 182 shares. In the fourth row 50 lots are exactly ₹10 lakh, so it takes 51.
    const Case cases[] = {
        {100, 100, 200, 240000, 1100},   // ₹20,000 lots: 11 lots pass ₹2 lakh
        {13, 13, 1150, 300000, 182},     // ₹14,950 lots: 14 lots
        {10, 10, 20000, 300000, 20},     // ₹2 lakh exactly is retail, so one more lot
        {100, 100, 200, 1200000, 5100},  // above ₹10 lakh: the big portion's minimum
        {1000, 2000, 50, 300000, 5000},  // SME: ₹50,000 lots
        {0, 100, 200, 300000, 100},      // no lot size: the minimum bid
    };
    for (const auto& c : cases) {
        IssueShape s;
        s.lotSize = c.lot;
        s.minBidQuantity = c.minQty;
        s.upperPrice = c.price;
        EXPECT_EQ(minimumNonInstitutional(s, c.amount), c.want) << c.lot << " @ " << c.price;
    }
}

TEST(AllotmentRules, LotteryIsSeededByIpoAndPan) {
    // The same pair must repeat its draw, while a change in either the IPO or a single digit of
    // the PAN must move it.
    EXPECT_EQ(lotteryDraw(5, "ABCPE1234F"), lotteryDraw(5, "ABCPE1234F"));
    EXPECT_NE(lotteryDraw(5, "ABCPE1234F"), lotteryDraw(6, "ABCPE1234F"));
    EXPECT_NE(lotteryDraw(5, "ABCPE1234F"), lotteryDraw(5, "ABCPE1235F"));
    for (int n = 0; n < 1000; ++n) {
        const double d = lotteryDraw(9, panFor(n));
        // The range is half open so that `draw < p` holds for everyone at p = 1.
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}

TEST(AllotmentRules, WinnersAreAboutOneInTheSubscription) {
    constexpr int kApplicants = 10000;
    for (const double times : {1.5, 2.0, 6.3, 25.0, 120.0}) {
        for (const std::int64_t ipo : {1, 1013, 424242}) {
            int won = 0;
            for (int n = 0; n < kApplicants; ++n) {
                const auto got =
                    allotApplication(ipo, mainboard(times), {panFor(n), "RETAIL", "IND", 300, 200});
                if (got.status == "allotted") ++won;
            }
            const double p = 1.0 / times;
            // Five standard deviations of a fair lottery, and never off by more than two points.
            const double tolerance = std::min(0.02, 5 * std::sqrt(p * (1 - p) / kApplicants));
            EXPECT_NEAR(static_cast<double>(won) / kApplicants, p, tolerance) << times << "x, IPO " << ipo;
        }
    }
    int undersubscribed = 0;
    for (int n = 0; n < kApplicants; ++n) {
        // Compares the quantity and not the status, because a lottery winner is "allotted" too,
        // but with one lot of 100.
        if (allotApplication(3, mainboard(0.97), {panFor(n), "RETAIL", "IND", 300, 200}).allotted == 300)
            ++undersubscribed;
    }
    EXPECT_EQ(undersubscribed, kApplicants);
}

TEST(AllotmentRules, PanAsTyped) {
    EXPECT_EQ(checkedPan("ABCDE1234F", "pan"), "ABCDE1234F");
    EXPECT_EQ(checkedPan("  ABCDE1234F ", "pan"), "ABCDE1234F");
    // Lower case is refused rather than folded, and a blank is tolerated at the ends but not
    // inside. XXXXX1234X has the right pattern of letters and digits and must be refused all the
    // same.
    for (const char* bad : {"abcde1234f", "ABCDE1234", "ABCDE12345", "XXXXX1234X", "ABCD11234F", "",
                            "ABCDE 1234F", "ABCDE1234FG", "ÄBCDE1234F"}) {
        try {
            checkedPan(bad, "pan");
            // Reached only if checkedPan returned instead of throwing. ADD_FAILURE records that
            // and lets the remaining strings run.
            ADD_FAILURE() << bad << " was accepted";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status, 400) << bad;
            EXPECT_EQ(e.message, "Please enter a valid PAN in the format AAAAA9999A (e.g., ABCDE1234F).");
            EXPECT_TRUE(e.errors.contains("pan")) << bad;
        }
    }
    // Two leading and three trailing characters stay readable, and the length is kept.
    EXPECT_EQ(maskedPan("ABCDE1234F"), "AB*****34F");
}

TEST(AllotmentRules, RegistrarsByName) {
    const auto kfin = knownRegistrar("KFin Technologies Ltd");
    // Asserted, not expected, because the lines after it dereference the optional.
    ASSERT_TRUE(kfin);
    EXPECT_EQ(kfin->shortName, "KARVY");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(kfin->website.rfind("https://", 0), 0u);
    // Neither the letter case nor a trailing full stop may prevent the match.
    ASSERT_TRUE(knownRegistrar("kfin technologies ltd."));
    const auto mufg = knownRegistrar("MUFG Intime India Pvt Ltd (Link Intime)");
    ASSERT_TRUE(mufg);
    EXPECT_EQ(mufg->shortName.find("KARVY"), std::string::npos);
    EXPECT_FALSE(knownRegistrar("Some Registrar Pvt Ltd"));
    EXPECT_FALSE(knownRegistrar(""));
}

}  // namespace
}  // namespace vellora::svc
