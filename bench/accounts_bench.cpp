// Investor accounts under load, against the real service in this process on loopback:
//  1. bulk create of 2,000 accounts in one request (target under 1.5 s);
//  2. 50 keep-alive clients reading page 1 of a user with 2,000 accounts for 10 s (targets: no errors, p99
//  under
//     25 ms);
//  3. the list with its identifiers opened against the same list stored and read in the clear, as a build
//  without
//     encryption would (target: at most 1.5 times as slow).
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
#include "domain/applicants.h"
#include "domain/users.h"
#include "http/server.h"
#include "store/applicants_store.h"
#include "store/db.h"

using namespace vellora::svc;
using Steady = std::chrono::steady_clock;

namespace {

double msSince(Steady::time_point t0) {
    return std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
}

// PAN, client id and UPI handle all depend on i, so no two items share an identifier. For i = 27
// the PAN is ABCPB0027Z ('A' + 27 % 26 is 'B') and the UPI handle is member27@okhdfcbank. The
// remaining fields are constant or merely numbered.
Json accountItems(int n) {
    Json items = Json::array();
    for (int i = 0; i < n; ++i) {
        // Ten characters and the terminator. The four-digit field holds i up to 9999; a larger i
        // would make the text longer than the buffer and snprintf would cut off the final Z.
        char pan[11];
        std::snprintf(pan, sizeof pan, "ABCP%c%04dZ", 'A' + i % 26, i);
        // Eight fixed digits and an eight-digit number make 16 characters plus the terminator; i =
        // 0 gives 1208160020000001.
        char client[17];
        std::snprintf(client, sizeof client, "12081600%08d", 20000001 + i);
        items.push_back({{"fullName", "Family Member"},
                         {"depositoryType", "CDSL"},
                         {"paN_Base64", pan},
                         {"dpId_Base64", ""},
                         {"clientId_Base64", client},
                         {"upI_Base64", "member" + std::to_string(i) + "@okhdfcbank"},
                         {"nickname", "Account " + std::to_string(i)},
                         {"tags", "Family,Club"},
                         {"bankName", "HDFC Bank"},
                         {"bankIFSC", "HDFC0000408"},
                         {"bankAccountNumber", std::to_string(50100000000000LL + i)},
                         {"isDefault", false}});
    }
    return items;
}

// The same answer the list route builds.
std::string answerOf(const ApplicantPage& page) {
    // Both sides of the third measurement go through this function, so the cost of building and
    // dumping the JSON is in both times and the ratio compares whole answers, not decryption
    // alone.
    Json list = Json::array();
    for (const auto& a : page.applicants) list.push_back(applicantJson(a));
    return Json{{"success", true}, {"data", {{"applicants", std::move(list)}, {"count", page.count}}}}.dump();
}

// What a build without encryption would do: read the stored values and use them as they are.
ApplicantPage plainPage(Database& db, std::int64_t owner, std::int64_t pageSize) {
    std::vector<ApplicantRow> rows;
    ApplicantPage out;
    {
        // The inner block closes the connection before the rows are converted, since the
        // conversion needs nothing more from the database.
        auto conn = db.connect();
        // The count covers all live accounts of the owner, not the rows of this page: with a page
        // size of 25 it is still 2,000.
        out.count = countLiveApplicants(*conn, owner);
        rows = listLiveApplicants(*conn, owner, 0, pageSize);
    }
    for (const auto& r : rows) {
        Applicant a;
        a.id = r.id;
        a.userId = r.userId;
        // Filled by position, so this order must follow the declaration of ApplicantFields. The
        // Enc columns are taken over unopened, which gives readable values only because
        // fillPlainCopy stored clear text in them.
        a.fields = {r.fullName, r.depository, r.panEnc,   r.dpIdEnc,  r.clientIdEnc,   r.upiEnc,
                    r.nickname, r.tags,       r.bankName, r.bankIfsc, r.bankAccountEnc};
        a.isDefault = r.isDefault;
        a.panVerified = r.panVerified;
        a.upiVerified = r.upiVerified;
        a.dpVerFlag = r.dpVerFlag;
        a.dpVerCode = r.dpVerCode;
        a.dpVerReason = r.dpVerReason;
        a.dpVerAt = r.dpVerAt;
        a.createdAt = r.createdAt;
        a.updatedAt = r.updatedAt;
        out.applicants.push_back(std::move(a));
    }
    return out;
}

// A copy of the owner's accounts in a second database with every identifier in the clear.
std::int64_t fillPlainCopy(Database& plain, const std::vector<Applicant>& accounts) {
    // Expects accounts whose identifiers are already opened and a database that has been migrated.
    // The user and all accounts go in under one transaction, so 2,000 inserts cost one commit.
    auto conn = plain.connect();
    Transaction tx(*conn);
    Statement u(
        *conn, "INSERT INTO users (mobile, created_at, updated_at) VALUES ('9000000002', 0, 0) RETURNING id");
    u.step();
    // The new id is read from the returned row, after step() and before run() finishes the
    // statement.
    const std::int64_t owner = u.integer(0);
    u.run();
    for (const auto& a : accounts) {
        ApplicantRow r;
        const ApplicantFields& f = a.fields;
        r.userId = owner;
        r.fullName = f.fullName;
        r.depository = f.depository;
        // The sealed column and its lookup column get the same clear text. The values still differ
        // from account to account, as the hashes would.
        r.panEnc = r.panHash = f.pan;
        r.dpIdEnc = f.dpId;
        r.clientIdEnc = f.clientId;
        // The combined demat key is stored as dematKey returns it, without hashing.
        r.dematHash = dematKey(f);
        r.upiEnc = r.upiHash = f.upi;
        r.nickname = f.nickname;
        r.tags = f.tags;
        r.bankName = f.bankName;
        r.bankIfsc = f.bankIfsc;
        r.bankAccountEnc = f.bankAccount;
        r.isDefault = a.isDefault;
        r.panVerified = a.panVerified;
        r.upiVerified = a.upiVerified;
        r.dpVerFlag = a.dpVerFlag;
        r.dpVerCode = a.dpVerCode;
        r.dpVerReason = a.dpVerReason;
        r.dpVerAt = a.dpVerAt;
        // Times and verification fields are carried over unchanged, so the answers built from both
        // databases have the same content to serialise.
        r.createdAt = a.createdAt;
        r.updatedAt = a.updatedAt;
        insertApplicant(*conn, r);
    }
    tx.commit();
    return owner;
}

// Median time of one call, over `rounds` rounds of `perRound` calls.
template <typename F>
double medianMs(int rounds, int perRound, F&& call) {
    // Timing a whole round and dividing by perRound keeps the clock's own cost and resolution out
    // of short calls. Both counts must be at least 1. With 9 rounds the sorted index is 9 / 2 = 4,
    // the fifth smallest, so a few disturbed rounds do not move the result; an even count gives
    // the upper of the two middle values.
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = Steady::now();
        for (int i = 0; i < perRound; ++i) call();
        times.push_back(msSince(t0) / perRound);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const auto [clients, seconds] = vellora::bench::ParseLoadArgs(argc, argv);
    // Declared before the app and the plain database, so it is destroyed after them and the folder
    // goes away once both are closed.
    const vellora::bench::TempFolder dir("vellora-accounts-bench");
    if (dir.path().empty()) return 1;
    App app(vellora::bench::ServiceSettings(dir.path() / "service"));
    const User user = findOrCreateUser(app, "9000000002");
    const std::int64_t now = app.clock().nowUnix();
    // The token is valid for an hour, well beyond the longest load run of 120 seconds.
    const std::string token = signToken({user.id, user.mobile, now, now + 3600}, app.jwtSecret());
    HttpServer server(app);
    // The settings ask for port 0, so the real port is known only from bind(), which therefore
    // comes before the thread and the clients.
    const int port = server.bind();
    if (port <= 0) return 1;
    // From here on each way out has to stop the server and join this thread: destroying a joinable
    // std::thread terminates the process.
    std::thread serving([&] { server.run(); });
    const httplib::Headers auth = {{"Authorization", "Bearer " + token}};

    // 1. Bulk create.
    const std::string body = Json{{"items", accountItems(2000)}, {"clientRequestId", "bench"}}.dump();
    httplib::Client client("127.0.0.1", port);
    // Longer than the library's default, so a slow bulk create is still measured instead of ending
    // as a timeout.
    client.set_read_timeout(30);
    auto t0 = Steady::now();
    auto created = client.Post("/api/Applicants/bulk", auth, body, "application/json");
    const double bulkMs = msSince(t0);
    // An empty result means that no answer arrived at all, so it is tested before the status.
    if (!created || created->status != 200) {
        std::fprintf(stderr, "accounts bench: bulk create failed\n");
        server.stop();
        serving.join();
        return 1;
    }
    std::printf("accounts bench\n");
    std::printf("  bulk create   2,000 accounts (%.0f KB) in %.0f ms vs 1,500 ms (ratio %.2f) -> %s\n",
                static_cast<double>(body.size()) / 1024, bulkMs, bulkMs / 1500,
                bulkMs < 1500 ? "met" : "MISSED");

    // 2. Page 1 under load.
    const std::string path = "/api/Applicants?page=1&pageSize=25";
    const auto run = vellora::bench::RunLoad(port, clients, seconds, [&](httplib::Client& c) {
        auto r = c.Get(path, auth);
        // The count is the total, not the 25 rows of the page, so an answer that lost part of the
        // 2,000 accounts is reported as an error even with status 200.
        const bool good = r && r->status == 200 && r->body.find("\"count\":2000") != std::string::npos;
        return good ? std::optional<std::size_t>(r->body.size()) : std::nullopt;
    });
    const auto& all = run.latencies;
    const auto pct = [&](double p) { return run.Percentile(p); };
    const long errors = run.errors;
    const double p99 = pct(0.99);
    std::printf("  list page 1   %d clients x %d s, 25 of 2,000 accounts: %zu ok, %ld errors, %.0f req/s\n",
                clients, seconds, all.size(), errors, run.PerSecond());
    // The last latency is printed as the maximum, which relies on RunLoad returning them in
    // ascending order. back() on an empty vector is undefined, hence the guard for a run without a
    // good answer.
    std::printf("                p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms\n", pct(0.5), pct(0.9),
                p99, all.empty() ? 0.0 : all.back());
    std::printf("                p99 %.2f ms vs 25 ms (ratio %.2f), errors %ld vs 0 -> %s\n", p99, p99 / 25,
                errors, p99 < 25 && errors == 0 ? "met" : "MISSED");
    // The server ends before the third part, so its threads do not compete with the timed calls.
    // The app stays open because listApplicants uses its database and cipher directly.
    server.stop();
    serving.join();

    // 3. Opening the identifiers against reading them in the clear.
    const Actor actor{user.id, false};
    // One page of 2,000 holds every account created above, with its identifiers opened; it is the
    // source of the plain copy.
    const ApplicantPage sealedAll = listApplicants(app.db(), app.cipher(), actor, std::nullopt, 1, 2000);
    auto plain = openSqlite((dir.path() / "plain.db").string());
    plain->migrate();
    const std::int64_t plainOwner = fillPlainCopy(*plain, sealedAll.applicants);
    // Equal lengths are required before any timing, so that both sides serialise the same amount
    // of text.
    if (answerOf(plainPage(*plain, plainOwner, 2000)).size() != answerOf(sealedAll).size()) {
        std::fprintf(stderr, "accounts bench: the plain copy differs\n");
        return 1;
    }
    for (const std::int64_t size : {std::int64_t{2000}, std::int64_t{25}}) {
        // Both sizes handle 10,000 accounts per round: 5 calls of 2,000 or 400 calls of 25. The
        // short page thus gets rounds long enough to time.
        const int per = size == 2000 ? 5 : 400;
        // Adding up and later testing the sizes keeps the compiler from dropping the calls, and a
        // sum of zero is shown as "(empty)".
        std::size_t sink = 0;
        const double enc = medianMs(9, per, [&] {
            sink += answerOf(listApplicants(app.db(), app.cipher(), actor, std::nullopt, 1, size)).size();
        });
        const double clear =
            medianMs(9, per, [&] { sink += answerOf(plainPage(*plain, plainOwner, size)).size(); });
        std::printf("  list of %-4lld  opened %.3f ms vs in the clear %.3f ms: ratio %.2f vs 1.5 -> %s%s\n",
                    static_cast<long long>(size), enc, clear, enc / clear,
                    enc / clear <= 1.5 ? "met" : "MISSED", sink == 0 ? " (empty)" : "");
    }
    return 0;
}
