/*
 * Kills a running service with SIGKILL right after it has answered a sign-in and a name change,
 * then starts another on the same data folder. The second process must accept the first one's
 * token, return the new name and hold no duplicated demo data, which shows that answered writes
 * did not depend on an orderly shutdown.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <regex>

#include "service_harness.h"

namespace vellora::svc::testing {
namespace {

TEST(Restart, KilledServiceKeepsEverythingItAnswered) {
    // Declared outside the inner block so that the folder outlives the first process and is
    // removed only after the second has gone.
    TempDir dir;
    std::string token;
    {
        ServiceProcess first(dir.path());
        ASSERT_EQ(callPort(first.port(), "POST", "/api/Auth/request-otp", {{"mobile", "9844444444"}},
                           "")["_status"],
                  200);
        // Read the code straight from the outbox file of the data folder.
        std::ifstream in(dir.path() / "sms-outbox.txt");
        std::string line;
        std::string code;
        std::smatch m;
        while (std::getline(in, line)) {
            if (std::regex_search(line, m, std::regex(R"(: (\d{6}) is your)"))) code = m[1].str();
        }
        const Json verified = callPort(first.port(), "POST", "/api/Auth/verify-otp",
                                       {{"mobile", "9844444444"}, {"otp", code}}, "");
        ASSERT_EQ(verified["_status"], 200) << verified.dump();
        token = verified["data"]["token"];
        ASSERT_EQ(
            callPort(first.port(), "PUT", "/api/Users/me/name", {{"name", "Kiran Rao"}}, token)["_status"],
            200);
        // No shutdown, no flush: the process dies the hard way.
        first.kill(SIGKILL);
    }
    // kill() has already waited for the first process, so the two never run on the folder
    // together.
    ServiceProcess second(dir.path());
    const Json profile = callPort(second.port(), "GET", "/api/Users/me/profile", nullptr, token);
    EXPECT_EQ(profile["_status"], 200) << "the token secret survived: " << profile.dump();
    EXPECT_EQ(profile["name"], "Kiran Rao");
    const Json versions = callPort(second.port(), "GET", "/api/Versions", nullptr, "");
    EXPECT_EQ(versions["data"].size(), 2u) << "demo data is seeded once, not twice";
    const int status = second.kill(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "SIGTERM stops it cleanly";
}

}  // namespace
}  // namespace vellora::svc::testing
