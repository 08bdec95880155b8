#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vellora::svc {

class App;
class Connection;

// How often something may happen to one subject (a number, an account, a client address) within a fixed
// window of the service clock.
struct Budget {
    const char* scope;
    std::int64_t windowSeconds;  // kIndiaDay: the calendar day in India
    std::int64_t allowed;
};
inline constexpr std::int64_t kIndiaDay = 0;

// The window that holds `now`: [start, end).
std::int64_t windowStart(const Budget& budget, std::int64_t now);
std::int64_t windowEnd(const Budget& budget, std::int64_t now);

// Inside a write transaction: the subject's window stays locked until it ends, so spending after a check
// cannot overrun the budget when several nodes decide at once.
bool budgetSpent(Connection& conn, const Budget& budget, const std::string& subject, std::int64_t now);
// Counts one event; answers the window's total including it.
std::int64_t spendBudget(Connection& conn, const Budget& budget, const std::string& subject,
                         std::int64_t now);

// Limits shared by one-time codes of both kinds, on top of each code's own expiry and wrong-try count. Each
// runs inside the caller's transaction and throws ApiError(429) with a text for the screen; the caller
// commits what was counted before it throws anything else.
enum class CodeKind { SignIn, Email };

// Before a code is sent to `subject` (a mobile number or an account id) for `client` (the caller's address):
// answers why not when the subject is locked for the day, the client has asked for too many codes this hour,
// or (e-mail) the account or `address` has had too many codes this quarter-hour; otherwise counts the send
// and answers nullopt.
std::optional<std::string> admitCodeSend(App& app, Connection& conn, CodeKind kind,
                                         const std::string& subject, const std::string& client,
                                         std::int64_t now, const std::string& address = {});
// Before a code is checked: refuses when the client has checked too many codes this hour, the subject is
// locked for the day, or (e-mail) the subject's wrong tries of this quarter-hour are spent, whatever new
// codes were sent meanwhile; otherwise counts the check for the client.
void admitCodeCheck(App& app, Connection& conn, CodeKind kind, const std::string& subject,
                    const std::string& client, std::int64_t now);
// After a wrong code: counts it for the subject and the whole service (writing the alarm line when the
// service's wrong codes of this minute reach the alarm level). Answers true when this one locked the subject
// for the rest of the day.
bool countWrongCode(App& app, Connection& conn, CodeKind kind, const std::string& subject, std::int64_t now);

// The answer for a subject locked for the day.
[[noreturn]] void refuseLockedForToday(CodeKind kind);

}  // namespace vellora::svc
