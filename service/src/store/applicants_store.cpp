/*
 * Reads and writes the applicants table, and keeps the stored answers of repeated requests.
 * Account lookups by owner, PAN or demat see live rows only, since a soft delete leaves the row in
 * place with deleted_at set. A write that changes an account raises the row's version and then the
 * owner's applicants_revision, and liveApplicantsStamp reads those numbers back so that a caller
 * can tell whether a list has changed. The row and the revision are written by separate
 * statements, so both belong in one transaction of the caller.
 */
#include "store/applicants_store.h"

namespace vellora::svc {

namespace {

// The order is a contract with readRow, which reads by position; a new column goes into both, and
// the indexes after it shift. findLiveApplicant and listLiveApplicants share the list.
constexpr const char* kColumns =
    "id, user_id, full_name, depository, pan_enc, pan_hash, dp_id_enc, client_id_enc, demat_hash, upi_enc, "
    "upi_hash, is_default, pan_verified, upi_verified, nickname, tags, bank_name, bank_ifsc, "
    "bank_account_enc, "
    "dp_ver_flag, dp_ver_code, dp_ver_reason, dp_ver_at, created_at, updated_at";

// Flags are stored as integers, and any value but 0 reads as true. Nullable columns go through the
// optional readers, so a NULL stays distinct from an empty text.
ApplicantRow readRow(const Statement& s) {
    ApplicantRow r;
    r.id = s.integer(0);
    r.userId = s.integer(1);
    r.fullName = s.text(2);
    r.depository = s.text(3);
    r.panEnc = s.text(4);
    r.panHash = s.text(5);
    r.dpIdEnc = s.text(6);
    r.clientIdEnc = s.text(7);
    r.dematHash = s.text(8);
    r.upiEnc = s.text(9);
    r.upiHash = s.text(10);
    r.isDefault = s.integer(11) != 0;
    r.panVerified = s.integer(12) != 0;
    r.upiVerified = s.integer(13) != 0;
    r.nickname = s.optionalText(14);
    r.tags = s.optionalText(15);
    r.bankName = s.optionalText(16);
    r.bankIfsc = s.optionalText(17);
    r.bankAccountEnc = s.optionalText(18);
    r.dpVerFlag = s.optionalText(19);
    r.dpVerCode = s.optionalText(20);
    r.dpVerReason = s.optionalText(21);
    r.dpVerAt = s.optionalInteger(22);
    r.createdAt = s.integer(23);
    r.updatedAt = s.integer(24);
    return r;
}

// Binds the written columns of `row` as ?1 … ?21 in the order of the INSERT and UPDATE below.
void bindWritten(Statement& s, const ApplicantRow& row) {
    // Both statements give ?1 to ?21 the same meaning and number their own parameters from ?22:
    // the INSERT adds owner, creation and update time, the UPDATE adds update time and id. One
    // more written column moves those numbers in both.
    s.bind(1, row.fullName)
        .bind(2, row.depository)
        .bind(3, row.panEnc)
        .bind(4, row.panHash)
        .bind(5, row.dpIdEnc)
        .bind(6, row.clientIdEnc)
        .bind(7, row.dematHash)
        .bind(8, row.upiEnc)
        .bind(9, row.upiHash)
        .bind(10, row.isDefault)
        .bind(11, row.panVerified)
        .bind(12, row.upiVerified)
        .bind(13, row.nickname)
        .bind(14, row.tags)
        .bind(15, row.bankName)
        .bind(16, row.bankIfsc)
        .bind(17, row.bankAccountEnc)
        .bind(18, row.dpVerFlag)
        .bind(19, row.dpVerCode)
        .bind(20, row.dpVerReason)
        .bind(21, row.dpVerAt);
}

// Reads the first column of the prepared query. Repeated hashes collapse, so two accounts on one
// PAN give one entry.
std::unordered_set<std::string> hashSet(Statement& s) {
    std::unordered_set<std::string> out;
    while (s.step()) out.insert(s.text(0));
    return out;
}

}  // namespace

// An unknown id and a soft-deleted account both give nullopt.
std::optional<ApplicantRow> findLiveApplicant(Connection& conn, std::int64_t id) {
    Statement s(conn,
                std::string("SELECT ") + kColumns + " FROM applicants WHERE id = ?1 AND deleted_at IS NULL");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return readRow(s);
}

namespace {

// Every write of an owner's accounts moves the owner's list revision on, in the writer's transaction.
void touchOwner(Connection& conn, std::int64_t owner) {
    // The addition happens inside the UPDATE, so no increment is lost between a read and a write.
    Statement s(conn, "UPDATE users SET applicants_revision = applicants_revision + 1 WHERE id = ?1");
    s.bind(1, owner).run();
}

// For writers that know only the account. The subquery does not filter on deleted_at, because
// softDeleteApplicant calls this after it has marked the row deleted.
void touchOwnerOf(Connection& conn, std::int64_t applicantId) {
    Statement s(conn,
                "UPDATE users SET applicants_revision = applicants_revision + 1 WHERE id = (SELECT user_id "
                "FROM applicants WHERE id = ?1)");
    s.bind(1, applicantId).run();
}

}  // namespace

std::vector<ApplicantRow> listLiveApplicants(Connection& conn, std::optional<std::int64_t> owner,
                                             std::int64_t offset, std::int64_t limit) {
    const std::string select =
        std::string("SELECT ") + kColumns + " FROM applicants WHERE deleted_at IS NULL";
    // Limit and offset are ?1 and ?2 in both forms, so they are bound alike; ?3 exists only when
    // there is an owner, and is bound only then.
    Statement s(conn, owner ? select + " AND user_id = ?3 ORDER BY id DESC LIMIT ?1 OFFSET ?2"
                            : select + " ORDER BY id DESC LIMIT ?1 OFFSET ?2");
    s.bind(1, limit).bind(2, offset);
    if (owner) s.bind(3, *owner);
    std::vector<ApplicantRow> out;
    // The cap keeps a very large limit from reserving memory up front; the vector still grows past
    // 2000 if more rows come. The limit must be zero or more, as it is cast to an unsigned size.
    out.reserve(static_cast<std::size_t>(std::min<std::int64_t>(limit, 2000)));
    while (s.step()) out.push_back(readRow(s));
    return out;
}

// Filters as listLiveApplicants does, so the total fits its pages. An aggregate without GROUP BY
// yields one row even for an empty table, so the result of step needs no check.
std::int64_t countLiveApplicants(Connection& conn, std::optional<std::int64_t> owner) {
    Statement s(conn, owner ? "SELECT count(*) FROM applicants WHERE deleted_at IS NULL AND user_id = ?1"
                            : "SELECT count(*) FROM applicants WHERE deleted_at IS NULL");
    if (owner) s.bind(1, *owner);
    s.step();
    return s.integer(0);
}

ApplicantsStamp liveApplicantsStamp(Connection& conn, std::optional<std::int64_t> owner) {
    if (owner) {
        // One row by its key, however many accounts the owner keeps.
        Statement s(conn, "SELECT applicants_revision FROM users WHERE id = ?1");
        s.bind(1, *owner);
        // The revision travels in the count field with the other two at 0, so a stamp is
        // comparable only with stamps of the same scope. A missing user gives -1.
        return {s.step() ? s.integer(0) : -1, 0, 0};
    }
    // The three numbers cover each other's gaps. Live rows with ids 4 and 9 and versions 1 and 3
    // give {2, 4, 9}, and an update of either gives {2, 5, 9}. Replacing row 4 with a new row 10
    // of the same version leaves count and sum alone, but newest becomes 10. The coalesce turns
    // the NULL of an empty table into 0.
    Statement s(conn,
                "SELECT count(*), coalesce(sum(version), 0), coalesce(max(id), 0) FROM applicants WHERE "
                "deleted_at IS NULL");
    s.step();
    return {s.integer(0), s.integer(1), s.integer(2)};
}

std::int64_t insertApplicant(Connection& conn, const ApplicantRow& row) {
    Statement s(
        conn,
        "INSERT INTO applicants (full_name, depository, pan_enc, pan_hash, dp_id_enc, client_id_enc, "
        "demat_hash, upi_enc, upi_hash, is_default, pan_verified, upi_verified, nickname, tags, bank_name, "
        "bank_ifsc, bank_account_enc, dp_ver_flag, dp_ver_code, dp_ver_reason, dp_ver_at, user_id, "
        "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
        "?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24) RETURNING id");
    bindWritten(s, row);
    s.bind(22, row.userId).bind(23, row.createdAt).bind(24, row.updatedAt);
    // The first step performs the insert and stops at the returned row, so the id is read before
    // run is called.
    s.step();
    const std::int64_t id = s.integer(0);
    s.run();
    touchOwner(conn, row.userId);
    return id;
}

// Replaces the whole set of written columns, so an optional left empty in `row` clears what was
// stored. Start from a freshly read row when only some fields change.
void updateApplicantRow(Connection& conn, const ApplicantRow& row) {
    Statement s(
        conn,
        "UPDATE applicants SET full_name = ?1, depository = ?2, pan_enc = ?3, pan_hash = ?4, dp_id_enc = "
        "?5, client_id_enc = ?6, demat_hash = ?7, upi_enc = ?8, upi_hash = ?9, is_default = ?10, "
        "pan_verified = ?11, upi_verified = ?12, nickname = ?13, tags = ?14, bank_name = ?15, bank_ifsc = "
        "?16, bank_account_enc = ?17, dp_ver_flag = ?18, dp_ver_code = ?19, dp_ver_reason = ?20, "
        "dp_ver_at = ?21, updated_at = ?22, version = version + 1 WHERE id = ?23 AND deleted_at IS NULL");
    bindWritten(s, row);
    // A deleted or unknown id matches nothing, and then the owner's revision stays as it is.
    if (s.bind(22, row.updatedAt).bind(23, row.id).run() > 0) touchOwnerOf(conn, row.id);
}

// Touches just the UPI columns, the update time and the version, so the caller needs no full row
// and cannot overwrite other fields with older values.
void updateApplicantUpi(Connection& conn, std::int64_t id, const std::string& upiEnc,
                        const std::string& upiHash, bool upiVerified, std::int64_t now) {
    Statement s(
        conn,
        "UPDATE applicants SET upi_enc = ?1, upi_hash = ?2, upi_verified = ?3, updated_at = ?4, version = "
        "version + 1 WHERE id = ?5 AND deleted_at IS NULL");
    if (s.bind(1, upiEnc).bind(2, upiHash).bind(3, upiVerified).bind(4, now).bind(5, id).run() > 0) {
        touchOwnerOf(conn, id);
    }
}

// The deleted_at condition makes a repeated call return false and keep the first deletion's time
// and reason. The default flag is cleared in the same statement; no other account is made default
// in its place.
bool softDeleteApplicant(Connection& conn, std::int64_t id, const std::string& reason, std::int64_t now) {
    Statement s(conn,
                "UPDATE applicants SET deleted_at = ?1, delete_reason = ?2, is_default = 0, updated_at = ?1, "
                "version = version + 1 WHERE id = ?3 AND deleted_at IS NULL");
    if (s.bind(1, now).bind(2, reason).bind(3, id).run() == 0) return false;
    touchOwnerOf(conn, id);
    return true;
}

// `exceptId` lets an account being edited keep its own demat without clashing with itself.
bool dematTaken(Connection& conn, std::int64_t owner, const std::string& dematHash, std::int64_t exceptId) {
    Statement s(
        conn,
        "SELECT 1 FROM applicants WHERE user_id = ?1 AND demat_hash = ?2 AND id <> ?3 AND deleted_at IS "
        "NULL LIMIT 1");
    s.bind(1, owner).bind(2, dematHash).bind(3, exceptId);
    return s.step();
}

// Fetches the whole set with one query, so many candidates can be checked in memory instead of
// calling dematTaken for each.
std::unordered_set<std::string> liveDematHashes(Connection& conn, std::int64_t owner) {
    Statement s(conn, "SELECT demat_hash FROM applicants WHERE user_id = ?1 AND deleted_at IS NULL");
    s.bind(1, owner);
    return hashSet(s);
}

// With `defaultsOnly` the set holds just the PANs that already have a default account.
std::unordered_set<std::string> livePanHashes(Connection& conn, std::int64_t owner, bool defaultsOnly) {
    Statement s(conn, defaultsOnly
                          ? "SELECT pan_hash FROM applicants WHERE user_id = ?1 AND deleted_at IS NULL AND "
                            "is_default = 1"
                          : "SELECT pan_hash FROM applicants WHERE user_id = ?1 AND deleted_at IS NULL");
    s.bind(1, owner);
    return hashSet(s);
}

bool panHeld(Connection& conn, std::int64_t owner, const std::string& panHash, std::int64_t exceptId) {
    Statement s(
        conn,
        "SELECT 1 FROM applicants WHERE user_id = ?1 AND pan_hash = ?2 AND id <> ?3 AND deleted_at IS "
        "NULL LIMIT 1");
    s.bind(1, owner).bind(2, panHash).bind(3, exceptId);
    return s.step();
}

// Narrower than panHeld: the other account must also be the default for that PAN.
bool panHasDefault(Connection& conn, std::int64_t owner, const std::string& panHash, std::int64_t exceptId) {
    Statement s(
        conn,
        "SELECT 1 FROM applicants WHERE user_id = ?1 AND pan_hash = ?2 AND id <> ?3 AND is_default = 1 "
        "AND deleted_at IS NULL LIMIT 1");
    s.bind(1, owner).bind(2, panHash).bind(3, exceptId);
    return s.step();
}

// Run this before another account of the PAN is made default, because a second live default is
// refused with UniqueViolation. The account `exceptId` keeps its flag.
void clearPanDefault(Connection& conn, std::int64_t owner, const std::string& panHash, std::int64_t exceptId,
                     std::int64_t now) {
    Statement s(
        conn,
        "UPDATE applicants SET is_default = 0, updated_at = ?4, version = version + 1 WHERE user_id = ?1 AND "
        "pan_hash = ?2 AND id <> ?3 AND is_default = 1 AND deleted_at IS NULL");
    if (s.bind(1, owner).bind(2, panHash).bind(3, exceptId).bind(4, now).run() > 0) touchOwner(conn, owner);
}

// Accounts sharing a UPI ID form one group, ranked by its latest update. If two accounts share one
// and were updated at 100 and 300, and a third account with another was updated at 200, the shared
// one comes first and appears once. Equal times are ordered by the highest account id.
std::vector<std::string> recentSealedUpis(Connection& conn, std::int64_t owner, std::int64_t limit) {
    // Sealed values differ for one UPI ID, so grouping is by its hash; any one sealed copy opens to it.
    Statement s(
        conn,
        "SELECT max(upi_enc), max(updated_at) AS used, max(id) AS newest FROM applicants WHERE user_id = "
        "?1 AND deleted_at IS NULL GROUP BY upi_hash ORDER BY used DESC, newest DESC LIMIT ?2");
    s.bind(1, owner).bind(2, limit);
    std::vector<std::string> out;
    while (s.step()) out.push_back(s.text(0));
    return out;
}

// Has no deleted_at filter, so soft-deleted rows go too. The revision moves only if something was
// removed.
int deleteApplicantRows(Connection& conn, std::int64_t owner) {
    Statement s(conn, "DELETE FROM applicants WHERE user_id = ?1");
    const int removed = s.bind(1, owner).run();
    if (removed > 0) touchOwner(conn, owner);
    return removed;
}

// Any status other than 'deleted' counts as live, not just 'active'.
bool userIsLive(Connection& conn, std::int64_t userId) {
    Statement s(conn, "SELECT 1 FROM users WHERE id = ?1 AND status <> 'deleted'");
    s.bind(1, userId);
    return s.step();
}

// nullopt means no answer is stored; a stored empty answer comes back as an empty string. User,
// scope and key must all match, so the same key under another operation is a separate entry.
std::optional<std::string> findIdempotentAnswer(Connection& conn, std::int64_t userId,
                                                const std::string& scope, const std::string& key) {
    Statement s(conn,
                "SELECT answer FROM idempotency_keys WHERE user_id = ?1 AND scope = ?2 AND request_key = ?3");
    s.bind(1, userId).bind(2, scope).bind(3, key);
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

// The INSERT has no ON CONFLICT clause, so a clash reaches the caller as an exception instead of
// being dropped silently.
void storeIdempotentAnswer(Connection& conn, std::int64_t userId, const std::string& scope,
                           const std::string& key, const std::string& answer, std::int64_t now) {
    Statement s(
        conn,
        "INSERT INTO idempotency_keys (user_id, scope, request_key, answer, created_at) VALUES (?1, ?2, ?3, "
        "?4, ?5)");
    s.bind(1, userId).bind(2, scope).bind(3, key).bind(4, answer).bind(5, now).run();
}

// Covers all users of the scope. The comparison is strict: an answer created exactly at
// `olderThan` stays.
void purgeIdempotentAnswers(Connection& conn, const std::string& scope, std::int64_t olderThan) {
    Statement s(conn, "DELETE FROM idempotency_keys WHERE scope = ?1 AND created_at < ?2");
    s.bind(1, scope).bind(2, olderThan).run();
}

// Removes one user's answers whatever their age; other scopes of that user are untouched.
void deleteIdempotentAnswersOf(Connection& conn, std::int64_t userId, const std::string& scope) {
    Statement s(conn, "DELETE FROM idempotency_keys WHERE user_id = ?1 AND scope = ?2");
    s.bind(1, userId).bind(2, scope).run();
}

}  // namespace vellora::svc
