/*
 * Drives a running service over HTTP and looks at status codes, the reply envelope and what a
 * later read returns. Tests on the Api fixture share one service, its two tokens and its two user
 * ids, so they keep to reads, refused calls and writes that the others do not depend on. Tests
 * that save profiles, mark notifications or move the clock start a TestService of their own and
 * sign in again. Several of them rely on counts in the demo data, such as three users and four
 * notifications for kUser.
 */
#include <gtest/gtest.h>

#include "service_harness.h"

namespace vellora::svc::testing {
namespace {

// One service with demo data for the read-mostly tables below; tests that change shared state use their own.
class Api : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Signing in has to come first, because the ids
    // are read from each user's own profile.
    static void SetUpTestSuite() {
        svc_ = new TestService();
        admin_ = svc_->signIn(kAdmin);
        user_ = svc_->signIn(kUser);
        userId_ = svc_->get("/api/Users/me/profile", user_).body["id"].get<std::int64_t>();
        adminId_ = svc_->get("/api/Users/me/profile", admin_).body["id"].get<std::int64_t>();
    }
    static void TearDownTestSuite() {
        delete svc_;
        svc_ = nullptr;
    }
    // Static, because the suite-wide set-up and tear-down are static functions and each test gets
    // a fresh fixture object.
    static TestService* svc_;
    static std::string admin_;
    static std::string user_;
    static std::int64_t userId_;
    static std::int64_t adminId_;
};
TestService* Api::svc_ = nullptr;
std::string Api::admin_;
std::string Api::user_;
std::int64_t Api::userId_ = 0;
std::int64_t Api::adminId_ = 0;

// Path and body are strings, not literals, because some rows are built from ids known only at run
// time or hold a very long body.
struct Request {
    const char* method;
    std::string path;
    std::string body;
};

TEST_F(Api, AdministratorOperationsAnswer403ToOthersAndWorkForAdministrators) {
    // The DELETE has to stay the last row: the administrator's loop below stops one short in order
    // to skip it, so new rows go before it.
    const std::vector<Request> adminOnly = {
        {"GET", "/api/Users", ""},
        {"GET", "/api/Users/" + std::to_string(adminId_), ""},
        {"POST", "/api/Versions/android", R"({"version":"9.9.9"})"},
        {"POST", "/api/admin/Notifications/broadcast", R"({"title":"Hi","dryRun":true})"},
        {"DELETE", "/api/Users/" + std::to_string(adminId_), R"({"permanent":false,"deleteReason":"x"})"},
    };
    for (const auto& r : adminOnly) {
        // The body is valid in these rows, so a 403 can only come from the caller's rights and not
        // from bad input.
        const Reply reply = svc_->call(r.method, r.path, r.body, user_);
        EXPECT_EQ(reply.status, 403) << r.method << " " << r.path << ": " << reply.text;
        EXPECT_EQ(reply.body["success"], false);
    }
    // The same reads and writes by an administrator (the delete excepted: it would end this suite's admin
    // session).
    for (std::size_t i = 0; i + 1 < adminOnly.size(); ++i) {
        const auto& r = adminOnly[i];
        const Reply reply = svc_->call(r.method, r.path, r.body, admin_);
        EXPECT_EQ(reply.status, 200) << r.method << " " << r.path << ": " << reply.text;
    }
    // An administrator may also read a user other than themselves.
    EXPECT_EQ(svc_->get("/api/Users/" + std::to_string(userId_), admin_).status, 200);
}

TEST_F(Api, CorsAllowsListedOriginsOnly) {
    struct Case {
        const char* method;
        const char* origin;
        bool allowed;
    };
    for (const Case& c :
         {Case{"GET", "http://localhost:5173", true}, Case{"GET", "vellora://app", true},
          Case{"OPTIONS", "http://127.0.0.1:4173", true}, Case{"GET", "http://evil.example", false},
          Case{"OPTIONS", "http://evil.example", false}, Case{"GET", "http://localhost:5173.evil", false},
          Case{"OPTIONS", "null", false}}) {
        // An OPTIONS request counts as a CORS preflight through this second header; on the GET
        // rows it has no meaning.
        httplib::Headers h = {{"Origin", c.origin}, {"Access-Control-Request-Method", "PUT"}};
        const Reply r = svc_->call(c.method, "/api/Versions", "", "", h);
        SCOPED_TRACE(std::string(c.method) + " " + c.origin);
        // An allowed origin is echoed back exactly, not answered with "*". A refused one gets no
        // value at all.
        EXPECT_EQ(r.header("Access-Control-Allow-Origin"), c.allowed ? c.origin : "");
        if (std::string(c.method) == "OPTIONS") {
            // A refused preflight gets 204 as well. The refusal lies in the absent headers, which
            // the browser acts on.
            EXPECT_EQ(r.status, 204);
            const std::string methods = r.header("Access-Control-Allow-Methods");
            const std::string headers = r.header("Access-Control-Allow-Headers");
            if (c.allowed) {
                for (const char* m : {"GET", "POST", "PUT", "PATCH", "DELETE"})
                    EXPECT_NE(methods.find(m), std::string::npos);
                for (const char* n : {"Authorization", "Content-Type", "Accept"})
                    EXPECT_NE(headers.find(n), std::string::npos);
            } else {
                EXPECT_EQ(methods, "");
                EXPECT_EQ(headers, "");
            }
        }
    }
}

TEST_F(Api, BadInputGetsA4xxEnvelopeNeverA500) {
    const std::string uid = std::to_string(userId_);
    // The rows cover broken JSON, wrong JSON types, values out of range, unknown ids and paths,
    // and a body of 2 MiB. 1990-02-30 has the right form but is no real date, and
    // 99999999999999999999 does not fit into 64 bits.
    const std::vector<Request> bad = {
        {"POST", "/api/Auth/request-otp", "{\"mobile\": "},
        {"POST", "/api/Auth/request-otp", "[1,2,3]"},
        {"POST", "/api/Auth/request-otp", R"({"mobile":{"n":1}})"},
        {"POST", "/api/Auth/request-otp", R"({"mobile":"98765"})"},
        {"POST", "/api/Auth/request-otp", R"({"mobile":"98765abcde"})"},
        {"POST", "/api/Auth/verify-otp", R"({"mobile":"9876543210","otp":123456})"},
        {"PUT", "/api/Users/me/profile", R"({"name":5})"},
        {"PUT", "/api/Users/me/profile", R"({"name":"R2D2"})"},
        {"PUT", "/api/Users/me/profile", R"({"email":"not-an-email"})"},
        {"PUT", "/api/Users/me/profile", R"({"dob":"2999-01-01T00:00:00.000Z"})"},
        {"PUT", "/api/Users/me/profile", R"({"dob":"1990-02-30"})"},
        {"PUT", "/api/Users/me/name", R"({})"},
        {"POST", "/api/Users/verify-email", R"({"code":"12"})"},
        {"POST", "/api/Users/verify-email", R"({"code":"123456"})"},
        {"DELETE", "/api/Users/" + uid, R"({"permanent":"yes"})"},
        {"POST", "/api/Users/me/device-token", R"({"platform":"android"})"},
        {"GET", "/api/Users/0", ""},
        {"GET", "/api/Users/99999999999999999999", ""},
        {"GET", "/api/Notifications?pageSize=abc", ""},
        {"GET", "/api/Notifications?pageSize=0", ""},
        {"GET", "/api/Notifications?isRead=maybe", ""},
        {"PUT", "/api/Notifications/987654/read", ""},
        {"POST", "/api/Notifications/send", R"({"body":"no title"})"},
        {"POST", "/api/Notifications/send", R"({"title":"x","deviceToken":"nobody-has-this"})"},
        {"GET", "/api/NoSuchThing", ""},
        {"POST", "/api/Auth/request-otp", std::string(std::size_t{2} * 1024 * 1024, 'a')},
    };
    for (const auto& r : bad) {
        const Reply reply = svc_->call(r.method, r.path, r.body, user_);
        // Names the row in failure messages; the cut keeps the 2 MiB body out of them.
        SCOPED_TRACE(std::string(r.method) + " " + r.path + " " + r.body.substr(0, 60));
        // Any 4xx will do, because the rows fail for different reasons: bad input, missing rights
        // or an unknown target.
        EXPECT_GE(reply.status, 400);
        EXPECT_LT(reply.status, 500) << reply.text;
        // Stops the test on a reply that is not a JSON object, before the lookups by key below.
        ASSERT_TRUE(reply.body.is_object()) << reply.text;
        EXPECT_EQ(reply.body["success"], false);
        EXPECT_FALSE(reply.body["message"].get<std::string>().empty());
        EXPECT_FALSE(reply.body["errors"].empty());
    }
    const Reply admin = svc_->get("/api/Users/123456", admin_);
    EXPECT_EQ(admin.status, 404) << "unknown ids are 404 for those allowed to ask";
    EXPECT_EQ(svc_->post("/api/Versions/windows", {{"version", "1.0.0"}}, admin_).status, 404);
    // A version of blanks alone counts as missing.
    EXPECT_EQ(svc_->post("/api/Versions/ios", {{"version", "  "}}, admin_).status, 400);
}

TEST(Store, KeepsSqlLikeAndUnicodeTextVerbatim) {
    TestService svc;
    const std::string token = svc.signIn(kUser);
    // The quote and semicolon would end a statement built by pasting text together; the Hindi word
    // and the ≠ sign add multi-byte characters. The name must come back byte for byte.
    const std::string name = "Robert'); DROP TABLE users;-- \"x\" ≠ नमस्ते";
    const Reply saved = svc.call("PUT", "/api/Users/me/name", Json{{"name", name}}.dump(), token);
    ASSERT_EQ(saved.status, 200) << saved.text;
    EXPECT_EQ(svc.get("/api/Users/me/profile", token).body["name"], name);

    const std::string title = "50% off' OR '1'='1";
    // %, _ and the backslash have a special meaning in LIKE patterns and must survive as plain
    // text.
    ASSERT_EQ(svc.post("/api/Notifications/send", {{"title", title}, {"body", "%_\\"}}, token).status, 200);
    // A page of one entry is enough only because the newest notification comes first.
    const Reply list = svc.get("/api/Notifications?pageSize=1", token);
    EXPECT_EQ(list.body["data"]["notifications"][0]["title"], title);
    EXPECT_EQ(list.body["data"]["notifications"][0]["message"], "%_\\");
    // The three demo users are still there, so the DROP TABLE inside the name was stored and not
    // executed.
    EXPECT_EQ(svc.get("/api/Users", svc.signIn(kAdmin)).body["data"]["count"], 3);
}

TEST(Profile, SaveVerifyEmailAndDuplicates) {
    TestService svc;
    const std::string token = svc.signIn(kOtherUser);
    const Reply saved = svc.call(
        "PUT", "/api/Users/me/profile",
        R"({"name":"Priya Nair","email":"priya@example.in","dob":"1993-11-02T00:00:00.000Z"})", token);
    ASSERT_EQ(saved.status, 200) << saved.text;
    Reply profile = svc.get("/api/Users/me/profile", token);
    // One saved name is read back under two keys, and both must follow a change.
    EXPECT_EQ(profile.body["name"], "Priya Nair");
    EXPECT_EQ(profile.body["fullName"], "Priya Nair");
    EXPECT_EQ(profile.body["email"], "priya@example.in");
    EXPECT_EQ(profile.body["isEmailVerified"], false);
    // The date comes back in a fixed form, without the milliseconds it was sent with.
    EXPECT_EQ(profile.body["dob"], "1993-11-02T00:00:00Z");
    EXPECT_EQ(profile.body["data"]["email"], "priya@example.in") << "also inside the envelope";

    // Read from the outbox of the test service, where the message to this address lands.
    const std::string code = svc.latestCode("priya@example.in");
    ASSERT_EQ(code.size(), 6u) << svc.outbox();
    // Has to differ from the real code and still be six digits, so that it is refused for its
    // value and not for its form.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    EXPECT_EQ(svc.post("/api/Users/verify-email", {{"code", wrong}}, token).status, 400);
    // The right code must still work after one wrong attempt.
    const Reply verified = svc.post("/api/Users/verify-email", {{"code", code}}, token);
    ASSERT_EQ(verified.status, 200) << verified.text;
    EXPECT_EQ(svc.get("/api/Users/me/profile", token).body["isEmailVerified"], true);

    // Saving again with the same address keeps it verified and sends nothing.
    const auto before = svc.outbox().size();
    ASSERT_EQ(svc.call("PUT", "/api/Users/me/profile",
                       R"({"name":"Priya N","email":"priya@example.in","dob":null})", token)
                  .status,
              200);
    profile = svc.get("/api/Users/me/profile", token);
    EXPECT_EQ(profile.body["isEmailVerified"], true);
    // An explicit null clears the stored date.
    EXPECT_TRUE(profile.body["dob"].is_null());
    // An outbox of unchanged size means that no new code went out.
    EXPECT_EQ(svc.outbox().size(), before);

    // Another account cannot take a verified address; the portal looks for "already" and "exists".
    const std::string other = svc.signIn(kUser);
    // The address is the verified one in other letter case, so the comparison has to ignore case.
    const Reply dup =
        svc.call("PUT", "/api/Users/me/profile", R"({"name":"Rohan","email":"PRIYA@example.in"})", other);
    EXPECT_EQ(dup.status, 409);
    const std::string message = dup.body["message"];
    EXPECT_NE(message.find("already"), std::string::npos);
    EXPECT_NE(message.find("exists"), std::string::npos);
}

TEST(Notifications, PagingFiltersMarksAndBroadcasts) {
    TestService svc;
    const std::string token = svc.signIn(kUser);
    const std::string admin = svc.signIn(kAdmin);

    Reply page = svc.get("/api/Notifications?pageNumber=2&pageSize=3", token);
    ASSERT_EQ(page.status, 200) << page.text;
    const Json& data = page.body["data"];
    // Four notifications at three a page make two pages, with one entry left for the second. count
    // and unreadCount cover the whole list and not just this page.
    EXPECT_EQ(data["count"], 4);
    EXPECT_EQ(data["pageNumber"], 2);
    EXPECT_EQ(data["totalPages"], 2);
    EXPECT_EQ(data["hasNextPage"], false);
    EXPECT_EQ(data["hasPreviousPage"], true);
    EXPECT_EQ(data["notifications"].size(), 1u);
    EXPECT_EQ(data["unreadCount"], 3);
    for (const char* field : {"id", "title", "message", "type", "isRead", "createdAt"}) {
        EXPECT_TRUE(data["notifications"][0].contains(field)) << field;
    }

    const Reply unread = svc.get("/api/Notifications?isRead=false", token);
    ASSERT_EQ(unread.body["data"]["notifications"].size(), 3u);
    // Copied out as a number, as the calls below build their paths from it.
    const auto firstId = unread.body["data"]["notifications"][0]["id"].get<std::int64_t>();
    EXPECT_EQ(svc.get("/api/Notifications?isRead=true", token).body["data"]["notifications"].size(), 1u);

    // Someone else's notification reads as unknown.
    EXPECT_EQ(svc.call("PUT", "/api/Notifications/" + std::to_string(firstId) + "/read", "", admin).status,
              404);
    EXPECT_EQ(svc.call("PUT", "/api/Notifications/" + std::to_string(firstId) + "/read", "", token).status,
              200);
    // Three were unread and one has been marked, which leaves two.
    EXPECT_EQ(svc.get("/api/Notifications/unread-count", token).body["data"]["unreadCount"], 2);
    EXPECT_EQ(svc.call("PATCH", "/api/Notifications/read-all", "", token).status, 200);
    EXPECT_EQ(svc.get("/api/Notifications/unread-count", token).body["data"]["unreadCount"], 0);

    const Json broadcast = {{"notificationType", "IPO"},
                            {"title", "Allotment out"},
                            {"message", ""},
                            {"channel", "PUSH"},
                            {"ipoId", 1001},
                            {"broadcastReason", "IPO related notification"},
                            {"filter", {{"sendToAll", true}, {"onlyWithActiveDevices", true}}}};
    // A copy that differs in dryRun alone, so the real broadcast further down sends the same
    // content.
    Json dry = broadcast;
    dry["dryRun"] = true;
    const Reply dryReply = svc.post("/api/admin/Notifications/broadcast", dry, admin);
    ASSERT_EQ(dryReply.status, 200) << dryReply.text;
    // A dry run still reports how many it would reach, here the three demo users.
    EXPECT_EQ(dryReply.body["data"]["recipients"], 3);
    EXPECT_EQ(svc.get("/api/Notifications/unread-count", token).body["data"]["unreadCount"], 0)
        << "dry run stores nothing";

    ASSERT_EQ(svc.post("/api/admin/Notifications/broadcast", broadcast, admin).status, 200);
    const Reply after = svc.get("/api/Notifications?isRead=false", token);
    // Everything was marked read before, so the one unread entry must be the broadcast.
    ASSERT_EQ(after.body["data"]["notifications"].size(), 1u);
    const Json& n = after.body["data"]["notifications"][0];
    EXPECT_EQ(n["title"], "Allotment out");
    EXPECT_EQ(n["message"], "Allotment out") << "an empty message falls back to the title";
    EXPECT_EQ(n["type"], "IPO");
    // The ipoId of the request is delivered inside the notification's own data object.
    EXPECT_EQ(n["data"]["ipoId"], 1001);
}

TEST(Versions, AdministratorPublishesAndEveryoneReads) {
    TestService svc;
    const std::string admin = svc.signIn(kAdmin);
    // The platform is sent in mixed case and the version with blanks around it; the reply must
    // show "ios" and a trimmed "2.0.28".
    const Reply updated =
        svc.post("/api/Versions/iOS",
                 {{"version", " 2.0.28 "}, {"releaseNotes", "Faster"}, {"isActive", true}}, admin);
    ASSERT_EQ(updated.status, 200) << updated.text;
    EXPECT_EQ(updated.body["data"]["platform"], "ios");
    EXPECT_EQ(updated.body["data"]["version"], "2.0.28");
    // Sent without a token, since reading versions needs no sign-in.
    const Reply list = svc.get("/api/Versions");
    ASSERT_EQ(list.status, 200);
    // Collects over the whole list, because the position of the ios entry is not fixed.
    bool found = false;
    for (const auto& v : list.body["data"]) {
        for (const char* field : {"platform", "version", "releaseNotes", "updatedAt",
                                  "isScheduledMaintanance", "maintananceMessage"}) {
            EXPECT_TRUE(v.contains(field)) << field;
        }
        found =
            found || (v["platform"] == "ios" && v["version"] == "2.0.28" && v["releaseNotes"] == "Faster");
    }
    EXPECT_TRUE(found) << list.text;
}

TEST(Origin, TraceFollowsTheServiceClockAndIfscKnowsItsFixture) {
    // 86,400,000 ms is exactly one day ahead.
    TestService svc({"--clock-offset-ms", "86400000"});
    const Reply trace = svc.get("/cdn-cgi/trace");
    ASSERT_EQ(trace.status, 200);
    // The leading newline ties the match to the start of a line, so a key that merely ends in "ts"
    // is not taken for it. The 4 added below skips the newline and "ts=".
    const auto at = trace.text.find("\nts=");
    ASSERT_NE(at, std::string::npos) << trace.text;
    const double ts = std::stod(trace.text.substr(at + 4));
    const double real =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The difference must be one day; five seconds allow for the time between the service's
    // reading and the test's own.
    EXPECT_NEAR(ts - real, 86400.0, 5.0);

    // The code is given in lower case and must still be found.
    const Reply known = svc.get("/ifsc/sbin0000001");
    ASSERT_EQ(known.status, 200);
    EXPECT_EQ(known.body["BANK"], "State Bank of India");
    EXPECT_EQ(known.body["BRANCH"], "KOLKATA MAIN");
    EXPECT_EQ(known.body["CITY"], "KOLKATA");
    EXPECT_EQ(svc.get("/ifsc/SBIN0999999").status, 404);
    EXPECT_EQ(svc.get("/__test/clock").status, 404) << "the clock endpoint exists only when enabled";
}

TEST(Origin, TestClockEndpointMovesTimeOnlyWhenEnabled) {
    TestService svc({"--enable-test-clock"});
    // A negative offset moves the service back, here by one hour. It is then read both from the
    // running service object and over HTTP.
    ASSERT_EQ(svc.call("PUT", "/__test/clock", R"({"offsetMs":-3600000})").status, 200);
    EXPECT_EQ(svc.app().clock().offsetMs(), -3600000);
    EXPECT_EQ(svc.get("/__test/clock").body["data"]["offsetMs"], -3600000);
}

}  // namespace
}  // namespace vellora::svc::testing
