// Bids under load, against the real service (App and HTTP server in this process, a temporary data folder,
// loopback only): POST Bids with 200 accounts in one request, then GET Bids of one IPO holding 500 bids from
// N concurrent keep-alive clients for a fixed time, three ways: as a browser asks (accepting gzip; the
// target's figure), without compression (how every answer went out before answers were compressed), and as
// the page's poll revalidates what it holds (If-None-Match, answered 304 while nothing changed). Prints each
// figure beside its target.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/jwt.h"
#include "bench_support.h"
#include "domain/ipo_catalog.h"
#include "http/server.h"
#include "store/db.h"

using namespace vellora::svc;
using Steady = std::chrono::steady_clock;

namespace {

// The issues are numbered from here: 9001 to 9010 take one timed POST each, and 9011 holds the
// bids that are read under load.
constexpr long kFirstIpo = 9001;
constexpr int kPostRuns = 10;
constexpr int kPostItems = 200;
// Also the number of accounts created, so it must not be smaller than kPostItems: body() takes its
// accounts from the same list.
constexpr int kGetBids = 500;

// A missing argument gives the fallback. An empty text, a word or trailing characters such as
// "50x" give -1, which main refuses with the usage line, so a typing error does not silently run
// with the default.
long argument(int argc, char** argv, int index, long fallback) {
    if (argc <= index) return fallback;
    char* end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    return (end == argv[index] || *end != '\0') ? -1 : value;
}

// Monday 10 March 2031, 11:00 India time: inside the bidding window, so every bid also goes to the exchange.
std::int64_t mondayEleven() {
    using namespace std::chrono;
    const sys_days day{year{2031} / March / 10};
    // India is 330 minutes ahead of UTC, so 11:00 there is 05:30 UTC. The result is in Unix
    // seconds.
    return (sys_seconds{day} + hours{11} - minutes{330}).time_since_epoch().count();
}

// Bidding opens on the day the clock is set to. The upper price of 100 and the lot of 10 are what
// body() bids, so a change here needs the same change there.
Json ipo(long id) {
    const std::string symbol = "LOAD" + std::to_string(id);
    return {{"ipoId", id},
            {"id", id},
            {"symbol", symbol},
            {"name", symbol + " Ltd"},
            {"subType", "MAINBOARD"},
            {"exchange", "Both"},
            {"biddingStartDate", "2031-03-10"},
            {"biddingEndDate", "2031-03-14"},
            {"minPrice", 95},
            {"maxPrice", 100},
            {"lotSize", 10},
            {"minBidQuantity", 10}};
}

// Writes the accounts straight into the table in one transaction, without a request per account.
// The ids come back in creation order, so accounts[i] belongs to the PAN and UPI handle numbered
// i.
std::vector<std::int64_t> addAccounts(App& app, std::int64_t userId, int count) {
    const auto& cipher = app.cipher();
    const std::int64_t now = app.clock().nowUnix();
    std::vector<std::int64_t> ids;
    auto conn = app.db().connect();
    Transaction tx(*conn);
    for (int i = 0; i < count; ++i) {
        char pan[16];
        // Gives ten characters, LODPA0027Z for i = 27; four digits are enough for the 500
        // accounts.
        std::snprintf(pan, sizeof pan, "LODPA%04dZ", i);
        // Seven fixed digits and a nine-digit number make a 16-digit id, 1208160100000000 for i =
        // 0.
        const std::string client = "1208160" + std::to_string(100000000 + i);
        Statement s(*conn,
                    "INSERT INTO applicants (user_id, full_name, depository, pan_enc, pan_hash, dp_id_enc, "
                    "client_id_enc, demat_hash, upi_enc, upi_hash, created_at, updated_at) VALUES (?1, ?2, "
                    "'CDSL', ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?10) RETURNING id");
        s.bind(1, userId).bind(2, "Load Account " + std::to_string(i)).bind(3, cipher.seal(pan));
        s.bind(4, cipher.lookupHash(pan)).bind(5, cipher.seal("")).bind(6, cipher.seal(client));
        // The hashed key joins depository, DP id and client id with bars. The DP id is empty, as
        // in the sealed column, which leaves two bars side by side.
        s.bind(7, cipher.lookupHash("CDSL||" + client))
            .bind(8, cipher.seal("load" + std::to_string(i) + "@ybl"));
        s.bind(9, cipher.lookupHash("load" + std::to_string(i) + "@ybl")).bind(10, now);
        s.step();
        // Read while the returned row is current, before run() finishes the statement.
        ids.push_back(s.integer(0));
        s.run();
    }
    tx.commit();
    return ids;
}

// Takes count accounts starting at from, one bid each. The range is not checked, so from + count
// must not exceed the number of accounts.
std::string body(const std::vector<std::int64_t>& accounts, std::size_t from, std::size_t count, long ipoId) {
    Json items = Json::array();
    for (std::size_t i = from; i < from + count; ++i) {
        items.push_back({{"applicantId", std::to_string(accounts[i])},
                         {"ipoId", ipoId},
                         {"bidQuantity", 10},
                         {"bidPrice", 100},
                         {"bidAtCutOff", true},
                         {"nseSubCategory", "IND"},
                         {"platform", 3}});
    }
    return items.dump();
}

// `clients` keep-alive clients asking `path` with `headers` until `seconds` have passed; an answer counts
// when its status is `expected`.
vellora::bench::LoadRun runGets(int port, const std::string& path, const httplib::Headers& headers,
                                long clients, long seconds, int expected) {
    return vellora::bench::RunLoad(port, clients, seconds, [&](httplib::Client& client) {
        auto res = client.Get(path, headers);
        // A transport failure or another status gives no value and so counts as an error. A 304
        // has an empty body, and its size of 0 is still a value, so it counts as a good answer.
        return res && res->status == expected ? std::optional<std::size_t>(res->body.size()) : std::nullopt;
    });
}

void printGets(const char* label, const vellora::bench::LoadRun& f, long clients, long seconds) {
    std::printf("  %s, %d bids, %ld clients x %ld s: %zu ok, %ld errors, %.0f req/s, %.0f KB per answer\n",
                label, kGetBids, clients, seconds, f.latencies.size(), f.errors, f.PerSecond(),
                f.KbPerAnswer());
    std::printf("      CPU %.2f ms per request (service and client together)   p50 %.2f ms   p99 %.2f ms\n",
                f.CpuPerRequest(), f.Percentile(0.5), f.Percentile(0.99));
}

}  // namespace

