/*
 * Counts one-time code sends, checks and wrong tries per subject in fixed time windows, and
 * refuses more once a window's allowance is used. Each limit is a Budget whose scope string keeps
 * its counts apart from the others', and windowStart and windowEnd name the window it counts in.
 * admitCodeSend runs before a send and admitCodeCheck before a comparison, while countWrongCode,
 * after a wrong code, feeds the daily count that both of them read. The counts go through the
 * caller's connection, so they last only if the caller's transaction commits.
 */
#include "domain/limits.h"

#include <cstdio>
#include <mutex>

#include "app/app.h"
#include "domain/errors.h"
#include "store/limits_store.h"

namespace vellora::svc {

namespace {

constexpr std::int64_t kIndiaOffsetSeconds = std::int64_t{5} * 3600 + std::int64_t{30} * 60;
constexpr std::int64_t kDaySeconds = std::int64_t{24} * 3600;
constexpr std::int64_t kQuarterHour = std::int64_t{15} * 60;
constexpr std::int64_t kHour = 3600;
// Wrong e-mail codes per account per quarter-hour, however many codes are sent meanwhile.
constexpr std::int64_t kEmailWrongPerQuarter = 5;

// Rounds down, where C++ division rounds toward zero: floorDiv(-1, 3600) is -1, not 0, so times
// before 1970 still fall in the window that holds them.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

Budget clientSends(const Settings& s) {
    return {"client-code-sends", kHour, s.clientCodeLimit};
}
// Shares its setting with clientSends but not its scope, so a client's checks never use up its
// sends.
Budget clientChecks(const Settings& s) {
    return {"client-code-checks", kHour, s.clientCodeLimit};
}
Budget dailyWrong(const Settings& s, CodeKind kind) {
    return {kind == CodeKind::SignIn ? "sign-in-wrong-daily" : "email-wrong-daily", kIndiaDay,
            s.dailyCodeFailures};
}
Budget emailWrongQuarter() {
    return {"email-wrong", kQuarterHour, kEmailWrongPerQuarter};
}
Budget emailSends(const Settings& s) {
    return {"email-sends", kQuarterHour, s.otpSendLimit};
}
Budget emailAddressSends(const Settings& s) {
    return {"email-address-sends", kQuarterHour, s.otpSendLimit};
}
Budget serviceWrong(const Settings& s) {
    return {"service-wrong", 60, s.codeFailureAlarm};
}

}  // namespace

std::int64_t windowStart(const Budget& budget, std::int64_t now) {
    if (budget.windowSeconds == kIndiaDay) {
        // Shifts to India time, cuts to the whole day and shifts back. For now = 70000 the sum
        // 89800 lies in day 1, which starts at 86400 - 19800 = 66600, or 18:30 UTC.
        return floorDiv(now + kIndiaOffsetSeconds, kDaySeconds) * kDaySeconds - kIndiaOffsetSeconds;
    }
    return floorDiv(now, budget.windowSeconds) * budget.windowSeconds;
}

std::int64_t windowEnd(const Budget& budget, std::int64_t now) {
    return windowStart(budget, now) +
           (budget.windowSeconds == kIndiaDay ? kDaySeconds : budget.windowSeconds);
}

bool budgetSpent(Connection& conn, const Budget& budget, const std::string& subject, std::int64_t now) {
    // With allowed = 5, five hits pass and the sixth request is refused, as the count is read
    // before a new hit is added.
    return lockWindowHits(conn, budget.scope, subject, windowStart(budget, now), windowEnd(budget, now)) >=
           budget.allowed;
}

std::int64_t spendBudget(Connection& conn, const Budget& budget, const std::string& subject,
                         std::int64_t now) {
    return addWindowHit(conn, budget.scope, subject, windowStart(budget, now), windowEnd(budget, now), now);
}

void refuseLockedForToday(CodeKind kind) {
    if (kind == CodeKind::SignIn) {
        throw ApiError(429, "Too many wrong OTPs for this number today. Sign-in is locked until tomorrow.");
    }
    throw ApiError(
        429, "Too many wrong codes for this account today. E-mail verification is locked until tomorrow.");
}

std::optional<std::string> admitCodeSend(App& app, Connection& conn, CodeKind kind,
                                         const std::string& subject, const std::string& client,
                                         std::int64_t now, const std::string& address) {
    const Settings& s = app.settings();
    // Every budget is tested before the first one is spent, so a refused send uses up nothing.
    if (budgetSpent(conn, dailyWrong(s, kind), subject, now)) {
        return kind == CodeKind::SignIn
                   ? "Too many wrong OTPs for this number today. Sign-in is locked until tomorrow."
                   : "Too many wrong codes for this account today. E-mail verification is locked until "
                     "tomorrow.";
    }
    // An e-mail send is limited by account and by address, so requests for one address from
    // several accounts still meet a common limit.
    if (kind == CodeKind::Email &&
        (budgetSpent(conn, emailSends(s), subject, now) ||
         (!address.empty() && budgetSpent(conn, emailAddressSends(s), address, now)))) {
        return "Too many verification codes were requested. Please try again in 15 minutes.";
    }
    if (budgetSpent(conn, clientSends(s), client, now)) {
        return "Too many OTP requests from this device. Please try again later.";
    }
    spendBudget(conn, clientSends(s), client, now);
    if (kind == CodeKind::Email) {
        spendBudget(conn, emailSends(s), subject, now);
        if (!address.empty()) spendBudget(conn, emailAddressSends(s), address, now);
    }
    return std::nullopt;
}

void admitCodeCheck(App& app, Connection& conn, CodeKind kind, const std::string& subject,
                    const std::string& client, std::int64_t now) {
    const Settings& s = app.settings();
    if (budgetSpent(conn, clientChecks(s), client, now)) {
        throw ApiError(429, "Too many OTP attempts from this device. Please try again later.");
    }
    if (budgetSpent(conn, dailyWrong(s, kind), subject, now)) refuseLockedForToday(kind);
    if (kind == CodeKind::Email && budgetSpent(conn, emailWrongQuarter(), subject, now)) {
        throw ApiError(429, "Too many wrong codes. Please try again in 15 minutes.");
    }
    // Spent for right and wrong codes alike, since the outcome isn't known yet; the wrong-try
    // budgets grow only in countWrongCode.
    spendBudget(conn, clientChecks(s), client, now);
}

bool countWrongCode(App& app, Connection& conn, CodeKind kind, const std::string& subject, std::int64_t now) {
    const Settings& s = app.settings();
    if (kind == CodeKind::Email) spendBudget(conn, emailWrongQuarter(), subject, now);
    const Budget service = serviceWrong(s);
    // Exactly one request reaches the level in each minute, on whichever node, so the line is written once.
    if (spendBudget(conn, service, "all", now) == service.allowed) {
        static std::mutex logMutex;
        std::lock_guard lock(logMutex);
        std::fprintf(
            stderr,
            "alarm: wrong sign-in and e-mail codes across the service reached %lld in the minute from %s\n",
            static_cast<long long>(service.allowed), isoUtc(windowStart(service, now)).c_str());
    }
    const Budget daily = dailyWrong(s, kind);
    // With 10 allowed, the tenth wrong code of the day answers true, and from then on both admit
    // functions refuse the subject until midnight in India.
    return spendBudget(conn, daily, subject, now) >= daily.allowed;
}

}  // namespace vellora::svc
