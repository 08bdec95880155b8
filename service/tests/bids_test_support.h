// A service with a fixed set of IPOs in one known week, investor accounts written straight into the store,
// and the service clock put at any India time. Shared by the bid tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/app.h"
#include "domain/ipo_catalog.h"
#include "service_harness.h"
#include "store/db.h"

namespace vellora::svc::testing {

// The instant India's clock shows the given time.
inline std::int64_t indiaUnix(int y, unsigned m, unsigned d, int hh, int mm, int ss = 0) {
    using namespace std::chrono;
    // The civil date is read as if it were UTC midnight, and the time of day is added to it as
    // plain durations. A day past the month's end rolls over instead of failing, so 32 March
    // becomes 1 April.
    const sys_days day{year{y} / month{m} / std::chrono::day{d}};
    // India runs 330 minutes ahead of UTC all year, so taking that off turns the wall time into a
    // Unix time: week(10, 11, 0) is 05:30 UTC on 10 March 2031.
    return (sys_seconds{day} + hours{hh} + minutes{mm} + seconds{ss} - minutes{330})
        .time_since_epoch()
        .count();
}

// The test week: Monday 10 March 2031 to Sunday 16 March 2031.
inline std::int64_t week(unsigned day, int hh, int mm, int ss = 0) {
    return indiaUnix(2031, 3, day, hh, mm, ss);
}

// The clock is handed a difference, not an instant: the wanted time minus the machine's current
// time, both in milliseconds.
inline void setServiceTime(TestService& svc, std::int64_t unix) {
    const auto systemMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    svc.app().clock().setOffsetMs(unix * 1000 - systemMs);
}

// Filled by position in testIpos(), so the order of the fields matters: inserting or swapping one
// silently shifts the values after it. Trailing fields left out take the defaults here.
struct TestIpo {
    long id;
    std::string symbol;
    std::string start;
    std::string end;
    bool sme = false;
    double minPrice = 0;
    double maxPrice = 0;
    long lot = 0;
    long minQty = 0;
    bool sha = false;
    bool emp = false;
    std::string exchange = "Both";
};

// Builds the catalogue's JSON form of an IPO. The id goes in under both "ipoId" and "id", and the
// cut-off price is the top of the price band.
inline Json ipoRecord(const TestIpo& t) {
    return {{"ipoId", t.id},
            {"id", t.id},
            {"symbol", t.symbol},
            {"name", t.symbol + " Ltd"},
            {"subType", t.sme ? "SME" : "MAINBOARD"},
            {"exchange", t.exchange},
            {"biddingStartDate", t.start},
            {"biddingEndDate", t.end},
            {"minPrice", t.minPrice},
            {"maxPrice", t.maxPrice},
            {"cutoffPrice", t.maxPrice},
            {"lotSize", t.lot},
            {"minBidQuantity", t.minQty},
            {"isApplicableForSHA", t.sha},
            {"isApplicableForEMP", t.emp},
            {"logoUrl", "https://example.com/" + t.symbol + ".png"}};
}

// Mainboard, lot 13 at ₹1,093 – ₹1,150 (lot amount ₹14,950), open all week, shareholder category.
inline constexpr long kMain = 501;
// SME, lot 1,000 at ₹48 – ₹50, minimum application 2 lots (₹1,00,000), open all week.
inline constexpr long kSme = 502;
// Bidding ran from 3 to 7 March, so it is over before the test week begins.
inline constexpr long kClosed = 503;
// Bidding opens on 20 March, after the test week has ended.
inline constexpr long kUpcoming = 504;
// Mainboard, lot 100 at ₹190 – ₹200 (₹20,000 a lot), last day Wednesday 12 March.
inline constexpr long kShort = 505;
// Mainboard with an employee category, lot 50 at ₹95 – ₹100.
inline constexpr long kEmp = 506;

// The dates must stay in step with week(), since tests reach open, closed and upcoming issues by
// moving the clock around them.
inline std::vector<Json> testIpos() {
    return {ipoRecord({kMain, "MAINCO", "2031-03-10", "2031-03-14", false, 1093, 1150, 13, 13, true, false}),
            ipoRecord({kSme, "SMECO", "2031-03-10", "2031-03-14", true, 48, 50, 1000, 2000}),
            ipoRecord({kClosed, "OLDCO", "2031-03-03", "2031-03-07", false, 100, 110, 100, 100}),
            ipoRecord({kUpcoming, "NEWCO", "2031-03-20", "2031-03-24", false, 100, 110, 100, 100}),
            ipoRecord({kShort, "SHORTCO", "2031-03-10", "2031-03-12", false, 190, 200, 100, 100}),
            ipoRecord({kEmp, "STAFFCO", "2031-03-10", "2031-03-14", false, 95, 100, 50, 50, false, true})};
}

// Accounts made from the default spec share one PAN and one UPI id and differ only in client id;
// set these fields when a test needs distinct investors.
struct AccountSpec {
    std::string name = "Asha Verma";
    std::string pan = "ABCPV1234F";
    std::string upi = "asha@okhdfcbank";
    std::string clientId;  // empty: a unique CDSL id is made up
    std::optional<std::string> nickname;
    std::optional<std::string> dpVerFlag;
    bool deleted = false;
    bool isDefault = false;
};

// Writes an investor account the way the accounts family stores it (sealed values, keyed hashes).
inline std::int64_t addAccount(TestService& svc, std::int64_t userId, const AccountSpec& spec) {
    // The counter lives as long as the process, so made-up ids stay distinct across tests and
    // services. The first is 1208161000000001, 16 digits long.
    static int serial = 0;
    const std::string clientId =
        spec.clientId.empty() ? "120816" + std::to_string(1000000000 + ++serial) : spec.clientId;
    const auto& cipher = svc.app().cipher();
    auto conn = svc.app().db().connect();
    Statement s(
        *conn,
        "INSERT INTO applicants (user_id, full_name, depository, pan_enc, pan_hash, dp_id_enc, "
        "client_id_enc, demat_hash, upi_enc, upi_hash, is_default, nickname, dp_ver_flag, deleted_at, "
        "created_at, updated_at) VALUES (?1, ?2, 'CDSL', ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
        "?14, ?14) RETURNING id");
    s.bind(1, userId).bind(2, spec.name).bind(3, cipher.seal(spec.pan)).bind(4, cipher.lookupHash(spec.pan));
    // The depository prefix in the hashed text has to agree with the 'CDSL' literal in the INSERT.
    s.bind(5, cipher.seal("")).bind(6, cipher.seal(clientId)).bind(7, cipher.lookupHash("CDSL||" + clientId));
    s.bind(8, cipher.seal(spec.upi)).bind(9, cipher.lookupHash(spec.upi)).bind(10, spec.isDefault);
    s.bind(11, spec.nickname).bind(12, spec.dpVerFlag);
    if (spec.deleted) {
        s.bind(13, std::int64_t{1});
    } else {
        s.bindNull(13);
    }
    // Parameter 14 fills both created_at and updated_at from the service clock, so set the clock
    // before adding an account.
    s.bind(14, svc.app().clock().nowUnix());
    s.step();
    // The first step produces the RETURNING row, so the id is copied out before the statement is
    // run on.
    const std::int64_t id = s.integer(0);
    s.run();
    return id;
}

inline void execSql(TestService& svc, const std::string& sql) {
    auto conn = svc.app().db().connect();
    conn->exec(sql);
}

// Gives the first column of the first row, so the query must yield a row even when nothing
// matches, as SELECT COUNT(*) does.
inline std::int64_t countRows(TestService& svc, const std::string& sql) {
    auto conn = svc.app().db().connect();
    Statement s(*conn, sql);
    s.step();
    return s.integer(0);
}

// Takes the base by value, so the caller's object stays unchanged. Keys in the patch replace or
// add top-level entries; a nested object is replaced whole.
inline Json with(Json base, const Json& patch) {
    base.update(patch);
    return base;
}

// One bid request element.
inline Json bid(std::int64_t applicantId, long ipoId, long quantity, double price, bool cutOff = false,
                const std::string& sub = "IND") {
    // The applicant id travels as a string while the IPO id stays a number.
    return {{"applicantId", std::to_string(applicantId)},
            {"ipoId", ipoId},
            {"bidQuantity", quantity},
            {"bidPrice", price},
            {"bidAtCutOff", cutOff},
            {"nseSubCategory", sub},
            {"platform", 3}};
}

// A fresh service with the test IPOs, the clock on Monday 11:00 India time, and three signed-in users.
class BidsTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // Kept apart from SetUp() so a test can start again, on a data directory of its choice. The
    // new service is built before the one held in svc_ is destroyed, unless the test resets svc_
    // first.
    void start(const std::filesystem::path& dataDir = {}) {
        svc_ = std::make_unique<TestService>(std::vector<std::string>{"--no-demo-seed"}, dataDir);
        // The clock is set first because the IPO upsert is stamped from it and the sign-ins should
        // happen in the test week.
        setServiceTime(*svc_, week(10, 11, 0));
        svc_->app().ipos().upsert(testIpos(), svc_->app().clock().nowUnix());
        user_ = svc_->signIn(kUser);
        other_ = svc_->signIn(kOtherUser);
        admin_ = svc_->signIn(kAdmin);
        userId_ = profileId(user_);
        otherId_ = profileId(other_);
        adminId_ = profileId(admin_);
    }