int main(int argc, char** argv) {
    const long clients = argument(argc, argv, 1, 50);
    const long seconds = argument(argc, argv, 2, 10);
    // This also catches the -1 of an unreadable argument. A usage error exits with 2, a failed
    // request or comparison with 1.
    if (clients <= 0 || clients > 500 || seconds <= 0 || seconds > 120) {
        std::fprintf(stderr, "usage: bids-load [CLIENTS=50] [SECONDS=10]\n");
        return 2;
    }
    std::random_device rd;
    // The random number keeps two runs from sharing a data folder.
    const auto dir = std::filesystem::temp_directory_path() / ("vellora-bids-load-" + std::to_string(rd()));
    int status = 0;
    {
        // The service lives in this inner block, so the app and its database are gone before the
        // folder is deleted below; status stays outside to survive it.
        Settings settings = parseSettings({"--port", "0", "--data-dir", dir.string(), "--no-demo-seed"},
                                          [](const char*) { return std::optional<std::string>(); });
        App app(settings);
        const auto systemMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        // The offset is the wanted time minus the system time, both in milliseconds. It is set
        // before the issues, the accounts and the token are made, since they all take their times
        // from this clock.
        app.clock().setOffsetMs(mondayEleven() * 1000 - systemMs);
        std::vector<Json> ipos;
        // The bound is inclusive: ten issues for the timed posts and one more for the reads.
        for (long i = 0; i <= kPostRuns; ++i) ipos.push_back(ipo(kFirstIpo + i));
        app.ipos().upsert(ipos, app.clock().nowUnix());

        std::int64_t userId = 0;
        {
            auto conn = app.db().connect();
            Statement s(
                *conn,
                "INSERT INTO users (mobile, name, created_at, updated_at) VALUES ('9100000001', 'Load', ?1, "
                "?1) RETURNING id");
            s.bind(1, app.clock().nowUnix());
            s.step();
            userId = s.integer(0);
            s.run();
        }
        // Both times come from the shifted clock, not from the system's, so that they fit the 2031
        // date the service works with. One day easily covers three load runs of at most 120
        // seconds.
        const std::string token = signToken(
            {userId, "9100000001", app.clock().nowUnix(), app.clock().nowUnix() + 86400}, app.jwtSecret());
        const auto accounts = addAccounts(app, userId, kGetBids);

        HttpServer server(app);
        // Port 0 was requested, so the clients can be given the port only after this call. It also
        // comes before the thread, so a failure can return without anything to join.
        const int port = server.bind();
        if (port <= 0) {
            std::fprintf(stderr, "bids-load: cannot listen\n");
            return 1;
        }
        std::thread serving([&server] { server.run(); });
        const httplib::Headers auth = {{"Authorization", "Bearer " + token}};

        // POST Bids: 200 accounts in one request, each run on its own IPO.
        std::vector<double> posts;
        double postCpu = 0;
        // Process time includes the client's side and the building of the payloads, while the
        // latencies below time the request alone.
        const double postCpu0 = vellora::bench::ProcessCpuMs();
        {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(30);
            for (int run = 0; run < kPostRuns; ++run) {
                // A new issue per run means that no run meets bids placed by an earlier one, so
                // every POST does the same work.
                const std::string payload = body(accounts, 0, kPostItems, kFirstIpo + run);
                const auto t0 = Steady::now();
                auto r = client.Post("/api/Bids", auth, payload, "application/json");
                const auto t1 = Steady::now();
                if (!r || r->status != 200) {
                    std::fprintf(stderr, "bids-load: POST Bids failed (%d)\n", r ? r->status : -1);
                    status = 1;
                    // Ends the posts but not the bench: the reads still run and print, and the
                    // exit status reports the failure.
                    break;
                }
                posts.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
            // Averaged over the posts that succeeded; the lower bound of 1 avoids dividing by
            // zero. It is worked out before the 500-bid POST below, which would otherwise be
            // counted in.
            postCpu = (vellora::bench::ProcessCpuMs() - postCpu0) /
                      static_cast<double>(std::max<std::size_t>(1, posts.size()));
            // The IPO read under load holds 500 bids.
            const long readIpo = kFirstIpo + kPostRuns;
            // Not timed; it only fills the issue for the reads, with one bid from each of the 500
            // accounts.
            auto r = client.Post("/api/Bids", auth, body(accounts, 0, kGetBids, readIpo), "application/json");
            if (!r || r->status != 200) status = 1;
        }
        std::sort(posts.begin(), posts.end());
        // With ten runs this is index 5, the upper of the two middle values. The printed ratio
        // uses this median, whereas the verdict uses the slowest run.
        const double postMedian = posts.empty() ? 0 : posts[posts.size() / 2];
        const double postMax = posts.empty() ? 0 : posts.back();
        std::printf("bids load (real service in-process, 2 cores shared)\n");
        std::printf(
            "  POST Bids, %d items:   median %.1f ms   max %.1f ms   vs 150 ms (ratio %.2f) -> %s   (CPU "
            "%.1f ms "
            "each)\n",
            kPostItems, postMedian, postMax, postMedian / 150.0, postMax < 150.0 ? "met" : "MISSED", postCpu);

        // GET Bids of one IPO with 500 bids.
        const std::string path = "/api/Bids?ipoId=" + std::to_string(kFirstIpo + kPostRuns);
        // What Chromium sends on a plain-http origin; the client inflates the answer as a browser does.
        httplib::Headers browser = auth;
        browser.emplace("Accept-Encoding", "gzip, deflate");
        std::string etag;
        std::size_t wireBytes = 0;
        {
            httplib::Client client("127.0.0.1", port);
            auto plain = client.Get(path, auth);
            auto inflated = client.Get(path, browser);
            // Turned off only after the second request: that one shows the inflated text, while
            // this third one keeps the body as it travelled, so its size is the size on the wire.
            client.set_decompress(false);
            auto packed = client.Get(path, browser);
            // Inflating must give exactly the plain text, and the raw answer must be marked as
            // gzip. Otherwise the tag and the wire size stay unset and the exit status becomes 1.
            if (!plain || !inflated || !packed || plain->status != 200 || inflated->body != plain->body ||
                packed->get_header_value("Content-Encoding") != "gzip") {
                std::fprintf(stderr, "bids-load: the compressed answer differs from the plain one\n");
                status = 1;
            } else {
                // Taken from the plain answer but sent along with Accept-Encoding, so the poll run
                // relies on the service accepting one tag for both forms.
                etag = plain->get_header_value("ETag");
                wireBytes = packed->body.size();
            }
        }
        httplib::Headers revalidating = browser;
        revalidating.emplace("If-None-Match", etag);

        // The three runs follow one another, so they do not compete for the processor and their
        // figures can be compared.
        const auto full = runGets(port, path, browser, clients, seconds, 200);
        const auto plain = runGets(port, path, auth, clients, seconds, 200);
        // Expects 304 and nothing else: a full answer with 200 would mean that revalidation did
        // not work, and it counts as an error.
        const auto polls = runGets(port, path, revalidating, clients, seconds, 304);
        printGets("GET Bids as a browser asks (gzip)", full, clients, seconds);
        // Printed separately because the client inflates what it receives, so the size per answer
        // in the line above is that of the inflated text.
        std::printf("      %.0f KB on the wire per answer\n", static_cast<double>(wireBytes) / 1024);
        printGets("GET Bids uncompressed (as before)", plain, clients, seconds);
        printGets("GET Bids poll, If-None-Match (304)", polls, clients, seconds);
        // The p99 of the gzip run alone is held against 50 ms, but an error in any of the three
        // runs misses the target.
        std::printf(
            "  GET Bids latency:      p99 %.2f ms (uncompressed %.2f ms, poll %.2f ms) vs 50 ms (ratio "
            "%.2f), "
            "errors %ld vs 0 -> %s\n",
            full.Percentile(0.99), plain.Percentile(0.99), polls.Percentile(0.99),
            full.Percentile(0.99) / 50.0, full.errors + plain.errors + polls.errors,
            (full.Percentile(0.99) < 50.0 && full.errors + plain.errors + polls.errors == 0) ? "met"
                                                                                             : "MISSED");
        // The thread refers to the server, so it must be joined before the block ends and the
        // server is destroyed.
        server.stop();
        serving.join();
    }
    std::error_code ec;
    // The error code form does not throw, so a folder that cannot be removed leaves the exit
    // status as it was. A missed target does not change the status either; it is only printed.
    std::filesystem::remove_all(dir, ec);
    return status;
}
