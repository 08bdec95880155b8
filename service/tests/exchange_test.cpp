// The simulated exchange's rule set, as a table on the clock.
#include <gtest/gtest.h>

#include "bids_test_support.h"
#include "outside/exchange.h"

namespace vellora::svc::testing {
namespace {

// An issue whose last bidding day is Wednesday 12 March 2031 (mainboard, closes 17:00).
IssueTimes lastDayWednesday() {
    return issueTimes(ipoRecord({1, "X", "2031-03-10", "2031-03-12", false, 100, 110, 10, 10}));
}

// Expected times are in March 2031, where the 10th is a Monday. For a 17:00 close the reminder
// falls two hours before it and the last change ten minutes before it.
TEST(ExchangeRules, IssueTimesComeFromTheLastBiddingDay) {
    const IssueTimes t = lastDayWednesday();
    EXPECT_EQ(t.closeAt, week(12, 17, 0));
    EXPECT_EQ(t.mandateDeadline, week(12, 17, 0));
    EXPECT_EQ(t.reminderAt, week(12, 15, 0));
    EXPECT_EQ(t.changeCutoff, week(12, 16, 50));
    // An SME issue closes at 16:00; the mandate deadline stays 17:00.
    const IssueTimes sme =
        issueTimes(ipoRecord({2, "Y", "2031-03-10", "2031-03-12", true, 10, 11, 100, 200}));
    EXPECT_EQ(sme.closeAt, week(12, 16, 0));
    EXPECT_EQ(sme.mandateDeadline, week(12, 17, 0));
    // The times are optional: a record without a last bidding day yields no close instead of a
    // made-up one.
    EXPECT_FALSE(issueTimes(Json::object()).closeAt.has_value());
}

// The window runs on weekdays from 10:00, which is inside, to 17:00, which is already outside. The
// cases sit a second on either side of those edges and around the weekend.
TEST(ExchangeRules, BiddingWindowAndItsText) {
    struct Case {
        const char* name;
        std::int64_t at;
        bool inside;
        // For a moment inside the window this is the moment itself, and the text is empty. Outside
        // it is the next weekday opening.
        std::int64_t nextOpen;
        // The wording depends on the distance in days: Sunday night says "tomorrow", while Friday
        // evening and Saturday name Monday.
        const char* text;
    };
    const Case cases[] = {
        {"Monday 09:59:59", week(10, 9, 59, 59), false, week(10, 10, 0), "today at 10:00 AM"},
        {"Monday 10:00:00", week(10, 10, 0), true, week(10, 10, 0), ""},
        {"Tuesday 16:59:59", week(11, 16, 59, 59), true, week(11, 16, 59, 59), ""},
        {"Tuesday 17:00:00", week(11, 17, 0), false, week(12, 10, 0), "tomorrow at 10:00 AM"},
        {"Friday 18:00", week(14, 18, 0), false, week(17, 10, 0), "on Monday at 10:00 AM"},
        {"Saturday 11:00", week(15, 11, 0), false, week(17, 10, 0), "on Monday at 10:00 AM"},
        {"Sunday 23:59", week(16, 23, 59), false, week(17, 10, 0), "tomorrow at 10:00 AM"},
        {"Tuesday 09:00", week(11, 9, 0), false, week(11, 10, 0), "today at 10:00 AM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inBiddingWindow(c.at), c.inside);
        EXPECT_EQ(nextWindowOpen(c.at), c.nextOpen);
        EXPECT_EQ(nextWindowText(c.at), c.text);
    }
    EXPECT_EQ(windowOpenLabel(week(17, 10, 0)), "Monday, 17 Mar 2031 at 10:00 AM");
}

// The part after the @ must be a known handle, compared without regard to case. A "decline." or
// "ignore." prefix on the part before it then picks a scripted answer.
TEST(ExchangeRules, MandatePlanFromTheUpiId) {
    const Exchange& x = simulatedExchange();
    EXPECT_EQ(x.planFor("asha@okhdfcbank"), MandatePlan::Approve);
    EXPECT_EQ(x.planFor("Asha@YBL"), MandatePlan::Approve);
    EXPECT_EQ(x.planFor("asha@nosuchbank"), MandatePlan::UnknownHandle);
    EXPECT_EQ(x.planFor("decline.asha@paytm"), MandatePlan::Decline);
    EXPECT_EQ(x.planFor("ignore.asha@upi"), MandatePlan::NoAnswer);
    // The handle is judged first, so an unknown one wins over whatever the name before it says.
    EXPECT_EQ(x.planFor("decline@nosuchbank"), MandatePlan::UnknownHandle);
}

// Each row gives a bid's stage and the time it entered that stage, and expects the single next
// step with its time, status and message. The function is asked for one step only; later steps
// show up as rows with a changed bid, such as the one already reminded.
TEST(ExchangeRules, StepTable) {
    const IssueTimes wed = lastDayWednesday();
    struct Case {
        const char* name;
        ExchangeBid bid;
        // Empty when no step is due; the remaining expected values are then not looked at.
        std::optional<StepKind> kind;
        std::int64_t at;
        const char* status;
        const char* message;
    };
    const auto queued = [](std::int64_t since) { return ExchangeBid{BidStage::Queued, since}; };
    // The two flags say whether the reminder has gone out and whether demat verification fails.
    // Both default to false, so a row names them only when they matter.
    const auto mandate = [](std::int64_t since, MandatePlan plan, bool reminded = false, bool demat = false) {
        return ExchangeBid{BidStage::Mandate, since, plan, reminded, demat};
    };
    // A UPI answer comes three minutes after the request, but two fixed times on the last day can
    // get in first. Requested at 14:58, the answer would fall at 15:01, so the 15:00 reminder is
    // the next step. Requested at 16:58, it would fall at 17:01, past the deadline, so the bid
    // fails at 17:00. Requested at 15:30, the reminder time has passed and the answer at 15:33
    // stands.
    const Case cases[] = {
        {"placed inside the window: sent at once", queued(week(10, 11, 0)), StepKind::Send, week(10, 11, 0),
         "PENDING", "Bid sent to the exchange; UPI mandate requested"},
        {"placed before opening: sent at 10:00", queued(week(11, 8, 0)), StepKind::Send, week(11, 10, 0),
         "PENDING", "Bid sent to the exchange; UPI mandate requested"},
        {"placed after 17:00 on the eve of the last day: sent next morning", queued(week(11, 18, 0)),
         StepKind::Send, week(12, 10, 0), "PENDING", "Bid sent to the exchange; UPI mandate requested"},
        {"approved three minutes after the request", mandate(week(10, 11, 0), MandatePlan::Approve),
         StepKind::Outcome, week(10, 11, 3), "SUCCESS", "Bid placed successfully"},
        {"declined", mandate(week(10, 11, 0), MandatePlan::Decline), StepKind::Outcome, week(10, 11, 3),
         "FAILED", "UPI mandate declined"},
        {"unknown handle", mandate(week(10, 11, 0), MandatePlan::UnknownHandle), StepKind::Outcome,
         week(10, 11, 3), "FAILED", "Unknown UPI handle"},
        {"demat verification failed comes before the UPI answer",
         mandate(week(10, 11, 0), MandatePlan::Approve, false, true), StepKind::Outcome, week(10, 11, 3),
         "FAILED", "Demat account verification failed"},
        {"unanswered mandate: reminder at 15:00 on the last day",
         mandate(week(10, 11, 0), MandatePlan::NoAnswer), StepKind::Reminder, week(12, 15, 0), "PENDING",
         "UPI mandate still awaiting approval"},
        {"unanswered mandate after the reminder lapses at 17:00",
         mandate(week(10, 11, 0), MandatePlan::NoAnswer, true), StepKind::Outcome, week(12, 17, 0), "FAILED",
         "UPI mandate not accepted in time"},
        {"requested at 16:58 on the last day: the answer would come too late",
         mandate(week(12, 16, 58), MandatePlan::Approve), StepKind::Outcome, week(12, 17, 0), "FAILED",
         "UPI mandate not accepted in time"},
        {"requested at 14:58 on the last day: pending at 15:00, so reminded first",
         mandate(week(12, 14, 58), MandatePlan::Approve), StepKind::Reminder, week(12, 15, 0), "PENDING",
         "UPI mandate still awaiting approval"},
        {"requested at 15:30 on the last day: no reminder", mandate(week(12, 15, 30), MandatePlan::Approve),
         StepKind::Outcome, week(12, 15, 33), "SUCCESS", "Bid placed successfully"},
        {"done bids have no step", ExchangeBid{BidStage::Done, week(10, 11, 0)}, std::nullopt, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto step = simulatedExchange().nextStep(c.bid, wed);
        // Compared before either value is read, because reading an empty optional is undefined. A
        // mismatch ends the test here.
        ASSERT_EQ(step.has_value(), c.kind.has_value());
        if (!step) continue;
        EXPECT_EQ(step->kind, *c.kind);
        EXPECT_EQ(step->at, c.at);
        EXPECT_EQ(step->toStatus, c.status);
        EXPECT_EQ(step->message, c.message);
    }
}

TEST(ExchangeRules, QueuedBidThatCannotReachTheWindowFailsAtTheClose) {
    // The last bidding day is a Saturday: a bid placed that morning has no window before the close.
    const IssueTimes saturday =
        issueTimes(ipoRecord({3, "Z", "2031-03-10", "2031-03-15", false, 100, 110, 10, 10}));
    // The next window after Saturday 09:00 opens on Monday the 17th at 10:00, but the issue closes
    // on Saturday at 17:00. Sending is impossible, so the step is a failure dated at the close.
    const auto step = simulatedExchange().nextStep({BidStage::Queued, week(15, 9, 0)}, saturday);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->kind, StepKind::Outcome);
    EXPECT_EQ(step->toStatus, "FAILED");
    EXPECT_EQ(step->at, week(15, 17, 0));
}

TEST(ExchangeRules, ReferencesAreDeterministic) {
    const Exchange& x = simulatedExchange();
    // The reference is the first argument, the second padded to ten digits and the third padded to
    // two: 1001, 0000000042, 01. Changing only the last argument gives a distinct reference for
    // the same pair.
    EXPECT_EQ(x.bidReference(1001, 42, 1), "1001000000004201");
    EXPECT_EQ(x.bidReference(1001, 42, 2), "1001000000004202");
    // The number is 1001 times ten million, plus one, which leaves seven digits for counting
    // within the issue.
    EXPECT_EQ(x.firstApplicationNumber(1001), 10010000001);
}

}  // namespace
}  // namespace vellora::svc::testing
