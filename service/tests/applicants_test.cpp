/*
 * Tests the account endpoints over HTTP against one running service that the whole suite shares. A
 * test signs up fresh users, builds bodies with cdsl, nsdl or items, sends them with a user's
 * token and checks both the answer and what a later read shows. Since the service and its data
 * outlive a single test, counts are taken per user, and the administrator's view may hold accounts
 * of other tests. Where the interface can't show something, such as soft-deleted rows, erased data
 * or encryption at rest, the test reads the database itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "service_harness.h"
#include "store/db.h"

namespace vellora::svc::testing {
namespace {

// One service without demo data; every test signs up users of its own, so tests never see each other's
// accounts.
class Accounts : public ::testing::Test {
protected:
    // The token authenticates a call; the id is what a request uses to name an owner.
    struct Person {
        std::string token;
        std::int64_t id = 0;
    };

    static void SetUpTestSuite() {
        // The demo seed is off so that a new user starts with an empty list. The send limit is
        // raised because the suite signs in many users against this one service.
        svc_ = new TestService({"--no-demo-seed", "--otp-send-limit", "1000"});
        // Needs svc_ to exist already, because signUp goes through it.
        admin_ = signUp(kAdmin);
    }
    static void TearDownTestSuite() {
        delete svc_;
        svc_ = nullptr;
    }

    static Person signUp(const std::string& mobile) {
        Person p;
        p.token = svc_->signIn(mobile);
        p.id = svc_->get("/api/Users/me/profile", p.token).body["id"].get<std::int64_t>();
        return p;
    }
    // A user no other test has seen.
    static Person freshUser() {
        // Static, so the number runs on across tests and no mobile repeats. The first is "91000"
        // followed by 10100, ten digits in all; the length holds until the counter reaches 90000.
        static std::atomic<int> next{100};
        return signUp("91000" + std::to_string(10000 + next++));
    }

    static Reply send(const std::string& method, const std::string& path, const Json& body,
                      const Person& who) {
        // A null body is sent as no body at all; dumping it would send the text "null".
        return svc_->call(method, path, body.is_null() ? "" : body.dump(), who.token);
    }
    static Reply get(const std::string& path, const Person& who) { return svc_->get(path, who.token); }

    // The PAN and client id are passed on untouched, so tests can also use this to build bodies
    // the service must refuse or clean up.
    static Json cdsl(const std::string& name, const std::string& pan, const std::string& client,
                     const std::string& upi = "family@okaxis") {
        return {{"fullName", name},  {"depositoryType", "CDSL"},  {"paN_Base64", pan},
                {"dpId_Base64", ""}, {"clientId_Base64", client}, {"upI_Base64", upi}};
    }
    static Json nsdl(const std::string& name, const std::string& pan, const std::string& dp,
                     const std::string& client, const std::string& upi = "family@ybl") {
        return {{"fullName", name},  {"depositoryType", "NSDL"},  {"paN_Base64", pan},
                {"dpId_Base64", dp}, {"clientId_Base64", client}, {"upI_Base64", upi}};
    }
    // Creates an account and returns its record.
    static Json create(const Json& body, const Person& who) {
        // A helper that returns a value can't use the ASSERT macros, so a refused create is
        // recorded as a failure and the test carries on.
        const Reply r = send("POST", "/api/Applicants", body, who);
        EXPECT_EQ(r.status, 201) << r.text;
        return r.body["data"];
    }
    static std::string idOf(const Json& record) { return std::to_string(record["id"].get<std::int64_t>()); }
    // 2000 is the largest page the service accepts, so one call shows all of a test user's
    // accounts. An extra query must start with "&", as it is appended to the page size.
    static Json list(const Person& who, const std::string& query = "") {
        return get("/api/Applicants?pageSize=2000" + query, who).body;
    }
    // `n` accounts, each with its own PAN and CDSL demat.
    static Json items(int n, int seed = 0) {
        Json out = Json::array();
        for (int i = 0; i < n; ++i) {
            // The seed keeps batches apart. Seed 1 with i = 0 gives k = 10000: 10000 % 26 is 16,
            // so the PAN is ABCPQ0000Z, the client id 1208160010010001 and the UPI ID
            // member10000@ybl. Up to 10000 items of one seed differ in the PAN digits alone.
            const int k = seed * 10000 + i;
            char pan[11];
            // The buffer holds ten characters and the terminator. The fourth letter is P, the
            // holder type of a person.
            std::snprintf(pan, sizeof pan, "ABCP%c%04dZ", 'A' + k % 26, k % 10000);
            char client[17];
            // Eight fixed digits plus eight counted ones make the 16 that CDSL needs. Counting
            // from 10000001 means that only a k ending in 9999 gives a client id ending in 0000,
            // which verification would fail; the batches here stay far below that.
            std::snprintf(client, sizeof client, "12081600%08d", 10000001 + k);
            out.push_back(cdsl("Family Member", pan, client, "member" + std::to_string(k) + "@ybl"));
        }
        return out;
    }

    // Shared by the whole suite and valid only between SetUpTestSuite and TearDownTestSuite.
    static TestService* svc_;
    static Person admin_;
};
TestService* Accounts::svc_ = nullptr;
Accounts::Person Accounts::admin_;

// One user tries each kind of call on another user's account. The test then checks that nothing
// changed, and that an administrator may do what was refused.
TEST_F(Accounts, ScopeKeepsEveryUserToTheirOwnAccounts) {
    const Person owner = freshUser();
    const Person other = freshUser();
    const Json mine = create(cdsl("Rohan Mehta", "AKRPM4821K", "1208160012345678"), owner);
    const std::string id = idOf(mine);
    const std::string ownerId = std::to_string(owner.id);
    const Json upi = {{"upI_Base64", "changed@ybl"}};
    struct Case {
        const char* what;
        std::string method;
        std::string path;
        Json body;
        int status;
        std::string message;
    };
    // Two kinds of refusal appear. A call that gives only the account id gets 404, the same as for
    // an id that does not exist, so it doesn't reveal that the account is there. A call that names
    // the other user as owner gets 403 with a message for that action.
    const std::vector<Case> refused = {
        {"read by id", "GET", "/api/Applicants/" + id, nullptr, 404, "Account not found"},
        {"update", "PUT", "/api/Applicants/" + id, cdsl("Other Person", "AKRPM4821K", "1208160012345678"),
         404, "Account not found"},
        {"UPI change", "PATCH", "/api/Applicants/" + id, upi, 404, "Account not found"},
        {"delete", "DELETE", "/api/Applicants/" + id, nullptr, 404, "Account not found"},
        {"list naming the owner", "GET", "/api/Applicants?ownerUserId=" + ownerId, nullptr, 403,
         "You do not have permission to view accounts of this user."},
        {"create for the owner", "POST", "/api/Applicants",
         [&] {
             Json b = cdsl("Other Person", "BQTPM7315D", "1208870045678123");
             b["userId"] = owner.id;
             return b;
         }(),
         403, "You do not have permission to add an account for this user."},
        {"update naming the owner", "PUT", "/api/Applicants/" + id, Json{{"userId", ownerId}}, 403,
         "You do not have permission to update this account."},
        {"UPI change naming the owner", "PATCH", "/api/Applicants/" + id + "?userId=" + ownerId, upi, 403,
         "You do not have permission to update UPI for this account."},
        {"delete naming the owner", "DELETE", "/api/Applicants/" + id + "?userId=" + ownerId, nullptr, 403,
         "You do not have permission to delete this account."},
        {"bulk UPI for the owner", "PUT", "/api/Applicants/bulk/upi",
         Json{{"upI_Base64", "x.y@ybl"}, {"applicantIds", Json::array({mine["id"]})}, {"userId", owner.id}},
         403, "You do not have permission to update UPI for this user."},
        {"bulk create for the owner", "POST", "/api/Applicants/bulk",
         Json{{"items", items(1)}, {"userId", owner.id}}, 403,
         "You do not have permission to import accounts for this user."},
        {"recent UPI IDs of the owner", "GET", "/api/Applicants/recent-upi-ids?userId=" + ownerId, nullptr,
         403, "You do not have permission to view accounts of this user."},
    };
    for (const auto& c : refused) {
        // Every case is sent with the token of the user who does not own the account.
        const Reply r = send(c.method, c.path, c.body, other);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.text;
        EXPECT_EQ(r.body["message"], c.message) << c.what;
        EXPECT_EQ(r.body["success"], false) << c.what;
    }
    // Nothing changed, and the other user's own list is empty.
    EXPECT_EQ(get("/api/Applicants/" + id, owner).body["data"], mine);
    EXPECT_EQ(list(other)["count"], 0);
    EXPECT_EQ(svc_->get("/api/Applicants").status, 401);

    // An administrator acts for anyone, explicitly or by id.
    EXPECT_EQ(list(admin_, "&ownerUserId=" + ownerId)["count"], 1);
    // Only a lower bound is possible, because this list also holds the accounts that other tests
    // left in the shared service.
    EXPECT_GE(list(admin_)["count"].get<int>(), 1);  // every user's
    Json forOther = nsdl("Leela Mehta", "AGWPM5519H", "IN300476", "20456789");
    forOther["userId"] = std::to_string(other.id);
    const Reply made = send("POST", "/api/Applicants", forOther, admin_);
    ASSERT_EQ(made.status, 201) << made.text;
    // The owner was sent as text and comes back as a number; both forms are accepted in a request.
    EXPECT_EQ(made.body["data"]["userId"], other.id);
    EXPECT_EQ(list(other)["count"], 1);
    EXPECT_EQ(send("PATCH", "/api/Applicants/" + id + "?userId=" + ownerId, upi, admin_).status, 200);
    EXPECT_EQ(get("/api/Applicants/" + id, owner).body["data"]["upi"], "changed@ybl");
    // Naming an owner scopes the call: an account of someone else reads as unknown even to an administrator.
    EXPECT_EQ(send("DELETE", "/api/Applicants/" + id + "?userId=" + std::to_string(other.id), nullptr, admin_)
                  .status,
              404);
    Json forNobody = cdsl("Nobody Here", "AKRPM4821K", "1208160012345678");
    forNobody["userId"] = 999999;
    // An administrator may name any owner, but the owner must exist.
    EXPECT_EQ(send("POST", "/api/Applicants", forNobody, admin_).status, 404);
}

// A create with seven bad fields must report all seven in one answer, store nothing, and not
// repeat the refused values in its text.
TEST_F(Accounts, RefusedValuesAnswer400NamingEachFieldWithoutEchoingThem) {
    const Person p = freshUser();
    Json body = nsdl("R0han", "ab12cd34ef", "IN98765", "123", "rohan@@x");
    body["bankIFSC"] = "HDFC1000408";
    body["bankAccountNumber"] = "12345";
    const Reply r = send("POST", "/api/Applicants", body, p);
    ASSERT_EQ(r.status, 400) << r.text;
    EXPECT_EQ(r.body["success"], false);
    std::set<std::string> fields;
    for (const auto& [field, messages] : r.body["errors"].items()) {
        fields.insert(field);
        EXPECT_TRUE(messages.is_array() && !messages.empty()) << field;
    }
    // A set is enough here, as the errors come as an object keyed by field and their order is not
    // the point.
    EXPECT_EQ(fields, (std::set<std::string>{"fullName", "paN_Base64", "dpId_Base64", "clientId_Base64",
                                             "upI_Base64", "bankIFSC", "bankAccountNumber"}));
    // The PAN is searched for in both cases because values are upper-cased while being read, so an
    // echo could carry either form. The search covers the whole raw answer, not just the messages.
    for (const char* value : {"ab12cd34ef", "AB12CD34EF", "IN98765", "rohan@@x", "HDFC1000408"}) {
        EXPECT_EQ(r.text.find(value), std::string::npos) << value;
    }
    EXPECT_EQ(list(p)["count"], 0);

    // Bodies of the wrong shape.
    for (const std::string& raw :
         {std::string("{\"fullName\":"), std::string("[1,2]"), std::string("\"text\"")}) {
        EXPECT_EQ(svc_->call("POST", "/api/Applicants", raw, p.token).status, 400) << raw;
    }
    // One above the largest page size is refused, not cut down to 2000.
    EXPECT_EQ(send("GET", "/api/Applicants?pageSize=2001", nullptr, p).status, 400);
    EXPECT_EQ(send("GET", "/api/Applicants?ownerUserId=abc", nullptr, p).status, 400);
    // In the path, text that is no number reads as an unknown account and gives 404, whereas a
    // malformed owner in the query gives 400.
    EXPECT_EQ(send("GET", "/api/Applicants/abc", nullptr, p).status, 404);
}

// Follows one account from an untidy create through an edit to a duplicate check, to show that all
// three work on the same cleaned form.
TEST_F(Accounts, EveryWriteStoresOneFormAndTheDpIdKeepsItsFormThroughAnEdit) {
    const Person p = freshUser();
    Json body = nsdl("  leela   Mehta ", "agwpm5519h", "in300476", "20456789", "Leela.Mehta@HDFCBank");
    body["bankIFSC"] = "hdfc0000861";
    body["bankAccountNumber"] = "50100456789034";
    body["nickname"] = "Mum's HDFC";
    const Json made = create(body, p);
    EXPECT_EQ(made["fullName"], "leela Mehta");
    EXPECT_EQ(made["pan"], "AGWPM5519H");
    EXPECT_EQ(made["dpId"], "IN300476");
    EXPECT_EQ(made["upi"], "leela.mehta@hdfcbank");
    EXPECT_EQ(made["bankIFSC"], "HDFC0000861");
    EXPECT_EQ(made["nickname"], "Mum's HDFC");
    // Both flags are computed from the cleaned values: P is the fourth letter of the PAN, and
    // "hdfcbank" is known only once it is in lower case.
    EXPECT_EQ(made["isPAN_Verfied"], true);
    EXPECT_EQ(made["isUPI_Verfied"], true);

    // The edit page sends the six digits alone: the stored form, the demat and its duplicate key stay.
    body["dpId_Base64"] = "300476";
    const Reply edited = send("PUT", "/api/Applicants/" + idOf(made), body, p);
    ASSERT_EQ(edited.status, 200) << edited.text;
    EXPECT_EQ(edited.body["data"]["dpId"], "IN300476");
    EXPECT_EQ(get("/api/Applicants/" + idOf(made), p).body["data"]["dpId"], "IN300476");
    // Another name and PAN, and the DP ID without its prefix. It still clashes, because the
    // duplicate check compares the depository, the cleaned DP ID and the client id.
    Json again = nsdl("Someone Else", "BQTPM7315D", "300476", "20456789");
    const Reply duplicate = send("POST", "/api/Applicants", again, p);
    EXPECT_EQ(duplicate.status, 409);
    EXPECT_EQ(duplicate.body["message"], "Data already exists.");
}

// Covers two rules: an owner can hold a demat account once, and a PAN has one default account per
// owner. The steps build on each other, so their order matters.
TEST_F(Accounts, OneDematPerOwnerAndOneDefaultPerPan) {
    const Person p = freshUser();
    const Person q = freshUser();
    const Json first = create(cdsl("Rohan Mehta", "AKRPM4821K", "1208160012345678"), p);
    // Same demat, another PAN or name: refused for the same owner, fine for another.
    for (const Json& body : {cdsl("Rohan Mehta", "AKRPM4821K", "1208160012345678"),
                             cdsl("Other Name", "BQTPM7315D", "1208160012345678", "x.y@ybl")}) {
        const Reply r = send("POST", "/api/Applicants", body, p);
        EXPECT_EQ(r.status, 409) << r.text;
        EXPECT_EQ(r.body["message"], "Data already exists.");
    }
    // create itself expects 201, so this line proves that the same demat is free for a different
    // owner.
    create(cdsl("Rohan Mehta", "AKRPM4821K", "1208160012345678"), q);

    // The first account of a PAN becomes its default; an explicit default moves it; false stays false.
    EXPECT_EQ(first["isDefault"], true);
    Json second = nsdl("Rohan Mehta", "AKRPM4821K", "IN301348", "10234567");
    const Json secondMade = create(second, p);
    // No isDefault was sent, and the PAN already has its default in the first account.
    EXPECT_EQ(secondMade["isDefault"], false);
    Json third = cdsl("Rohan Mehta", "AKRPM4821K", "1208870045678123");
    third["isDefault"] = true;
    const Json thirdMade = create(third, p);
    Json fourth = cdsl("Rohan Mehta", "AKRPM4821K", "1203320056781234");
    fourth["isDefault"] = false;
    create(fourth, p);
    // Collects the ids of all accounts marked default. Everything this user has carries one PAN,
    // so the list must hold exactly one id.
    auto defaults = [&] {
        std::vector<std::int64_t> ids;
        const Json all = list(p);
        for (const auto& a : all["data"]["applicants"]) {
            if (a["isDefault"] == true) ids.push_back(a["id"].get<std::int64_t>());
        }
        return ids;
    };
    // The third account took the default from the first, and the fourth, created later with an
    // explicit false, left it there.
    EXPECT_EQ(defaults(), std::vector<std::int64_t>{thirdMade["id"].get<std::int64_t>()});
    // Saving every account with isDefault true (as older portals did) still leaves one default: the last
    // saved.
    second["isDefault"] = true;
    ASSERT_EQ(send("PUT", "/api/Applicants/" + idOf(secondMade), second, p).status, 200);
    EXPECT_EQ(defaults(), std::vector<std::int64_t>{secondMade["id"].get<std::int64_t>()});

    // An edit into another account's demat is refused and changes nothing.
    const Reply clash = send("PUT", "/api/Applicants/" + idOf(secondMade),
                             cdsl("Rohan Mehta", "AKRPM4821K", "1208160012345678"), p);
    EXPECT_EQ(clash.status, 409);
    // The stored depository is still NSDL, so the refused edit was not saved in part.
    EXPECT_EQ(get("/api/Applicants/" + idOf(secondMade), p).body["data"]["depositoryType"], "NSDL");
    // A deleted account frees its demat.
    ASSERT_EQ(send("DELETE", "/api/Applicants/" + idOf(first), nullptr, p).status, 200);
    // The unique demat rule must ignore soft-deleted accounts, or this create would answer 409.
    EXPECT_EQ(
        send("POST", "/api/Applicants", cdsl("Rohan Mehta", "AKRPM4821K", "1208160012345678"), p).status,
        201);
}

// A depository change is an ordinary update of the same record. The new combination is checked as
// a whole and then verified again, so an old failure does not stick.
TEST_F(Accounts, ADepositoryChangeHappensInTheUpdateAndVerificationRunsAgain) {
    const Person p = freshUser();
    // A client id ending in 0000 is not found by the verification stand-in.
    const Json made = create(cdsl("Ishaan Mehta", "FGRPM1629T", "1208940011110000", "ishaan@upi"), p);
    // A failed verification does not block the create: the account is stored with the flag, a
    // code, a reason and a time.
    EXPECT_EQ(made["dpVerStatusFlag"], "F");
    EXPECT_EQ(made["dpVerFailCode"], "BO_NOT_FOUND");
    EXPECT_TRUE(made["dpVerReason"].is_string());
    EXPECT_TRUE(made["dpVerStatusUpdatedOn"].is_string());

    // A change to NSDL that lacks its DP ID is refused whole.
    Json body = made;
    // The stored account is CDSL and so has no DP ID that the update could fall back on.
    body = {{"depositoryType", "NSDL"}, {"clientId_Base64", "11112222"}};
    EXPECT_EQ(send("PUT", "/api/Applicants/" + idOf(made), body, p).status, 400);
    EXPECT_EQ(get("/api/Applicants/" + idOf(made), p).body["data"], made);

    // With it, the same account (same id) becomes NSDL and clears verification.
    body = nsdl("Ishaan Mehta", "FGRPM1629T", "IN301348", "11112222", "ishaan@upi");
    const Reply r = send("PUT", "/api/Applicants/" + idOf(made), body, p);
    ASSERT_EQ(r.status, 200) << r.text;
    const Json saved = r.body["data"];
    // The id is unchanged, so the account was updated in place and not deleted and created anew;
    // the count of 1 below confirms it.
    EXPECT_EQ(saved["id"], made["id"]);
    EXPECT_EQ(saved["depositoryType"], "NSDL");
    EXPECT_EQ(saved["dpId"], "IN301348");
    EXPECT_EQ(saved["dpVerStatusFlag"], "S");
    EXPECT_TRUE(saved["dpVerFailCode"].is_null());
    EXPECT_EQ(list(p)["count"], 1);
    // What the update answers must equal what a later read gives.
    EXPECT_EQ(get("/api/Applicants/" + idOf(made), p).body["data"], saved);
}

TEST_F(Accounts, PagesAreStableAndCountTheWholeScope) {
    const Person p = freshUser();
    // A bulk create gives 30 accounts in one step, enough for a full page of 25 and a rest of 5.
    const Reply bulk = send("POST", "/api/Applicants/bulk", {{"items", items(30, 1)}}, p);
    ASSERT_EQ(bulk.status, 200) << bulk.text;
    const Json one = get("/api/Applicants?page=1&pageSize=25", p).body;
    const Json two = get("/api/Applicants?page=2&pageSize=25", p).body;
    // The count is that of all the user's accounts, not of the page, and it appears both at the
    // top level and inside the data.
    EXPECT_EQ(one["count"], 30);
    EXPECT_EQ(one["data"]["count"], 30);
    EXPECT_EQ(two["count"], 30);
    ASSERT_EQ(one["data"]["applicants"].size(), 25U);
    ASSERT_EQ(two["data"]["applicants"].size(), 5U);
    std::vector<std::int64_t> ids;
    for (const Json* page : {&one, &two}) {
        for (const auto& a : (*page)["data"]["applicants"]) ids.push_back(a["id"].get<std::int64_t>());
    }
    // 30 different ids over the two pages mean that no account appears twice or falls between the
    // pages.
    EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), 30U);
    // Walking backwards turns the check round: ascending from the end means descending from the
    // start.
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend()));  // newest first
    EXPECT_EQ(get("/api/Applicants?page=1&pageSize=25", p).body["data"], one["data"]);
    // A page past the end gives an empty list.
    EXPECT_EQ(get("/api/Applicants?page=3&pageSize=25", p).body["data"]["applicants"].size(), 0U);
}

// A list read keeps its answer until something in its scope changes: every kind of write must show in the
// very next read, for the owner and for an administrator's view of everyone.
TEST_F(Accounts, TheNextListReadShowsEveryWrite) {
    const Person p = freshUser();
    const Json a = create(cdsl("Anjali Mehta", "BQTPM7315D", "1208870045678123", "anjali@ybl"), p);
    // Finds an account in a list by id and returns null when it isn't there, which is the
    // condition the delete case checks.
    const auto record = [&](const Json& listed, const Json& account) {
        for (const auto& r : listed["data"]["applicants"]) {
            if (r["id"] == account["id"]) return r;
        }
        return Json();
    };
    const auto mine = [&] { return list(p); };
    const auto everyone = [&] { return get("/api/Applicants?pageSize=2000", admin_).body; };
    // Set by the case that creates a second account and used by the delete case after it, so the
    // cases must stay in this order.
    Json second;
    // act makes one write and expects it to succeed; shown tells whether a given list reflects
    // that write. The same shown is applied to the owner's list, the administrator's list and the
    // list read earlier.
    const struct {
        const char* write;
        std::function<void()> act;
        std::function<bool(const Json&)> shown;
    } cases[] = {
        {"edit",
         [&] {
             Json body = cdsl("Anjali Mehta", "BQTPM7315D", "1208870045678123", "anjali@ybl");
             body["nickname"] = "Savings";
             EXPECT_EQ(send("PUT", "/api/Applicants/" + idOf(a), body, p).status, 200);
         },
         [&](const Json& l) { return record(l, a)["nickname"] == "Savings"; }},
        {"UPI change",
         [&] {
             EXPECT_EQ(send("PATCH", "/api/Applicants/" + idOf(a), {{"upI_Base64", "a.m@okaxis"}}, p).status,
                       200);
         },
         [&](const Json& l) { return record(l, a)["upi"] == "a.m@okaxis"; }},
        {"bulk UPI change",
         [&] {
             EXPECT_EQ(send("PUT", "/api/Applicants/bulk/upi",
                            {{"upI_Base64", "family@okicici"}, {"applicantIds", {a["id"]}}}, p)
                           .status,
                       200);
         },
         [&](const Json& l) { return record(l, a)["upi"] == "family@okicici"; }},
        {"a second account of the PAN taking the default",
         [&] {
             Json body = cdsl("Anjali Mehta", "BQTPM7315D", "1203320056781234", "anjali@paytm");
             body["isDefault"] = true;
             second = create(body, p);
         },
         [&](const Json& l) {
             // Both halves are needed: the new account has the default and the old one has lost
             // it, although the write named only the new one.
             return record(l, a)["isDefault"] == false && record(l, second)["isDefault"] == true;
         }},
        {"delete",
         [&] { EXPECT_EQ(send("DELETE", "/api/Applicants/" + idOf(second), nullptr, p).status, 200); },
         [&](const Json& l) { return record(l, second).is_null(); }},
        {"bulk create",
         [&] {
             EXPECT_EQ(send("POST", "/api/Applicants/bulk", {{"items", items(3, 7)}}, p).status, 200);
         },
         [&](const Json& l) {
             // items gives the same accounts for the same seed, so this is the PAN of the first
             // account created above.
             const Json pan = items(1, 7)[0]["paN_Base64"];
             for (const auto& r : l["data"]["applicants"]) {
                 // The owner is compared too, because the administrator's list contains accounts
                 // of other users.
                 if (r["userId"] == p.id && r["pan"] == pan) return true;
             }
             return false;
         }},
    };
    for (const auto& c : cases) {
        // Read first, so the answers the write must replace are kept.
        const Json before = mine();
        everyone();
        c.act();
        EXPECT_TRUE(c.shown(mine())) << c.write;
        EXPECT_TRUE(c.shown(everyone())) << c.write << " (administrator's view)";
        // Without this, a condition that is true from the start would pass unnoticed. It runs
        // after act, so `second` already has its value when the conditions use it.
        EXPECT_FALSE(c.shown(before)) << c.write << " already showed before it was made";
    }
}

// Changes UPI IDs singly and in bulk. The bulk call is all or nothing: one id outside the caller's
// scope refuses the request for every account in it.
TEST_F(Accounts, UpiChangesOneOrManyAndNeverAForeignAccount) {
    const Person p = freshUser();
    const Person other = freshUser();
    const Json a = create(cdsl("Anjali Mehta", "BQTPM7315D", "1208870045678123", "anjali@ybl"), p);
    const Json b = create(cdsl("Kabir Mehta", "DJMPM8842A", "1203320056781234", "kabir@paytm"), p);
    const Json foreign = create(cdsl("Neha Kapoor", "EPLPK3076M", "1208250067812345", "neha@axl"), other);

    Reply r = send("PATCH", "/api/Applicants/" + idOf(a), {{"upI_Base64", "Anjali.M@Kotak811"}}, p);
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(r.body["data"]["upi"], "anjali.m@kotak811");
    EXPECT_EQ(r.body["data"]["isUPI_Verfied"], true);
    r = send("PATCH", "/api/Applicants/" + idOf(a), {{"upI_Base64", "anjali@"}}, p);
    EXPECT_EQ(r.status, 400);
    EXPECT_TRUE(r.body["errors"].contains("upI_Base64"));

    // One foreign id refuses the whole request; the caller's own accounts keep their UPI IDs.
    r = send("PUT", "/api/Applicants/bulk/upi",
             {{"upI_Base64", "family@okicici"}, {"applicantIds", {a["id"], b["id"], foreign["id"]}}}, p);
    EXPECT_EQ(r.status, 404) << r.text;
    // The caller's own account was in the refused list and must not have been changed before the
    // foreign id was found.
    EXPECT_EQ(get("/api/Applicants/" + idOf(b), p).body["data"]["upi"], "kabir@paytm");
    EXPECT_EQ(get("/api/Applicants/" + idOf(foreign), other).body["data"]["upi"], "neha@axl");

    r = send("PUT", "/api/Applicants/bulk/upi",
             {{"upI_Base64", "Family@OKICICI"}, {"applicantIds", {a["id"], idOf(b)}}, {"userId", p.id}}, p);
    ASSERT_EQ(r.status, 200) << r.text;
    // One id was sent as a number and the other as text; both are counted.
    EXPECT_EQ(r.body["data"]["updated"], 2);
    EXPECT_EQ(get("/api/Applicants/" + idOf(a), p).body["data"]["upi"], "family@okicici");
    EXPECT_EQ(get("/api/Applicants/" + idOf(b), p).body["data"]["upi"], "family@okicici");

    // An administrator naming the owner changes that owner's accounts only.
    r = send("PUT", "/api/Applicants/bulk/upi",
             {{"upI_Base64", "neha.k@ybl"}, {"applicantIds", {foreign["id"], a["id"]}}, {"userId", other.id}},
             admin_);
    // Naming an owner limits an administrator to that owner's accounts, so the id belonging to the
    // first user reads as unknown and the whole call is refused.
    EXPECT_EQ(r.status, 404);
    r = send(
        "PUT", "/api/Applicants/bulk/upi",
        {{"upI_Base64", "neha.k@ybl"}, {"applicantIds", Json::array({foreign["id"]})}, {"userId", other.id}},
        admin_);
    EXPECT_EQ(r.status, 200) << r.text;

    // Recent UPI IDs: each once, the most recently written first.
    create(cdsl("Leela Mehta", "AGWPM5519H", "1208160099990001", "leela@hdfcbank"), p);
    r = get("/api/Applicants/recent-upi-ids?limit=10", p);
    ASSERT_EQ(r.status, 200);
    // Two accounts share family@okicici, yet it is listed once. The replaced IDs, such as
    // anjali@ybl and kabir@paytm, are not listed although the limit of 10 leaves room for them.
    EXPECT_EQ(r.body["data"], Json::array({"leela@hdfcbank", "family@okicici"}));
    EXPECT_EQ(get("/api/Applicants/recent-upi-ids?limit=1", p).body["data"].size(), 1U);
}

// For the owner a deleted account is gone from reads and lists, and a second delete finds nothing,
// but the row stays in the table.
TEST_F(Accounts, DeleteIsSoftWithItsReason) {
    const Person p = freshUser();
    const Json a = create(cdsl("Anjali Mehta", "BQTPM7315D", "1208870045678123"), p);
    const Reply r = send("DELETE", "/api/Applicants/" + idOf(a) + "?reason=Closed%20account", nullptr, p);
    ASSERT_EQ(r.status, 200) << r.text;
    EXPECT_EQ(get("/api/Applicants/" + idOf(a), p).status, 404);
    EXPECT_EQ(list(p)["count"], 0);
    EXPECT_EQ(send("DELETE", "/api/Applicants/" + idOf(a), nullptr, p).status, 404);
    // The interface no longer shows the account, so the row is read straight from the table.
    auto conn = svc_->app().db().connect();
    Statement s(*conn, "SELECT delete_reason, deleted_at IS NOT NULL FROM applicants WHERE id = ?1");
    s.bind(1, a["id"].get<std::int64_t>());
    ASSERT_TRUE(s.step());
    // The reason is stored decoded: %20 in the address has become a space.
    EXPECT_EQ(s.text(0), "Closed account");
    EXPECT_EQ(s.integer(1), 1);
}

TEST_F(Accounts, BulkCreateCountsSkipsDuplicatesAndAnswersARepeatAsTheFirstTime) {
    const Person p = freshUser();
    create(cdsl("Rohan Mehta", "AKRPM4821K", "1208160012345678"), p);
    // The items mix outcomes, and the index in the answer is the position in this array. Items 3
    // and 4 write one DP ID in two ways, so the duplicate is found inside the batch itself and
    // only after cleaning.
    Json batch = Json::array({
        cdsl("Anjali Mehta", "bqtpm7315d", "1208870045678123", "Anjali@YBL"),  // 0 created (cleaned)
        cdsl("Rohan Mehta", "AKRPM4821K", "1208160012345678"),                 // 1 stored already
        cdsl("Bad Pan", "ab12cd34ef", "1208870045678124"),                     // 2 failed
        nsdl("Leela Mehta", "AGWPM5519H", "300476", "20456789"),               // 3 created
        nsdl("Leela Mehta", "AGWPM5519H", "IN300476", "20456789"),             // 4 same demat as 3
        Json("not an account"),                                                // 5 failed
        nsdl("No Dp", "AGWPM5519H", "", "20456789"),                           // 6 failed
    });
    const Json body = {{"items", batch}, {"source", "web_bulk_import"}, {"clientRequestId", "req_1_abcde"}};
    const Reply first = send("POST", "/api/Applicants/bulk", body, p);
    ASSERT_EQ(first.status, 200) << first.text;
    const Json& data = first.body["data"];
    // Two created, two skipped and three failed make up the seven items. Bad items do not stop the
    // good ones, and the answer is still 200.
    EXPECT_EQ(data["created"], 2);
    EXPECT_EQ(data["skipped"], 2);
    std::vector<int> failed;
    for (const auto& f : data["failed"]) {
        failed.push_back(f["index"].get<int>());
        EXPECT_FALSE(f["reason"].get<std::string>().empty());
        // The reason for a failure must not repeat the refused PAN.
        EXPECT_EQ(f["reason"].get<std::string>().find("ab12cd34ef"), std::string::npos);
    }
    EXPECT_EQ(failed, (std::vector<int>{2, 5, 6}));
    EXPECT_EQ(data["skippedItems"][0]["reason"], "Data already exists.");
    EXPECT_EQ(data["skippedItems"][1]["index"], 4);
    EXPECT_EQ(first.body["message"], "2 accounts created, 2 duplicates skipped, 3 failed");
    const Json stored = list(p);
    // The account made before the batch plus the two created by it.
    EXPECT_EQ(stored["count"], 3);
    bool cleaned = false;
    for (const auto& a : stored["data"]["applicants"]) {
        cleaned = cleaned || (a["pan"] == "BQTPM7315D" && a["upi"] == "anjali@ybl");
    }
    EXPECT_TRUE(cleaned);

    // The same request again: the first answer, nothing written.
    const Reply repeat = send("POST", "/api/Applicants/bulk", body, p);
    EXPECT_EQ(repeat.status, 200);
    // Processed anew, the batch would report the two created accounts as duplicates. An equal body
    // therefore shows that the first answer was kept under the clientRequestId and sent again.
    EXPECT_EQ(repeat.body, first.body);
    EXPECT_EQ(list(p)["count"], 3);
    // Only invalid items: a failure, stored under its key like any answer.
    const Reply bad = send("POST", "/api/Applicants/bulk", {{"items", Json::array({batch[2]})}}, p);
    // With no item created or skipped the call fails as a whole, but the list of failed items is
    // still part of the answer.
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.body["success"], false);
    EXPECT_EQ(bad.body["data"]["failed"].size(), 1U);

    // Sizes: none, and above 2,000 (the 3,000 one is refused whole).
    EXPECT_EQ(send("POST", "/api/Applicants/bulk", {{"items", Json::array()}}, p).status, 400);
    EXPECT_EQ(send("POST", "/api/Applicants/bulk", {{"items", "x"}}, p).status, 400);
    EXPECT_EQ(send("POST", "/api/Applicants/bulk", {{"items", items(2001, 2)}}, p).status, 413);
    EXPECT_EQ(send("POST", "/api/Applicants/bulk", {{"items", items(3000, 3)}}, p).status, 413);
    // The count hasn't moved, so an oversized batch is not stored up to the limit either.
    EXPECT_EQ(list(p)["count"], 3);
}

// The largest batch and the largest page are both 2000, so a full import can be read back in a
// single call.
TEST_F(Accounts, BulkCreateTakesTwoThousandAndAPageShowsThemAll) {
    const Person p = freshUser();
    const Reply r =
        send("POST", "/api/Applicants/bulk", {{"items", items(2000, 4)}, {"clientRequestId", "big"}}, p);
    // Only the start of the answer is printed on failure, since the answer to 2000 items can be
    // long.
    ASSERT_EQ(r.status, 200) << r.text.substr(0, 300);
    EXPECT_EQ(r.body["data"]["created"], 2000);
    const Json all = list(p);
    EXPECT_EQ(all["count"], 2000);
    EXPECT_EQ(all["data"]["applicants"].size(), 2000U);
}

// Reads in binary mode so that the bytes arrive unchanged. A file that can't be opened gives an
// empty string.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sends one account through successful and refused requests, then searches the stored data and the
// log for its PAN, client id, UPI ID and bank account number in plain form.
TEST_F(Accounts, IdentifiersAreEncryptedAtRestAndNeverLogged) {
    const Person p = freshUser();
    // Values no other test uses, so a match can only come from this account.
    const std::string pan = "QZXPW7781K";
    const std::string client = "1209530077881234";
    const std::string upi = "qzx.wolf@okhdfcbank";
    const std::string bank = "918273645546372";
    ::testing::internal::CaptureStderr();
    Json body = cdsl("Wolf Qazi", pan, client, upi);
    body["bankIFSC"] = "SBIN0000001";
    body["bankAccountNumber"] = bank;
    const Json made = create(body, p);
    send("POST", "/api/Applicants", body, p);  // 409
    Json bad = body;
    bad["fullName"] = "W0lf";
    send("POST", "/api/Applicants", bad, p);  // 400
    // One item is a duplicate and the other is invalid, which takes the values through both bulk
    // outcomes that store nothing.
    send("POST", "/api/Applicants/bulk", {{"items", Json::array({body, bad})}}, p);
    send("PATCH", "/api/Applicants/" + idOf(made), {{"upI_Base64", upi}}, p);
    send("PUT", "/api/Applicants/" + idOf(made), body, p);
    get("/api/Applicants?pageSize=10", p);
    get("/api/Applicants/recent-upi-ids", p);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // An empty log would pass the search below without proving anything.
    EXPECT_NE(log.find("/api/Applicants"), std::string::npos);  // the request lines were captured

    // The database file and its write-ahead log, byte for byte; on PostgreSQL every row of every table of
    // the test's schema as the server prints it.
    std::string bytes;
    if (onPostgres()) {
        auto conn = svc_->app().db().connect();
        std::vector<std::string> tables;
        {
            // The inner block ends this statement before the connection is used for the table
            // reads.
            Statement s(
                *conn,
                "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()");
            while (s.step()) tables.push_back(s.text(0));
        }
        for (const auto& table : tables) {
            // Names read from the catalogue just now, quoted as identifiers.
            Statement s(*conn, "SELECT CAST(t AS TEXT) FROM \"" + table + "\" t");
            while (s.step()) bytes += s.text(0);
        }
    } else {
        for (const auto& entry : std::filesystem::directory_iterator(svc_->dataDir())) {
            // Finding the name at position 0 is a prefix test, so files that add a suffix to the
            // database name are read as well. A recent write may so far be only in the write-ahead
            // log.
            if (entry.path().filename().string().rfind("vellora.db", 0) == 0)
                bytes += fileBytes(entry.path());
        }
    }
    // Proof that the account's own row was read: its name is stored in the clear.
    ASSERT_NE(bytes.find("Wolf Qazi"), std::string::npos);
    std::string panUtf16;
    // Puts a zero byte after each character, the little-endian UTF-16 form: "QZ" becomes Q, 0, Z,
    // 0. Text stored that way would escape the search for the plain PAN.
    for (char c : pan) panUtf16 += std::string{c, '\0'};
    for (const std::string& secret : {pan, client, upi, bank, panUtf16}) {
        EXPECT_EQ(bytes.find(secret), std::string::npos) << "in the database: " << secret;
        EXPECT_EQ(log.find(secret), std::string::npos) << "in the log: " << secret;
    }
    // The answer to the owner carries the values in the clear, as it must.
    EXPECT_EQ(get("/api/Applicants/" + idOf(made), p).body["data"]["pan"], pan);
}

// Permanent deletion has to remove rows, unlike the soft delete of a single account.
TEST_F(Accounts, PermanentDeletionOfAUserErasesTheirAccounts) {
    const Person p = freshUser();
    const Json a = create(cdsl("Anjali Mehta", "BQTPM7315D", "1208870045678123"), p);
    create(cdsl("Kabir Mehta", "DJMPM8842A", "1203320056781234"), p);
    // This account is already soft-deleted, so its row must be erased although lists no longer
    // show it.
    send("DELETE", "/api/Applicants/" + idOf(a), nullptr, p);
    // The clientRequestId makes the service keep the answer, which gives the user a row in
    // idempotency_keys that has to go too.
    send("POST", "/api/Applicants/bulk", {{"items", items(2, 5)}, {"clientRequestId", "k1"}}, p);
    const Reply r = send("DELETE", "/api/Users/" + std::to_string(p.id), {{"permanent", true}}, admin_);
    ASSERT_EQ(r.status, 200) << r.text;
    auto conn = svc_->app().db().connect();
    // Counts directly in the tables with no condition on deleted_at, so a row that was merely
    // marked as deleted would still be counted.
    for (const char* sql : {"SELECT count(*) FROM applicants WHERE user_id = ?1",
                            "SELECT count(*) FROM idempotency_keys WHERE user_id = ?1"}) {
        Statement s(*conn, sql);
        s.bind(1, p.id);
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.integer(0), 0) << sql;
    }
}

}  // namespace
}  // namespace vellora::svc::testing
