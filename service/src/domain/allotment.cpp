/*
 * Works out an IPO's allotment on first demand and turns the stored results into the JSON answers
 * the service sends. fetchAllotment finds the record in a catalog snapshot, refuses while the
 * allotment is not out, and lets computeFor settle open bids, ask the registrar for outcomes and
 * store them in one transaction. Later calls find the run recorded and go straight to the stored
 * rows, which itemJson groups into one item per PAN. Answers for a single PAN are also kept as
 * finished text in a process-wide cache tied to the snapshot. PANs are stored encrypted, so rows
 * are matched by lookup hash and decrypted only where the plain text is needed.
 */
#include "domain/allotment.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "app/app.h"
#include "domain/bid_rules.h"
#include "domain/bids.h"
#include "domain/errors.h"
#include "domain/ipo_admin.h"
#include "domain/ipo_catalog.h"
#include "domain/stamped_answer_cache.h"
#include "outside/registrar.h"
#include "store/allotment_store.h"
#include "store/bids_store.h"

namespace vellora::svc {

namespace {

using allotstore::ResultRow;

// A missing key and a value of another type both give an empty string, so callers test only for
// empty.
std::string textOf(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double numberOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

// A record without the key gives 0. Unlike textOf and numberOf, a string stored under the key
// makes the JSON library throw.
std::int64_t idOf(const Json& record) {
    return record.value("ipoId", std::int64_t{0});
}

// Fills what the registrar needs to know about the issue. Fields keep their IssueShape defaults
// when the record has no usable terms or no final subscription figures.
IssueShape shapeOf(const Json& record) {
    IssueShape s;
    if (const auto terms = issueTerms(record)) {
        s.sme = terms->sme;
        s.lotSize = terms->lotSize;
        s.minBidQuantity = terms->minBidQuantity;
        s.upperPrice = terms->maxPrice;
    }
    const auto extras = record.find("extras");
    if (extras == record.end() || !extras->is_object()) return s;
    const auto sub = extras->find("subscription");
    if (sub != extras->end() && sub->is_object()) {
        const auto fin = sub->find("final");
        if (fin != sub->end() && fin->is_object()) {
            // Once a final block exists, a category missing from it counts as 0 times subscribed.
            s.retailTimes = numberOf(*fin, "retail");
            s.shniTimes = numberOf(*fin, "shni");
            s.bhniTimes = numberOf(*fin, "bhni");
            s.employeeTimes = numberOf(*fin, "employee");
            s.shareholderTimes = numberOf(*fin, "shareholder");
        }
    }
    return s;
}

// Every key is present whether or not the registrar is known, so clients can read them without
// checks; phone and email stay empty in both cases.
Json registrarJson(const Json& record) {
    const std::string name = textOf(record, "registrar");
    Json out = {{"registrarName", name},
                {"nseShortName", ""},
                {"allotmentStatusLink", ""},
                {"phone", ""},
                {"email", ""},
                {"website", ""},
                {"notes", ""}};
    if (const auto known = knownRegistrar(name)) {
        out["nseShortName"] = known->shortName;
        out["allotmentStatusLink"] = known->statusLink;
        out["website"] = known->website;
        out["notes"] = "Allotment status is also published on the registrar's own website.";
    }
    return out;
}

// Falls back to the symbol when the name is missing or empty.
std::string displayName(const Json& record) {
    std::string name = textOf(record, "name");
    return name.empty() ? textOf(record, "symbol") : name;
}

std::string maskedDemat(std::string_view demat) {
    // Four characters or fewer are masked entirely, since keeping the last four would show the
    // whole value. A longer one such as "12345678" becomes "XXXX5678".
    if (demat.size() <= 4) return std::string(demat.size(), 'X');
    return std::string(demat.size() - 4, 'X') + std::string(demat.substr(demat.size() - 4));
}

// How the registrar sums up a PAN's applications: allotted when any got shares, rejected when all were.
std::string panStatus(const std::vector<const ResultRow*>& rows) {
    // A row marked allotted with 0 shares does not count as allotted, but it does prevent
    // "rejected". One rejected row plus one such row therefore gives "not allotted". An empty list
    // would give "rejected", so callers pass at least one row.
    bool allRejected = true;
    for (const auto* r : rows) {
        if (r->status == "allotted" && r->allotted > 0) return "allotted";
        if (r->status != "rejected") allRejected = false;
    }
    return allRejected ? "rejected" : "not allotted";
}

// One item per PAN with a bid-wise breakdown. `full` is false for a PAN the caller does not hold.
Json itemJson(const FieldCipher& cipher, const std::vector<const ResultRow*>& rows, const std::string& pan,
              const std::string& security, const std::string& allotmentDate, bool full) {
    // Needs at least one row, because the item's id, applicant name and times come from the first
    // one. Quantities are summed over all rows: bids of 50 and 100 shares give an applied quantity
    // of 150.
    std::int64_t applied = 0;
    std::int64_t allotted = 0;
    Json bids = Json::array();
    std::string firstDemat;
    std::vector<std::string> reasons;
    for (const auto* r : rows) {
        applied += r->applied;
        allotted += r->allotted;
        const std::string at = isoUtc(r->computedAt);
        const std::string demat = cipher.open(r->dematEnc);
        // The item shows the first non-empty demat account; the others appear only in the full bid
        // breakdown.
        if (firstDemat.empty()) firstDemat = demat;
        Json b = {{"id", r->id},         {"appliedQuantity", r->applied}, {"allotedQuantity", r->allotted},
                  {"status", r->status}, {"sourceTimestamp", at},         {"receivedAt", at}};
        // Fields that identify the applicant's account or explain the outcome are added only for a
        // full answer. Any new sensitive field belongs inside this block.
        if (full) {
            b["applicationNumber"] = r->applicationNumber ? Json(*r->applicationNumber) : Json(nullptr);
            b["dematId"] = demat;
            b["price"] = r->price;
            b["reason"] = r->reason;
            // dump() makes this a string holding JSON text, not a nested object, so clients have
            // to parse it separately.
            b["rawPayload"] = Json{{"allotmentdate", allotmentDate}, {"category", r->category},
                                   {"subcategory", r->subCategory},  {"status", r->status},
                                   {"shares_applied", r->applied},   {"shares_allotted", r->allotted}}
                                  .dump();
            // Keeps each distinct reason once, in the order of the bids, so a PAN rejected several
            // times for one cause does not repeat it.
            if (!r->reason.empty() && std::find(reasons.begin(), reasons.end(), r->reason) == reasons.end())
                reasons.push_back(r->reason);
        }
        bids.push_back(std::move(b));
    }
    const ResultRow& first = *rows.front();
    const std::string status = panStatus(rows);
    const std::string at = isoUtc(first.computedAt);
    Json item = {{"id", first.id},
                 {"status", status},
                 {"allotedQuantity", allotted},
                 {"appliedQuantity", applied},
                 {"nameOfApplicant", full ? first.applicantName : maskName(first.applicantName)},
                 {"nameOfSecurity", security},
                 {"panNumber", pan},
                 {"dematId", full ? firstDemat : maskedDemat(firstDemat)},
                 {"sourceTimestamp", at},
                 {"receivedAt", at},
                 {"bids", std::move(bids)}};
    if (full) {
        item["applicationNumber"] = first.applicationNumber ? Json(*first.applicationNumber) : Json(nullptr);
        std::string reason;
        // Reasons are joined with "; " only when the whole PAN is rejected. Otherwise the item's
        // reason is an empty string and the bid entries carry their own.
        if (status == "rejected") {
            for (const auto& r : reasons) reason += (reason.empty() ? "" : "; ") + r;
        }
        item["reason"] = reason;
    }
    return item;
}

// The pointers refer into the given vector, which must outlive them and must not grow or shrink
// meanwhile.
std::vector<const ResultRow*> pointers(const std::vector<ResultRow>& rows) {
    std::vector<const ResultRow*> out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.push_back(&r);
    return out;
}

// Answers for one PAN as sent, stamped with the IPO records snapshot they were built under. Stored results
// never change once computed, so an answer stays right while the records stay the same snapshot (which also
// ties the entry to one service instance); what may change (whether the caller holds the PAN, the registrar
// answering) is decided per request and is part of the key or checked before. Keyed by the caller too, so no
// entry is ever handed to another user.
using PanAnswerCache = StampedAnswers<std::shared_ptr<const IpoCatalog::Records>>;

PanAnswerCache& panAnswers() {
    static PanAnswerCache cache;
    return cache;
}

// The answer as the service sends every success: {success, data, message}.
std::shared_ptr<const std::string> answerText(const Json& data, std::string_view message) {
    // Text that is not valid UTF-8 is written with replacement characters; the library's default
    // handling would throw and lose the whole answer.
    const Json answer = {{"success", true}, {"data", data}, {"message", message}};
    return std::make_shared<const std::string>(answer.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Keeps the day part, so "2024-05-17T10:00:00Z" becomes "2024-05-17". Text shorter than ten
// characters gives way to the UTC day on which the results were computed.
std::string allotmentDateOf(const Json& record, std::int64_t computedAt) {
    const std::string date = textOf(record, "allotmentDate");
    return date.size() >= 10 ? date.substr(0, 10) : isoUtc(computedAt).substr(0, 10);
}

}  // namespace

std::string checkedPan(std::string_view text, const char* field) {
    std::string pan(text);
    // For input that is all blanks the search returns npos and this erase empties the string. The
    // next line then computes npos + 1, which wraps to 0, and erases nothing.
    pan.erase(0, pan.find_first_not_of(" \t\r\n"));
    pan.erase(pan.find_last_not_of(" \t\r\n") + 1);
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The length test comes first because the loop runs only while valid. Five X in a row fit the
    // letter pattern but are refused, so "XXXXX1234A" fails.
    bool valid = pan.size() == 10 && pan.find("XXXXX") == std::string::npos;
    // Positions 0 to 4 and 9 must be capitals and 5 to 8 digits. Lower case is refused, not
    // converted.
    for (std::size_t i = 0; valid && i < pan.size(); ++i)
        valid = (i >= 5 && i <= 8) ? digit(pan[i]) : upper(pan[i]);
    if (!valid) {
        throw ApiError(400, "Please enter a valid PAN in the format AAAAA9999A (e.g., ABCDE1234F).",
                       Json{{field, "must be five capital letters, four digits and a capital letter"}});
    }
    return pan;
}

std::string maskedPan(std::string_view pan) {
    // Two leading and three trailing characters stay visible, so "ABCDE1234F" becomes
    // "AB*****34F". At five characters or fewer nothing would be left to hide, so all become
    // stars.
    if (pan.size() <= 5) return std::string(pan.size(), '*');
    return std::string(pan.substr(0, 2)) + std::string(pan.size() - 5, '*') +
           std::string(pan.substr(pan.size() - 3));
}

Json iposWithAllotmentOut(App& app) {
    // The list below holds pointers into this snapshot, so it must stay in scope until the JSON is
    // built.
    const auto records = app.ipos().snapshot();
    std::vector<const Json*> out;
    for (const auto& r : *records) {
        if (r.value("isAllotmentOut", false)) out.push_back(&r);
    }
    // Newest first, comparing dates as text, which is right for year-first dates. Records without
    // a date go last, and equal dates keep their catalog order.
    std::stable_sort(out.begin(), out.end(), [](const Json* a, const Json* b) {
        return textOf(*a, "allotmentDate") > textOf(*b, "allotmentDate");
    });
    Json list = Json::array();
    for (const Json* r : out) {
        list.push_back({{"id", idOf(*r)},
                        {"ipoId", idOf(*r)},
                        {"symbol", textOf(*r, "symbol")},
                        {"name", textOf(*r, "name")},
                        {"registrar", textOf(*r, "registrar")},
                        {"allotmentDate", textOf(*r, "allotmentDate")}});
    }
    return list;
}

Json allotmentPans(App& app, std::optional<std::int64_t> userId) {
    std::vector<bidstore::AccountRow> accounts;
    {
        auto conn = app.db().connect();
        accounts = bidstore::liveAccounts(*conn, userId);
    }
    Json list = Json::array();
    std::unordered_map<std::string, bool> seen;
    for (const auto& a : accounts) {
        // emplace reports false for a hash already present, so a PAN held in several accounts is
        // listed once, with the name and nickname of the first account.
        if (!seen.emplace(a.panHash, true).second) continue;
        list.push_back({{"pan", app.cipher().open(a.panEnc)},
                        {"fullName", a.fullName},
                        {"nickname", a.nickname ? Json(*a.nickname) : Json(nullptr)}});
    }
    return list;
}

namespace {

// Returns how many results this call stored. 0 also covers an allotment that is not out and a run
// that was already made.
std::int64_t computeFor(App& app, const Json* record) {
    if (record == nullptr || !record->value("isAllotmentOut", false)) return 0;
    const std::int64_t ipoId = idOf(*record);
    {
        // A cheap early exit for the usual case. The inner scope gives up the connection before
        // bids are settled.
        auto conn = app.db().connect();
        if (allotstore::hasRun(*conn, ipoId)) return 0;
    }
    // Bids placed while the IPO was open have all been answered by now; apply what is still unrecorded so
    // the registrar sees the final statuses.
    settleBids(app, BidScope{std::nullopt, ipoId, {}});

    const IssueShape shape = shapeOf(*record);
    const std::int64_t now = app.clock().nowUnix();
    const FieldCipher& cipher = app.cipher();
    auto conn = app.db().connect();
    Transaction tx(*conn);
    // Two calls can both pass the hasRun check above, so the claim decides which one computes. It
    // shares a transaction with the results: if anything below throws, nothing is committed and a
    // later call can try again.
    if (!allotstore::claimRun(*conn, ipoId, now)) return 0;
    const auto bids = allotstore::answeredBids(*conn, ipoId);
    std::vector<AllotmentApplication> applications;
    applications.reserve(bids.size());
    for (const auto& b : bids) {
        // Failed bids are passed on too, with their message, so they also receive an outcome and a
        // stored row.
        applications.push_back(
            {cipher.open(b.panEnc), b.category, b.subCategory, b.quantity, b.price, b.failed, b.message});
    }
    const auto outcomes = app.registrar().allot(ipoId, shape, applications);
    std::vector<allotstore::NewResult> rows;
    rows.reserve(bids.size());
    // An application carries no bid id, so outcomes are matched to bids by position and the
    // registrar must keep the order. The loop ends with the shorter list.
    for (std::size_t i = 0; i < bids.size() && i < outcomes.size(); ++i) {
        rows.push_back(
            {ipoId, bids[i].bidId, outcomes[i].allotted, outcomes[i].status, outcomes[i].reason, now});
    }
    allotstore::insertResults(*conn, rows);
    allotstore::finishRun(*conn, ipoId, static_cast<std::int64_t>(rows.size()));
    tx.commit();
    return static_cast<std::int64_t>(rows.size());
}

}  // namespace

// An unknown id gives 0, the same as an IPO with nothing left to compute.
std::int64_t computeAllotment(App& app, std::int64_t ipoId) {
    const auto records = app.ipos().snapshot();
    for (const auto& r : *records) {
        if (idOf(r) == ipoId) return computeFor(app, &r);
    }
    return 0;
}

std::shared_ptr<const std::string> fetchAllotment(App& app, const Actor& actor, const std::string& ipo,
                                                  const std::optional<std::string>& pan) {
    // Checked before the IPO is looked up, and it means the code after the PAN branch runs for
    // administrators only.
    if (!pan && !actor.isAdmin)
        throw forbidden("Only administrators can see every result of an IPO; send a PAN.");
    const auto records = app.ipos().snapshot();
    // The record is a reference into the snapshot, which is therefore held until the answer is
    // finished.
    const Json& record = findIpoIn(*records, ipo);
    const std::int64_t ipoId = idOf(record);
    if (!record.value("isAllotmentOut", false))
        throw conflict("The allotment of " + displayName(record) + " is not out yet.");

    const FieldCipher& cipher = app.cipher();
    const std::string security = displayName(record);
    Json items = Json::array();
    if (pan) {
        const std::string hash = cipher.lookupHash(*pan);
        // Administrators count as holders without a query; other users get the full answer only
        // for a PAN they hold.
        bool holder = actor.isAdmin;
        if (!holder) {
            auto conn = app.db().connect();
            holder = allotstore::userHoldsPan(*conn, actor.userId, hash);
        }
        // The suffix keeps both views apart: a user who adds the PAN to an account later gets a
        // new key and the full answer, not the masked one cached earlier.
        const std::string key = std::to_string(actor.userId) + "|" + std::to_string(ipoId) + "|" + hash +
                                (holder ? "|full" : "|masked");
        auto cached = panAnswers().find(key, records);
        // A cached answer was stored after the run, so only a miss needs this step.
        if (!cached) computeFor(app, &record);
        // Asked before a cached answer is returned, so a registrar that does not answer gives 503
        // even on a hit. Results computed just above stay stored.
        if (!app.registrar().answers(hash)) {
            app.logError("[Allotment] The registrar did not answer for PAN " + maskedPan(*pan));
            throw ApiError(503, "The registrar did not answer for PAN " + maskedPan(*pan) +
                                    ". Please try again shortly.");
        }
        if (cached) return cached;
        std::vector<ResultRow> rows;
        {
            auto conn = app.db().connect();
            rows = allotstore::resultsForPan(*conn, ipoId, hash);
        }
        // No rows is still a success, with an empty list and its own message. The guard is also
        // needed because itemJson and the date read the first row.
        if (!rows.empty()) {
            items.push_back(itemJson(cipher, pointers(rows), *pan, security,
                                     allotmentDateOf(record, rows.front().computedAt), holder));
        }
        auto answer = answerText({{"allotments", std::move(items)}, {"registrar", registrarJson(record)}},
                                 rows.empty() ? "No application was found for this PAN in this IPO."
                                              : "Allotment status fetched.");
        panAnswers().store(key, records, answer);
        return answer;
    }

    // The whole-IPO answer is built afresh on each request: it neither uses the cache nor asks
    // whether the registrar answers.
    computeFor(app, &record);
    std::vector<ResultRow> rows;
    {
        auto conn = app.db().connect();
        rows = allotstore::resultsForIpo(*conn, ipoId);
    }
    // One item per PAN, in the order of its first bid.
    std::vector<std::string> order;
    // The map has no order of its own, so the hashes are also listed as they first appear. Its
    // pointers stay valid because rows is not changed after this.
    std::unordered_map<std::string, std::vector<const ResultRow*>> byPan;
    for (const auto& r : rows) {
        auto& list = byPan[r.panHash];
        if (list.empty()) order.push_back(r.panHash);
        list.push_back(&r);
    }
    for (const auto& hash : order) {
        const auto& list = byPan[hash];
        items.push_back(itemJson(cipher, list, cipher.open(list.front()->panEnc), security,
                                 allotmentDateOf(record, list.front()->computedAt), true));
    }
    return answerText({{"allotments", std::move(items)}, {"registrar", registrarJson(record)}},
                      "Allotment results fetched.");
}

}  // namespace vellora::svc
