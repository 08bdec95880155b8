// The rules of one bid as tables: pricing and category, change and cancel windows, UPI IDs, masks.
#include <gtest/gtest.h>

#include "bids_test_support.h"
#include "domain/bid_rules.h"

namespace vellora::svc::testing {
namespace {

// Looks up one fixture IPO by its id and turns the record into terms through issueTerms. The
// optional is dereferenced unchecked, so a fixture IPO used here must carry a usable price band
// and lot size.
IssueTerms terms(long id) {
    for (const auto& r : testIpos()) {
        if (r["ipoId"] == id) return *issueTerms(r);
    }
    // An id that no fixture has gives default-constructed terms, so a mistyped id shows up as a
    // failing case further down, not as an error here.
    return {};
}

TEST(BidRules, PriceAndCategoryTable) {
    // The amount decides how a row is read: above zero, the bid must be priced at that amount and
    // category; zero means a refusal, and the category field then holds a fragment of the expected
    // text.
    struct Case {
        const char* name;
        long ipo;
        BidAsk ask;
        std::int64_t amount;   // 0: refused
        const char* category;  // or the refusal's text (a part of it)
    };
    // The rows sit on both sides of each limit. With 13-share lots at ₹1,150, 13 lots come to 169
    // × 1150 = 194350 and stay RETAIL, while 14 lots come to 209300 and are HNI; 33 lots make
    // 493350 and pass, 34 make 508300 and do not. On the SME issue at ₹50, 2000 shares are the
    // minimum, 4000 make exactly 200000 and still count as retail-sized, and 5000 make 250000,
    // which is HNI. At cut-off the given price is ignored, so 0 is accepted there.
    const Case cases[] = {
        {"one retail lot", kMain, {13, 1150, false, "IND"}, 14950, "RETAIL"},
        {"custom price in the band", kMain, {26, 1100, false, "IND"}, 28600, "RETAIL"},
        {"13 lots are still retail", kMain, {169, 1150, false, "IND"}, 194350, "RETAIL"},
        {"14 lots are HNI", kMain, {182, 1150, false, "IND"}, 209300, "HNI"},
        {"33 lots are the most UPI takes", kMain, {429, 1150, false, "IND"}, 493350, "HNI"},
        {"34 lots exceed ₹5,00,000", kMain, {442, 1150, false, "IND"}, 0, "cannot be placed through UPI"},
        {"cut-off takes the upper price", kMain, {13, 0, true, "IND"}, 14950, "RETAIL"},
        {"cut-off above ₹2,00,000",
         kMain,
         {182, 1150, true, "IND"},
         0,
         "Cut-off bids are allowed only up to"},
        {"shareholders where allowed", kMain, {13, 1150, true, "SHA"}, 14950, "RETAIL"},
        {"no employee category", kMain, {13, 1150, false, "EMP"}, 0, "no employee category"},
        {"employees where allowed, at cut-off", kEmp, {50, 0, true, "EMP"}, 5000, "RETAIL"},
        {"no shareholder category", kEmp, {50, 100, false, "SHA"}, 0, "no shareholder category"},
        {"unknown category", kMain, {13, 1150, false, "NRI"}, 0, "must be IND, SHA or EMP"},
        {"not a multiple of the lot",
         kMain,
         {14, 1150, false, "IND"},
         0,
         "multiple of the lot size (13 shares)"},
        {"price with paise", kMain, {13, 1149.5, false, "IND"}, 0, "whole rupees"},
        {"price under the band", kMain, {13, 1092, false, "IND"}, 0, "between ₹1,093 and ₹1,150"},
        {"price over the band", kMain, {13, 1151, false, "IND"}, 0, "between ₹1,093 and ₹1,150"},
        {"zero quantity", kMain, {0, 1150, false, "IND"}, 0, "positive whole number"},
        {"negative quantity", kMain, {-13, 1150, false, "IND"}, 0, "positive whole number"},
        {"a quantity no UPI mandate covers",
         kMain,
         {std::int64_t{13} * 1000000, 1150, false, "IND"},
         0,
         "through UPI"},
        {"SME below the minimum application",
         kSme,
         {1000, 50, false, "IND"},
         0,
         "at least the minimum bid of 2,000"},
        {"SME individual: exactly the minimum", kSme, {2000, 50, false, "IND"}, 100000, "RETAIL"},
        {"SME individual at cut-off", kSme, {2000, 0, true, "IND"}, 100000, "RETAIL"},
        {"SME: more than the minimum but retail-sized",
         kSme,
         {3000, 50, false, "IND"},
         0,
         "exactly the minimum application (2,000 shares)"},
        {"SME: exactly ₹2,00,000 is still retail-sized",
         kSme,
         {4000, 50, false, "IND"},
         0,
         "exactly the minimum application"},
        {"SME sHNI above ₹2,00,000", kSme, {5000, 50, false, "IND"}, 250000, "HNI"},
        {"SME sHNI at cut-off", kSme, {5000, 50, true, "IND"}, 0, "Cut-off bids are allowed only up to"},
        {"exactly ₹2,00,000 at cut-off", kShort, {1000, 0, true, "IND"}, 200000, "RETAIL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // priceBid answers with a variant: the refusal text, or the priced bid. The branch below
        // first asserts which one it holds, because std::get on the wrong alternative throws.
        const auto result = priceBid(terms(c.ipo), c.ask);
        if (c.amount == 0) {
            ASSERT_TRUE(std::holds_alternative<std::string>(result));
            EXPECT_NE(std::get<std::string>(result).find(c.category), std::string::npos)
                << std::get<std::string>(result);
        } else {
            // The streamed text is evaluated only when the assertion fails, so reading the string
            // alternative does no harm on success.
            ASSERT_TRUE(std::holds_alternative<PricedBid>(result)) << std::get<std::string>(result);
            EXPECT_EQ(std::get<PricedBid>(result).amount, c.amount);
            EXPECT_EQ(std::get<PricedBid>(result).nseCategory, c.category);
        }
    }
}

TEST(BidRules, IssueTermsNeedABandAndALot) {
    // Three ways to get no terms: no lot size at all, a lower price above the upper one, and a lot
    // of 2.5 shares.
    EXPECT_FALSE(issueTerms(Json{{"maxPrice", 100}}));
    EXPECT_FALSE(issueTerms(Json{{"maxPrice", 100}, {"minPrice", 120}, {"lotSize", 10}}));
    EXPECT_FALSE(issueTerms(Json{{"maxPrice", 100}, {"lotSize", 2.5}}));
    const auto t = issueTerms(Json{{"maxPrice", 100}, {"lotSize", 10}, {"minBidQuantity", 5}});
    ASSERT_TRUE(t);
    // Without a lower price the band shrinks to the upper price alone.
    EXPECT_EQ(t->minPrice, 100);
    EXPECT_EQ(t->minBidQuantity, 10);  // never below one lot
}

TEST(BidRules, ChangeAndCancelWindows) {
    // Bidding runs from Monday the 10th to Wednesday the 12th, so the cases on the 12th fall on
    // the last day.
    const IssueTimes wed = issueTimes(ipoRecord({1, "X", "2031-03-10", "2031-03-12", false, 1, 2, 1, 1}));
    struct Case {
        const char* name;
        bool open;
        std::int64_t at;
        const char* refusal;  // nullptr: allowed
    };
    // The limit is exclusive: 16:49:59 passes and 16:50:00 is refused. The closed case uses a time
    // well inside the window, which shows that the open flag refuses by itself.
    const Case cases[] = {
        {"a day before the last", true, week(11, 16, 55), nullptr},
        {"last day 16:49:59", true, week(12, 16, 49, 59), nullptr},
        {"last day 16:50:00", true, week(12, 16, 50), "until 4:50 PM IST on the last day"},
        {"closed IPO", false, week(11, 12, 0), "has closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto why = changeRefusal(c.open, wed, c.at);
        if (c.refusal == nullptr) {
            EXPECT_FALSE(why) << *why;
        } else {
            ASSERT_TRUE(why);
            EXPECT_NE(why->find(c.refusal), std::string::npos) << *why;
        }
    }
    // The cancel limit is inclusive: ₹2,00,000 can be withdrawn, one rupee more cannot.
    EXPECT_FALSE(cancelRefusal(199999));
    EXPECT_FALSE(cancelRefusal(200000));  // still a retail bid
    EXPECT_TRUE(cancelRefusal(200001));
}

TEST(BidRules, UpiIds) {
    struct Case {
        const char* in;
        const char* value;
        const char* error;
    };
    // Input is trimmed and lower-cased before it is judged. A blank one counts as missing, not as
    // malformed. The name part needs more than one character, the handle must start with a letter,
    // and a second @ or an inner space is refused.
    const Case cases[] = {
        {"  Asha.V@OKHDFCBANK ", "asha.v@okhdfcbank", nullptr},
        {"a-b_c@ybl", "a-b_c@ybl", nullptr},
        {"", "", "UPI ID is required"},
        {"   ", "", "UPI ID is required"},
        {"asha", "", "Invalid UPI ID format (e.g., name@upi)"},
        {"a@ybl", "", "Invalid UPI ID format (e.g., name@upi)"},
        // Accounts take handles with digits after the first letter, so bids must too.
        {"Vikram.Shah@Kotak811", "vikram.shah@kotak811", nullptr},
        {"asha@1ok", "", "Invalid UPI ID format (e.g., name@upi)"},
        {"asha@ok@ybl", "", "Invalid UPI ID format (e.g., name@upi)"},
        {"as ha@ybl", "", "Invalid UPI ID format (e.g., name@upi)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const UpiCheck r = normaliseUpi(c.in);
        EXPECT_EQ(r.value, c.value);
        // Both sides turn "no error" into an empty text, so one comparison serves accepted and
        // refused input. A refused ID must also come back with an empty value.
        EXPECT_EQ(r.error.value_or(""), c.error ? c.error : "");
    }
}

TEST(BidRules, MasksAndLabels) {
    // The first letter of each word stays and the others become one star apiece, so a one-letter
    // word such as the A in "A K Rao" is shown as it is. Spaces are kept.
    EXPECT_EQ(maskName("Rohan Mehta"), "R**** M****");
    EXPECT_EQ(maskName("Al Bo"), "A* B*");
    EXPECT_EQ(maskName("A K Rao"), "A K R**");
    EXPECT_EQ(maskName("   "), "   ");
    EXPECT_EQ(maskMobile("9000000002"), "XXXXXX0002");
    // Signs and spaces are dropped before masking: 12 digits remain, so eight X stand before the
    // last four. The three-digit number below gets six X, which hides how short it is.
    EXPECT_EQ(maskMobile("+91 98765 43210"), "XXXXXXXX3210");
    EXPECT_EQ(maskMobile("123"), "XXXXXX123");
    EXPECT_EQ(maskMobile(""), "");
    EXPECT_EQ(accountLabel(std::string("Mom"), "Sunita Verma"), "Mom");
    // A blank nickname counts as none, and the label falls back to the masked name.
    EXPECT_EQ(accountLabel(std::string("  "), "Sunita Verma"), "S***** V****");
    EXPECT_EQ(accountLabel(std::nullopt, "Sunita Verma"), "S***** V****");
    EXPECT_EQ(rupees(500000), "₹5,00,000");
    // Indian grouping: the last three digits form one group and those before it go in pairs, so
    // 12345678 reads 1,23,45,678.
    EXPECT_EQ(rupees(12345678), "₹1,23,45,678");
    EXPECT_EQ(rupees(999), "₹999");
}

}  // namespace
}  // namespace vellora::svc::testing
