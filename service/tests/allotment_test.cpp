// The allotment family over HTTP: results computed once when the allotment is out, scoped and masked per
// caller, every result for administrators, bad PANs refused, and the registrar failing for chosen PANs.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "bids_test_support.h"
#include "domain/bid_rules.h"
#include "outside/registrar.h"

namespace vellora::svc::testing {
namespace {

// The ten-thousands of n pick the fifth letter and the rest fills four padded digits: 10001 gives
// AAAPB0001Q. Values repeat from 260,000 on.
std::string panFor(int n) {
    const std::string digits = std::to_string(10000 + n % 10000).substr(1);
    return std::string("AAAP") + static_cast<char>('A' + (n / 10000) % 26) + digits + "Q";
}

// The tests that read results follow one order: applyAll places the bids while the issue is open,
// at() moves the clock to the allotment day, publish() puts the allotment out, and fetch() or
// item() reads it as a given caller. Fetching before publish() answers 409.
class AllotmentTest : public BidsTest {
protected:
    // The tests set the service's time themselves, and the clock endpoint exists only with this
    // option.
    void SetUp() override { start({}, {"--enable-test-clock"}); }

    // SHORTCO (closes Wednesday) with a registrar and a retail portion subscribed `retail` times.
    void shortco(double retail) {
        auto rec = ipoRecord({kShort, "SHORTCO", "2031-03-10", "2031-03-12", false, 190, 200, 100, 100});
        rec["registrar"] = "KFin Technologies Ltd";
        rec["allotmentDate"] = "2031-03-13T00:00:00";
        // The bids in this fixture are worth ₹20,000 or ₹40,000, well inside the retail limit of
        // ₹2 lakh, so `retail` decides their chances and the other two figures merely complete the
        // record.
        rec["extras"] = {{"subscription", {{"final", {{"retail", retail}, {"shni", 2.0}, {"bhni", 2.0}}}}}};
        // An upsert, so a test can call this again to change the figures of the same IPO after
        // bids were placed.
        svc_->app().ipos().upsert({rec}, svc_->app().clock().nowUnix());
    }
    // The same endpoint publishes and withdraws, depending on `out`.
    Reply publish(bool out = true) {
        return svc_->post("/api/ipo/admin/allotment-out",
                          {{"is_allotment_out", out}, {"symbol", "SHORTCO"}, {"registrarId", "11505"}},
                          admin_);
    }
    Reply fetch(const std::string& pan, const std::string& token) {
        // The PAN goes out under both field names; BadPansAreRefused sends each of them alone.
        return svc_->post("/api/Allotment/fetch", {{"symbol", "SHORTCO"}, {"pan", pan}, {"panNumber", pan}},
                          token);
    }
    // Returns the first application, or JSON null when the answer succeeded but its list is empty,
    // which lets a test tell "no bid" from a refused fetch.
    Json item(const std::string& pan, const std::string& token) {
        const Reply r = fetch(pan, token);
        EXPECT_EQ(r.status, 200) << r.text;
        EXPECT_EQ(r.body["success"], true);
        const Json& list = r.body["data"]["allotments"];
        return list.empty() ? Json(nullptr) : list[0];
    }

    // Three PANs the lottery picks at 3x and three it passes over, each bidding one lot for the user; one
    // bid whose mandate is declined; one account without a bid; one bid of the other user.
    void applyAll() {
        shortco(3);
        // Runs until both sides hold three PANs; the size check below drops the surplus of
        // whichever side fills first.
        for (int n = 0; winners_.size() < 3 || losers_.size() < 3; ++n) {
            const std::string pan = panFor(n);
            // Uses the service's own draw and the 1 in 3 chance that belongs to 3x, so each
            // outcome is known before the service computes it.
            auto& side = lotteryDraw(kShort, pan) < 1.0 / 3 ? winners_ : losers_;
            if (side.size() < 3) side.push_back(pan);
        }
        Json items = Json::array();
        int i = 0;
        for (const auto* side : {&winners_, &losers_}) {
            for (const auto& pan : *side) {
                // Members of a braced list are initialised in order, so `i++` in the name runs
                // before `i` is read for the client id: the first applicant is "Applicant Aa" with
                // an id ending in 1001. The last four digits keep the ids distinct.
                const auto id =
                    account(userId_, {.name = std::string("Applicant ") + static_cast<char>('A' + i++) + "a",
                                      .pan = pan,
                                      .clientId = "120816000000" + std::to_string(1000 + i)});
                items.push_back(bid(id, kShort, 100, 200));
            }
        }
        // A bid whose mandate fails still counts as an application and must get a result of its
        // own, with the status "rejected".
        items.push_back(
            bid(account(userId_, {.name = "Declined One", .pan = "DDDPD1111D", .upi = "decline.d@ybl"}),
                kShort, 100, 200));
        // Deliberately left out of `items`: this PAN belongs to the user but has applied for
        // nothing.
        account(userId_, {.name = "No Bid", .pan = "NNNPN2222N"});
        // ASSERT macros leave the function with a bare return, so applyAll has to stay void.
        ASSERT_EQ(place(items, user_).status, 200);
        // Placed with the other user's token, because the masking tests need an application that
        // userId_ does not hold.
        ASSERT_EQ(place(Json::array({bid(account(otherId_, {.name = "Kiran Rao",
                                                            .pan = "OOOPO3333O",
                                                            .clientId = "1208160000009876"}),
                                         kShort, 200, 200)}),
                        other_)
                      .status,
                  200);
    }

