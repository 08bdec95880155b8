/*
 * Computes what happens next to a bid, and when, from the bid's state and the instants of its
 * issue. A queued bid goes out at the next window opening or fails if the issue closes first; a
 * sent bid waits for its mandate to be answered or to lapse, with a possible reminder on the way.
 * Nothing is remembered between calls, so progress depends on the caller passing the updated
 * stage, start time and reminder flag. Calendar work shifts unix seconds to India time, counts in
 * whole days there and shifts back.
 */
#include "outside/exchange.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "domain/upi_handles.h"
#include "ipo/ipo_internal.h"

namespace vellora::svc {

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kIndiaOffset = 19800;  // UTC+05:30, all year
constexpr std::int64_t kWindowOpen = std::int64_t{10} * 3600;
constexpr std::int64_t kWindowClose = std::int64_t{17} * 3600;
// Seconds after India midnight on the last bidding day. The user texts below spell out 5:00 PM
// themselves, so a new deadline means changing them too.
constexpr int kReminderSecond = 15 * 3600;
constexpr int kChangeCutoffSecond = 16 * 3600 + 50 * 60;
constexpr int kMandateDeadlineSecond = 17 * 3600;

// Indexed by IndiaClock::weekday, so Sunday has to stay first.
constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct IndiaClock {
    std::int64_t day;          // days since 1970-01-01 in India
    std::int64_t secondOfDay;  // 0 .. 86399
    int weekday;               // 0 Sunday .. 6 Saturday
};

// Splits an instant into India day, second and weekday. For -20000 the local time is -200, which
// gives day -1, second 86200 and weekday 3, a Wednesday.
IndiaClock india(std::int64_t unixSeconds) {
    const std::int64_t local = unixSeconds + kIndiaOffset;
    std::int64_t day = local / kDay;
    // Division truncates toward zero, so a negative remainder needs one day less to keep
    // secondOfDay from going negative.
    if (local % kDay < 0) --day;
    const int weekday = static_cast<int>(((day + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
    return {day, local - day * kDay, weekday};
}

bool weekday(int wd) {
    return wd >= 1 && wd <= 5;
}

std::string lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values, which a plain char may hold, hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string dayLabel(std::int64_t indiaDay) {
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{indiaDay}}};
    return std::to_string(static_cast<unsigned>(ymd.day())) + " " +
           kMonths.at(static_cast<unsigned>(ymd.month()) - 1) + " " +
           std::to_string(static_cast<int>(ymd.year()));
}

std::string deadlineText(const IssueTimes& issue) {
    if (!issue.mandateDeadline) return "before bidding closes";
    return "by 5:00 PM on " + dayLabel(india(*issue.mandateDeadline).day);
}

ExchangeStep failed(std::int64_t at, std::string message, std::string description) {
    return {StepKind::Outcome, at, "FAILED", std::move(message), std::move(description)};
}

class SimulatedExchange final : public Exchange {
public:
    // Depends on its arguments alone: asking again with the same bid gives the same step at the
    // same instant.
    std::optional<ExchangeStep> nextStep(const ExchangeBid& bid, const IssueTimes& issue) const override {
        switch (bid.stage) {
            case BidStage::Done:
                return std::nullopt;
            case BidStage::Queued:
                return queuedStep(bid, issue);
            case BidStage::Mandate:
                return mandateStep(bid, issue);
        }
        return std::nullopt;
    }

    // The text after the last @ is checked before the name, so a name starting with "decline" at
    // an unknown handle gives UnknownHandle. The name tests match prefixes in either case:
    // "Declined7" at a known handle gives Decline.
    MandatePlan planFor(std::string_view upiId) const override {
        const auto at = upiId.rfind('@');
        if (at == std::string_view::npos) return MandatePlan::UnknownHandle;
        const std::string name = lower(upiId.substr(0, at));
        if (!knownUpiHandle(lower(upiId.substr(at + 1)))) return MandatePlan::UnknownHandle;
        if (name.rfind("decline", 0) == 0) return MandatePlan::Decline;
        if (name.rfind("ignore", 0) == 0) return MandatePlan::NoAnswer;
        return MandatePlan::Approve;
    }

    // Issue 12, bid 345, cycle 3 gives "12" + "0000000345" + "03". The remainder keeps the cycle
    // to two digits.
    std::string bidReference(std::int64_t ipoId, std::int64_t bidId, std::int64_t cycle) const override {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%lld%010lld%02lld", static_cast<long long>(ipoId),
                      static_cast<long long>(bidId), static_cast<long long>(cycle % 100));
        return buf;
    }

    // Spaces issues ten million numbers apart: issue 12 starts at 120000001 and issue 13 at
    // 130000001.
    std::int64_t firstApplicationNumber(std::int64_t ipoId) const override { return ipoId * 10'000'000 + 1; }

private:
    static std::optional<ExchangeStep> queuedStep(const ExchangeBid& bid, const IssueTimes& issue) {
        // Inside the window this is stageSince itself, so the bid is sent without delay.
        const std::int64_t send = nextWindowOpen(bid.stageSince);
        if (issue.closeAt && send >= *issue.closeAt) {
            // The later of the two instants, so a bid queued after closing fails when it was
            // queued and not earlier. With closing at Friday 17:00, one queued on Friday at 18:00
            // would be sent on Monday, so it fails at 18:00.
            return failed(std::max(bid.stageSince, *issue.closeAt),
                          "Bidding closed before the bid could be sent",
                          "The exchange's bidding window did not open again before this issue closed, so the "
                          "bid never reached the exchange.");
        }
        return ExchangeStep{StepKind::Send, send, "PENDING",
                            "Bid sent to the exchange; UPI mandate requested",
                            "Approve the UPI mandate request in your UPI app " + deadlineText(issue) + "."};
    }

    // Fixes the instant of the answer first, because both the reminder and the outcome are placed
    // relative to it.
    static std::optional<ExchangeStep> mandateStep(const ExchangeBid& bid, const IssueTimes& issue) {
        const std::int64_t requested = bid.stageSince;
        std::optional<std::int64_t> answerAt;
        if (bid.plan != MandatePlan::NoAnswer) answerAt = requested + kMandateAnswerSeconds;
        bool lapsed = false;
        // The deadline overrides every plan, approval included. A mandate requested at 16:58 on
        // the last day would be answered at 17:01, so it lapses at 17:00; an answer due exactly at
        // 17:00 still counts.
        if (issue.mandateDeadline && (!answerAt || *answerAt > *issue.mandateDeadline)) {
            answerAt = std::max(requested, *issue.mandateDeadline);
            lapsed = true;
        }
        if (!answerAt) return std::nullopt;  // no answer and no deadline: it waits
        // A reminder is due only while the mandate is open: requested at 14:58, it is reminded at
        // 15:00 and answered at 15:01, but one requested at 11:00 is answered by 11:03 and gets
        // none. Until reminderSent is set, this same step comes back and hides the outcome.
        if (!bid.reminderSent && issue.reminderAt && requested <= *issue.reminderAt &&
            *issue.reminderAt < *answerAt) {
            return ExchangeStep{
                StepKind::Reminder, *issue.reminderAt, "PENDING", "UPI mandate still awaiting approval",
                "Approve the UPI mandate request in your UPI app " + deadlineText(issue) + "."};
        }
        const std::int64_t at = *answerAt;
        if (lapsed) {
            return failed(
                at, "UPI mandate not accepted in time",
                "The UPI mandate was not approved by 5:00 PM on the last bidding day, so the exchange "
                "rejected the bid.");
        }
        // Tested after the lapse and before the plan, so a failed demat check is reported even
        // when the payer would have declined.
        if (bid.dematVerificationFailed) {
            return failed(
                at, "Demat account verification failed",
                "The depository could not verify the demat account of this application. Correct the "
                "account's details and apply again.");
        }
        switch (bid.plan) {
            case MandatePlan::UnknownHandle:
                return failed(
                    at, "Unknown UPI handle",
                    "No UPI app answers for the handle of this UPI ID. Change the bid's UPI ID to the "
                    "one your UPI app shows.");
            case MandatePlan::Decline:
                return failed(
                    at, "UPI mandate declined",
                    "The UPI mandate request was declined in the UPI app. Change the bid's UPI ID to "
                    "request a new mandate.");
            case MandatePlan::NoAnswer:  // only reached through the deadline above
            case MandatePlan::None:
            case MandatePlan::Approve:
                break;
        }
        return ExchangeStep{
            StepKind::Outcome, at, "SUCCESS", "Bid placed successfully",
            "The UPI mandate was approved; the bid amount stays blocked in the bank account until "
            "allotment."};
    }
};

}  // namespace

