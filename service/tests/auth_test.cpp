/*
 * Drives sign-in by one-time code through the service's HTTP routes and checks what the answers,
 * the outbox and the request log reveal. A code is requested, read back from the outbox and
 * exchanged for a token, which then opens the profile route. The refusals are table-driven: a
 * case's function first brings a fresh TestService into the wanted state and returns the code or
 * header to send, and a shared test body then sends it and checks the answer. Expiry and window
 * limits are reached by shifting the service's clock, so the shift must come after the code or
 * token has been issued.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/crypto.h"
#include "app/jwt.h"
#include "service_harness.h"

namespace vellora::svc::testing {
namespace {

// Cuts out the text between the first two dots and decodes it, so "a.b.c" yields the decoding of
// "b". The signature is not checked here. Text that isn't base64url gives a null Json, and since
// parsing runs with exceptions off, bad JSON gives a discarded value instead of a throw.
Json claimsOf(const std::string& token) {
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    std::string payload;
    if (!base64UrlDecode(token.substr(first + 1, second - first - 1), payload)) return nullptr;
    return Json::parse(payload, nullptr, false);
}

TEST(SignIn, CodeFromOutboxSignsUpANewNumberAndGivesAToken) {
    TestService svc;
    const std::string mobile = "9812345678";
    const Reply sent = svc.post("/api/Auth/request-otp", {{"mobile", mobile}});
    ASSERT_EQ(sent.status, 200) << sent.text;
    EXPECT_EQ(sent.body["success"], true);
    const std::string code = svc.latestCode(mobile);
    // Checked before the search below, because an empty code would be found at position 0 of
    // whatever text is searched.
    ASSERT_EQ(code.size(), 6u) << svc.outbox();
    EXPECT_EQ(sent.text.find(code), std::string::npos) << "the code must travel only through the outbox";

    const Reply verified =
        svc.post("/api/Auth/verify-otp", {{"mobile", mobile}, {"otp", code}, {"deviceInfo", "t"}});
    ASSERT_EQ(verified.status, 200) << verified.text;
    const std::string token = verified.body["data"]["token"];
    const Json claims = claimsOf(token);
    EXPECT_EQ(claims["mobile"], mobile);
    EXPECT_TRUE(claims["sub"].is_string());
    // The comparison uses the service's own clock, in seconds, which tests can shift away from
    // real time.
    EXPECT_GT(claims["exp"].get<std::int64_t>(), svc.app().clock().nowUnix());

    const Reply profile = svc.get("/api/Users/me/profile", token);
    ASSERT_EQ(profile.status, 200);
    EXPECT_EQ(profile.body["mobile"], mobile);
    // The claim holds the id as a string while the profile gives a bare JSON value: dump() turns a
    // number such as 7 into "7". A string id would come out with its quotes and not match.
    EXPECT_EQ(profile.body["id"].dump(), claims["sub"].get<std::string>());
    EXPECT_EQ(profile.body["role"], "User");
}

struct CodeCase {
    const char* name;
    // Arranges the scene and returns the code to submit.
    std::function<std::string(TestService&, const std::string& mobile)> arrange;
    int status;
    // Matched as a substring of the answer's message, so the case needs only the telling part of
    // the wording.
    const char* message;
};
// googletest finds this by argument-dependent lookup and prints the case's name on failure;
// without it the parameter would show as raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class CodeChecks : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeChecks, RefusesTheCode) {
    const auto& c = GetParam();
    TestService svc;
    const std::string mobile = "9822222222";
    // Runs before the submission, since it may request codes, use up attempts or move the clock.
    const std::string code = c.arrange(svc, mobile);
    const Reply r = svc.post("/api/Auth/verify-otp", {{"mobile", mobile}, {"otp", code}});
    EXPECT_EQ(r.status, c.status) << r.text;
    EXPECT_EQ(r.body["success"], false);
    EXPECT_NE(r.body["message"].get<std::string>().find(c.message), std::string::npos) << r.text;
    EXPECT_FALSE(r.body["data"].is_object() && r.body["data"].contains("token"));
}

// Uses EXPECT because the ASSERT macros return without a value and so can't be used in a function
// returning a string.
std::string requestCode(TestService& svc, const std::string& mobile) {
    EXPECT_EQ(svc.post("/api/Auth/request-otp", {{"mobile", mobile}}).status, 200);
    return svc.latestCode(mobile);
}

// Gives six digits that differ from the real code, so the refusal is for a mismatch and not for
// the format: "000000" yields "111111", and everything else yields "000000".
std::string wrongCodeFor(const std::string& code) {
    return code == "000000" ? "111111" : "000000";
}

INSTANTIATE_TEST_SUITE_P(
    SignIn, CodeChecks,
    ::testing::Values(
        CodeCase{"WrongCode",
                 [](TestService& s, const std::string& m) { return wrongCodeFor(requestCode(s, m)); }, 400,
                 "Invalid OTP"},
        CodeCase{"NothingRequested", [](TestService&, const std::string&) { return std::string("123456"); },
                 400, "request a new OTP"},
        CodeCase{"ExpiredAfterFiveMinutes",
                 [](TestService& s, const std::string& m) {
                     std::string code = requestCode(s, m);
                     // That is 301,000 ms, one second past the five-minute life. Shifting before
                     // the request would date the code by the shifted clock too, and it would
                     // still be fresh.
                     s.app().clock().setOffsetMs(5 * 60 * 1000 + 1000);
                     return code;
                 },
                 400, "expired"},
        CodeCase{
            "RightCodeAfterFiveWrongOnes",
            [](TestService& s, const std::string& m) {
                std::string code = requestCode(s, m);
                // Each of the five wrong tries must still get a plain 400. Only the sixth
                // submission, made by the test body with the right code, meets the 429.
                for (int i = 0; i < 5; ++i) {
                    EXPECT_EQ(
                        s.post("/api/Auth/verify-otp", {{"mobile", m}, {"otp", wrongCodeFor(code)}}).status,
                        400);
                }
                return code;
            },
            429, "Too many wrong attempts"},
        CodeCase{"CodeUsedTwice",
                 [](TestService& s, const std::string& m) {
                     std::string code = requestCode(s, m);
                     // The first use has to succeed, or the refusal that follows would say nothing
                     // about reuse. The used code then gets the same message as a number that
                     // never asked for one.
                     EXPECT_EQ(s.post("/api/Auth/verify-otp", {{"mobile", m}, {"otp", code}}).status, 200);
                     return code;
                 },
                 400, "request a new OTP"},
        CodeCase{"OlderCodeAfterResend",
                 [](TestService& s, const std::string& m) {
                     std::string first = requestCode(s, m);
                     // Two requests may happen to draw the same digits, and the first code would
                     // then be valid, so new ones are requested until they differ.
                     std::string second = requestCode(s, m);
                     while (second == first) second = requestCode(s, m);
                     return first;
                 },
                 400, "Invalid OTP"},
        CodeCase{"NotSixDigits",
                 [](TestService& s, const std::string& m) { return requestCode(s, m).substr(0, 5) + "x"; },
                 400, "6 digits"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SignIn, LimitsCodesPerNumberAndWindow) {
    // With the limit set to 3, the three requests in the loop pass and the fourth is refused.
    TestService svc({"--otp-send-limit", "3"});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(svc.post("/api/Auth/request-otp", {{"mobile", "9833333333"}}).status, 200);
    const Reply refused = svc.post("/api/Auth/request-otp", {{"mobile", "9833333333"}});
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(svc.post("/api/Auth/request-otp", {{"mobile", "9833333334"}}).status, 200)
        << "other numbers unaffected";
    svc.app().clock().setOffsetMs(std::int64_t{15} * 60 * 1000);
    EXPECT_EQ(svc.post("/api/Auth/request-otp", {{"mobile", "9833333333"}}).status, 200) << "a new window";
}

TEST(SignIn, LogNeverCarriesCodeOrToken) {
    // The request log is written to stderr; capture it around a full sign-in.
    TestService svc;
    ::testing::internal::CaptureStderr();
    const std::string token = svc.signIn(kUser);
    svc.get("/api/Users/me/profile", token);
    // A request's line is written just after its answer is sent; give the last ones time to land.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Ends the capture and returns all that was written since it began, so it must follow the
    // wait.
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Proves that the log was really captured; on an empty log the two absence checks below would
    // pass without testing anything.
    EXPECT_NE(log.find("POST /api/Auth/verify-otp 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(svc.latestCode(kUser)), std::string::npos) << log;
    // Searching for the first 20 characters also catches a token that was logged in shortened
    // form.
    EXPECT_EQ(log.find(token.substr(0, 20)), std::string::npos) << log;
}

// The parameter is the "permanent" flag of the delete request: false deactivates the account, true
// deletes it.
class RemovedAccount : public ::testing::TestWithParam<bool> {};

TEST_P(RemovedAccount, GetsTheDeletedAccountAnswerAndLosesItsSessions) {
    const bool permanent = GetParam();
    TestService svc;
    const std::string token = svc.signIn(kOtherUser);
    const std::string id = claimsOf(token)["sub"];
    const Reply removed =
        svc.call("DELETE", "/api/Users/" + id,
                 Json{{"permanent", permanent}, {"deleteReason", "Too many apps"}}.dump(), token);
    ASSERT_EQ(removed.status, 200) << removed.text;

    EXPECT_EQ(svc.get("/api/Users/me/profile", token).status, 401);
    const auto outboxBefore = svc.outbox().size();
    // Both routes get the same body. The made-up code earns a 403 and not the 400 of a wrong or
    // unrequested code, so removal has to be noticed before the code is judged.
    for (const char* path : {"/api/Auth/request-otp", "/api/Auth/verify-otp"}) {
        const Reply r = svc.post(path, {{"mobile", kOtherUser}, {"otp", "123456"}});
        EXPECT_EQ(r.status, 403) << path;
        const Json& data = r.body["data"];
        ASSERT_TRUE(data.is_object()) << r.text;
        EXPECT_FALSE(data["message"].get<std::string>().empty());
        EXPECT_TRUE(data["deletedAt"].is_string());
        EXPECT_EQ(data["deletedReason"], "Too many apps");
        EXPECT_FALSE(data.contains("token"));
    }
    EXPECT_EQ(svc.outbox().size(), outboxBefore) << "no code is sent to a removed account";

    // Signs in only after the outbox comparison, so that nothing sent for the administrator can
    // count towards it.
    const std::string admin = svc.signIn(kAdmin);
    const Reply list = svc.get("/api/Users", admin);
    bool listed = false;
    for (const auto& u : list.body["data"]["users"]) listed = listed || u["mobile"] == kOtherUser;
    EXPECT_EQ(listed, !permanent)
        << "a deactivated account stays visible to administrators; a deleted one not";
}

INSTANTIATE_TEST_SUITE_P(SignIn, RemovedAccount, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Deleted" : "Deactivated"; });

struct TokenCase {
    const char* name;
    // Returns the Authorization header to send.
    std::function<std::string(TestService&, const std::string& valid)> make;
};
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

class TokenChecks : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenChecks, Answers401) {
    TestService svc;
    const std::string valid = svc.signIn(kUser);
    const std::string header = GetParam().make(svc, valid);
    httplib::Headers headers;
    // An empty string stands for sending no Authorization header at all, which differs from
    // sending one with an empty value.
    if (!header.empty()) headers.emplace("Authorization", header);
    const Reply r = svc.call("GET", "/api/Users/me/profile", "", "", headers);
    EXPECT_EQ(r.status, 401) << r.text;
    EXPECT_EQ(r.body["success"], false);
    // A refused header must not end the valid session, so the good token still has to work
    // afterwards. "Expired" is the exception: its clock shift has aged that same token. Converting
    // to std::string compares the names by content, not by pointer.
    EXPECT_EQ(svc.get("/api/Users/me/profile", valid).status == 200,
              GetParam().name != std::string("Expired"));
}

// Swaps the middle part and keeps the header and the old signature: "h.p.s" becomes "h.", the new
// payload, then ".s". The signature therefore no longer fits the content.
std::string withPayload(const std::string& token, const Json& payload) {
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    return token.substr(0, first) + "." + base64UrlEncode(payload.dump()) + token.substr(second);
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, TokenChecks,
    ::testing::Values(
        TokenCase{"Missing", [](TestService&, const std::string&) { return std::string(); }},
        TokenCase{"EmptyBearer", [](TestService&, const std::string&) { return std::string("Bearer "); }},
        TokenCase{"NotBearer", [](TestService&, const std::string& t) { return "Basic " + t; }},
        TokenCase{"Garbage", [](TestService&, const std::string&) { return std::string("Bearer a.b.c"); }},
        TokenCase{"TamperedSubject",
                  [](TestService& s, const std::string& t) {
                      Json claims = claimsOf(t);
                      claims["sub"] = "1";
                      claims["mobile"] = kAdmin;
                      (void)s;
                      return "Bearer " + withPayload(t, claims);
                  }},
        TokenCase{"OtherSecret",
                  [](TestService& s, const std::string&) {
                      // Well formed and dated an hour ahead, so the signing secret is left as the
                      // reason for refusal.
                      return "Bearer " + signToken({1, kAdmin, 0, s.app().clock().nowUnix() + 3600},
                                                   std::string(40, 'x'));
                  }},
        TokenCase{"AlgorithmNone",
                  [](TestService&, const std::string& t) {
                      const std::string header = base64UrlEncode(R"({"alg":"none","typ":"JWT"})");
                      const auto first = t.find('.');
                      const auto second = t.find('.', first + 1);
                      // The middle piece starts with its own dot, so "h.p.s" becomes the new
                      // header, ".p" and a final dot with an empty signature after it.
                      return "Bearer " + header + t.substr(first, second - first) + ".";
                  }},
        TokenCase{"SignatureWithUnusedBitsSet",
                  [](TestService&, const std::string& t) {
                      // 32 signature bytes take 43 characters, whose last carries two unused bits: setting
                      // one changes the text but not the bytes a lenient decoder reads.
                      static const std::string kAlphabet =
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
                      std::string changed = t;
                      // With its two unused bits zero, the last character's index is a multiple of
                      // four, and XOR with 1 moves it one up: 'E' (4) becomes 'F' (5).
                      changed.back() = kAlphabet[kAlphabet.find(changed.back()) ^ 1];
                      return "Bearer " + changed;
                  }},
        TokenCase{"Expired",
                  [](TestService& s, const std::string& t) {
                      // Eight days on, the untouched token must have run out, and its signature is
                      // still the genuine one.
                      s.app().clock().setOffsetMs(8LL * 24 * 3600 * 1000);
                      return "Bearer " + t;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellora::svc::testing
