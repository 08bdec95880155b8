// Allotment against the real service in this process on loopback:
//  1. an IPO with 200,000 SUCCESS bids: the results computed and stored once (target under 2 s), then served
//     from storage (the second run finds them and does nothing);
//  2. 50 keep-alive clients asking POST Allotment/fetch for one PAN for 10 s (targets: no errors, p99 under
//     25 ms).
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/jwt.h"
#include "bench_support.h"
#include "domain/allotment.h"
#include "domain/ipo_catalog.h"
#include "domain/users.h"
#include "http/server.h"
#include "outside/registrar.h"
#include "store/allotment_store.h"
#include "store/bids_store.h"
#include "store/db.h"

using namespace vellora::svc;
using Steady = std::chrono::steady_clock;

namespace {

// Shared by the catalogue entry, the bids, the draw and the result query, which must all refer to
// the same issue.
constexpr std::int64_t kIpo = 900001;
constexpr int kTargetBids = 200000;

// A third argument fills fewer bids, for a profile of the fetch under valgrind.
int bidCount(int argc, char** argv) {
    // Text that is not a number parses as 0, and anything outside 1 to 200,000 falls back to the
    // full count: "5000" gives 5,000, while "0" and "abc" give 200,000.
    const long n = argc > 3 ? std::strtol(argv[3], nullptr, 10) : kTargetBids;
    return n >= 1 && n <= kTargetBids ? static_cast<int>(n) : kTargetBids;
}
// Set once in main before fillBids runs, then read as the expected number of covered bids and as
// the divisor of the allotted share.
int kBids = kTargetBids;

double msSince(Steady::time_point t0) {
    return std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
}

// Spreads n over the digits and three letters, so PANs stay distinct up to 26 * 26 * 26 * 10,000
// values. n = 123456 gives digits 3456 and fifth letter 'A' + 12, so ABAPM3456A. The 200,000 bids
// use fifth letters A to T.
std::string panFor(int n) {
    char pan[11];
    std::snprintf(pan, sizeof pan, "AB%c%c%c%04d%c", 'A' + n / 260000 % 26, 'P', 'A' + n / 10000 % 26,
                  n % 10000, 'A' + n / 6760000 % 26);
    return pan;
}

// Lot size 75, upper price 200 and the retail figure of 6.3 are repeated by hand in the IssueShape
// in main. Change them together, or the separately timed draw no longer matches what
// computeAllotment works on.
Json closedIpo() {
    return {{"ipoId", kIpo},
            {"id", kIpo},
            {"symbol", "BENCHCO"},
            {"name", "Bench Company Ltd"},
            {"subType", "MAINBOARD"},
            {"exchange", "Both"},
            {"biddingStartDate", "2031-03-10"},
            {"biddingEndDate", "2031-03-12"},
            {"allotmentDate", "2031-03-13T00:00:00"},
            {"minPrice", 190},
            {"maxPrice", 200},
            {"cutoffPrice", 200},
            {"lotSize", 75},
            {"minBidQuantity", 75},
            {"registrar", "KFin Technologies Ltd"},
            {"isAllotmentOut", true},
            {"extras", {{"subscription", {{"final", {{"retail", 6.3}, {"shni", 12.0}, {"bhni", 20.0}}}}}}}};
}

// One account of the user (the one PAN the load run asks for) and 200,000 answered bids with their own PANs.
void fillBids(App& app, std::int64_t userId) {
    const FieldCipher& cipher = app.cipher();
    auto conn = app.db().connect();
    // The account and all bids share one transaction: a commit per row would dominate the filling
    // time, and other connections see nothing until the commit at the end.
    Transaction tx(*conn);
    Statement a(
        *conn,
        "INSERT INTO applicants (user_id, full_name, depository, pan_enc, pan_hash, dp_id_enc, "
        "client_id_enc, demat_hash, upi_enc, upi_hash, is_default, created_at, updated_at) VALUES (?1, "
        "'Bench Holder', 'CDSL', ?2, ?3, ?4, ?5, ?6, ?7, ?8, 1, 0, 0) RETURNING id");
    // The PAN is stored twice, sealed for reading back and hashed for finding it. It is the PAN of
    // bid 0, the one the load run asks for.
    a.bind(1, userId).bind(2, cipher.seal(panFor(0))).bind(3, cipher.lookupHash(panFor(0)));
    a.bind(4, cipher.seal("")).bind(5, cipher.seal("1208160000000001")).bind(6, cipher.lookupHash("CDSL||1"));
    a.bind(7, cipher.seal("bench@okhdfcbank")).bind(8, cipher.lookupHash("bench@okhdfcbank"));
    a.step();
    // The id comes from the returned row, so it is read between step() and run(). Every bid below
    // points to this one account although its PAN differs.
    const std::int64_t accountId = a.integer(0);
    a.run();
    std::vector<bidstore::BidRow> rows;
    rows.reserve(kBids);
    for (int i = 0; i < kBids; ++i) {
        bidstore::BidRow r;
        r.userId = userId;
        r.placedBy = userId;
        r.applicantId = accountId;
        r.ipoId = kIpo;
        r.ipoSymbol = "BENCHCO";
        r.ipoName = "Bench Company Ltd";
        r.exchange = "NSE";
        // The load run looks for "Applicant 0" in the answer, so this text and that check belong
        // together.
        r.applicantName = "Applicant " + std::to_string(i);
        const std::string pan = panFor(i);
        // Sealing a different PAN for every row makes the later opening step do real work on the
        // full number of bids.
        r.panEnc = cipher.seal(pan);
        r.panHash = cipher.lookupHash(pan);
        r.dematEnc = cipher.seal("12081600" + std::to_string(10000000 + i));
        r.upiEnc = cipher.seal("bench@okhdfcbank");
        r.nseCategory = "RETAIL";
        r.nseSubCategory = "IND";
        // Cycles through 1, 2 and 3 lots: 75, 150 and 225 shares, so amounts of 15,000, 30,000 and
        // 45,000.
        r.quantity = std::int64_t{75} * (1 + i % 3);
        r.price = 200;
        r.amount = r.quantity * 200;
        r.cutOff = true;
        // The rows are written as already answered, so filling involves no exchange.
        r.status = "SUCCESS";
        r.stage = BidStage::Done;
        // Distinct for every bid: i = 0 gives 900001 * 10000000 + 1 = 9000010000001.
        r.applicationNumber = std::to_string(kIpo * 10000000 + i + 1);
        r.message = "Bid placed successfully";
        r.createdAt = 1;
        rows.push_back(std::move(r));
    }
    bidstore::BidWriter writer(*conn);
    writer.insertAll(rows);
    tx.commit();
}

}  // namespace

