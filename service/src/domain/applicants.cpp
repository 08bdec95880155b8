/*
 * Creates, reads, changes and deletes investor accounts on behalf of an actor, whose rights decide
 * which owners and rows are reachable. On the way in, a body goes through readApplicantWrite for
 * cleaning, then sealedRow for encryption, lookup hashes and verification flags, then to the
 * store; on the way out, openApplicant decrypts. Duplicates and defaults are compared by hash,
 * since the identifiers are stored sealed. Writes run in one transaction that checks first and
 * commits last, with the store's unique indexes settling races between requests. Reads give the
 * connection back before they decrypt.
 */
#include "domain/applicants.h"

#include <unordered_set>

#include "app/clock.h"
#include "app/field_cipher.h"
#include "domain/errors.h"
#include "outside/demat_verification.h"
#include "store/applicants_store.h"
#include "store/db.h"

namespace vellora::svc {

namespace {

constexpr const char* kNotFound = "Account not found";
constexpr const char* kDuplicate = "Data already exists.";
// Finding, storing, purging and erasing remembered import answers all use this scope; a different
// text in one of them would miss the others' rows.
constexpr const char* kBulkScope = "applicants.bulk";
constexpr std::int64_t kIdempotencyLifetime = std::int64_t{24} * 60 * 60;

// An absent value becomes an explicit null, so the key is still present in the answer.
Json optionalJson(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// Seals the identifiers and works out the verification flags of an account's values.
ApplicantRow sealedRow(const ApplicantFields& f, const FieldCipher& cipher, std::int64_t now) {
    // `id`, `userId` and `isDefault` are not set here: they depend on the owner and on other rows,
    // so the callers fill them in. Both timestamps are set to `now`, and an update must put the
    // stored creation time back.
    ApplicantRow r;
    r.fullName = f.fullName;
    r.depository = f.depository;
    r.panEnc = cipher.seal(f.pan);
    r.panHash = panLookupHash(cipher, f.pan);
    r.dpIdEnc = cipher.seal(f.dpId);
    r.clientIdEnc = cipher.seal(f.clientId);
    // The hashes are taken from the plain canonical values and are what later duplicate and
    // default checks compare.
    r.dematHash = dematLookupHash(cipher, f);
    r.upiEnc = cipher.seal(f.upi);
    r.upiHash = upiLookupHash(cipher, f.upi);
    r.panVerified = panVerified(f.pan);
    r.upiVerified = upiVerified(f.upi);
    r.nickname = f.nickname;
    r.tags = f.tags;
    r.bankName = f.bankName;
    r.bankIfsc = f.bankIfsc;
    if (f.bankAccount) r.bankAccountEnc = cipher.seal(*f.bankAccount);
    // Runs for each new or updated row, so an update replaces the earlier verdict and its time
    // even when the demat values did not change.
    const DematVerdict verdict = dematVerification().verify({f.depository, f.dpId, f.clientId, f.pan});
    r.dpVerFlag = verdict.flag;
    r.dpVerCode = verdict.code;
    r.dpVerReason = verdict.reason;
    r.dpVerAt = now;
    r.createdAt = now;
    r.updatedAt = now;
    return r;
}

[[noreturn]] void refuseFields(const FieldProblems& problems) {
    throw ApiError(400, problemsText(problems), problemsJson(problems));
}

// One problem in the same shape as refuseFields, for request-level fields that never reach the
// account rules.
ApiError fieldError(const char* field, const std::string& message) {
    return {400, message, problemsJson({{field, message}})};
}

// The owner a write or read is for: the named user, or the actor when none is named. Only an administrator
// may name someone else, and only a user who still exists.
std::int64_t ownerFor(Connection& conn, const Actor& actor, std::optional<std::int64_t> requested,
                      const char* forbiddenText) {
    // Naming oneself equals naming nobody. The right is checked before the user's existence, so an
    // ordinary user gets the same 403 whether or not the named user exists.
    if (!requested || *requested == actor.userId) return actor.userId;
    if (!actor.isAdmin) throw forbidden(forbiddenText);
    if (!userIsLive(conn, *requested)) throw notFound("User not found");
    return *requested;
}

// A live account the actor may reach, within the named owner when one is named. Someone else's account reads
// as unknown, so ids reveal nothing.
ApplicantRow accountInScope(Connection& conn, const Actor& actor, std::int64_t id,
                            std::optional<std::int64_t> requested, const char* forbiddenText) {
    // Naming another owner without the right is a 403, but an id that belongs to someone else is a
    // 404 with the same text as an unknown id. An administrator who names owner 7 for an account
    // of owner 9 also gets the 404, so a mismatched pair changes nothing.
    if (requested && *requested != actor.userId && !actor.isAdmin) throw forbidden(forbiddenText);
    auto row = findLiveApplicant(conn, id);
    if (!row) throw notFound(kNotFound);
    if (!actor.isAdmin && row->userId != actor.userId) throw notFound(kNotFound);
    if (actor.isAdmin && requested && row->userId != *requested) throw notFound(kNotFound);
    return *row;
}

// A write refused by the unique indexes: two requests raced for one demat or one PAN's default.
[[noreturn]] void raced(const UniqueViolation& e) {
    const std::string what = e.what();
    // The violation's text tells the two cases apart, so this depends on the names of the indexes
    // or columns in it: renaming them in the store can turn the default message into the duplicate
    // one.
    if (what.find("default") != std::string::npos || what.find("pan_hash") != std::string::npos) {
        throw conflict(
            "Another account of this PAN was made the default at the same time. Please try again.");
    }
    throw conflict(kDuplicate);
}

std::string plural(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Store and search must hash the same spelling, so pass the canonical value from
// readApplicantWrite, not the typed one.
std::string panLookupHash(const FieldCipher& cipher, std::string_view pan) {
    return cipher.lookupHash(pan);
}
std::string dematLookupHash(const FieldCipher& cipher, const ApplicantFields& fields) {
    return cipher.lookupHash(dematKey(fields));
}
std::string upiLookupHash(const FieldCipher& cipher, std::string_view upi) {
    return cipher.lookupHash(upi);
}

// The reverse of sealedRow: it needs the cipher that can open what was sealed there. The flags and
// the demat verdict are copied as stored, not worked out again.
Applicant openApplicant(const ApplicantRow& r, const FieldCipher& cipher) {
    Applicant a;
    a.id = r.id;
    a.userId = r.userId;
    a.fields.fullName = r.fullName;
    a.fields.depository = r.depository;
    a.fields.pan = cipher.open(r.panEnc);
    a.fields.dpId = cipher.open(r.dpIdEnc);
    a.fields.clientId = cipher.open(r.clientIdEnc);
    a.fields.upi = cipher.open(r.upiEnc);
    a.fields.nickname = r.nickname;
    a.fields.tags = r.tags;
    a.fields.bankName = r.bankName;
    a.fields.bankIfsc = r.bankIfsc;
    if (r.bankAccountEnc) a.fields.bankAccount = cipher.open(*r.bankAccountEnc);
    a.isDefault = r.isDefault;
    a.panVerified = r.panVerified;
    a.upiVerified = r.upiVerified;
    a.dpVerFlag = r.dpVerFlag;
    a.dpVerCode = r.dpVerCode;
    a.dpVerReason = r.dpVerReason;
    a.dpVerAt = r.dpVerAt;
    a.createdAt = r.createdAt;
    a.updatedAt = r.updatedAt;
    return a;
}

// Identifiers leave here in plain form, so the caller must already have settled that the reader
// may see this account.
Json applicantJson(const Applicant& a) {
    const ApplicantFields& f = a.fields;
    return {{"id", a.id},
            {"userId", a.userId},
            {"fullName", f.fullName},
            {"pan", f.pan},
            {"depositoryType", f.depository},
            {"dpId", f.dpId},
            {"clientId", f.clientId},
            {"upi", f.upi},
            {"isDefault", a.isDefault},
            {"isPAN_Verfied", a.panVerified},
            {"isUPI_Verfied", a.upiVerified},
            {"createdAt", isoUtc(a.createdAt)},
            {"updatedAt", isoUtc(a.updatedAt)},
            {"nickname", optionalJson(f.nickname)},
            {"tags", optionalJson(f.tags)},
            {"bankName", optionalJson(f.bankName)},
            {"bankIFSC", optionalJson(f.bankIfsc)},
            {"bankAccountNumber", optionalJson(f.bankAccount)},
            {"dpVerStatusFlag", optionalJson(a.dpVerFlag)},
            {"dpVerFailCode", optionalJson(a.dpVerCode)},
            {"dpVerReason", optionalJson(a.dpVerReason)},
            {"dpVerStatusUpdatedOn", a.dpVerAt ? Json(isoUtc(*a.dpVerAt)) : Json(nullptr)}};
}

namespace {

// An empty result means the accounts of all owners and can come out for an administrator alone; an
// ordinary user who names nobody is narrowed to their own.
std::optional<std::int64_t> listScope(const Actor& actor, std::optional<std::int64_t> owner) {
    if (owner && *owner != actor.userId && !actor.isAdmin) {
        throw forbidden("You do not have permission to view accounts of this user.");
    }
    if (!owner && !actor.isAdmin) owner = actor.userId;
    return owner;
}

std::vector<ApplicantRow> readPage(Connection& conn, std::optional<std::int64_t> owner, std::int64_t page,
                                   std::int64_t pageSize, ApplicantPage& out) {
    out.count = countLiveApplicants(conn, owner);
    // Pages count from 1: page 3 with a size of 50 skips (3 - 1) * 50 = 100 rows. A page of 0
    // would give a negative offset, so callers must pass at least 1.
    return listLiveApplicants(conn, owner, (page - 1) * pageSize, pageSize);
}

// Opened after the connection is free, so other requests read meanwhile.
void openRows(const std::vector<ApplicantRow>& rows, const FieldCipher& cipher, ApplicantPage& out) {
    out.applicants.reserve(rows.size());
    for (const auto& row : rows) out.applicants.push_back(openApplicant(row, cipher));
}

}  // namespace

ApplicantPage listApplicants(Database& db, const FieldCipher& cipher, const Actor& actor,
                             std::optional<std::int64_t> owner, std::int64_t page, std::int64_t pageSize) {
    owner = listScope(actor, owner);
    std::vector<ApplicantRow> rows;
    ApplicantPage out;
    {
        auto conn = db.connect();
        rows = readPage(*conn, owner, page, pageSize, out);
    }
    openRows(rows, cipher, out);
    return out;
}

StampedAnswerCache::Body listApplicantsAnswer(
    Database& db, const FieldCipher& cipher, StampedAnswerCache& cache, const Actor& actor,
    std::optional<std::int64_t> owner, std::int64_t page, std::int64_t pageSize,
    const std::function<std::string(const ApplicantPage&)>& render) {
    owner = listScope(actor, owner);
    // The key holds the scope after listScope, not the actor. An administrator looking at owner 7
    // and user 7 both ask for "7|1|50" and share one answer, so `render` must not depend on who
    // asks. "*" stands for all owners.
    const std::string key = (owner ? std::to_string(*owner) : std::string("*")) + "|" + std::to_string(page) +
                            "|" + std::to_string(pageSize);
    std::vector<ApplicantRow> rows;
    ApplicantPage out;
    StampedAnswerCache::Stamp stamp{};
    {
        auto conn = db.connect();
        // The stamp is taken before the rows. A write that lands between the two leaves newer rows
        // under an older stamp, and the next request, with a newer stamp, builds the answer again.
        // The other order could file old rows under a new stamp.
        const ApplicantsStamp now = liveApplicantsStamp(*conn, owner);
        stamp = {now.count, now.versions, now.newest};
        // A hit returns before any row is read or decrypted.
        if (auto body = cache.find(key, stamp)) return body;
        rows = readPage(*conn, owner, page, pageSize, out);
    }
    openRows(rows, cipher, out);
    auto body = std::make_shared<const std::string>(render(out));
    cache.store(key, stamp, body);
    return body;
}

Applicant getApplicant(Database& db, const FieldCipher& cipher, const Actor& actor, std::int64_t id) {
    ApplicantRow row;
    {
        auto conn = db.connect();
        // No owner is named, so the 403 branch cannot be reached and its text is left empty.
        row = accountInScope(*conn, actor, id, std::nullopt, "");
    }
    return openApplicant(row, cipher);
}

// The body is judged and sealed before a connection is taken, but its problems are reported after
// ownerFor, so someone without the right gets the 403 and not a list of field errors.
Applicant createApplicant(Database& db, const Clock& clock, const FieldCipher& cipher, const Actor& actor,
                          std::optional<std::int64_t> userId, const Json& body) {
    const ApplicantWrite write = readApplicantWrite(body, nullptr);
    const std::int64_t now = clock.nowUnix();
    ApplicantRow row = sealedRow(write.fields, cipher, now);
    auto conn = db.connect();
    Transaction tx(*conn);
    row.userId =
        ownerFor(*conn, actor, userId, "You do not have permission to add an account for this user.");
    if (!write.problems.empty()) refuseFields(write.problems);
    // The 0 stands where an update passes its own row's id: a new account has no row to leave out
    // of the comparison.
    if (dematTaken(*conn, row.userId, row.dematHash, 0)) throw conflict(kDuplicate);
    // The old default has to go before the insert, or the unique index on a PAN's default would
    // refuse the new row. Both happen in this transaction, so a failed insert does not leave the
    // PAN without its default.
    if (write.isDefault.value_or(false)) clearPanDefault(*conn, row.userId, row.panHash, 0, now);
    // With no choice in the body, the owner's first account of a PAN becomes its default and later
    // ones do not. An explicit false is kept even for the first.
    row.isDefault = write.isDefault ? *write.isDefault : !panHeld(*conn, row.userId, row.panHash, 0);
    try {
        row.id = insertApplicant(*conn, row);
    } catch (const UniqueViolation& e) {
        raced(e);
    }
    tx.commit();
    // Built from the values at hand, which saves decrypting what was just sealed.
    Applicant out;
    out.id = row.id;
    out.userId = row.userId;
    out.fields = write.fields;
    out.isDefault = row.isDefault;
    out.panVerified = row.panVerified;
    out.upiVerified = row.upiVerified;
    out.dpVerFlag = row.dpVerFlag;
    out.dpVerCode = row.dpVerCode;
    out.dpVerReason = row.dpVerReason;
    out.dpVerAt = row.dpVerAt;
    out.createdAt = row.createdAt;
    out.updatedAt = row.updatedAt;
    return out;
}

Applicant updateApplicant(Database& db, const Clock& clock, const FieldCipher& cipher, const Actor& actor,
                          std::int64_t id, std::optional<std::int64_t> userId, const Json& body) {
    const std::int64_t now = clock.nowUnix();
    auto conn = db.connect();
    Transaction tx(*conn);
    // The stored row is read inside the transaction and supplies the values the body leaves out,
    // so the scope check and the merge work on the same row.
    const ApplicantRow stored =
        accountInScope(*conn, actor, id, userId, "You do not have permission to update this account.");
    const Applicant current = openApplicant(stored, cipher);
    const ApplicantWrite write = readApplicantWrite(body, &current.fields);
    if (!write.problems.empty()) refuseFields(write.problems);
    ApplicantRow row = sealedRow(write.fields, cipher, now);
    // The row is built anew, so identity, owner and creation time are carried over from the stored
    // one. `userId` in the request narrows the search and does not move the account to another
    // owner.
    row.id = stored.id;
    row.userId = stored.userId;
    row.createdAt = stored.createdAt;
    // Leaves out the row itself, otherwise an update that keeps its demat would be refused as its
    // own duplicate.
    if (dematTaken(*conn, row.userId, row.dematHash, row.id)) throw conflict(kDuplicate);
    if (write.isDefault.value_or(false)) clearPanDefault(*conn, row.userId, row.panHash, row.id, now);
    // With no choice in the body a default stays one unless another account already holds that
    // role for the PAN. This matters when the PAN changes: a default moved onto a PAN that already
    // has one gives way to it.
    row.isDefault = write.isDefault
                        ? *write.isDefault
                        : stored.isDefault && !panHasDefault(*conn, row.userId, row.panHash, row.id);
    try {
        updateApplicantRow(*conn, row);
    } catch (const UniqueViolation& e) {
        raced(e);
    }
    tx.commit();
    Applicant out = current;
    out.fields = write.fields;
    out.isDefault = row.isDefault;
    out.panVerified = row.panVerified;
    out.upiVerified = row.upiVerified;
    out.dpVerFlag = row.dpVerFlag;
    out.dpVerCode = row.dpVerCode;
    out.dpVerReason = row.dpVerReason;
    out.dpVerAt = row.dpVerAt;
    out.updatedAt = now;
    return out;
}

Applicant changeApplicantUpi(Database& db, const Clock& clock, const FieldCipher& cipher, const Actor& actor,
                             std::int64_t id, std::optional<std::int64_t> userId, const Json& body) {
    FieldProblems problems;
    const std::string upi = readUpiField(body, problems);
    const std::int64_t now = clock.nowUnix();
    auto conn = db.connect();
    Transaction tx(*conn);
    const ApplicantRow stored = accountInScope(*conn, actor, id, userId,
                                               "You do not have permission to update UPI for this account.");
    // Reported after the scope check, so a bad UPI ID sent for someone else's account still
    // answers as an unknown account.
    if (!problems.empty()) refuseFields(problems);
    updateApplicantUpi(*conn, id, cipher.seal(upi), upiLookupHash(cipher, upi), upiVerified(upi), now);
    tx.commit();
    // `stored` was read before the write, so the new UPI ID, its flag and the time are laid over
    // it. The demat verdict is left as it was, unlike in updateApplicant.
    Applicant out = openApplicant(stored, cipher);
    out.fields.upi = upi;
    out.upiVerified = upiVerified(upi);
    out.updatedAt = now;
    return out;
}

void deleteApplicant(Database& db, const Clock& clock, const Actor& actor, std::int64_t id,
                     std::optional<std::int64_t> userId, const std::string& reason) {
    auto conn = db.connect();
    Transaction tx(*conn);
    // Called for its refusals, not its result: an id without a live account in reach throws and
    // nothing is deleted.
    accountInScope(*conn, actor, id, userId, "You do not have permission to delete this account.");
    softDeleteApplicant(*conn, id, reason, clock.nowUnix());
    tx.commit();
}

// All or nothing: each id is looked up before the first one is changed, and a single missing one
// refuses the whole request.
std::int64_t bulkChangeUpi(Database& db, const Clock& clock, const FieldCipher& cipher, const Actor& actor,
                           std::optional<std::int64_t> userId, const Json& body) {
    FieldProblems problems;
    const std::string upi = readUpiField(body, problems);
    std::vector<std::int64_t> ids;
    const auto list = body.find("applicantIds");
    if (list == body.end() || !list->is_array() || list->empty()) {
        problems.push_back({"applicantIds", "Select at least one account"});
    } else if (list->size() > kMaxBulkItems) {
        // Thrown at once rather than added to the problems, so an oversized list is not walked.
        throw ApiError(413, "At most 2,000 accounts can be changed in one request");
    } else {
        std::unordered_set<std::int64_t> seen;
        for (const auto& item : *list) {
            std::int64_t id = 0;
            if (item.is_number_integer()) {
                id = item.get<std::int64_t>();
            } else if (item.is_string()) {
                const auto& text = item.get_ref<const std::string&>();
                // Eighteen digits fit in a signed 64-bit number, whose largest value has nineteen,
                // so std::stoll cannot overflow. Text that fails these tests leaves `id` at 0 and
                // is refused below.
                if (!text.empty() && text.size() <= 18 &&
                    text.find_first_not_of("0123456789") == std::string::npos)
                    id = std::stoll(text);
            }
            if (id <= 0) {
                problems.push_back({"applicantIds", "Account ids must be positive whole numbers"});
                // Stops at the first bad id, so a list full of them gives one message rather than
                // thousands.
                break;
            }
            // 5 and "5" are the same account: it is changed once and counted once in the answer.
            if (seen.insert(id).second) ids.push_back(id);
        }
    }
    const std::int64_t now = clock.nowUnix();
    auto conn = db.connect();
    Transaction tx(*conn);
    const char* forbiddenText = "You do not have permission to update UPI for this user.";
    // With no owner named an administrator may change anyone's; everyone else only their own.
    std::optional<std::int64_t> owner;
    // `owner` stays empty for an administrator who names nobody, and the ownership test below is
    // then skipped.
    if (userId || !actor.isAdmin) owner = ownerFor(*conn, actor, userId, forbiddenText);
    if (!problems.empty()) refuseFields(problems);
    std::vector<std::int64_t> missing;
    for (const auto id : ids) {
        const auto row = findLiveApplicant(*conn, id);
        // An account of another owner is listed like one that does not exist, so the answer does
        // not tell the two apart.
        if (!row || (owner && row->userId != *owner)) missing.push_back(id);
    }
    if (!missing.empty()) {
        std::string list;
        for (const auto id : missing) list += (list.empty() ? "" : ", ") + std::to_string(id);
        throw ApiError(404, "No change made: these accounts were not found: " + list, Json::array(),
                       {{"notFound", missing}});
    }
    // The hash and the flag depend on the UPI ID alone and serve all rows; the value is sealed
    // anew for each row.
    const std::string hash = upiLookupHash(cipher, upi);
    const bool verified = upiVerified(upi);
    for (const auto id : ids) updateApplicantUpi(*conn, id, cipher.seal(upi), hash, verified, now);
    tx.commit();
    return static_cast<std::int64_t>(ids.size());
}

// Items fail or are skipped one by one without stopping the rest, while the accepted ones are
// written in a single transaction. A request key makes a repeat return the first answer instead of
// importing again.
BulkCreateResult bulkCreateApplicants(Database& db, const Clock& clock, const FieldCipher& cipher,
                                      const Actor& actor, std::optional<std::int64_t> userId,
                                      const Json& body) {
    const auto items = body.find("items");
    if (items == body.end() || !items->is_array()) {
        throw fieldError("items", "Field 'items' must be a list of accounts");
    }
    if (items->empty()) throw fieldError("items", "No accounts to import");
    if (items->size() > kMaxBulkItems) {
        throw ApiError(413, "At most 2,000 accounts can be imported in one request");
    }
    std::optional<std::string> requestKey;
    if (const auto it = body.find("clientRequestId"); it != body.end() && !it->is_null()) {
        if (!it->is_string() || it->get_ref<const std::string&>().size() > 100) {
            throw fieldError("clientRequestId",
                             "Field 'clientRequestId' must be text of at most 100 characters");
        }
        // An empty key counts as none, so such a request is not remembered.
        if (!it->get_ref<const std::string&>().empty()) requestKey = it->get<std::string>();
    }

    // Judged and sealed before the store is touched, so the write holds the connection only to write.
    const std::int64_t now = clock.nowUnix();
    Json failed = Json::array();
    // Keeps the item's position in the request: items that failed are not in this list, so a
    // candidate's place here need not match the index the answer reports.
    struct Candidate {
        std::size_t index;
        ApplicantRow row;
        std::optional<bool> isDefault;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const Json& item = (*items)[i];
        if (!item.is_object()) {
            failed.push_back({{"index", i}, {"reason", "Each account must be an object"}});
            continue;
        }
        const ApplicantWrite write = readApplicantWrite(item, nullptr);
        if (!write.problems.empty()) {
            failed.push_back({{"index", i}, {"reason", problemsText(write.problems)}});
            continue;
        }
        // Rows are sealed once and reused if the write starts over, so the loop below must not
        // move them out.
        candidates.push_back({i, sealedRow(write.fields, cipher, now), write.isDefault});
    }

    // Another node may write the same key or demat meanwhile; the loser's unique violation starts it over,
    // and the second pass finds the stored answer or the accounts already there.
    for (int attempt = 1;; ++attempt) {
        // Each attempt takes a new transaction and rebuilds the hash sets, the count and the
        // skipped list. Carrying them over would count accounts that were never committed.
        // `failed` stays as it is, since it depends on the request alone.
        try {
            auto conn = db.connect();
            Transaction tx(*conn);
            const std::int64_t owner = ownerFor(
                *conn, actor, userId, "You do not have permission to import accounts for this user.");
            if (requestKey) {
                // Looked up under the actor, not the owner, and after the permission check. The
                // stored answer is returned without comparing bodies, so a key used again with
                // other items gives the first result.
                if (auto stored = findIdempotentAnswer(*conn, actor.userId, kBulkScope, *requestKey)) {
                    const Json answer = Json::parse(*stored);
                    return {answer.at("status").get<int>(), answer.at("success").get<bool>(),
                            answer.at("message").get<std::string>(), answer.at("data")};
                }
            }
            auto demats = liveDematHashes(*conn, owner);
            auto heldPans = livePanHashes(*conn, owner, false);
            std::unordered_set<std::string> batch;
            std::int64_t created = 0;
            Json skipped = Json::array();
            for (auto& c : candidates) {
                // `demats` grows with each insert, so it catches stored accounts and earlier items
                // alike; `batch` holds this import's own and decides which reason is given.
                if (demats.count(c.row.dematHash) != 0) {
                    skipped.push_back(
                        {{"index", c.index},
                         {"reason",
                          batch.count(c.row.dematHash) != 0 ? "Duplicate within import file" : kDuplicate}});
                    continue;
                }
                c.row.userId = owner;
                // Runs per item, so when two items of one PAN both ask to be the default, the
                // later one takes it from the earlier without breaking the unique index.
                if (c.isDefault.value_or(false)) clearPanDefault(*conn, owner, c.row.panHash, 0, now);
                // `heldPans` grows below, so of three items with a new PAN and no choice of their
                // own the first becomes the default and the other two do not.
                c.row.isDefault = c.isDefault ? *c.isDefault : heldPans.count(c.row.panHash) == 0;
                insertApplicant(*conn, c.row);
                demats.insert(c.row.dematHash);
                batch.insert(c.row.dematHash);
                heldPans.insert(c.row.panHash);
                ++created;
            }
            BulkCreateResult result;
            const auto skippedCount = static_cast<std::int64_t>(skipped.size());
            const auto failedCount = static_cast<std::int64_t>(failed.size());
            // Nothing created is still a success when the items were all duplicates: 0 created, 3
            // skipped, 0 failed gives 200. With 0 created and 1 failed it is 400; one created
            // account is enough for 200.
            result.success = created > 0 || failedCount == 0;
            result.status = result.success ? 200 : 400;
            result.message = plural(created, "account created", "accounts created") + ", " +
                             plural(skippedCount, "duplicate skipped", "duplicates skipped") + ", " +
                             std::to_string(failedCount) + " failed";
            result.data = {{"created", created},
                           {"skipped", skippedCount},
                           {"failed", failed},
                           {"skippedItems", std::move(skipped)}};
            // The answer is stored in the same transaction as the accounts, so a key is never
            // remembered without its import, nor the import kept without its key. Answers older
            // than a day are purged first; a 400 is remembered as well.
            if (requestKey) {
                purgeIdempotentAnswers(*conn, kBulkScope, now - kIdempotencyLifetime);
                const Json answer = {{"status", result.status},
                                     {"success", result.success},
                                     {"message", result.message},
                                     {"data", result.data}};
                storeIdempotentAnswer(*conn, actor.userId, kBulkScope, *requestKey, answer.dump(), now);
            }
            tx.commit();
            return result;
        } catch (const UniqueViolation& e) {
            // The first two violations fall through to another attempt; the third is reported as a
            // conflict, which keeps the loop from running without end.
            if (attempt >= 3) raced(e);
        }
    }
}

// Keeps the order the store returns. The sealed texts are copied out first, so the connection is
// free again while they are opened.
std::vector<std::string> recentUpiIds(Database& db, const FieldCipher& cipher, const Actor& actor,
                                      std::optional<std::int64_t> userId, std::int64_t limit) {
    std::vector<std::string> sealed;
    {
        auto conn = db.connect();
        const std::int64_t owner =
            ownerFor(*conn, actor, userId, "You do not have permission to view accounts of this user.");
        sealed = recentSealedUpis(*conn, owner, limit);
    }
    std::vector<std::string> out;
    out.reserve(sealed.size());
    for (const auto& s : sealed) out.push_back(cipher.open(s));
    return out;
}

// Works on the caller's connection and opens no transaction, so the two deletes stand or fall
// together only inside one the caller holds. Remembered import answers go as well; they are filed
// under the user who ran the import.
void eraseApplicantsOf(Connection& conn, std::int64_t userId) {
    deleteApplicantRows(conn, userId);
    deleteIdempotentAnswersOf(conn, userId, kBulkScope);
}

}  // namespace vellora::svc
