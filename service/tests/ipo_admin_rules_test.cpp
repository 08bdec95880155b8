/*
 * Checks how an administrator's IPO write is validated, normalised and merged, and how GMP and
 * listing prices are worked into the resulting record. applyWrite takes a null pointer to create a
 * record or a stored record to update, and returns the result, while applyGmp and
 * applyListingPrice change the record they are given. The record tests start from validBody and
 * pass the fixed kNow, so their results do not depend on the day of the run.
 */
#include <gtest/gtest.h>

#include "ipo_api.h"

namespace vellora::ipo {
namespace {

using std::chrono::sys_days;
using namespace std::chrono_literals;

const auto kNow = std::chrono::sys_seconds{sys_days{std::chrono::year{2026} / 8 / 10}} + 6h;  // 11:30 India

// A body applyWrite accepts as it stands, so a test that spoils one field knows which rule refused
// it. The values depend on each other: minBidQuantity is one lot of 76, minPrice 185 lies below
// maxPrice 195, and bidding start, bidding end and allotment follow in that order after kNow.
Json validBody() {
    return {{"symbol", "wakefit"},
            {"name", "Wakefit Innovations"},
            {"registrar", "MUFG Intime India"},
            {"isin", "INE002A01018"},
            {"issueType", "EQUITY"},
            {"subType", "MainBoard"},
            {"exchange", "Both"},
            {"logoUrl", "https://logos.example/wakefit.png"},
            {"biddingStartDate", "2026-08-12T09:15:00"},
            {"biddingEndDate", "2026-08-14T15:30:00"},
            {"allotmentDate", "2026-08-17T00:00:00"},
            {"lotSize", 76},
            {"minPrice", 185},
            {"maxPrice", 195},
            {"faceValue", 1},
            {"minBidQuantity", 76},
            {"isApplicableForSHA", false},
            {"isApplicableForEMP", true}};
}

TEST(IpoAdminRules, IsinCheckDigit) {
    // Letters count as 10 to 35, so INE002A0101 becomes 182314002100101. Doubling every second
    // digit from the right and adding up gives 32, and the check digit 8 brings that to 40, a
    // multiple of ten.
    for (const char* good : {"INE002A01018", "INE467B01029", "US0378331005"})
        EXPECT_TRUE(isValidIsin(good)) << good;
    for (const char* bad :
         {"INE002A01019", "ine002a01018", "INE002A0101", "INE002A010188", "", "INE002A0101X"})
        EXPECT_FALSE(isValidIsin(bad)) << bad;
}

TEST(IpoAdminRules, CreateNormalisesAndDerivesNothingStored) {
    const Json r = applyWrite(nullptr, validBody(), 1020, kNow);
    EXPECT_EQ(r["ipoId"], 1020);
    EXPECT_EQ(r["symbol"], "WAKEFIT");
    EXPECT_EQ(r["cutoffPrice"], 195.0);
    EXPECT_EQ(r["biddingStartDate"], "2026-08-12T09:15:00");
    EXPECT_EQ(r["isAllotmentOut"], false);
    EXPECT_FALSE(r.contains("status"));
    EXPECT_EQ(statusAt(r, kNow), Status::Upcoming);
}

TEST(IpoAdminRules, RefusesBadBodiesNamingTheField) {
    struct Case {
        const char* field;
        Json value;
        const char* named;
    };
    const Case cases[] = {
        {"lotSize", 0, "lotSize"},
        {"lotSize", -5, "lotSize"},
        {"lotSize", 12.5, "lotSize"},
        {"lotSize", "many", "lotSize"},
        {"minPrice", 0, "minPrice"},
        {"maxPrice", 100, "maxPrice"},
        {"maxPrice", 1e300, "maxPrice"},
        {"minBidQuantity", 100, "minBidQuantity"},
        {"isin", "INE002A01019", "isin"},
        {"logoUrl", "javascript:alert(1)", "logoUrl"},
        {"logoUrl", "data:text/html;base64,PHNjcmlwdD4=", "logoUrl"},
        {"doc_RHP_File", "javascript:alert(1)", "doc_RHP_File"},
        {"biddingEndDate", "2026-08-11T15:30:00", "biddingEndDate"},
        {"allotmentDate", "2026-08-13T00:00:00", "allotmentDate"},
        {"biddingStartDate", "someday", "biddingStartDate"},
        {"name", std::string(1'000'000, 'x'), "name"},
        {"name", "   ", "name"},
        {"symbol", "DROP TABLE", "symbol"},
        {"subType", "Mainboard", "subType"},
        {"isApplicableForSHA", "yes", "isApplicableForSHA"},
    };
    for (const auto& c : cases) {
        Json body = validBody();
        body[c.field] = c.value;
        try {
            applyWrite(nullptr, body, 1020, kNow);
            // Reached only when applyWrite returns normally. ADD_FAILURE records the miss without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.field << " accepted";
        } catch (const FieldError& e) {
            EXPECT_EQ(e.field, c.named) << c.field;
        }
    }
    Json missing = validBody();
    missing.erase("registrar");
    EXPECT_THROW(applyWrite(nullptr, missing, 1020, kNow), FieldError);
}

TEST(IpoAdminRules, UpdateMergesKeepsWhatTheFormDoesNotCarryAndClearsBlanks) {
    Json stored = applyWrite(nullptr, validBody(), 1020, kNow);
    stored["extras"] = {{"subscription", {{"qib", 0.5}}}};
    applyGmp(stored, 30, "https://gmp.example/wakefit", "Admin:1", kNow);
    // A partial body: members it does not mention come from stored. The GMP stays at 30 but its
    // percentage is worked out again, 30 / 200 = 15%, where the old upper price of 195 gave
    // 15.38%.
    const Json next =
        applyWrite(&stored, {{"allotmentDate", ""}, {"objectives", nullptr}, {"maxPrice", 200}}, 1020, kNow);
    EXPECT_FALSE(next.contains("allotmentDate"));
    EXPECT_EQ(next["extras"], stored["extras"]);
    EXPECT_EQ(next["gmp"]["gmp_value"], 30.0);
    EXPECT_EQ(next["gmp"]["gmP_percentage"], 15.0);  // against the new upper price
    EXPECT_EQ(next["cutoffPrice"], 200.0);
    // The merged record is checked as a whole: a price band the stored minimum no longer fits is refused.
    EXPECT_THROW(applyWrite(&stored, {{"maxPrice", 100}}, 1020, kNow), FieldError);
}

TEST(IpoAdminRules, GmpKeepsOnePointADayAndItsSourceAsAnAddress) {
    Json r = applyWrite(nullptr, validBody(), 1020, kNow);
    applyGmp(r, 20, "", "Admin:1", kNow);
    // Still 10 August in India, so this 25 replaces the 20. The call a day later adds a second
    // point, placed in front.
    applyGmp(r, 25, "", "Admin:1", kNow + 1h);
    applyGmp(r, -10, "https://feed.example", "Feed", kNow + 24h);
    const Json trend = Json::parse(r["gmp"]["gmpTrendsJson"].get<std::string>());
    ASSERT_EQ(trend.size(), 2u);
    EXPECT_EQ(trend[0]["Gmp"], -10.0);
    EXPECT_EQ(trend[0]["Date"], "11 Aug 2026");
    EXPECT_EQ(trend[1]["Gmp"], 25.0);
    // 25 / 195 is 12.82%, measured against maxPrice; the -10 below gives -5.13% the same way.
    EXPECT_EQ(trend[1]["Gain"], "12.82%");
    EXPECT_EQ(r["gmp"]["gmP_source"], "https://feed.example");
    EXPECT_EQ(r["gmp"]["gmP_SetBy"], "Feed");
    EXPECT_EQ(r["gmp"]["gmP_percentage"], -5.13);

    // The gain is taken from the upper price: (234 - 195) / 195 = 20%.
    applyListingPrice(r, 234);
    EXPECT_EQ(r["listingPrice_Percentage"], 20.0);
}

}  // namespace
}  // namespace vellora::ipo
