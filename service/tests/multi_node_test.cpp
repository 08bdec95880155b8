// Several service nodes behind one database: what one node answers, every node knows.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "bids_test_support.h"
#include "domain/auth.h"
#include "domain/ipo_catalog.h"
#include "ipo/ipo_api.h"
#include "service_harness.h"

namespace vellora::svc::testing {
namespace {

// Two real service processes with their own data folders, sharing what the README says nodes share: the
// database, the token secret, the data key, and (here) the SMS outbox.
class TwoNodes {
public:
    explicit TwoNodes(std::vector<std::string> extra = {}, bool startNow = true) {
        args_ = {"--database-url", databaseUrlFor(shared_.path()),
                 "--jwt-secret",   "multi-node-test-token-secret-0123456789",
                 "--data-key",     "multi-node-test-data-key-abcdefghijklmnop",
                 "--sms-outbox",   (shared_.path() / "sms-outbox.txt").string(),
                 "--threads",      "16"};
        args_.insert(args_.end(), extra.begin(), extra.end());
        if (startNow) start();
    }
    // One after the other: the first migrates and seeds, the second finds both done.
    void start() {
        a_ = std::make_unique<ServiceProcess>(dirA_.path(), args_);
        b_ = std::make_unique<ServiceProcess>(dirB_.path(), args_);
    }
    // The settings every node shares, and a data folder whose test store is the nodes' database: a service
    // made in-process from both is a third node.
    const std::vector<std::string>& args() const { return args_; }
    const std::filesystem::path& sharedDir() const { return shared_.path(); }

    ServiceProcess& a() { return *a_; }
    ServiceProcess& b() { return *b_; }
    int port(int i) const { return i % 2 == 0 ? a_->port() : b_->port(); }