    // Filled by applyAll with three PANs each, in the order the search finds them. All six belong
    // to userId_.
    std::vector<std::string> winners_, losers_;
};

TEST_F(AllotmentTest, ResultsForEachPanOnceTheAllotmentIsOut) {
    applyAll();
    // The clock has now reached the allotment date of the record, yet the results stay hidden
    // until an administrator publishes them.
    at(week(13, 10, 0));
    // Not out yet: no list entry, and a fetch says so.
    EXPECT_TRUE(svc_->get("/api/Allotment/ipos-with-allotment-out", user_).body["data"].empty());
    EXPECT_EQ(fetch(winners_[0], user_).status, 409);

    ASSERT_EQ(publish().status, 200);
    const Json ipos = svc_->get("/api/Allotment/ipos-with-allotment-out", user_).body["data"];
    ASSERT_EQ(ipos.size(), 1u);
    EXPECT_EQ(ipos[0]["symbol"], "SHORTCO");
    EXPECT_EQ(ipos[0]["name"], "SHORTCO Ltd");

    const Reply first = fetch(winners_[0], user_);
    const Json& registrar = first.body["data"]["registrar"];
    EXPECT_EQ(registrar["registrarName"], "KFin Technologies Ltd");
    EXPECT_EQ(registrar["nseShortName"], "KARVY");
    // Contact details without a value are sent as empty strings, not left out.
    EXPECT_EQ(registrar["phone"], "");
    EXPECT_EQ(registrar["email"], "");

    for (const auto& pan : winners_) {
        const Json it = item(pan, user_);
        EXPECT_EQ(it["status"], "allotted") << pan;
        // A winner at 3x gets one minimum lot of 100, which is also what was bid, so both
        // quantities agree.
        EXPECT_EQ(it["allotedQuantity"], 100);
        EXPECT_EQ(it["appliedQuantity"], 100);
        EXPECT_EQ(it["panNumber"], pan);
        EXPECT_EQ(it["nameOfSecurity"], "SHORTCO Ltd");
        EXPECT_TRUE(it["applicationNumber"].is_string());
        // The first twelve digits are common to all six accounts; the owner sees them unmasked.
        EXPECT_EQ(it["dematId"].get<std::string>().substr(0, 12), "120816000000");
        ASSERT_EQ(it["bids"].size(), 1u);
        EXPECT_EQ(it["bids"][0]["price"], 200);
        // rawPayload is a string that itself holds JSON, so it needs a second parse. Its date has
        // lost the time of day that the IPO record carries.
        EXPECT_EQ(Json::parse(it["bids"][0]["rawPayload"].get<std::string>())["allotmentdate"], "2031-03-13");
    }
    for (const auto& pan : losers_) {
        const Json it = item(pan, user_);
        EXPECT_EQ(it["status"], "not allotted") << pan;
        EXPECT_EQ(it["allotedQuantity"], 0);
        // The owner gets the real name, which begins as applyAll wrote it; a masked one is
        // expected only for other callers.
        EXPECT_EQ(it["nameOfApplicant"].get<std::string>().rfind("Applicant ", 0), 0u);
    }
    const Json declined = item("DDDPD1111D", user_);
    EXPECT_EQ(declined["status"], "rejected");
    EXPECT_EQ(declined["reason"], "UPI mandate declined");
    // A PAN without a bid is found, with nothing in it.
    EXPECT_TRUE(item("NNNPN2222N", user_).is_null());
    EXPECT_EQ(fetch("NNNPN2222N", user_).body["message"],
              "No application was found for this PAN in this IPO.");

    // Computed once: 8 applications (SUCCESS and FAILED).
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM allotment_results"), 8);
}

TEST_F(AllotmentTest, StoredResultsNeverChange) {
    applyAll();
    at(week(13, 10, 0));
    ASSERT_EQ(publish().status, 200);
    std::vector<Json> before;
    // Whole items are kept, so the later comparison covers every field and not just the status.
    for (const auto& pan : winners_) before.push_back(item(pan, user_));
    // The figures change, the allotment is withdrawn and published again, a day passes: the same results,
    // from the same single run.
    shortco(500);
    // At 500 times, a PAN's chance would be 1 in 500 instead of 1 in 3, so a second run would very
    // likely turn winners into losers and show up in the comparison below.
    ASSERT_EQ(publish(false).status, 200);
    // Withdrawing hides the results again but must not delete them.
    EXPECT_EQ(fetch(winners_[0], user_).status, 409);
    ASSERT_EQ(publish(true).status, 200);
    at(week(14, 10, 0));
    for (std::size_t i = 0; i < winners_.size(); ++i) EXPECT_EQ(item(winners_[i], user_), before[i]);
    // Publishing twice still leaves one run: the second publication has to find the first one's
    // results.
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM allotment_runs"), 1);
    // Six lottery bids, the declined one and the other user's make eight. The account without a
    // bid adds no row.
    EXPECT_EQ(countRows(*svc_, "SELECT count(*) FROM allotment_results"), 8);
}

TEST_F(AllotmentTest, APanTypedByHandShowsOnlyStatusAndQuantities) {
    applyAll();
    at(week(13, 10, 0));
    ASSERT_EQ(publish().status, 200);
    const Json mine = item(winners_[0], user_);
    // The same PAN asked for by a user who has no account with it.
    const Json typed = item(winners_[0], other_);
    EXPECT_EQ(typed["status"], mine["status"]);
    EXPECT_EQ(typed["allotedQuantity"], mine["allotedQuantity"]);
    EXPECT_EQ(typed["appliedQuantity"], mine["appliedQuantity"]);
    EXPECT_EQ(typed["nameOfApplicant"], maskName(mine["nameOfApplicant"].get<std::string>()));
    const std::string demat = mine["dematId"].get<std::string>();
    // All but the last four characters become X: a 16-digit id ending in 1001 reads as twelve X
    // and then 1001.
    EXPECT_EQ(typed["dematId"], std::string(demat.size() - 4, 'X') + demat.substr(demat.size() - 4));
    // The keys must be missing altogether; an empty or null value would still fail here.
    for (const char* hidden : {"applicationNumber", "reason"}) EXPECT_FALSE(typed.contains(hidden)) << hidden;
    for (const char* hidden : {"applicationNumber", "dematId", "price", "reason", "rawPayload"})
        EXPECT_FALSE(typed["bids"][0].contains(hidden)) << hidden;
    // The other way round as well; an administrator sees everything.
    EXPECT_EQ(item("OOOPO3333O", user_)["nameOfApplicant"], maskName("Kiran Rao"));
    EXPECT_EQ(item("OOOPO3333O", other_)["nameOfApplicant"], "Kiran Rao");
    // For an administrator the answer equals the owner's in full, although the account is not the
    // administrator's own.
    EXPECT_EQ(item(winners_[0], admin_), mine);
    // Whether the caller holds the PAN is decided on every request, also after the full answer was given.
    {
        // Changes the row directly in the database, behind the service's back. It is found through
        // a hash of the PAN, so the test has to take that hash from the service's own cipher.
        auto conn = svc_->app().db().connect();
        Statement s(*conn, "UPDATE applicants SET deleted_at = 1 WHERE user_id = ?1 AND pan_hash = ?2");
        s.bind(1, userId_).bind(2, svc_->app().cipher().lookupHash(winners_[0])).run();
    }
    // The former holder now gets exactly what a stranger got, so the full answer given earlier
    // must not be reused for this caller.
    EXPECT_EQ(item(winners_[0], user_), typed);
}

TEST_F(AllotmentTest, AdministratorsGetEveryResultOfTheIpo) {
    applyAll();
    at(week(13, 10, 0));
    ASSERT_EQ(publish().status, 200);
    // Without a PAN an administrator gets the whole IPO. The symbol is sent in lower case to show
    // that its case does not matter.
    const Reply all = svc_->post("/api/Allotment/fetch", {{"symbol", "shortco"}}, admin_);
    ASSERT_EQ(all.status, 200) << all.text;
    // A set, because the order of the answer is not part of what is tested.
    std::set<std::string> pans;
    for (const auto& it : all.body["data"]["allotments"]) pans.insert(it["panNumber"].get<std::string>());
    std::set<std::string> want(winners_.begin(), winners_.end());
    want.insert(losers_.begin(), losers_.end());
    // The declined application and the other user's belong in the list as well. NNNPN2222N does
    // not, as it never applied.
    want.insert({"DDDPD1111D", "OOOPO3333O"});
    EXPECT_EQ(pans, want);
    // The same request from an ordinary user is refused, since without a PAN it would ask for
    // everyone's results.
    EXPECT_EQ(svc_->post("/api/Allotment/fetch", {{"symbol", "SHORTCO"}}, user_).status, 403);
    EXPECT_EQ(svc_->post("/api/Allotment/fetch", {{"symbol", "NOSUCH"}, {"pan", winners_[0]}}, user_).status,
              404);
    // A missing symbol is bad input, answered 400, while an unknown one is answered 404.
    EXPECT_EQ(svc_->post("/api/Allotment/fetch", {{"pan", winners_[0]}}, user_).status, 400);
}

TEST_F(AllotmentTest, BadPansAreRefused) {
    applyAll();
    at(week(13, 10, 0));
    ASSERT_EQ(publish().status, 200);
    // In turn: lower case, a missing last letter, two with X in place of real characters, one far
    // too long, and a number instead of a string.
    for (const Json& pan : {Json("aaapa0001q"), Json("AAAPA0001"), Json("XXXXX0001Q"), Json("AAXXXXX01Q"),
                            Json(std::string(5000, 'A')), Json(12345)}) {
        // Each field name is tried alone, so a check on just one of them would be noticed.
        for (const char* field : {"pan", "panNumber"}) {
            const Reply r = svc_->post("/api/Allotment/fetch", {{"symbol", "SHORTCO"}, {field, pan}}, user_);
            // The cut keeps the 5000-character value out of a failure message.
            EXPECT_EQ(r.status, 400) << field << " " << pan.dump().substr(0, 20);
            EXPECT_EQ(r.body["success"], false);
        }
    }
    // Blanks around a good PAN are still accepted, so the refusals above concern the PAN itself.
    EXPECT_EQ(fetch(" " + winners_[0] + " ", user_).status, 200);
}

TEST_F(AllotmentTest, TheRegistrarFailsForChosenPans) {
    applyAll();
    at(week(13, 10, 0));
    ASSERT_EQ(publish().status, 200);
    ASSERT_EQ(svc_->call("PUT", "/__test/registrar-failures", Json{{"pans", {losers_[1]}}}.dump()).status,
              200);
    // This PAN has a stored result by now; the simulated failure must win over it.
    const Reply failed = fetch(losers_[1], user_);
    EXPECT_EQ(failed.status, 503);
    EXPECT_EQ(failed.body["success"], false);
    // The error text must not repeat the PAN.
    EXPECT_EQ(failed.text.find(losers_[1]), std::string::npos);
    // The failure is tied to the listed PANs, so another one of the same user still gets its
    // answer.
    EXPECT_EQ(fetch(losers_[0], user_).status, 200);
    // The list is replaced as a whole, so an empty one ends the failures. The next line then
    // expects the real result, which shows that the failed fetch left no mark.
    ASSERT_EQ(svc_->call("PUT", "/__test/registrar-failures", R"({"pans":[]})").status, 200);
    EXPECT_EQ(item(losers_[1], user_)["status"], "not allotted");
}

TEST_F(AllotmentTest, PansOfTheScopesLiveAccounts) {
    // Two accounts share this PAN and only one has a nickname. They must come back as one entry
    // that keeps "Mom".
    account(userId_, {.name = "Asha Verma", .pan = "ASHPV1111A", .nickname = "Mom"});
    account(userId_, {.name = "Asha Verma", .pan = "ASHPV1111A"});
    account(userId_, {.name = "Ravi Verma", .pan = "RAVPV2222R"});
    // A deleted account must not contribute its PAN.
    account(userId_, {.name = "Gone Verma", .pan = "GONPV3333G", .deleted = true});
    account(otherId_, {.name = "Kiran Rao", .pan = "KIRPR4444K"});
    const Json want =
        Json::array({{{"pan", "ASHPV1111A"}, {"fullName", "Asha Verma"}, {"nickname", "Mom"}},
                     {{"pan", "RAVPV2222R"}, {"fullName", "Ravi Verma"}, {"nickname", nullptr}}});
    EXPECT_EQ(svc_->get("/api/Allotment/pans", user_).body["data"], want);
    // An administrator can name a user and gets that user's list; the next line shows that another
    // user asking the same is refused.
    EXPECT_EQ(svc_->get("/api/Allotment/pans?userId=" + std::to_string(userId_), admin_).body["data"], want);
    EXPECT_EQ(svc_->get("/api/Allotment/pans?userId=" + std::to_string(userId_), other_).status, 403);
    // Without a userId an administrator covers all accounts: ASHPV1111A once, RAVPV2222R and
    // KIRPR4444K make three, with the deleted one left out.
    EXPECT_EQ(svc_->get("/api/Allotment/pans", admin_).body["data"].size(), 3u);
}

}  // namespace
}  // namespace vellora::svc::testing

