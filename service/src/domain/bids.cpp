/*
 * Takes bids from placing through the simulated exchange to their outcome, and answers the
 * requests that list, change, cancel or refresh them. The exchange has no process of its own here:
 * its steps carry times, and settleBids applies the due ones through applyDueSteps, from the
 * sweeper as well as from reads and changes. Updates are checked against the row version, so of
 * two writers on one bid the later one gives way. Notices are gathered inside a transaction and go
 * out through deliver after the commit. Personal details are stored sealed and opened when an
 * answer is built.
 */
#include "domain/bids.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

#include "app/app.h"
#include "domain/bid_rules.h"
#include "domain/errors.h"
#include "domain/ipo_catalog.h"
#include "domain/notifications.h"
#include "domain/stamped_answer_cache.h"
#include "ipo/ipo_api.h"
#include "outside/exchange.h"
#include "store/bids_store.h"

namespace vellora::svc {

using bidstore::BidRow;

namespace {

const Exchange& exchange() {
    return simulatedExchange();
}

Json isoOrNull(const std::optional<std::int64_t>& at) {
    return at ? Json(isoUtc(*at)) : Json(nullptr);
}

std::string textOf(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The IPO records of one request, looked up once each.
class Issues {
public:
    explicit Issues(App& app) : records_(app.ipos().snapshot()) {}

    // A failed lookup is kept as a null pointer too, so an unknown IPO is also searched once. The
    // pointers lead into the snapshot held by records_ and are good for as long as that snapshot
    // is held.
    const Json* record(std::int64_t ipoId) {
        const auto it = records_by_id_.find(ipoId);
        if (it != records_by_id_.end()) return it->second;
        const Json* found = ipo::findById(*records_, static_cast<long>(ipoId));
        records_by_id_.emplace(ipoId, found);
        return found;
    }
    // An unknown IPO gets default times instead of an error. The returned reference stays good
    // while other IPOs are added, because an unordered_map does not move its elements when it
    // grows; applyDueSteps relies on this.
    const IssueTimes& times(std::int64_t ipoId) {
        const auto it = times_.find(ipoId);
        if (it != times_.end()) return it->second;
        const Json* r = record(ipoId);
        return times_.emplace(ipoId, r ? issueTimes(*r) : IssueTimes{}).first->second;
    }
    const std::shared_ptr<const IpoCatalog::Records>& records() const { return records_; }

private:
    std::shared_ptr<const IpoCatalog::Records> records_;
    std::unordered_map<std::int64_t, const Json*> records_by_id_;
    std::unordered_map<std::int64_t, IssueTimes> times_;
};

// The values are matched by position, so their order must follow the fields of ExchangeBid.
ExchangeBid exchangeView(const BidRow& r) {
    return {r.stage, r.stageSince, r.plan, r.reminderSent, r.dematVerificationFailed};
}

// Any status other than the three named, PENDING included, reads as "Pending".
std::string statusLabel(const std::string& status) {
    if (status == "SUCCESS") return "Success";
    if (status == "FAILED") return "Failed";
    if (status == "CANCELLED") return "Cancelled";
    return "Pending";
}

// Where the application goes: NSE whenever the issue lists there.
std::string applicationExchange(const Json& ipoRecord) {
    std::string e = textOf(ipoRecord, "exchange");
    if (e.empty()) e = textOf(ipoRecord, "Exchange");
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // BSE is chosen when the text names BSE without NSE. "bse" gives BSE, "NSE, BSE" gives NSE,
    // and a record with no exchange text gives NSE as well.
    return (e.find("BSE") != std::string::npos && e.find("NSE") == std::string::npos) ? "BSE" : "NSE";
}

// An NSDL account is written as its DP ID followed by the client ID. For another depository, or
// when the DP ID is absent or held as "--", the client ID stands alone.
std::string dematNumber(const FieldCipher& cipher, const bidstore::AccountRow& a) {
    std::string dp = a.depository == "NSDL" && !a.dpIdEnc.empty() ? cipher.open(a.dpIdEnc) : std::string();
    if (dp == "--") dp.clear();
    return dp + cipher.open(a.clientIdEnc);
}

// The application number and the bid reference each go under the NSE or the BSE key, as the bid's
// exchange says, and the other key is null. The IPO record serves for the logo alone and may be
// null; the other values come from the bid's own row.
Json bidJson(const FieldCipher& cipher, const BidRow& r, const Json* ipoRecord) {
    const bool bse = r.exchange == "BSE";
    const Json number = r.applicationNumber ? Json(*r.applicationNumber) : Json(nullptr);
    const Json reference = r.bidReference ? Json(*r.bidReference) : Json(nullptr);
    std::string logo = ipoRecord ? textOf(*ipoRecord, "logoUrl") : std::string();
    return {{"id", r.id},
            {"tempBidId", nullptr},
            {"ipoId", r.ipoId},
            {"ipoSymbol", r.ipoSymbol},
            {"userId", r.userId},
            {"applicantId", r.applicantId},
            {"ipoName", r.ipoName},
            {"ipoLogoUrl", logo.empty() ? Json(nullptr) : Json(logo)},
            {"applicantName", r.applicantName},
            {"applicantPan", cipher.open(r.panEnc)},
            {"applicantDematNumber", cipher.open(r.dematEnc)},
            {"exchange", r.exchange},
            {"nseApplicationNumber", bse ? Json(nullptr) : number},
            {"bseApplicationNumber", bse ? number : Json(nullptr)},
            {"nseBidReferenceNumber", bse ? Json(nullptr) : reference},
            {"bseBidId", bse ? reference : Json(nullptr)},
            {"upiUsedForBid", cipher.open(r.upiEnc)},
            {"nseCategory", r.nseCategory},
            {"nseSubCategory", r.nseSubCategory},
            {"bidQuantity", r.quantity},
            {"bidPrice", r.price},
            {"bidAmount", r.amount},
            {"bidAtCutOff", r.cutOff},
            {"latestStatus", r.status},
            {"message", r.message},
            {"description", r.description},
            {"createdAt", isoUtc(r.createdAt)},
            {"submittedAt", isoOrNull(r.submittedAt)},
            {"modifiedAt", isoOrNull(r.modifiedAt)},
            {"deletedAt", isoOrNull(r.deletedAt)},
            {"deletedReason", r.deletedReason ? Json(*r.deletedReason) : Json(nullptr)},
            {"deletedBy", r.deletedBy ? Json(*r.deletedBy) : Json(nullptr)},
            {"platform", r.platform}};
}

Json bidsJson(App& app, Issues& issues, const std::vector<BidRow>& rows) {
    Json out = Json::array();
    for (const auto& r : rows) out.push_back(bidJson(app.cipher(), r, issues.record(r.ipoId)));
    return out;
}

// A bid stored, or re-opened after a UPI change, waits for the exchange's window; its message says when.
void queueForWindow(BidRow& r, std::int64_t now) {
    // Changes the row in memory only; the caller stores it. The stage clock restarts at `now`, and
    // the mandate plan is cleared because the Send step picks a new one from the UPI ID of that
    // moment. The status is left to the caller.
    r.stage = BidStage::Queued;
    r.stageSince = now;
    r.plan = MandatePlan::None;
    if (inBiddingWindow(now)) {
        r.message = "Bid received; sending it to the exchange";
        r.description.clear();
    } else {
        r.message = "Waiting for the exchange's bidding window";
        r.description =
            "Bids reach the exchange between 10:00 AM and 5:00 PM IST, Monday to Friday. This bid "
            "will be sent on " +
            windowOpenLabel(nextWindowOpen(now)) + " IST.";
    }
}

struct Notice {
    std::int64_t userId = 0;
    NewNotification note;
};

// The title takes its label from the row's status, so the row passed in must already carry the new
// one. The logo is set only when the IPO record has one.
NewNotification bidNotice(const BidRow& r, const Json* ipoRecord, const std::string& message) {
    NewNotification n;
    n.title = r.ipoName + " — " + statusLabel(r.status);
    n.message = message;
    n.type = "BID";
    n.data = {{"bidId", r.id}, {"ipoId", r.ipoId}, {"status", r.status}};
    if (ipoRecord) {
        const std::string logo = textOf(*ipoRecord, "logoUrl");
        if (!logo.empty()) n.logoUrl = logo;
    }
    return n;
}

// Names the bid in a notice by masked name, with the application number once the exchange step has
// given it one.
std::string whose(const BidRow& r) {
    std::string out = maskName(r.applicantName);
    if (r.applicationNumber) out += ", application " + *r.applicationNumber;
    return out;
}

struct Reminders {
    // (user, IPO) -> bids waiting
    std::map<std::pair<std::int64_t, std::int64_t>, std::pair<BidRow, int>> waiting;
};

// Applies every due step of `row` inside the caller's transaction and answers the bid as it then stands.
// Stops when another writer changed the bid first (that writer applies the steps).
BidRow applyDueSteps(App& app, bidstore::BidWriter& writer, BidRow row, Issues& issues, std::int64_t now,
                     std::vector<Notice>& notices, Reminders& reminders, int& applied) {
    const IssueTimes& times = issues.times(row.ipoId);
    // A bid that was not looked at for a while may have several steps due, so each turn asks for
    // the next step of the row as just changed. The bound of eight ends the loop whatever the
    // exchange answers; a step left over is found by the next call.
    for (int guard = 0; guard < 8; ++guard) {
        const auto step = exchange().nextStep(exchangeView(row), times);
        if (!step || step->at > now) return row;
        BidRow next = row;
        const std::string from = row.status;
        // Times come from the step and not from `now`: a step due at 10:00 and applied at 10:07 is
        // recorded as 10:00, so the history does not depend on who came by and when.
        next.modifiedAt = step->at;
        std::string reason = step->message;
        switch (step->kind) {
            case StepKind::Send:
                next.stage = BidStage::Mandate;
                next.stageSince = step->at;
                next.submittedAt = step->at;
                // The mandate plan follows from the UPI ID, which is opened just for this call.
                next.plan = exchange().planFor(app.cipher().open(row.upiEnc));
                // A writer on another node that wins this step leaves a gap in the numbers, as exchanges
                // have.
                if (!next.applicationNumber) {
                    // Taken once per bid. A bid sent again after a UPI change keeps its
                    // application number, while its reference is worked out anew from the raised
                    // cycle.
                    next.applicationNumber = std::to_string(writer.takeApplicationNumber(
                        row.ipoId, exchange().firstApplicationNumber(row.ipoId), now));
                }
                next.bidReference = exchange().bidReference(row.ipoId, row.id, row.cycle);
                next.message = step->message;
                next.description = step->description + " Application " + *next.applicationNumber + ".";
                break;
            case StepKind::Outcome:
                next.stage = BidStage::Done;
                next.status = step->toStatus;
                next.message = step->message;
                next.description = step->description;
                break;
            case StepKind::Reminder:
                next.reminderSent = true;
                // Undoes the assignment made before the switch: a reminder does not count as a
                // change of the bid, so the time shown to its owner stays as it was.
                next.modifiedAt = row.modifiedAt;
                reason = "Reminder: " + step->message;
                break;
        }
        // The update holds only if the stored version is still the one read. When it is not, the
        // row is returned without this step, and since the event, the count and the notice come
        // later, none of them is produced twice.
        if (!writer.update(next, row.version)) return row;
        // Keeps the copy in memory in line with the stored row; with the old number the next
        // turn's update would be taken for a lost race.
        next.version = row.version + 1;
        writer.event({row.id, step->at, from, next.status, reason, "exchange", std::nullopt});
        ++applied;
        if (step->kind == StepKind::Outcome) {
            const Json* record = issues.record(row.ipoId);
            notices.push_back(
                {next.userId, bidNotice(next, record, step->message + " (" + whose(next) + ").")});
        } else if (step->kind == StepKind::Reminder) {
            // Reminders are grouped by user and IPO. The first bid is kept as the example to name
            // and the rest only raise the count, so three waiting bids of one user in one IPO make
            // one message.
            auto& slot = reminders.waiting[{next.userId, next.ipoId}];
            if (slot.second == 0) slot.first = next;
            slot.second += 1;
        }
        row = std::move(next);
    }
    return row;
}

// Call it after the commit: a notice sent earlier would announce a change that might still be
// rolled back. Grouped reminders are first turned into notices and appended to the caller's list,
// naming the bid when there is one and giving the number otherwise.
void deliver(App& app, std::vector<Notice>& notices, Issues& issues, const Reminders& reminders) {
    for (const auto& [key, value] : reminders.waiting) {
        const auto& [bid, count] = value;
        NewNotification n;
        n.title = "Approve your UPI mandate — " + bid.ipoName;
        n.message = count == 1 ? "A bid (" + whose(bid) + ") still waits for its UPI mandate. "
                               : std::to_string(count) + " of your bids still wait for their UPI mandate. ";
        n.message += "Approve it in your UPI app before 5:00 PM IST today, when the mandate expires.";
        n.type = "BID";
        n.data = {{"ipoId", bid.ipoId}, {"reminder", "mandate"}};
        if (const Json* r = issues.record(bid.ipoId)) {
            const std::string logo = textOf(*r, "logoUrl");
            if (!logo.empty()) n.logoUrl = logo;
        }
        notices.push_back({key.first, std::move(n)});
    }
    // The try stands inside the loop, so one notice that fails does not hold back those after it.
    for (const auto& n : notices) {
        try {
            addNotification(app, n.userId, n.note);
        } catch (const std::exception& e) {
            // The transition stands; only its notice is lost.
            app.logError(std::string("bid notification failed: ") + e.what());
        }
    }
}

ApiError bidNotFound() {
    return notFound("Bid not found");
}

// The bid the actor may act on, read inside the caller's transaction.
BidRow ownBid(Connection& conn, const Actor& actor, std::int64_t bidId) {
    auto row = bidstore::bidById(conn, bidId);
    // A bid of another user gives the same answer as a missing one, so a caller cannot learn which
    // ids exist. Administrators pass the ownership test.
    if (!row || (!actor.isAdmin && row->userId != actor.userId)) throw bidNotFound();
    return *row;
}

// Throws when the bid may no longer be changed and returns quietly otherwise. An IPO that has left
// the catalogue counts as not open.
void refuseChange(Issues& issues, const BidRow& r, std::int64_t now) {
    const Json* record = issues.record(r.ipoId);
    const bool open =
        record != nullptr &&
        ipo::statusAt(*record, std::chrono::sys_seconds{std::chrono::seconds{now}}) == ipo::Status::Open;
    if (auto why = changeRefusal(open, issues.times(r.ipoId), now)) throw badRequest(*why);
}

// The cached serialised answers of GET Bids. An entry is good while its scope's bids keep their count and
// version sum, none of them has a step due, and the IPO records stay the same snapshot (which also ties the
// entry to one service instance).
struct ListStamp {
    bidstore::ScopeVersion version;
    // Holding the snapshot also keeps its address in use, so the pointer comparison in
    // listBidsAnswer cannot mistake a newer snapshot for this one.
    std::shared_ptr<const IpoCatalog::Records> records;
    std::int64_t nextDue = 0;  // the first exchange step due among the listed bids
};
using ListCache = StampedAnswers<ListStamp>;

// One cache for the process, created on the first call; C++ makes that creation safe when several
// threads arrive together.
ListCache& listCache() {
    static ListCache cache;
    return cache;
}

// Gives, for example, "Item[0] ApplicantId=12 ", so the sender can match a refusal to its place in
// the array, counted from 0.
std::string itemPrefix(std::size_t index, const std::string& idText) {
    return "Item[" + std::to_string(index) + "] ApplicantId=" + idText + " ";
}

// One element of a POST Bids array, read and shape-checked.
struct Item {
    std::size_t index = 0;
    // Shown in refusals: "none" when no account id was sent, "invalid" when it could not be used,
    // otherwise the number itself. Once `error` is set, the fields after the failing one keep
    // their defaults and must not be used.
    std::string idText = "none";
    std::int64_t applicantId = 0;
    std::int64_t ipoId = 0;
    BidAsk ask;
    std::int64_t platform = 3;
    std::optional<std::string> error;
};

// Accepts JSON integers that fit a signed 64-bit value. Text, and numbers written with a fraction
// such as 5.0, give nothing.
std::optional<std::int64_t> wholeNumber(const Json& v) {
    // Tested first because the library also reports unsigned values as integers; reading a value
    // above INT64_MAX as signed would turn it negative.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return std::nullopt;
}

// Stops at the first fault, so an item carries one error at most. Only the shape is checked here;
// whether the account, the IPO and the price fit is decided in placeBids, which has the records.
Item readItem(std::size_t index, const Json& v) {
    Item item;
    item.index = index;
    if (!v.is_object()) {
        item.error = "Each bid must be a JSON object";
        return item;
    }
    // The account id comes as text or as a number.
    if (const auto it = v.find("applicantId"); it != v.end() && !it->is_null()) {
        std::optional<std::int64_t> id;
        if (it->is_string()) {
            const auto& s = it->get_ref<const std::string&>();
            // Eighteen digits are at most 999999999999999999, which fits a signed 64-bit value, so
            // stoll cannot overflow. The digit test also keeps out signs and spaces, which stoll
            // would accept.
            if (!s.empty() && s.size() <= 18 &&
                std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
                id = std::stoll(s);
        } else {
            id = wholeNumber(*it);
        }
        if (!id || *id <= 0) {
            item.idText = "invalid";
            item.error = "The account id must be a positive whole number";
            return item;
        }
        item.applicantId = *id;
        item.idText = std::to_string(*id);
    } else {
        item.error = "The account id is required";
        return item;
    }
    const auto ipoId = v.contains("ipoId") ? wholeNumber(v["ipoId"]) : std::nullopt;
    if (!ipoId || *ipoId <= 0) {
        item.error = "The IPO id must be a positive whole number";
        return item;
    }
    item.ipoId = *ipoId;
    const auto qty = v.contains("bidQuantity") ? wholeNumber(v["bidQuantity"]) : std::nullopt;
    if (!qty || *qty <= 0) {
        item.error = "The quantity must be a positive whole number";
        return item;
    }
    item.ask.quantity = *qty;
    if (const auto it = v.find("bidAtCutOff"); it != v.end() && !it->is_null()) {
        if (!it->is_boolean()) {
            item.error = "bidAtCutOff must be true or false";
            return item;
        }
        item.ask.cutOff = it->get<bool>();
    }
    // The price may be missing when the bid is at cut-off, because the upper price applies then. A
    // price that is not a number is ignored in that case and stays 0.
    if (const auto it = v.find("bidPrice"); it != v.end() && it->is_number()) {
        item.ask.price = it->get<double>();
    } else if (!item.ask.cutOff) {
        item.error = "The bid price must be a number";
        return item;
    }
    // The category used when none, or null, is sent.
    item.ask.subCategory = "IND";
    if (const auto it = v.find("nseSubCategory"); it != v.end() && !it->is_null()) {
        if (!it->is_string() || it->get_ref<const std::string&>().size() > 10) {
            item.error = "The category must be IND, SHA or EMP";
            return item;
        }
        std::string sub = it->get<std::string>();
        // Trims spaces on both sides. For text of spaces alone the first erase empties it, and the
        // second then works from position 0 because npos + 1 wraps to 0. The result is not
        // compared with the known categories here; it goes on to priceBid with the issue's terms.
        sub.erase(0, sub.find_first_not_of(' '));
        sub.erase(sub.find_last_not_of(' ') + 1);
        for (char& c : sub) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        item.ask.subCategory = sub;
    }
    if (const auto it = v.find("platform"); it != v.end() && !it->is_null()) {
        const auto p = wholeNumber(*it);
        if (!p || *p < 1 || *p > 5) {
            item.error = "The platform must be a whole number from 1 to 5";
            return item;
        }
        item.platform = *p;
    }
    return item;
}

std::int64_t nowUnix(App& app) {
    return app.clock().nowUnix();
}

std::chrono::sys_seconds at(std::int64_t unix) {
    return std::chrono::sys_seconds{std::chrono::seconds{unix}};
}

}  // namespace

// Turns a requested user into the scope to read. An administrator who names no user gets an empty
// scope, which means the bids of all users; anyone else gets their own id or an error.
std::optional<std::int64_t> scopeOf(const Actor& actor, std::optional<std::int64_t> requestedUser) {
    if (actor.isAdmin) return requestedUser;
    if (requestedUser && *requestedUser != actor.userId) {
        throw forbidden("You do not have permission to see another user's bids");
    }
    return actor.userId;
}

namespace {

// A new bid of `account`, with its own sealed copies of the account's details, waiting for the exchange.
BidRow newBid(const FieldCipher& cipher, const Actor& actor, const bidstore::AccountRow& account,
              const Json& ipo, const BidAsk& ask, const PricedBid& priced, const std::string& upi,
              std::int64_t platform, std::int64_t now) {
    BidRow r;
    // The owner comes from the account and not from the actor, so a bid placed by an administrator
    // still belongs to the account's user. placedBy keeps who sent it.
    r.userId = account.userId;
    r.placedBy = actor.userId;
    r.applicantId = account.id;
    r.ipoId = ipo.value("ipoId", std::int64_t{0});
    r.ipoSymbol = textOf(ipo, "symbol");
    r.ipoName = textOf(ipo, "name");
    if (r.ipoName.empty()) r.ipoName = r.ipoSymbol;
    r.exchange = applicationExchange(ipo);
    r.applicantName = account.fullName;
    // Opened and sealed again, so the bid has a copy of its own and a later edit of the account
    // does not reach it. The hash is copied as it is, because bids are compared by it without
    // opening the PAN.
    r.panEnc = cipher.seal(cipher.open(account.panEnc));
    r.panHash = account.panHash;
    r.dematEnc = cipher.seal(dematNumber(cipher, account));
    r.upiEnc = cipher.seal(upi);
    r.nseCategory = priced.nseCategory;
    r.nseSubCategory = ask.subCategory;
    r.quantity = ask.quantity;
    r.price = priced.price;
    r.amount = priced.amount;
    r.cutOff = ask.cutOff;
    r.platform = platform;
    r.createdAt = now;
    // placeBids refuses accounts with this flag before it gets here, so the value can be true only
    // for a bid made by seedBid.
    r.dematVerificationFailed = account.dpVerFlag.value_or("") == "F";
    queueForWindow(r, now);
    return r;
}

// An item that passed every check of its own, with what it will store.
struct Candidate {
    // The pointers lead into the parsed items, the loaded accounts and the IPO snapshot. Those
    // must outlive the candidates and must not be resized while candidates exist.
    const Item* item;
    const bidstore::AccountRow* account;
    const Json* ipo;
    PricedBid priced;
    std::string upi;
};

// The refusal texts of candidates whose PAN already holds a live bid for the IPO and category.
Json alreadyPlaced(Connection& conn, const std::vector<Candidate>& candidates) {
    // Grouped by IPO so that the store is asked once per IPO and not once per bid. placeBids calls
    // this before the insert and, after a lost race, again to name the PANs that were taken.
    std::map<std::int64_t, std::vector<std::string>> pansByIpo;
    for (const auto& c : candidates) pansByIpo[c.item->ipoId].push_back(c.account->panHash);
    std::set<std::tuple<std::int64_t, std::string, std::string>> taken;
    for (const auto& [ipoId, pans] : pansByIpo) {
        for (const auto& live : bidstore::livePans(conn, ipoId, pans))
            taken.emplace(ipoId, live.panHash, live.subCategory);
    }
    Json errors = Json::array();
    for (const auto& c : candidates) {
        // The match needs IPO, PAN and category together, so the same PAN may hold an IND bid and
        // an SHA bid in one IPO.
        if (taken.count({c.item->ipoId, c.account->panHash, c.item->ask.subCategory}) != 0) {
            errors.push_back(itemPrefix(c.item->index, c.item->idText) +
                             accountLabel(c.account->nickname, c.account->fullName) +
                             ": A bid for this PAN is already placed for this IPO and category");
        }
    }
    return errors;
}

// Three errors out of five bids read "No bids were placed: 3 of 5 bids were refused". The count is
// right because placeBids records no more than one error per item.
ApiError refusedItems(const Json& errors, std::size_t total) {
    return {400,
            "No bids were placed: " + std::to_string(errors.size()) + " of " + std::to_string(total) +
                (total == 1 ? " bid was" : " bids were") + " refused",
            errors};
}

}  // namespace

// Places all bids of the request or none. Items are read first, then judged against accounts, IPOs
// and each other, then against stored bids, and inserted together. Errors are collected across the
// items, so the sender sees the problems of the whole request in one answer.
Json placeBids(App& app, const Actor& actor, const Json& items) {
    if (!items.is_array()) throw badRequest("The request body must be a JSON array of bids");
    if (items.empty()) throw badRequest("Send at least one bid");
    if (items.size() > kMaxBidsPerRequest) {
        throw badRequest("At most " + std::to_string(kMaxBidsPerRequest) +
                         " bids can be placed in one request");
    }
    // Read once, so all items are judged and stored at the same moment even if a window opens or
    // an IPO closes during the request.
    const std::int64_t now = nowUnix(app);
    const FieldCipher& cipher = app.cipher();
    Issues issues(app);

    std::vector<Item> parsed;
    parsed.reserve(items.size());
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < items.size(); ++i) {
        parsed.push_back(readItem(i, items[i]));
        if (!parsed.back().error) ids.push_back(parsed.back().applicantId);
    }
    // Several items may use one account, for different IPOs say; sorting and removing repeats
    // loads it once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    std::vector<bidstore::AccountRow> accounts;
    // Declared outside the block, together with the accounts they point into, because the answer
    // after a lost race still needs them.
    std::vector<Candidate> candidates;
    std::vector<BidRow> rows;
    bool raced = false;
    {
        auto conn = app.db().connect();
        // One transaction from the first read to the last insert: what was checked is what gets stored.
        Transaction tx(*conn);
        accounts = bidstore::accountsByIds(*conn, ids);
        std::unordered_map<std::int64_t, const bidstore::AccountRow*> byId;
        for (const auto& a : accounts) byId[a.id] = &a;

        Json errors = Json::array();
        // Finds repeats within this request, which the stored bids cannot show yet.
        std::set<std::tuple<std::int64_t, std::string, std::string>> seen;
        for (const auto& item : parsed) {
            const std::string prefix = itemPrefix(item.index, item.idText);
            if (item.error) {
                errors.push_back(prefix + *item.error);
                continue;
            }
            const auto found = byId.find(item.applicantId);
            // Someone else's account reads exactly like a missing one.
            if (found == byId.end() || (!actor.isAdmin && found->second->userId != actor.userId)) {
                errors.push_back(prefix + "Account not found");
                continue;
            }
            const auto& account = *found->second;
            const std::string label = prefix + accountLabel(account.nickname, account.fullName) + ": ";
            auto refuse = [&](const std::string& why) { errors.push_back(label + why); };
            if (account.deleted || !account.ownerActive) {
                refuse("This account has been deleted");
                continue;
            }
            if (account.dpVerFlag.value_or("") == "F") {
                refuse("This account needs attention: its demat details could not be verified");
                continue;
            }
            const Json* record = issues.record(item.ipoId);
            if (record == nullptr) {
                refuse("IPO not found");
                continue;
            }
            const auto status = ipo::statusAt(*record, at(now));
            if (status == ipo::Status::Upcoming) {
                refuse("Bidding for this IPO has not opened yet");
                continue;
            }
            if (status == ipo::Status::Closed) {
                refuse("Bidding for this IPO has closed");
                continue;
            }
            const auto terms = issueTerms(*record);
            if (!terms) {
                refuse("This IPO has no price band or lot size yet");
                continue;
            }
            auto priced = priceBid(*terms, item.ask);
            if (auto* why = std::get_if<std::string>(&priced)) {
                refuse(*why);
                continue;
            }
            std::string upi = cipher.open(account.upiEnc);
            if (!isUpiId(upi)) {
                refuse("The account's UPI ID is not valid; update it and try again");
                continue;
            }
            // Checked last, so an item refused for another reason does not claim the key. If the
            // first of two equal items has a bad price, the second is not blamed for being a
            // repeat.
            if (!seen.emplace(item.ipoId, account.panHash, item.ask.subCategory).second) {
                refuse("Another bid in this request is for the same PAN, IPO and category");
                continue;
            }
            candidates.push_back({&item, &account, record, std::get<PricedBid>(priced), std::move(upi)});
        }
        // Covers only items that passed the checks above, so an item is not refused twice. These
        // errors follow the others and are therefore not in item order.
        for (auto& e : alreadyPlaced(*conn, candidates)) errors.push_back(std::move(e));
        // One refusal drops the whole request. Nothing has been inserted yet, and the exception
        // leaves the transaction uncommitted.
        if (!errors.empty()) throw refusedItems(errors, items.size());

        rows.reserve(candidates.size());
        for (const auto& c : candidates) {
            rows.push_back(newBid(cipher, actor, *c.account, *c.ipo, c.item->ask, c.priced, c.upi,
                                  c.item->platform, now));
        }
        bidstore::BidWriter writer(*conn);
        try {
            // The rows must have their ids after this call, since the events and steps below refer
            // to them.
            writer.insertAll(rows);
        } catch (const UniqueViolation&) {
            // Only a request on another service node can take a PAN between the check and the insert; this
            // transaction is rolled back and the PANs it lost are named below.
            raced = true;
        }
        if (!raced) {
            // An owner acting on an own account is recorded as "user", administrators included;
            // "admin" is written when an administrator places a bid for someone else.
            const char* by = actor.isAdmin ? "admin" : "user";
            // Steps applied here raise no notices: the lists are thrown away, because the answer
            // already shows the caller the result.
            std::vector<Notice> none;
            Reminders noReminders;
            int applied = 0;
            for (auto& r : rows) {
                writer.event({r.id, now, std::nullopt, "PENDING", "Bid placed",
                              actor.userId == r.userId ? "user" : by, actor.userId});
                // Inside the bidding window the bid goes to the exchange at once, in the same transaction.
                r = applyDueSteps(app, writer, std::move(r), issues, now, none, noReminders, applied);
            }
            tx.commit();
        }
    }
    // Runs on a new connection, after the block above has ended the failed transaction.
    if (raced) {
        auto conn = app.db().connect();
        Json errors = alreadyPlaced(*conn, candidates);
        // The competing bid may already be gone from the live ones, so the check can come back
        // empty; the answer still needs a reason.
        if (errors.empty())
            errors.push_back("Another request placed a bid for a PAN of this request meanwhile");
        ApiError e = refusedItems(errors, items.size());
        // 409 tells the sender that the request itself was acceptable and lost to another one,
        // unlike the 400 of a refused item.
        e.status = 409;
        throw e;
    }
    return bidsJson(app, issues, rows);
}

// Applies the due exchange steps of a scope and returns how many were applied, which is not the
// number of bids: a bid that is sent and gets its outcome in one call counts as two.
int settleBids(App& app, const BidScope& scope) {
    const std::int64_t now = nowUnix(app);
    Issues issues(app);
    std::vector<Notice> notices;
    Reminders reminders;
    int applied = 0;
    {
        auto conn = app.db().connect();
        std::vector<std::int64_t> due;
        // Named bids go straight on without a look at their clocks; applyDueSteps returns at once
        // for one with nothing due. Otherwise the pending clocks are scanned first, so full rows
        // are loaded only where a step is due.
        if (!scope.bidIds.empty()) {
            due = scope.bidIds;
        } else {
            for (const auto& c : bidstore::pendingClocks(*conn, {scope.userId, scope.ipoId})) {
                // This only picks the rows to load. False stands in for the demat flag, and
                // applyDueSteps works the step out again from the full row.
                const auto step = exchange().nextStep({c.stage, c.stageSince, c.plan, c.reminderSent, false},
                                                      issues.times(c.ipoId));
                if (step && step->at <= now) due.push_back(c.id);
            }
        }
        // A sweep that finds nothing due ends here without opening a transaction.
        if (due.empty()) return 0;
        // The steps of the chosen bids share one transaction: if it fails, none of them is stored
        // and no notice goes out, and a later call finds them due again.
        Transaction tx(*conn);
        bidstore::BidWriter writer(*conn);
        for (auto& row : bidstore::selectBidsByIds(*conn, due)) {
            applyDueSteps(app, writer, std::move(row), issues, now, notices, reminders, applied);
        }
        tx.commit();
    }
    deliver(app, notices, issues, reminders);
    return applied;
}

// An empty scope has no user, IPO or bid ids, so it takes in the pending bids of everyone.
int sweepBids(App& app) {
    return settleBids(app, {});
}

// Answers the list as ready JSON text. It first tries the cached text, and on a miss settles the
// scope, reads it again and stores the new answer with the stamp that later polls are checked
// against.
std::shared_ptr<const std::string> listBidsAnswer(App& app, std::optional<std::int64_t> userId,
                                                  std::optional<std::int64_t> ipoId) {
    const bidstore::BidFilter filter{userId, ipoId};
    // User and IPO with "*" for an open side: user 7 over all IPOs is "7|*", everyone in IPO 12 is
    // "*|12".
    const std::string key =
        (userId ? std::to_string(*userId) : "*") + "|" + (ipoId ? std::to_string(*ipoId) : "*");
    Issues issues(app);
    {
        // The common case, a poll that finds nothing new: one read of an index.
        bidstore::ScopeVersion version;
        {
            auto conn = app.db().connect();
            version = bidstore::scopeVersion(*conn, filter);
        }
        const auto now = nowUnix(app);
        const auto* records = issues.records().get();
        // The three conditions cover different changes: the version covers writes to the bids, the
        // snapshot covers the IPO data shown in them, and nextDue covers steps that time alone
        // brings due, which no write would reveal.
        if (auto body = listCache().findIf(key, [&](const ListStamp& kept) {
                return kept.version == version && kept.records.get() == records && now < kept.nextDue;
            })) {
            return body;
        }
    }
    settleBids(app, {userId, ipoId, {}});
    std::vector<BidRow> rows;
    bidstore::ScopeVersion version;
    {
        auto conn = app.db().connect();
        // The version must be read before the rows. If a write lands between the two reads, the
        // answer is newer than its stamp and the next poll rebuilds it; in the other order old
        // rows would be kept under the new version.
        version = bidstore::scopeVersion(*conn, filter);
        rows = bidstore::selectBids(*conn, filter);
    }
    // Stays at the largest value when no listed bid has a step ahead, so such an answer does not
    // expire by time. A step that is still overdue gives a time in the past, and the entry then
    // fails its first check.
    std::int64_t nextDue = INT64_MAX;
    for (const auto& r : rows) {
        if (const auto step = exchange().nextStep(exchangeView(r), issues.times(r.ipoId))) {
            nextDue = std::min(nextDue, step->at);
        }
    }
    const Json answer = {
        {"success", true}, {"data", bidsJson(app, issues, rows)}, {"message", "OK"}, {"count", rows.size()}};
    // Compact output without indentation. The replace handler puts a substitute character where a
    // stored text is not valid UTF-8; the default would throw and lose the whole list over one bad
    // name.
    auto body =
        std::make_shared<const std::string>(answer.dump(-1, ' ', false, Json::error_handler_t::replace));
    listCache().store(key, {version, issues.records(), nextDue}, body);
    return body;
}

// Counts bids per IPO, optionally for one user and one IPO status. The status is read without
// regard to case, and an empty one means no filter.
Json bidCounts(App& app, std::optional<std::int64_t> userId, const std::string& ipoStatus) {
    std::string wanted;
    for (char c : ipoStatus) wanted += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!wanted.empty() && wanted != "OPEN" && wanted != "CLOSED" && wanted != "UPCOMING") {
        throw badRequest("Query parameter 'ipoStatus' must be Open, Closed or Upcoming");
    }
    std::vector<bidstore::IpoCount> counts;
    {
        auto conn = app.db().connect();
        counts = bidstore::countsByIpo(*conn, userId);
    }
    Issues issues(app);
    const auto now = at(nowUnix(app));
    Json out = Json::array();
    for (const auto& c : counts) {
        if (!wanted.empty()) {
            const Json* record = issues.record(c.ipoId);
            // An IPO missing from the catalogue has no status to compare, so it drops out of a
            // filtered answer; without a filter its count is still listed.
            if (record == nullptr) continue;
            const auto s = ipo::statusAt(*record, now);
            const char* name = s == ipo::Status::Open     ? "OPEN"
                               : s == ipo::Status::Closed ? "CLOSED"
                                                          : "UPCOMING";
            if (wanted != name) continue;
        }
        out.push_back({{"ipoId", c.ipoId}, {"count", c.count}});
    }
    return out;
}

// Gives a pending or failed bid a new UPI ID and sends it through the exchange again as a new
// cycle. Due steps are settled before the checks, and again after the change, so the answer shows
// where the bid then stands.
Json changeBidUpi(App& app, const Actor& actor, std::int64_t bidId, const Json& body) {
    // A bid whose outcome fell due is judged on that outcome.
    settleBids(app, {std::nullopt, std::nullopt, {bidId}});
    const std::int64_t now = nowUnix(app);
    Issues issues(app);
    BidRow next;
    std::string from;
    {
        auto conn = app.db().connect();
        Transaction tx(*conn);
        const BidRow row = ownBid(*conn, actor, bidId);
        // Comes before refuseChange so that a cancelled bid gets this text even when the IPO has
        // closed as well.
        if (row.status == "CANCELLED") throw badRequest("This bid has been cancelled");
        refuseChange(issues, row, now);
        if (row.status != "PENDING" && row.status != "FAILED") {
            throw badRequest("The UPI ID can be changed only while the bid is pending or has failed");
        }
        // The portal sends the bid's other values back unchanged; a different one is a change we refuse.
        bool other = false;
        if (const auto it = body.find("bidQuantity"); it != body.end() && !it->is_null()) {
            // A value of the wrong type counts as a change, just like a different number; a
            // missing or null field counts as unchanged.
            const auto q = wholeNumber(*it);
            other = other || !q || *q != row.quantity;
        }
        if (const auto it = body.find("bidPrice"); it != body.end() && !it->is_null()) {
            // The stored price is in whole rupees and is compared as a double, so 120 and 120.0
            // both match a price of 120, while 120.5 is refused.
            other = other || !it->is_number() || it->get<double>() != static_cast<double>(row.price);
        }
        if (const auto it = body.find("bidAtCutOff"); it != body.end() && !it->is_null()) {
            other = other || !it->is_boolean() || it->get<bool>() != row.cutOff;
        }
        if (const auto it = body.find("nseSubCategory"); it != body.end() && !it->is_null()) {
            // A value that is not text becomes "?", which matches none of the categories and so
            // counts as a change.
            std::string sub = it->is_string() ? it->get<std::string>() : std::string("?");
            for (char& c : sub) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            other = other || sub != row.nseSubCategory;
        }
        if (other) {
            throw badRequest(
                "Only the UPI ID of a bid can be changed; to change anything else, cancel the bid and apply "
                "again");
        }
        const auto upiField = body.find("upiId");
        // A missing upiId, or one that is not text, is judged as empty text, so the refusal comes
        // from the same check as for a mistyped ID.
        const UpiCheck upi = normaliseUpi(upiField != body.end() && upiField->is_string()
                                              ? upiField->get_ref<const std::string&>()
                                              : std::string());
        if (upi.error) throw badRequest(*upi.error);
        // newBid seals the account's UPI ID as it was stored, so its case may differ from the
        // lower-cased new one. Without this step "Name@bank" and "name@bank" would pass as
        // different IDs.
        std::string current = app.cipher().open(row.upiEnc);
        for (char& c : current) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (current == upi.value) {
            throw badRequest("New UPI ID must be different from current UPI ID");
        }
        // Starts from the stored row, so quantity, price, category and application number carry
        // over to the new cycle.
        next = row;
        from = row.status;
        next.upiEnc = app.cipher().seal(upi.value);
        next.status = "PENDING";
        next.cycle = row.cycle + 1;
        next.modifiedAt = now;
        queueForWindow(next, now);
        // Replaces the text from queueForWindow while the window is open. Outside it the waiting
        // message stays, since it tells the owner when the bid will be sent.
        if (inBiddingWindow(now)) next.message = "UPI ID changed; requesting a new UPI mandate";
        // The version is the one read at the start of this transaction. A sweep or another request
        // that changed the bid since makes the update fail, and the caller is asked to reload
        // instead of overwriting that change.
        if (!bidstore::updateBid(*conn, next, row.version)) {
            throw conflict("The bid changed while it was being updated; reload it and try again");
        }
        bidstore::insertEvent(*conn, {row.id, now, from, "PENDING", "UPI ID changed",
                                      actor.userId == row.userId ? "user" : "admin", actor.userId});
        tx.commit();
    }
    // The owner is told when someone else reopened a bid that had already failed. A change to a
    // bid that was still pending sends no notice.
    if (actor.userId != next.userId && from != "PENDING") {
        std::vector<Notice> notices{
            {next.userId, bidNotice(next, issues.record(next.ipoId),
                                    "An administrator changed the UPI ID of a bid (" + whose(next) +
                                        "); a new UPI mandate will be requested.")}};
        deliver(app, notices, issues, {});
    }
    // Inside the bidding window this can send the bid at once under the new UPI ID. It runs after
    // the commit because settleBids uses a connection of its own, which would not see an
    // uncommitted change.
    settleBids(app, {std::nullopt, std::nullopt, {bidId}});
    auto conn = app.db().connect();
    // Read again because the settling above may have moved the bid past `next`.
    const auto row = bidstore::bidById(*conn, bidId);
    return bidJson(app.cipher(), *row, issues.record(row->ipoId));
}

// Cancels a live retail bid at the request of its owner or an administrator. The row is not
// removed: it gets a final status and stage, with the time, the reason and the person in the
// deleted fields.
Json cancelBid(App& app, const Actor& actor, std::int64_t bidId, const std::string& reason) {
    settleBids(app, {std::nullopt, std::nullopt, {bidId}});
    // Taken after the settling, so the deadline is judged by the time at which the bid is really
    // being cancelled.
    const std::int64_t now = nowUnix(app);
    Issues issues(app);
    BidRow next;
    {
        auto conn = app.db().connect();
        Transaction tx(*conn);
        const BidRow row = ownBid(*conn, actor, bidId);
        if (row.status == "CANCELLED") throw badRequest("This bid is already cancelled");
        refuseChange(issues, row, now);
        if (auto why = cancelRefusal(row.amount)) throw badRequest(*why);
        next = row;
        next.status = "CANCELLED";
        // Done ends the bid's way through the exchange, and the raised version makes a sweep that
        // read the row earlier lose its update.
        next.stage = BidStage::Done;
        next.modifiedAt = now;
        next.deletedAt = now;
        next.deletedReason = reason;
        next.deletedBy = actor.userId;
        next.message = "Bid cancelled";
        next.description.clear();
        if (!bidstore::updateBid(*conn, next, row.version)) {
            throw conflict("The bid changed while it was being cancelled; reload it and try again");
        }
        bidstore::insertEvent(*conn, {row.id, now, row.status, "CANCELLED", reason,
                                      actor.userId == row.userId ? "user" : "admin", actor.userId});
        tx.commit();
    }
    // Owners who cancel their own bid get no notice; when someone else does it, the notice carries
    // the reason given.
    if (actor.userId != next.userId) {
        std::vector<Notice> notices{{next.userId, bidNotice(next, issues.record(next.ipoId),
                                                            "An administrator cancelled a bid (" +
                                                                whose(next) + "). Remark: " + reason)}};
        deliver(app, notices, issues, {});
    }
    return bidJson(app.cipher(), next, issues.record(next.ipoId));
}

// Finds one bid by IPO symbol and application number, settles it and returns its present state.
// Refreshes by ordinary users are limited per bid.
Json refreshBid(App& app, const Actor& actor, const std::string& symbol,
                const std::string& applicationNumber) {
    Issues issues(app);
    const Json* record = ipo::findBySymbol(*issues.records(), symbol);
    if (record == nullptr) throw notFound("IPO not found");
    const std::int64_t ipoId = record->value("ipoId", std::int64_t{0});
    const std::int64_t now = nowUnix(app);
    std::int64_t bidId = 0;
    {
        auto conn = app.db().connect();
        Transaction tx(*conn);
        const auto row = bidstore::bidByApplicationNumber(*conn, ipoId, applicationNumber);
        // The text is the same for an unknown number and for another user's bid, so numbers cannot
        // be probed for their existence.
        if (!row || (!actor.isAdmin && row->userId != actor.userId)) {
            throw notFound("No bid with this application number");
        }
        bidId = row->id;
        // Administrators are not limited and leave no mark, so their refresh does not use up the
        // owner's.
        if (!actor.isAdmin) {
            const auto last =
                bidstore::takeRefreshMark(*conn, "bid:" + std::to_string(bidId), now, kRefreshWindowSeconds);
            if (last) {
                // Rounds the remaining time up to whole minutes. With a 900-second window and a
                // refresh 200 seconds ago, 700 seconds remain and (700 + 59) / 60 gives 12. The
                // lower bound of 1 keeps the text from saying 0 minutes.
                const std::int64_t minutes =
                    std::max<std::int64_t>(1, (*last + kRefreshWindowSeconds - now + 59) / 60);
                throw ApiError(429, "This bid was refreshed less than 15 minutes ago; try again in " +
                                        std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes"));
            }
        }
        // Stores the mark before the settling begins, so the limit holds even if that fails. A
        // refusal above throws and leaves this transaction uncommitted.
        tx.commit();
    }
    settleBids(app, {std::nullopt, std::nullopt, {bidId}});
    auto conn = app.db().connect();
    const auto row = bidstore::bidById(*conn, bidId);
    return bidJson(app.cipher(), *row, record);
}

// Settles the bids of one user in one IPO. Users may refresh their own and administrators
// anyone's; the limit for users counts per user and IPO, apart from the marks that refreshBid sets
// for single bids.
Json refreshUserBids(App& app, const Actor& actor, std::int64_t userId, const std::string& symbol,
                     bool includeSuccess) {
    if (!actor.isAdmin && userId != actor.userId) {
        throw forbidden("You do not have permission to refresh another user's bids");
    }
    Issues issues(app);
    const Json* record = ipo::findBySymbol(*issues.records(), symbol);
    if (record == nullptr) throw notFound("IPO not found");
    const std::int64_t ipoId = record->value("ipoId", std::int64_t{0});
    const std::int64_t now = nowUnix(app);
    if (!actor.isAdmin) {
        auto conn = app.db().connect();
        Transaction tx(*conn);
        const auto last = bidstore::takeRefreshMark(
            *conn, "user:" + std::to_string(userId) + ":ipo:" + std::to_string(ipoId), now,
            kRefreshWindowSeconds);
        if (last) {
            const std::int64_t minutes =
                std::max<std::int64_t>(1, (*last + kRefreshWindowSeconds - now + 59) / 60);
            throw ApiError(429,
                           "The bids of this IPO were refreshed less than 15 minutes ago; try again in " +
                               std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes"));
        }
        tx.commit();
    }
    // Successful bids are final in this exchange, so including them changes nothing.
    (void)includeSuccess;
    // "checked" counts the bids in scope and "changed" the steps applied to them, so one bid that
    // passes two steps gives 1 and 2.
    const int changed = settleBids(app, {userId, ipoId, {}});
    auto conn = app.db().connect();
    const auto version = bidstore::scopeVersion(*conn, {userId, ipoId});
    return {{"checked", version.count}, {"changed", changed}};
}

// Lists accounts page by page, with what is known of their bids in one IPO and category. An
// account also shows bids that other users placed on the same PAN, since these stand in the way of
// a new bid.
Json applicantsForIpo(App& app, std::optional<std::int64_t> userId, std::int64_t ipoId,
                      const std::string& subCategory, std::int64_t page, std::int64_t pageSize) {
    if (subCategory != "IND" && subCategory != "SHA" && subCategory != "EMP") {
        throw badRequest("Query parameter 'applicationCategory' must be IND, SHA or EMP");
    }
    // Settles the whole IPO and not just this user's bids, because bids of other users can appear
    // in the entries.
    settleBids(app, {std::nullopt, ipoId, {}});
    std::vector<bidstore::AccountRow> accounts;
    std::vector<bidstore::LiveBid> live;
    {
        auto conn = app.db().connect();
        accounts = bidstore::liveAccounts(*conn, userId);
        live = bidstore::liveBidsOf(*conn, ipoId, subCategory);
    }
    // Both maps hold pointers into `live`, which is not changed after this point.
    std::unordered_map<std::int64_t, std::vector<const bidstore::LiveBid*>> byAccount;
    std::unordered_map<std::string, std::vector<const bidstore::LiveBid*>> byPan;
    for (const auto& b : live) {
        byAccount[b.applicantId].push_back(&b);
        byPan[b.panHash].push_back(&b);
    }
    const auto total = static_cast<std::int64_t>(accounts.size());
    // Pages count from 1, and the caller must pass a page and a size of at least 1. With 25
    // accounts and a size of 10, page 3 covers 20 to 24; page 4 starts at 25, the end, and comes
    // back empty.
    const std::int64_t from = std::min(total, (page - 1) * pageSize);
    const std::int64_t to = std::min(total, from + pageSize);
    Json list = Json::array();
    for (std::int64_t i = from; i < to; ++i) {
        const auto& a = accounts[static_cast<std::size_t>(i)];
        // Bids through this account, and bids of other users on the same PAN (a bid through another account
        // of the same owner is left to that account's entry).
        std::vector<const bidstore::LiveBid*> counted = byAccount[a.id];
        for (const auto* b : byPan[a.panHash]) {
            // Bids through this account are already counted, so they are skipped here; taking them
            // again would raise bidCount twice for one bid.
            if (b->userId != a.userId && b->applicantId != a.id) counted.push_back(b);
        }
        const bidstore::LiveBid* newest = nullptr;
        const bidstore::LiveBid* newestOther = nullptr;
        for (const auto* b : counted) {
            // With equal times the later entry of the list wins.
            if (!newest || b->createdAt >= newest->createdAt) newest = b;
            // Tracked apart from the newest of all, because bidPlacedBy must name another user
            // even when the owner's own bid is more recent.
            if (b->userId != a.userId && (!newestOther || b->createdAt >= newestOther->createdAt))
                newestOther = b;
        }
        // bidPlacedBy shows the other user's mobile number in masked form and is null when the
        // counted bids are all the owner's. The bid fields are null when there is no bid.
        list.push_back(
            {{"id", a.id},
             {"applicantId", a.id},
             {"userId", a.userId},
             {"fullName", a.fullName},
             {"nickname", a.nickname ? Json(*a.nickname) : Json(nullptr)},
             {"pan", app.cipher().open(a.panEnc)},
             {"upi", app.cipher().open(a.upiEnc)},
             {"isDefault", a.isDefault},
             {"dpVerStatusFlag", a.dpVerFlag ? Json(*a.dpVerFlag) : Json(nullptr)},
             {"hasBid", newest != nullptr},
             {"bidCount", counted.size()},
             {"lastBidAt", newest ? Json(isoUtc(newest->createdAt)) : Json(nullptr)},
             {"bidLatestStatus", newest ? Json(newest->status) : Json(nullptr)},
             {"bidPlacedBy", newestOther ? Json(maskMobile(newestOther->ownerMobile)) : Json(nullptr)}});
    }
    return {{"applicants", std::move(list)}, {"totalCount", total}, {"page", page}, {"pageSize", pageSize}};
}

bool ipoHasBids(Connection& conn, std::int64_t ipoId) {
    return bidstore::ipoHasBids(conn, ipoId);
}

// Tells the owners of bids in an IPO that its allotment is out. The same notification goes to
// each, and no bid is changed.
int announceAllotmentOut(App& app, std::int64_t ipoId, const std::string& ipoName) {
    std::vector<std::int64_t> owners;
    {
        auto conn = app.db().connect();
        owners = bidstore::bidOwners(*conn, ipoId);
    }
    Issues issues(app);
    NewNotification n;
    n.title = "Allotment for " + ipoName + " is out";
    n.message = "The registrar has published the allotment. Check each of your accounts.";
    n.type = "IPO";
    n.data = {{"ipoId", ipoId}, {"allotment", "out"}};
    if (const Json* r = issues.record(ipoId)) {
        const std::string logo = textOf(*r, "logoUrl");
        if (!logo.empty()) n.logoUrl = logo;
    }
    std::vector<Notice> notices;
    notices.reserve(owners.size());
    for (const auto owner : owners) notices.push_back({owner, n});
    deliver(app, notices, issues, {});
    // The number of owners addressed; a notice that could not be stored is logged by deliver and
    // still counted.
    return static_cast<int>(owners.size());
}

// Works on the caller's connection, so the deletion belongs to whatever transaction the caller has
// open there.
void eraseBidsOf(Connection& conn, std::int64_t userId) {
    bidstore::deleteBidsOf(conn, userId);
}

// Creates a bid as of a past moment and brings it up to the present, using the same pricing, row
// and steps as placeBids. Gives nothing when the IPO, the account, the price or the UPI ID does
// not allow a bid, or when the insert breaks a uniqueness rule.
std::optional<std::int64_t> seedBid(App& app, std::int64_t accountId, std::int64_t ipoId, std::int64_t lots,
                                    std::int64_t placedAt) {
    Issues issues(app);
    const Json* record = issues.record(ipoId);
    if (record == nullptr || lots < 1) return std::nullopt;
    const auto terms = issueTerms(*record);
    if (!terms) return std::nullopt;
    // The first lot stands for the minimum quantity and further lots are added to it: with a
    // minimum of 30 and a lot size of 30, three lots give 30 + 2 * 30 = 90.
    BidAsk ask{terms->minBidQuantity + (lots - 1) * terms->lotSize, terms->maxPrice, false, "IND"};
    // Cut-off is set while the amount at the upper price stays within the retail limit. At a price
    // of 100, 2000 shares make exactly 200000 and qualify; 2100 shares make 210000 and do not.
    ask.cutOff = terms->maxPrice * static_cast<double>(ask.quantity) <= static_cast<double>(kRetailLimit);
    const auto priced = priceBid(*terms, ask);
    if (!std::holds_alternative<PricedBid>(priced)) return std::nullopt;
    const std::int64_t now = nowUnix(app);
    auto conn = app.db().connect();
    Transaction tx(*conn);
    const auto accounts = bidstore::accountsByIds(*conn, {accountId});
    if (accounts.empty() || accounts[0].deleted) return std::nullopt;
    const auto& account = accounts[0];
    const std::string upi = app.cipher().open(account.upiEnc);
    if (!isUpiId(upi)) return std::nullopt;
    // Recorded as placed by the account's owner, not by an administrator, on platform 3. The clock
    // starts at placedAt, so the window and the message are those of that time.
    BidRow row = newBid(app.cipher(), {account.userId, false}, account, *record, ask,
                        std::get<PricedBid>(priced), upi, 3, placedAt);
    bidstore::BidWriter writer(*conn);
    try {
        row.id = writer.insert(row);
    } catch (const UniqueViolation&) {
        return std::nullopt;
    }
    writer.event({row.id, placedAt, std::nullopt, "PENDING", "Bid placed", "user", account.userId});
    const std::int64_t id = row.id;
    // The steps lie in the past, so their notices and reminders are collected and dropped.
    std::vector<Notice> quiet;
    Reminders noReminders;
    int applied = 0;
    // Here `now` is the present while the bid was queued at placedAt, so the steps that fell due
    // in between are applied with their own times, in the same transaction as the insert.
    applyDueSteps(app, writer, std::move(row), issues, now, quiet, noReminders, applied);
    tx.commit();
    return id;
}

// Writes the same final state as cancelBid, at a given time and in the owner's name, but without
// the checks on the IPO, the deadline and the amount, and without a notice.
void seedCancellation(App& app, std::int64_t bidId, std::int64_t at, const std::string& reason) {
    auto conn = app.db().connect();
    Transaction tx(*conn);
    auto row = bidstore::bidById(*conn, bidId);
    // An unknown or already cancelled bid is left alone, so a repeated call does not overwrite the
    // first reason and time.
    if (!row || row->status == "CANCELLED") return;
    BidRow next = *row;
    next.status = "CANCELLED";
    next.stage = BidStage::Done;
    next.modifiedAt = at;
    next.deletedAt = at;
    next.deletedReason = reason;
    next.deletedBy = row->userId;
    next.message = "Bid cancelled";
    next.description.clear();
    bidstore::BidWriter writer(*conn);
    // A bid changed meanwhile is left as the other writer stored it, and no event is written.
    if (!writer.update(next, row->version)) return;
    writer.event({row->id, at, row->status, "CANCELLED", reason, "user", row->userId});
    tx.commit();
}

// Sets the counter for one IPO's application numbers. Values below 1 are refused before a
// connection is opened.
void setApplicationCounter(App& app, std::int64_t ipoId, std::int64_t next) {
    if (next < 1) throw badRequest("The next application number must be a positive whole number");
    auto conn = app.db().connect();
    bidstore::setApplicationCounter(*conn, ipoId, next, nowUnix(app));
}

}  // namespace vellora::svc
