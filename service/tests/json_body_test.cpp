/*
 * Checks that JSON bodies are limited in nesting depth and that a device registration keeps only
 * selected members. jsonNestingWithin is tested directly on short texts, then through a running
 * TestService whose endpoints must answer 400 to bodies that are too deep and go on serving
 * afterwards.
 */
#include <gtest/gtest.h>

#include "http/api.h"
#include "service_harness.h"
#include "store/db.h"

namespace vellora::svc::testing {
namespace {

// Builds balanced empty arrays, so depth 2 gives [[]] and the nesting equals the argument exactly.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonBody, NestingIsMeasuredOutsideStringsOnly) {
    struct Case {
        std::string text;
        int limit;
        bool within;
    };
    // {"a":[{"b":1}]} is object, array, object: three levels. Brackets inside a string do not
    // count, and an escaped quote does not end the string, but after an escaped backslash the next
    // quote does, so the two brackets that follow bring the depth to three. Text that is not JSON
    // passes, because only depth is measured.
    for (const Case& c :
         {Case{"{}", 1, true}, Case{R"({"a":[{"b":1}]})", 3, true}, Case{R"({"a":[{"b":1}]})", 2, false},
          Case{nested(32), 32, true}, Case{nested(33), 32, false}, Case{R"({"t":"[[[[[[[[[[[[["})", 1, true},
          Case{R"({"t":"\"[[[[["})", 1, true}, Case{R"({"t":"\\",[[)", 2, false},
          Case{"not json at all", 1, true}}) {
        EXPECT_EQ(jsonNestingWithin(c.text, c.limit), c.within) << c.text << " within " << c.limit;
    }
}

TEST(JsonBody, DeeplyNestedBodiesAreRefusedAndTheServiceLivesOn) {
    // Written out again on storing or listing, 100,000 levels used to overflow the stack.
    TestService svc;
    const std::string token = svc.signIn(kUser);
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    struct Case {
        const char* path;
        std::string body;
    };
    for (const Case& c : {Case{"/api/Users/me/device-token", R"({"deviceToken":"t","x":)" + deep + "}"},
                          Case{"/api/Notifications/send", R"({"title":"t","data":)" + deep + "}"},
                          Case{"/api/Auth/request-otp", R"({"mobile":"9812345678","x":)" + deep + "}"}}) {
        // Sent as raw text, so the harness never has to build a value this deep itself.
        const Reply r = svc.call("POST", c.path, c.body, token);
        EXPECT_EQ(r.status, 400) << c.path;
        EXPECT_NE(r.text.find("nested too deeply"), std::string::npos) << r.text.substr(0, 200);
    }
    EXPECT_EQ(svc.get("/api/Users/me/profile", token).status, 200);

    // Ordinary nesting in notification data still goes through and comes back as sent.
    const Json data = {{"ipo", {{"ids", {1, 2, {{"k", "v"}}}}}}};
    ASSERT_EQ(svc.post("/api/Notifications/send", {{"title", "Nested"}, {"data", data}}, token).status, 200);
    const Reply list = svc.get("/api/Notifications?pageSize=1", token);
    EXPECT_EQ(list.body["data"]["notifications"][0]["data"], data);
}

TEST(JsonBody, DeviceRegistrationKeepsOnlyWhatDescribesTheDevice) {
    TestService svc;
    const std::string token = svc.signIn(kUser);
    const Reply r = svc.post("/api/Users/me/device-token",
                             {{"deviceToken", "fcm-token-1"},
                              {"platform", "android"},
                              {"appVersion", "2.0.27"},
                              {"extra", {{"anything", std::string(5000, 'x')}}},
                              {"notes", "free text"}},
                             token);
    ASSERT_EQ(r.status, 200) << r.text;
    // Reads the table directly, since the reply would not show what was stored. The connection is
    // declared before the statement and so outlives it.
    auto conn = svc.app().db().connect();
    Statement s(*conn, "SELECT registration FROM devices WHERE token = 'fcm-token-1'");
    ASSERT_TRUE(s.step());
    // Exact equality, so one extra stored member fails. The token has its own column and is not
    // repeated here.
    EXPECT_EQ(Json::parse(s.text(0)), (Json{{"platform", "android"}, {"appVersion", "2.0.27"}}));
}

}  // namespace
}  // namespace vellora::svc::testing