namespace vellora::svc::testing {
namespace {

// The demo data first started on Tuesday 11 March 2031: GANGAPIPES and SUVARNAHFL have their allotment out,
// SHIVALIK's is due today.
TEST(AllotmentDemo, TheFamilyGetsEveryKindOfResult) {
    const auto systemMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // The option takes a difference in milliseconds, while week() gives seconds. Target minus
    // present puts the service on the wanted day whenever the test is run.
    TestService svc({"--clock-offset-ms", std::to_string(week(11, 12, 0) * 1000 - systemMs)});
    const std::string rohan = svc.signIn(kUser);
    const Reply listed = svc.get("/api/Allotment/ipos-with-allotment-out", rohan);
    ASSERT_EQ(listed.status, 200) << listed.text;
    std::set<std::string> out;
    for (const auto& ipo : listed.body["data"]) out.insert(ipo["symbol"].get<std::string>());
    // Looks for these two without fixing the size of the list, so more demo IPOs with their
    // allotment out would not break it.
    EXPECT_TRUE(out.count("GANGAPIPES") && out.count("SUVARNAHFL"));
    EXPECT_FALSE(out.count("SHIVALIK"));

    // Reading a missing key of a map creates it with 0, so a kind that did not occur fails its
    // check below as 0.
    std::map<std::string, int> kinds;
    const Reply pans = svc.get("/api/Allotment/pans", rohan);
    ASSERT_EQ(pans.status, 200) << pans.text;
    for (const auto& entry : pans.body["data"]) {
        const Reply r =
            svc.post("/api/Allotment/fetch",
                     {{"symbol", "GANGAPIPES"}, {"pan", entry["pan"]}, {"panNumber", entry["pan"]}}, rohan);
        ASSERT_EQ(r.status, 200) << r.text;
        const Json& items = r.body["data"]["allotments"];
        // An empty list means the PAN made no application; it is counted as a kind of its own.
        ++kinds[items.empty() ? "not found" : items[0]["status"].get<std::string>()];
    }
    EXPECT_GE(kinds["allotted"], 1);
    EXPECT_GE(kinds["not allotted"], 1);
    EXPECT_EQ(kinds["rejected"], 1);  // Ishaan Mehta's account failed demat verification
    EXPECT_GE(kinds["not found"], 1);

    const Reply karvy =
        svc.post("/api/Allotment/fetch", {{"symbol", "SUVARNAHFL"}, {"pan", "CZLPS6608R"}}, rohan);
    EXPECT_EQ(karvy.body["data"]["registrar"]["nseShortName"], "KARVY");
    // Due today is not yet out: the answer is 409 until the allotment is published.
    EXPECT_EQ(svc.post("/api/Allotment/fetch", {{"symbol", "SHIVALIK"}, {"pan", "CZLPS6608R"}}, rohan).status,
              409);
}

}  // namespace
}  // namespace vellora::svc::testing
