/*
 * Checks the demo data through the HTTP interface, as a signed-in user would see it. The first
 * test signs in as each of three demo users, lists the accounts that user owns and tallies PANs,
 * depositories, flags and tags, then compares the users with each other. The second starts a
 * service twice on one data directory to show that seeding is not repeated.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "service_harness.h"

namespace vellora::svc::testing {
namespace {

// DP IDs of the broker catalogue that the demo accounts use, with their depository.
const std::set<std::string> kCatalogueDpIds = {
    "12081600", "12088700", "12033200", "12081800", "12088800", "12082500", "12089400",
    "12085300", "12010600", "12086700", "12047200", "12049200", "12010900", "12036000",
    "12044700", "12095300", "12091400", "IN301348", "IN302902", "IN300476", "IN301549",
    "IN300214", "IN300484", "IN300513", "IN303116", "IN301637", "IN302201", "IN300870"};

TEST(DemoAccounts, EveryDemoUserHasAFamilyWorthShowing) {
    TestService svc;
    // These two maps outlive the loop because the checks after it compare users; the tallies
    // inside the loop start afresh for each user.
    std::map<std::string, std::set<std::string>> pansByUser;
    std::map<std::string, std::size_t> counts;
    for (const char* mobile : {kAdmin, kUser, kOtherUser}) {
        SCOPED_TRACE(mobile);
        const std::string token = svc.signIn(mobile);
        const auto id = svc.get("/api/Users/me/profile", token).body["id"].get<std::int64_t>();
        // An administrator's list without an owner holds every user's accounts.
        const Reply r = svc.get("/api/Applicants?pageSize=2000&ownerUserId=" + std::to_string(id), token);
        ASSERT_EQ(r.status, 200) << r.text;
        const Json& accounts = r.body["data"]["applicants"];
        counts[mobile] = accounts.size();
        std::map<std::string, int> perPan;
        std::set<std::string> types;
        int attention = 0;
        int tagged = 0;
        bool apostrophe = false;
        for (const auto& a : accounts) {
            const std::string type = a["depositoryType"];
            types.insert(type);
            const std::string clientId = a["clientId"];
            // NSDL sends the DP ID apart, while for CDSL it is the first eight digits of the
            // client id: 1208160012345678 gives 12081600.
            const std::string dp = type == "NSDL" ? a["dpId"].get<std::string>() : clientId.substr(0, 8);
            EXPECT_EQ(kCatalogueDpIds.count(dp), 1U) << dp;
            ++perPan[a["pan"]];
            pansByUser[mobile].insert(a["pan"].get<std::string>());
            if (a["dpVerStatusFlag"] == "F") ++attention;
            if (a["tags"].is_string()) ++tagged;
            if (a["nickname"].is_string()) {
                apostrophe = apostrophe || a["nickname"].get<std::string>().find('\'') != std::string::npos;
            }
            if (a["bankIFSC"].is_string()) {
                // The branch lookup needs no token. The bank name stored with the account has to
                // match the one found for its IFSC, and an account with an IFSC must also have a
                // bank account number.
                const Reply branch = svc.get("/ifsc/" + a["bankIFSC"].get<std::string>());
                EXPECT_EQ(branch.status, 200) << a["bankIFSC"];
                EXPECT_EQ(branch.body["BANK"], a["bankName"]);
                EXPECT_TRUE(a["bankAccountNumber"].is_string());
            }
        }
        EXPECT_EQ(types, (std::set<std::string>{"CDSL", "NSDL"}));
        EXPECT_EQ(attention, 1);
        EXPECT_GE(tagged, 8);
        EXPECT_TRUE(apostrophe);
        int shared = 0;
        for (const auto& [pan, n] : perPan) shared += n >= 2 ? 1 : 0;
        EXPECT_GE(shared, 1) << "two accounts of one PAN";
        // One default per PAN.
        std::map<std::string, int> defaults;
        // Adding 0 still creates the entry, so a PAN without a default shows up with 0 and fails
        // the check below, just as a PAN with two would.
        for (const auto& a : accounts) defaults[a["pan"]] += a["isDefault"] == true ? 1 : 0;
        for (const auto& [pan, n] : defaults) EXPECT_EQ(n, 1);
    }
    EXPECT_EQ(counts[kAdmin], 9U);
    EXPECT_EQ(counts[kUser], 10U);
    EXPECT_EQ(counts[kOtherUser], 30U);
    std::set<std::string> common;
    for (const auto& pan : pansByUser[kAdmin]) {
        // Starts from the administrator's PANs, so a PAN shared by the other two users alone would
        // not be counted.
        if (pansByUser[kUser].count(pan) != 0 || pansByUser[kOtherUser].count(pan) != 0) common.insert(pan);
    }
    EXPECT_EQ(common.size(), 1U) << "one PAN kept by two demo users";
}

TEST(DemoAccounts, ASecondStartAddsNothing) {
    // Declared before both services, so the directory is still there when the second one is
    // destroyed.
    TempDir dir;
    {
        TestService first({}, dir.path());
        // Stopping a server that has not started listening yet leaves its thread waiting for ever: ask it
        // something first.
        EXPECT_EQ(first.get("/api/Versions").status, 200);
    }
    // The first service is gone by now, as its block has ended. The empty option list leaves the
    // demo seed on in both runs; seeding twice would show as a count above 10, the number the
    // first test expects for this user.
    TestService second({}, dir.path());
    const std::string token = second.signIn(kUser);
    EXPECT_EQ(second.get("/api/Applicants", token).body["count"], 10);
}

}  // namespace
}  // namespace vellora::svc::testing