int main(int argc, char** argv) {
    const auto [clients, seconds] = vellora::bench::ParseLoadArgs(argc, argv);
    // Must come before fillBids, which sizes its loop by it.
    kBids = bidCount(argc, argv);
    const vellora::bench::TempFolder dir("vellora-allotment-bench");
    if (dir.path().empty()) return 1;
    App app(vellora::bench::ServiceSettings(dir.path() / "service"));
    const User user = findOrCreateUser(app, "9000000002");
    const std::int64_t now = app.clock().nowUnix();
    // The issue has to be in the catalogue before computeAllotment is asked for it by id.
    app.ipos().upsert({closedIpo()}, now);
    fillBids(app, user.id);

    // Where the time goes: reading the answered bids, opening their PANs for the draw, the draws.
    auto t0 = Steady::now();
    std::vector<allotstore::AnsweredBid> answered;
    {
        auto conn = app.db().connect();
        answered = allotstore::answeredBids(*conn, kIpo);
    }
    const double readMs = msSince(t0);
    t0 = Steady::now();
    std::vector<AllotmentApplication> applications;
    applications.reserve(answered.size());
    // The sealed PANs are opened one by one here; building the application records is included in
    // the opening time.
    for (const auto& b : answered)
        applications.push_back(
            {app.cipher().open(b.panEnc), b.category, b.subCategory, b.quantity, b.price, false, ""});
    const double openMs = msSince(t0);
    t0 = Steady::now();
    IssueShape shape;
    shape.lotSize = 75;
    shape.minBidQuantity = 75;
    shape.upperPrice = 200;
    shape.retailTimes = 6.3;
    // The outcomes of this direct draw serve for its time and their number. The full run below
    // reads, opens and draws again, so its time contains all three steps as well as storing.
    const auto outcomes = app.registrar().allot(kIpo, shape, applications);
    const double drawMs = msSince(t0);

    // 1. Computed once, then found stored.
    t0 = Steady::now();
    // Must run before the second call, which is meant to meet the stored results; swapping or
    // repeating it would time the wrong case.
    const std::int64_t covered = computeAllotment(app, kIpo);
    const double computeMs = msSince(t0);
    t0 = Steady::now();
    const std::int64_t again = computeAllotment(app, kIpo);
    const double againMs = msSince(t0);
    std::int64_t allotted = 0;
    {
        auto conn = app.db().connect();
        // Counts the bids that received shares. All bids are retail and the issue is 6.3 times
        // subscribed, so about 1 / 6.3 = 0.1587 of them should, or some 31,700 of 200,000.
        Statement s(*conn,
                    "SELECT count(*) FROM allotment_results WHERE ipo_id = ?1 AND allotted_quantity > 0");
        s.bind(1, kIpo);
        s.step();
        allotted = s.integer(0);
    }
    std::printf("allotment bench\n");
    // Being fast is not enough: the run must also cover every bid that was filled in. The limit
    // stays at 2,000 ms when a smaller count is chosen.
    std::printf("  compute       %lld SUCCESS bids in %.0f ms vs 2,000 ms (ratio %.2f) -> %s\n",
                static_cast<long long>(covered), computeMs, computeMs / 2000,
                computeMs < 2000 && covered == kBids ? "met" : "MISSED");
    std::printf(
        "                of which reading the bids %.0f ms, opening their PANs %.0f ms, the draws %.0f ms "
        "(%zu outcomes); the rest is storing\n",
        readMs, openMs, drawMs, outcomes.size());
    std::printf(
        "                allotted %lld of %d (%.4f vs 1/6.3 = %.4f); a second run: %lld computed in %.2f "
        "ms\n",
        static_cast<long long>(allotted), kBids, static_cast<double>(allotted) / kBids, 1 / 6.3,
        static_cast<long long>(again), againMs);

    // 2. One PAN under load.
    const std::string token = signToken({user.id, user.mobile, now, now + 3600}, app.jwtSecret());
    // The server starts only now, so its threads took no time from the measurements above.
    HttpServer server(app);
    const int port = server.bind();
    if (port <= 0) return 1;
    std::thread serving([&] { server.run(); });
    const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
    // The body is built once and shared by all clients, which keeps JSON building out of the
    // request loop.
    const std::string body = Json{{"symbol", "BENCHCO"}, {"pan", panFor(0)}, {"panNumber", panFor(0)}}.dump();
    const auto run = vellora::bench::RunLoad(port, clients, seconds, [&](httplib::Client& c) {
        auto r = c.Post("/api/Allotment/fetch", auth, body, "application/json");
        // The name exists on bid 0 only, since the account itself is called "Bench Holder".
        // Finding it shows that the answer came from the right bid, not merely that the status was
        // 200.
        const bool good =
            r && r->status == 200 && r->body.find("\"nameOfApplicant\":\"Applicant 0\"") != std::string::npos;
        return good ? std::optional<std::size_t>(r->body.size()) : std::nullopt;
    });
    // Stopped before joining, because run() keeps the thread busy until then. The figures are
    // already held in run, so printing needs no server.
    server.stop();
    serving.join();
    const auto& all = run.latencies;
    const auto pct = [&](double p) { return run.Percentile(p); };
    const long errors = run.errors;
    const double p99 = pct(0.99);
    std::printf("  fetch one PAN %d clients x %d s: %zu ok, %ld errors, %.0f req/s\n", clients, seconds,
                all.size(), errors, run.PerSecond());
    // Uses the last latency as the maximum, so RunLoad has to return them sorted; the guard covers
    // a run in which no request succeeded.
    std::printf("                p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms\n", pct(0.5), pct(0.9),
                p99, all.empty() ? 0.0 : all.back());
    std::printf("                CPU %.3f ms per request (service and client together)\n",
                run.CpuPerRequest());
    // One error is enough to miss the target, whatever the p99, because failed requests are not
    // among the latencies.
    std::printf("                p99 %.2f ms vs 25 ms (ratio %.2f), errors %ld vs 0 -> %s\n", p99, p99 / 25,
                errors, p99 < 25 && errors == 0 ? "met" : "MISSED");
    return 0;
}