std::string_view stageName(BidStage stage) {
    switch (stage) {
        case BidStage::Queued:
            return "QUEUED";
        case BidStage::Mandate:
            return "MANDATE";
        case BidStage::Done:
            return "DONE";
    }
    return "DONE";
}

// Unrecognised text becomes Done, for which nextStep returns nothing.
BidStage stageFromName(std::string_view name) {
    if (name == "QUEUED") return BidStage::Queued;
    if (name == "MANDATE") return BidStage::Mandate;
    return BidStage::Done;
}

std::string_view planName(MandatePlan plan) {
    switch (plan) {
        case MandatePlan::None:
            return "";
        case MandatePlan::Approve:
            return "APPROVE";
        case MandatePlan::Decline:
            return "DECLINE";
        case MandatePlan::NoAnswer:
            return "NO_ANSWER";
        case MandatePlan::UnknownHandle:
            return "UNKNOWN_HANDLE";
    }
    return "";
}

// Unrecognised text becomes None, which mandateStep treats like Approve.
MandatePlan planFromName(std::string_view name) {
    if (name == "APPROVE") return MandatePlan::Approve;
    if (name == "DECLINE") return MandatePlan::Decline;
    if (name == "NO_ANSWER") return MandatePlan::NoAnswer;
    if (name == "UNKNOWN_HANDLE") return MandatePlan::UnknownHandle;
    return MandatePlan::None;
}

