/*
 * Exercises the limits on sending and checking one-time codes: per number, per client, per email
 * address and across the whole service. Each limit counts events in a fixed window of the service
 * clock, so most tests first jump to the start of a fresh window, then spend the budget one
 * request at a time until the reply turns to 429 or the code is held back. Small limits passed as
 * start flags keep the number of requests low. Moving the clock into the next window is what frees
 * a spent budget.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "domain/limits.h"
#include "service_harness.h"

namespace vellora::svc::testing {
namespace {

constexpr std::int64_t kMinuteMs = std::int64_t{60} * 1000;

// Returns a code that is certain to differ from the real one. A single fixed wrong code would now
// and then be the right one, so "000000" is answered with "111111" and anything else with
// "000000".
std::string wrongFor(const std::string& code) {
    return code == "000000" ? "111111" : "000000";
}

Reply requestCode(TestService& svc, const std::string& mobile) {
    return svc.post("/api/Auth/request-otp", {{"mobile", mobile}});
}

Reply checkCode(TestService& svc, const std::string& mobile, const std::string& code) {
    return svc.post("/api/Auth/verify-otp", {{"mobile", mobile}, {"otp", code}});
}

// Moves the service clock to a minute past the next midnight in India.
void toNextIndiaDay(TestService& svc) {
    const Budget day{"day", kIndiaDay, 1};
    const std::int64_t now = svc.app().clock().nowUnix();
    const std::int64_t target = windowEnd(day, now) + 60;
    // The present offset is already part of now, so the distance to the target is added to it.
    // Setting the distance alone would undo earlier moves. The distance is in seconds and the
    // offset in milliseconds, hence the factor of 1000.
    svc.app().clock().setOffsetMs(svc.app().clock().offsetMs() + (target - now) * 1000);
}

// Moves the service clock to a second past the start of the next fixed window of `seconds`, so a test's steps
// all fall into one window.
void toWindowStart(TestService& svc, std::int64_t seconds) {
    const std::int64_t nowMs = svc.app().clock().nowUnixMs();
    // Integer division finds the current window and adding one gives the next. For 3600 seconds
    // and a clock at 7,500,000 ms, the quotient is 2, the next window starts at 10,800,000 and the
    // target is 10,801,000.
    const std::int64_t targetMs = (nowMs / (seconds * 1000) + 1) * seconds * 1000 + 1000;
    svc.app().clock().setOffsetMs(svc.app().clock().offsetMs() + targetMs - nowMs);
}

TEST(CodeLimits, WindowsFollowTheIndianDayAndTheClock) {
    const Budget day{"d", kIndiaDay, 1};
    const Budget hour{"h", 3600, 1};
    // 2026-03-10 18:29:59 UTC is 23:59:59 in India; a second later the Indian day turns.
    const std::int64_t beforeMidnight = 1'773'167'399;
    // The end of a window is exclusive: it equals the first second of the next one, which the
    // following line confirms from the other side.
    EXPECT_EQ(windowEnd(day, beforeMidnight), beforeMidnight + 1);
    EXPECT_EQ(windowStart(day, beforeMidnight + 1), beforeMidnight + 1);
    EXPECT_EQ(windowEnd(day, beforeMidnight + 1) - windowStart(day, beforeMidnight + 1), 86'400);
    EXPECT_EQ(windowStart(hour, 7'200 + 59), 7'200);
}

TEST(CodeLimits, WrongSignInCodesLockTheNumberUntilTheNextDay) {
    TestService svc({"--daily-code-failures", "7", "--otp-send-limit", "100"});
    // Starting just after midnight leaves nearly a whole day, so the failures cannot be split
    // between two daily counts while the test runs.
    toNextIndiaDay(svc);
    const std::string mobile = "9844444444";
    int wrong = 0;
    Reply last;
    while (wrong < 7) {
        ASSERT_EQ(requestCode(svc, mobile).status, 200);
        const std::string code = svc.latestCode(mobile);
        // Each code takes at most three wrong tries before a new one is requested. With a cap of 7
        // the rounds are 3, 3 and 1, so the count has to carry over from one code to the next. The
        // high send limit keeps these requests from being refused first.
        for (int i = 0; i < 3 && wrong < 7; ++i, ++wrong) last = checkCode(svc, mobile, wrongFor(code));
    }
    EXPECT_EQ(last.status, 429) << "the wrong code that reaches the cap says so: " << last.text;
    EXPECT_NE(last.body["message"].get<std::string>().find("locked until tomorrow"), std::string::npos)
        << last.text;

    // Locked: even the right code, and no new code is sent.
    const auto outbox = svc.outbox().size();
    const Reply send = requestCode(svc, mobile);
    EXPECT_EQ(send.status, 429);
    EXPECT_NE(send.body["message"].get<std::string>().find("tomorrow"), std::string::npos);
    // An unchanged outbox shows that the refused request sent nothing, which the status alone
    // would not prove.
    EXPECT_EQ(svc.outbox().size(), outbox);
    EXPECT_EQ(requestCode(svc, "9844444445").status, 200) << "other numbers are not locked";

    toNextIndiaDay(svc);
    ASSERT_EQ(requestCode(svc, mobile).status, 200) << "a new day";
    const Reply ok = checkCode(svc, mobile, svc.latestCode(mobile));
    EXPECT_EQ(ok.status, 200) << ok.text;
}

TEST(CodeLimits, OneClientCannotWorkThroughManyNumbers) {
    TestService svc({"--client-code-limit", "4"});
    // Without this the requests could straddle an hour boundary and the fifth would find a fresh
    // budget.
    toWindowStart(svc, 3600);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(requestCode(svc, "98555555" + std::to_string(10 + i)).status, 200);
    const Reply refused = requestCode(svc, "9855555599");
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body["message"].get<std::string>().find("from this device"), std::string::npos);

    // These four checks follow five code requests from the same client and still pass the limit,
    // so checks and requests are counted apart. The replies need only differ from 429, since the
    // guess itself is of no interest.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(checkCode(svc, "98555555" + std::to_string(10 + i), "123456").status, 429);
    // The right code is used so that the refusal can only come from the client's fifth check, not
    // from a wrong guess.
    const Reply checks = checkCode(svc, "9855555510", svc.latestCode("9855555510"));
    EXPECT_EQ(checks.status, 429) << "code checks from one client are limited across numbers too";

    // The test began a second into the hour, so 61 minutes land in the next one.
    svc.app().clock().setOffsetMs(svc.app().clock().offsetMs() + 61 * kMinuteMs);
    EXPECT_EQ(requestCode(svc, "9855555599").status, 200) << "the next hour";
}

TEST(CodeLimits, ServiceWideSpikeOfWrongCodesWritesOneAlarmLine) {
    TestService svc({"--code-failure-alarm", "4"});
    // Keeps the failures inside one minute, so they add up in one window and a second alarm cannot
    // come from a new one.
    toWindowStart(svc, 60);
    ::testing::internal::CaptureStderr();
    // Two wrong codes for each of three numbers make six failures. The fourth reaches the
    // threshold; the fifth and sixth must not write another line.
    for (const char* mobile : {"9866666601", "9866666602", "9866666603"}) {
        ASSERT_EQ(requestCode(svc, mobile).status, 200);
        const std::string code = svc.latestCode(mobile);
        checkCode(svc, mobile, wrongFor(code));
        checkCode(svc, mobile, wrongFor(code));
    }
    // Leaves time for the log line to reach stderr before the capture ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string log = ::testing::internal::GetCapturedStderr();
    std::size_t alarms = 0;
    for (auto at = log.find("alarm: "); at != std::string::npos; at = log.find("alarm: ", at + 1)) ++alarms;
    EXPECT_EQ(alarms, 1u) << log;
    // The searched digits are the prefix shared by all three numbers, so one search covers them.
    EXPECT_EQ(log.find("98666666"), std::string::npos) << "the alarm names no number";
}

TEST(CodeLimits, EmailCodesHaveASendLimitAndWrongTriesSurviveANewCode) {
    TestService svc({"--otp-send-limit", "3"});
    // The move comes before the sign-in, so the session is issued at the shifted time and the
    // sends and tries below share one quarter-hour.
    toWindowStart(svc, std::int64_t{15} * 60);
    const std::string token = svc.signIn(kOtherUser);
    const std::string address = "priya.limits@example.in";
    // Saving the same unverified address again asks for another code, which makes this the way to
    // request one.
    auto save = [&] {
        return svc.call("PUT", "/api/Users/me/profile", Json{{"name", "Priya"}, {"email", address}}.dump(),
                        token);
    };
    auto verify = [&](const std::string& code) {
        return svc.post("/api/Users/verify-email", {{"code", code}}, token);
    };

    ASSERT_EQ(save().status, 200);
    std::string code = svc.latestCode(address);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(verify(wrongFor(code)).status, 400);
    ASSERT_EQ(save().status, 200);  // a new code
    code = svc.latestCode(address);
    // Three wrong tries on the first code and two on the second make five, so the right code that
    // follows is refused.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(verify(wrongFor(code)).status, 400);
    const Reply spent = verify(code);
    EXPECT_EQ(spent.status, 429) << "five wrong tries this quarter-hour, new code or not: " << spent.text;

    ASSERT_EQ(save().status, 200);  // the third code of the quarter-hour
    const auto outbox = svc.outbox().size();
    const Reply limited = save();
    EXPECT_EQ(limited.status, 200) << "the profile is saved; only the code is held back";
    EXPECT_NE(limited.body["message"].get<std::string>().find("No new verification code"), std::string::npos)
        << limited.text;
    EXPECT_EQ(svc.outbox().size(), outbox);

    // Sixteen minutes pass the end of the quarter-hour, which renews both the send budget and the
    // tries.
    svc.app().clock().setOffsetMs(svc.app().clock().offsetMs() + 16 * kMinuteMs);
    ASSERT_EQ(save().status, 200);
    const Reply verified = verify(svc.latestCode(address));
    EXPECT_EQ(verified.status, 200) << verified.text;
}

TEST(CodeLimits, HoldAcrossServiceNodesSharingOneDatabase) {
    TempDir shared;
    TestService first({"--daily-code-failures", "4", "--otp-send-limit", "100"}, shared.path());
    // The second node opens the same data directory and is told not to seed demo records, as the
    // first has already started there.
    TestService second({"--daily-code-failures", "4", "--otp-send-limit", "100", "--no-demo-seed"},
                       shared.path());
    const std::string mobile = "9877777777";
    ASSERT_EQ(requestCode(first, mobile).status, 200);
    const std::string code = first.latestCode(mobile);
    // The tries alternate between the nodes, so each sees only two of the four. The 429 on the
    // last one therefore needs a count kept in the shared database, not in a node's memory.
    EXPECT_EQ(checkCode(first, mobile, wrongFor(code)).status, 400);
    EXPECT_EQ(checkCode(second, mobile, wrongFor(code)).status, 400);
    EXPECT_EQ(checkCode(first, mobile, wrongFor(code)).status, 400);
    EXPECT_EQ(checkCode(second, mobile, wrongFor(code)).status, 429)
        << "the fourth wrong code, on either node";
    // The lock reached through the second node also refuses the right code on the first.
    EXPECT_EQ(checkCode(first, mobile, code).status, 429);
}

}  // namespace
}  // namespace vellora::svc::testing