    std::string latestCode(const std::string& mobile) const {
        std::ifstream in(shared_.path() / "sms-outbox.txt");
        std::string line;
        std::string code;
        std::smatch m;
        static const std::regex kCode(R"(: (\d{6}) is your)");
        while (std::getline(in, line)) {
            if (line.find(mobile) != std::string::npos && std::regex_search(line, m, kCode))
                code = m[1].str();
        }
        return code;
    }

private:
    TempDir shared_;
    TempDir dirA_;
    TempDir dirB_;
    std::vector<std::string> args_;
    std::unique_ptr<ServiceProcess> a_;
    std::unique_ptr<ServiceProcess> b_;
};

// Runs `count` requests at once, request i on node i % 2; answers in request order.
std::vector<Json> together(const TwoNodes& nodes, int count,
                           const std::function<Json(int port, int i)>& request) {
    std::vector<Json> answers(static_cast<std::size_t>(count));
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(count));
    std::atomic<bool> go{false};
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            answers[static_cast<std::size_t>(i)] = request(nodes.port(i), i);
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    return answers;
}

int countStatus(const std::vector<Json>& answers, int status) {
    int n = 0;
    for (const auto& a : answers) n += (a.is_object() && a.value("_status", 0) == status) ? 1 : 0;
    return n;
}

#define REQUIRE_POSTGRES() \
    if (!onPostgres()) GTEST_SKIP() << "several nodes share a PostgreSQL database"

TEST(MultiNode, SignInOnOneNodeAndUseTheTokenOnTheOther) {
    REQUIRE_POSTGRES();
    TwoNodes nodes;
    const std::string mobile = "9855555555";
    ASSERT_EQ(callPort(nodes.a().port(), "POST", "/api/Auth/request-otp", {{"mobile", mobile}})["_status"],
              200);
    const Json verified =
        callPort(nodes.b().port(), "POST", "/api/Auth/verify-otp",
                 {{"mobile", mobile}, {"otp", nodes.latestCode(mobile)}, {"deviceInfo", "t"}});
    ASSERT_EQ(verified["_status"], 200)
        << "a code sent by one node is checked by the other: " << verified.dump();
    const std::string token = verified["data"]["token"];

    EXPECT_EQ(callPort(nodes.a().port(), "GET", "/api/Users/me/profile", nullptr, token)["_status"], 200)
        << "a token from one node is good on the other";
    ASSERT_EQ(callPort(nodes.b().port(), "PUT", "/api/Users/me/name", {{"name", "Neha Kulkarni"}},
                       token)["_status"],
              200);
    EXPECT_EQ(callPort(nodes.a().port(), "GET", "/api/Users/me/profile", nullptr, token)["name"],
              "Neha Kulkarni");
}

// The limits live in the database, so racing requests spread over both nodes cannot exceed them.
TEST(MultiNode, SignInLimitsHoldAcrossNodes) {
    REQUIRE_POSTGRES();
    TwoNodes nodes({"--otp-send-limit", "3"});

    const auto sends = together(nodes, 8, [](int port, int) {
        return callPort(port, "POST", "/api/Auth/request-otp", {{"mobile", "9866666666"}});
    });
    EXPECT_EQ(countStatus(sends, 200), 3) << "three codes per window, whichever node is asked";
    EXPECT_EQ(countStatus(sends, 429), 5);

    const std::string mobile = "9877777777";
    ASSERT_EQ(callPort(nodes.a().port(), "POST", "/api/Auth/request-otp", {{"mobile", mobile}})["_status"],
              200);
    const std::string code = nodes.latestCode(mobile);
    const std::string wrong = code == "000000" ? "111111" : "000000";
    const auto guesses = together(nodes, 12, [&](int port, int) {
        return callPort(port, "POST", "/api/Auth/verify-otp", {{"mobile", mobile}, {"otp", wrong}});
    });
    int judged = 0;
    for (const auto& g : guesses) {
        EXPECT_NE(g.value("_status", 0), 200);
        if (g.value("message", "").find("Invalid OTP") != std::string::npos) ++judged;
    }
    EXPECT_EQ(judged, kOtpMaxWrongAttempts) << "no more wrong guesses are judged than one node allows";
    for (int i = 0; i < 2; ++i) {
        const Json right =
            callPort(nodes.port(i), "POST", "/api/Auth/verify-otp", {{"mobile", mobile}, {"otp", code}});
        EXPECT_NE(right["_status"], 200) << "the code is spent on every node: " << right.dump();
    }
}

// Writers on both nodes; one node dies mid-burst. Every write either node answered with success is stored.
TEST(MultiNode, KilledNodeLosesNothingItAnswered) {
    REQUIRE_POSTGRES();
    TwoNodes nodes;
    const std::string mobile = "9888888888";
    ASSERT_EQ(callPort(nodes.a().port(), "POST", "/api/Auth/request-otp", {{"mobile", mobile}})["_status"],
              200);
    const Json verified = callPort(nodes.a().port(), "POST", "/api/Auth/verify-otp",
                                   {{"mobile", mobile}, {"otp", nodes.latestCode(mobile)}});
    ASSERT_EQ(verified["_status"], 200);
    const std::string token = verified["data"]["token"];

    std::mutex mutex;
    std::set<std::int64_t> answered;
    std::atomic<int> sent{0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::vector<std::thread> writers;
    writers.reserve(6);
    for (int w = 0; w < 6; ++w) {
        writers.emplace_back([&, w] {
            httplib::Client client("127.0.0.1", nodes.port(w));
            client.set_read_timeout(5);
            const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
            for (int i = 0; i < 150 && std::chrono::steady_clock::now() < deadline; ++i) {
                const Json body = {{"title", "burst " + std::to_string(w) + "-" + std::to_string(i)}};
                auto r = client.Post("/api/Notifications/send", auth, body.dump(), "application/json");
                sent.fetch_add(1);
                if (!r) {
                    if (w % 2 == 0) return;  // node A is gone
                    continue;
                }
                if (r->status != 200) continue;
                const Json j = Json::parse(r->body, nullptr, false);
                std::lock_guard lock(mutex);
                answered.insert(j["data"]["notificationId"].get<std::int64_t>());
            }
        });
    }
    // Let the burst get going, then kill node A without warning.
    while (sent.load() < 60 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    nodes.a().kill(SIGKILL);
    for (auto& t : writers) t.join();
    ASSERT_GT(answered.size(), 30u);

    std::set<std::int64_t> stored;
    for (int page = 1;; ++page) {
        const Json list =
            callPort(nodes.b().port(), "GET",
                     "/api/Notifications?pageSize=100&pageNumber=" + std::to_string(page), nullptr, token);
        ASSERT_EQ(list["_status"], 200) << list.dump();
        for (const auto& n : list["data"]["notifications"]) stored.insert(n["id"].get<std::int64_t>());
        if (!list["data"]["hasNextPage"].get<bool>()) break;
    }
    std::vector<std::int64_t> lost;
    for (auto id : answered) {
        if (stored.count(id) == 0) lost.push_back(id);
    }
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << answered.size() << " answered writes are missing";
}

// One live bid per PAN is a unique index, so racing requests spread over both nodes store exactly one.
TEST(MultiNode, TwentyConcurrentBidsForOnePanStoreOne) {
    REQUIRE_POSTGRES();
    const std::int64_t systemMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count();
    // Monday 11:00 India time of the bid tests' week, on every node.
    const std::int64_t offsetMs = week(10, 11, 0) * 1000 - systemMs;
    TwoNodes nodes({"--no-demo-seed", "--clock-offset-ms", std::to_string(offsetMs)}, false);
    // A third node in this process lays out the IPOs, the users and their accounts with the same PAN.
    TestService local(nodes.args(), nodes.sharedDir());
    local.app().ipos().upsert(testIpos(), local.app().clock().nowUnix());
    const std::string tokens[] = {local.signIn(kUser), local.signIn(kOtherUser), local.signIn(kAdmin)};
    std::int64_t accounts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto id = local.get("/api/Users/me/profile", tokens[i]).body["id"].get<std::int64_t>();
        accounts[i] = addAccount(local, id, {.pan = "DDDPV0001D"});
    }
    nodes.start();

    const auto answers = together(nodes, 20, [&](int port, int i) {
        return callPort(port, "POST", "/api/Bids", Json::array({bid(accounts[i % 3], kMain, 13, 1150)}),
                        tokens[i % 3]);
    });
    EXPECT_EQ(countStatus(answers, 200), 1);
    EXPECT_EQ(countStatus(answers, 400) + countStatus(answers, 409), 19);
    EXPECT_EQ(countRows(local, "SELECT count(*) FROM bids"), 1);
}

// Each node keeps its own account list answers; a write through another node shows in the very next read.
TEST(MultiNode, AnAccountWrittenOnOneNodeIsListedAtOnceByTheOther) {
    TestService a;
    TestService b({}, a.dataDir());
    const std::string token = a.signIn(kUser);
    const auto listed = [&](TestService& node) {
        std::vector<std::string> nicknames;
        const Reply reply = node.get("/api/Applicants?pageSize=2000", token);
        for (const auto& r : reply.body["data"]["applicants"]) {
            nicknames.push_back(r["nickname"].is_string() ? r["nickname"].get<std::string>() : "");
        }
        return nicknames;
    };
    const Json account = {{"fullName", "Kabir Mehta"},
                          {"depositoryType", "CDSL"},
                          {"paN_Base64", "ZKRPM8842Q"},
                          {"dpId_Base64", ""},
                          {"clientId_Base64", "1203320099887766"},
                          {"upI_Base64", "kabir@paytm"},
                          {"nickname", "Kabir"}};
    const auto before = listed(a);
    const Reply made = b.call("POST", "/api/Applicants", account.dump(), token);
    ASSERT_EQ(made.status, 201) << made.text;
    auto after = listed(a);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.front(), "Kabir");

    Json renamed = account;
    renamed["nickname"] = "Kabir (savings)";
    const std::string path = "/api/Applicants/" + std::to_string(made.body["data"]["id"].get<std::int64_t>());
    ASSERT_EQ(b.call("PUT", path, renamed.dump(), token).status, 200);
    EXPECT_EQ(listed(a).front(), "Kabir (savings)");
    ASSERT_EQ(b.call("DELETE", path, "", token).status, 200);
    EXPECT_EQ(listed(a), before);
}

// A catalogue write on one node reaches the others' snapshots (and their answer caches) within the
// once-a-second freshness check. Two in-process services on one store stand for two nodes; on SQLite they
// share the file, so the check is tested on both engines.
TEST(MultiNode, IpoWrittenOnOneNodeReachesTheOther) {
    TestService a;
    TestService b({}, a.dataDir());
    // A record the open and upcoming list shows at this hour of the service clock, so its copy is listed too.
    const Reply current = a.get("/api/ipo/CurrentUpcomingIPO");
    ASSERT_FALSE(current.body["data"]["ipos"].empty());
    const Json* model = ipo::findById(*a.app().ipos().snapshot(),
                                      current.body["data"]["ipos"][0]["ipoId"].get<std::int64_t>());
    ASSERT_NE(model, nullptr);
    Json record = *model;
    record["ipoId"] = 990001;
    record["id"] = 990001;
    record["symbol"] = "NEWCOSHARED";
    record["isin"] = "INE990001011";
    const std::string path = "/api/ipo/IpoDetail?symbol=NEWCOSHARED";
    ASSERT_EQ(b.get(path).status, 404);
    const auto listed = [&](TestService& s) {
        const Reply list = s.get("/api/ipo/CurrentUpcomingIPO?limit=1000");
        for (const auto& ipo : list.body["data"]["ipos"]) {
            if (ipo["symbol"] == "NEWCOSHARED") return true;
        }
        return false;
    };
    ASSERT_FALSE(listed(b));

    a.app().ipos().upsert({record}, a.app().clock().nowUnix());
    EXPECT_EQ(a.get(path).status, 200) << "the writing node publishes at once";
    EXPECT_TRUE(listed(a));

    const auto started = std::chrono::steady_clock::now();
    int status = 0;
    while (std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
        status = b.get(path).status;
        if (status == 200) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, 200) << "the other node re-reads the changed catalogue";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
    EXPECT_TRUE(listed(b)) << "its cached list answers follow the new snapshot";
}

}  // namespace
}  // namespace vellora::svc::testing
