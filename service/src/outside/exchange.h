// The stock exchange as the bids see it: the bidding window, application numbers and bid references, the UPI
// mandate and its outcome. This build has no exchange gateway, so one deterministic rule set on the service
// clock stands in for it (service/README.md, "The exchange"); a real gateway would sit behind the same
// interface. Pure: no storage, no HTTP, no clock of its own; every instant is unix seconds.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vellora::svc {

using Json = nlohmann::json;

// Where a live bid stands on the exchange side.
enum class BidStage {
    Queued,   // stored; waits for the bidding window to send it
    Mandate,  // sent; the UPI mandate has been requested and is awaited
    Done,     // SUCCESS, FAILED or CANCELLED: nothing more happens on its own
};

// How the payer's UPI app will answer the mandate, decided when the mandate is requested.
enum class MandatePlan { None, Approve, Decline, NoAnswer, UnknownHandle };

std::string_view stageName(BidStage stage);
BidStage stageFromName(std::string_view name);
std::string_view planName(MandatePlan plan);
MandatePlan planFromName(std::string_view name);

// What the exchange knows of one bid.
struct ExchangeBid {
    BidStage stage = BidStage::Queued;
    std::int64_t stageSince = 0;  // Queued: placed or UPI changed; Mandate: mandate requested
    MandatePlan plan = MandatePlan::None;
    bool reminderSent = false;
    bool dematVerificationFailed = false;  // the account's state when the outcome falls due
};

// The instants of one issue that the exchange works to, from its IPO record.
struct IssueTimes {
    std::optional<std::int64_t> closeAt;          // bidding ends (last day, the record's close time)
    std::optional<std::int64_t> mandateDeadline;  // 17:00 India time on the last day
    std::optional<std::int64_t> reminderAt;       // 15:00 India time on the last day
    std::optional<std::int64_t> changeCutoff;     // 16:50 India time on the last day
};
IssueTimes issueTimes(const Json& ipoRecord);

enum class StepKind { Send, Outcome, Reminder };

// One transition of one bid, at the instant the rules put it (not when it happens to be applied).
struct ExchangeStep {
    StepKind kind = StepKind::Send;
    std::int64_t at = 0;
    std::string toStatus;  // PENDING (send, reminder), SUCCESS or FAILED
    std::string message;
    std::string description;
};

class Exchange {
public:
    virtual ~Exchange() = default;
    // The bid's next step with its instant, or nothing when it has none (done, or waiting on nothing that
    // will come). Callers apply it once `at` has passed; applying it twice is their guard's business.
    virtual std::optional<ExchangeStep> nextStep(const ExchangeBid& bid, const IssueTimes& issue) const = 0;
    // How the mandate to this UPI ID will be answered.
    virtual MandatePlan planFor(std::string_view upiId) const = 0;
    // The bid reference the exchange gives a submission.
    virtual std::string bidReference(std::int64_t ipoId, std::int64_t bidId, std::int64_t cycle) const = 0;
    // The first application number of an issue whose counter nobody has set.
    virtual std::int64_t firstApplicationNumber(std::int64_t ipoId) const = 0;
};

// The rule set of this build.
const Exchange& simulatedExchange();

// Market hours, India time: 10:00 (inclusive) to 17:00 (exclusive), Monday to Friday.
bool inBiddingWindow(std::int64_t unixSeconds);
// The first instant at or after `unixSeconds` inside the bidding window.
std::int64_t nextWindowOpen(std::int64_t unixSeconds);
// "today at 10:00 AM", "tomorrow at 10:00 AM", "on Monday at 10:00 AM" for the window after `unixSeconds`;
// empty inside the window.
std::string nextWindowText(std::int64_t unixSeconds);
// "Monday, 12 Jan 2026 at 10:00 AM": a stored message must not go stale the next day.
std::string windowOpenLabel(std::int64_t windowOpen);

// The handles UPI apps issue (the text after "@", lower case).
bool knownUpiHandle(std::string_view handle);

inline constexpr std::int64_t kMandateAnswerSeconds = std::int64_t{3} * 60;

}  // namespace vellora::svc