    std::int64_t profileId(const std::string& token) {
        return svc_->get("/api/Users/me/profile", token).body["id"].get<std::int64_t>();
    }

    void at(std::int64_t unix) { setServiceTime(*svc_, unix); }

    // Returns the reply unchecked, so a test can assert on refusals as well as successes.
    Reply place(const Json& items, const std::string& token) {
        return svc_->call("POST", "/api/Bids", items.dump(), token);
    }
    Json bids(const std::string& token, const std::string& query = "") {
        const Reply r = svc_->get("/api/Bids" + query, token);
        EXPECT_EQ(r.status, 200) << r.text;
        return r.body["data"];
    }
    // Fetches the admin's list afresh on each call, so it shows the bid's current state; a null
    // value means the id was not in that list.
    Json bidById(std::int64_t id) {
        for (const auto& b : bids(admin_)) {
            if (b["id"] == id) return b;
        }
        return nullptr;
    }
    std::int64_t account(std::int64_t owner, const AccountSpec& spec = {}) {
        return addAccount(*svc_, owner, spec);
    }

    // Tokens and user ids come from the service held here, and start() refills them all together.
    std::unique_ptr<TestService> svc_;
    std::string user_, other_, admin_;
    std::int64_t userId_ = 0, otherId_ = 0, adminId_ = 0;
};

}  // namespace vellora::svc::testing
