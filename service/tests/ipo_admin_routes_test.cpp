/*
 * Drives the IPO administration routes as an admin, as an ordinary user and without a session.
 * Changes are confirmed by reading the public lists afterwards, so a test covers both the reply
 * and what was stored. Issue edits go through the API, while the bulk and single GMP syncs read a
 * feed file that the test writes into the service's data directory. The feed must be in place
 * before a sync is requested.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "service_harness.h"

namespace vellora::svc::testing {
namespace {

// The bidding dates run from 2020 to 2099, so the issue counts as open whatever the real date.
// Symbol and ISIN are parameters because each must be unique, and the tests collide them one at a
// time.
Json newIpo(const std::string& symbol, const std::string& isin) {
    return {{"symbol", symbol},
            {"name", "Test Issue " + symbol},
            {"registrar", "KFin Technologies"},
            {"isin", isin},
            {"issueType", "EQUITY"},
            {"subType", "MainBoard"},
            {"exchange", "NSE"},
            {"logoUrl", "https://logos.example/x.png"},
            {"biddingStartDate", "2020-01-01T09:15:00"},
            {"biddingEndDate", "2099-01-01T15:30:00"},
            {"lotSize", 50},
            {"minPrice", 280},
            {"maxPrice", 300},
            {"faceValue", 10},
            {"minBidQuantity", 50},
            {"isApplicableForSHA", false},
            {"isApplicableForEMP", false}};
}

// Searches the current and upcoming list by exact symbol. The large limit keeps the issue from
// being missed on a later page, and JSON null stands for "not listed".
Json findListed(TestService& svc, const std::string& symbol) {
    const Reply r = svc.get("/api/ipo/CurrentUpcomingIPO?limit=1000");
    for (const auto& ipo : r.body["data"]["ipos"])
        if (ipo["symbol"] == symbol) return ipo;
    return nullptr;
}

TEST(IpoAdmin, CreateEditGmpListingAndDelete) {
    TestService svc;
    const std::string admin = svc.signIn(kAdmin);

    const Reply created = svc.post("/api/ipo", newIpo("ADMTEST", "INE002A01018"), admin);
    ASSERT_EQ(created.status, 201) << created.text;
    const std::string id = std::to_string(created.body["data"]["ipoId"].get<std::int64_t>());
    EXPECT_EQ(findListed(svc, "ADMTEST")["status"], "Open");

    // The symbol differs only in case and the ISIN is new, so the conflict comes from the symbol
    // alone. The next line reverses this with a new symbol and a used ISIN.
    EXPECT_EQ(svc.post("/api/ipo", newIpo("admtest", "INE467B01029"), admin).status, 409);
    EXPECT_EQ(svc.post("/api/ipo", newIpo("OTHER", "INE002A01018"), admin).status, 409);

    // Editing by symbol keeps what the form does not carry and clears what it sends blank.
    Reply edited = svc.call("PUT", "/api/ipo/admtest",
                            Json{{"name", "Renamed Ltd"}, {"allotmentDate", ""}}.dump(), admin);
    ASSERT_EQ(edited.status, 200) << edited.text;
    EXPECT_EQ(findListed(svc, "ADMTEST")["name"], "Renamed Ltd");

    Reply gmp = svc.call("PATCH", "/api/Gmp/" + id + "/gmp",
                         Json{{"gmpValue", 25}, {"gmpSource", "Admin"}}.dump(), admin);
    ASSERT_EQ(gmp.status, 200) << gmp.text;
    const Json listed = findListed(svc, "ADMTEST");
    EXPECT_EQ(listed["gmp"]["gmp_value"], 25.0);
    EXPECT_EQ(listed["gmp"]["gmP_source"], "");  // "Admin" is who set it, not where it came from
    // Text in place of a number, and a negative listing price below, are both refused with 400.
    EXPECT_EQ(svc.call("PATCH", "/api/Gmp/" + id + "/gmp", R"({"gmpValue":"abc"})", admin).status, 400);
    EXPECT_EQ(svc.call("PATCH", "/api/Gmp/" + id + "/listing-price", R"({"listingPrice":-1})", admin).status,
              400);
    ASSERT_EQ(svc.call("PATCH", "/api/Gmp/" + id + "/listing-price", R"({"listingPrice":330})", admin).status,
              200);

    ASSERT_EQ(svc.call("DELETE", "/api/ipo/" + id, "", admin).status, 200);
    EXPECT_TRUE(findListed(svc, "ADMTEST").is_null());
    // Deleting again gives 404, so the first call removed the issue and repeating it is not
    // reported as a success.
    EXPECT_EQ(svc.call("DELETE", "/api/ipo/" + id, "", admin).status, 404);
}

TEST(IpoAdmin, OrdinaryUsersAreRefusedEveryWrite) {
    TestService svc;
    const std::string user = svc.signIn(kUser);
    struct Op {
        const char* method;
        const char* path;
    };
    for (const Op& op : {Op{"POST", "/api/ipo"}, Op{"PUT", "/api/ipo/1001"}, Op{"DELETE", "/api/ipo/1001"},
                         Op{"PATCH", "/api/Gmp/1001/gmp"}, Op{"PATCH", "/api/Gmp/1001/listing-price"},
                         Op{"POST", "/api/Gmp/sync-all"}, Op{"POST", "/api/Gmp/1001/sync"},
                         Op{"POST", "/api/ipo/admin/allotment-out"}}) {
        // A signed-in user without the role gets 403 and a caller without a session gets 401. The
        // body is an empty object, so access is settled before any complaint about missing fields.
        EXPECT_EQ(svc.call(op.method, op.path, "{}", user).status, 403) << op.method << " " << op.path;
        EXPECT_EQ(svc.call(op.method, op.path, "{}").status, 401) << op.method << " " << op.path;
    }
}

TEST(IpoAdmin, FeedSyncReportsAndABrokenFeedChangesNothing) {
    TestService svc;
    const std::string admin = svc.signIn(kAdmin);
    const auto feed = svc.dataDir() / "gmp-feed.json";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next request reads it. Truncating removes the previous feed.
    const auto write = [&](const std::string& text) { std::ofstream(feed, std::ios::trunc) << text; };

    // Two IPOs still taking or awaiting bids whatever the time of day.
    const Reply active = svc.get("/api/ipo/CurrentUpcomingIPO?status=Upcoming&limit=10");
    ASSERT_GE(active.body["data"]["ipos"].size(), 2u);
    const std::string first = active.body["data"]["ipos"][0]["symbol"];
    const std::string second = active.body["data"]["ipos"][1]["symbol"];
    // The feed names only the first issue. Of the issues checked, one is therefore updated and the
    // rest skipped: with 6 checked, 5 are skipped.
    write(R"([{"symbol":")" + first + R"(","gmp":41,"time":"2026-08-10T09:00:00"}])");
    Reply all = svc.post("/api/Gmp/sync-all", Json::object(), admin);
    ASSERT_EQ(all.status, 200) << all.text;
    EXPECT_GE(all.body["totalIposChecked"].get<int>(), 6);
    EXPECT_EQ(all.body["totalUpdated"], 1);
    EXPECT_EQ(all.body["totalSkipped"].get<int>(), all.body["totalIposChecked"].get<int>() - 1);
    EXPECT_EQ(findListed(svc, first)["gmp"]["gmp_value"], 41.0);

    Reply one = svc.post("/api/Gmp/" + second + "/sync", Json::object(), admin);
    ASSERT_EQ(one.status, 200) << one.text;
    // An issue the feed does not mention is a normal result: status 200, nothing updated and a
    // message saying why.
    EXPECT_EQ(one.body["updated"], false);
    EXPECT_EQ(one.body["message"], "No matching GMP record found for this IPO.");

    // The cases are an empty file, a record whose symbol is a number, text without the expected
    // columns, and five mebibytes of spaces. Each must be refused as a whole.
    for (const std::string& broken :
         {std::string(""), std::string("[{\"symbol\":1}]"), std::string("not,a,feed"),
          std::string(std::size_t{5} * 1024 * 1024, ' ')}) {
        write(broken);
        EXPECT_EQ(svc.post("/api/Gmp/sync-all", Json::object(), admin).status, 503);
    }
    // A missing feed file is reported like a broken one.
    std::filesystem::remove(feed);
    EXPECT_EQ(svc.post("/api/Gmp/sync-all", Json::object(), admin).status, 503);
    // The value from the first sync is still there after all the failed ones.
    EXPECT_EQ(findListed(svc, first)["gmp"]["gmp_value"], 41.0);

    // The same file may also hold comma-separated text with a header row. This record has a
    // negative value and a date without a time, and both are accepted.
    write("symbol,gmp,time\n" + second + ",-7.5,2026-08-10\n");
    one = svc.post("/api/Gmp/" + second + "/sync", Json::object(), admin);
    EXPECT_EQ(one.body["updated"], true);
    EXPECT_EQ(one.body["newGmp"], -7.5);
}

TEST(IpoAdmin, AllotmentOutNeedsARegistrarId) {
    TestService svc;
    const std::string admin = svc.signIn(kAdmin);
    EXPECT_EQ(svc.post("/api/ipo/admin/allotment-out",
                       Json{{"is_allotment_out", true}, {"symbol", "SHIVALIK"}}, admin)
                  .status,
              400);
    const Reply r =
        svc.post("/api/ipo/admin/allotment-out",
                 Json{{"is_allotment_out", true}, {"symbol", "SHIVALIK"}, {"registrarId", "11921"}}, admin);
    ASSERT_EQ(r.status, 200) << r.text;
    // Stays false if the issue is absent from the closed list, so a failed lookup cannot pass as
    // success.
    bool out = false;
    const Reply closed = svc.get("/api/ipo/ClosedIPO?limit=1000");
    for (const auto& ipo : closed.body["data"]["ipos"])
        if (ipo["symbol"] == "SHIVALIK") out = ipo["isAllotmentOut"] == true && ipo["registrarId"] == "11921";
    EXPECT_TRUE(out);
}

}  // namespace
}  // namespace vellora::svc::testing