// Without an end date all four instants stay unset: queued bids are then never refused for
// closing, and mandates have neither deadline nor reminder. The closing time comes from the
// record, while the other three are fixed times on the same day.
IssueTimes issueTimes(const Json& ipoRecord) {
    IssueTimes out;
    const auto end = ipo::impl::dateOf(ipoRecord, "biddingEndDate");
    if (!end) return out;
    auto at = [&](int second) { return ipo::impl::indiaInstant(*end, second).time_since_epoch().count(); };
    out.closeAt = at(ipo::impl::closeSecondOfDay(ipoRecord));
    out.mandateDeadline = at(kMandateDeadlineSecond);
    out.reminderAt = at(kReminderSecond);
    out.changeCutoff = at(kChangeCutoffSecond);
    return out;
}

const Exchange& simulatedExchange() {
    // Built on first use, which the language makes thread-safe, and shared by all callers; it
    // holds no state, so sharing needs no lock.
    static const SimulatedExchange instance;
    return instance;
}

bool inBiddingWindow(std::int64_t unixSeconds) {
    const IndiaClock c = india(unixSeconds);
    return weekday(c.weekday) && c.secondOfDay >= kWindowOpen && c.secondOfDay < kWindowClose;
}

std::int64_t nextWindowOpen(std::int64_t unixSeconds) {
    if (inBiddingWindow(unixSeconds)) return unixSeconds;
    IndiaClock c = india(unixSeconds);
    std::int64_t day = c.day;
    // Outside the window, only a weekday before 10:00 still opens the same day. Otherwise the loop
    // moves on at least one day and skips the weekend: Friday 18:00 leads to Monday.
    if (!(weekday(c.weekday) && c.secondOfDay < kWindowOpen)) {
        do {
            ++day;
        } while (!weekday(static_cast<int>(((day + 4) % 7 + 7) % 7)));
    }
    // Back from India time to unix seconds: day 0 gives 36000 - 19800 = 16200, which is 04:30 UTC.
    return day * kDay + kWindowOpen - kIndiaOffset;
}

std::string nextWindowText(std::int64_t unixSeconds) {
    if (inBiddingWindow(unixSeconds)) return {};
    const IndiaClock now = india(unixSeconds);
    const IndiaClock open = india(nextWindowOpen(unixSeconds));
    // Counts calendar days in India, not elapsed hours: Sunday evening to Monday is 1, "tomorrow",
    // while Friday evening to Monday is 3 and is named by weekday.
    const std::int64_t ahead = open.day - now.day;
    if (ahead == 0) return "today at 10:00 AM";
    if (ahead == 1) return "tomorrow at 10:00 AM";
    return std::string("on ") + kWeekdays.at(static_cast<std::size_t>(open.weekday)) + " at 10:00 AM";
}

std::string windowOpenLabel(std::int64_t windowOpen) {
    const IndiaClock c = india(windowOpen);
    const std::int64_t hour = c.secondOfDay / 3600;
    const std::int64_t minute = c.secondOfDay / 60 % 60;
    char time[16];
    std::snprintf(time, sizeof time, "%lld:%02lld %s",
                  static_cast<long long>(hour % 12 == 0 ? 12 : hour % 12), static_cast<long long>(minute),
                  hour < 12 ? "AM" : "PM");
    return std::string(kWeekdays.at(static_cast<std::size_t>(c.weekday))) + ", " + dayLabel(c.day) + " at " +
           time;
}

bool knownUpiHandle(std::string_view handle) {
    // A mandate reaches only the UPI apps of the catalogue the accounts are checked against.
    return isKnownUpiHandle(handle);
}

}  // namespace vellora::svc
