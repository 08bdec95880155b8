/*
 * Builds the SQL for bids, their event history, application counters and refresh marks, and turns
 * result rows into structs by column position. Readers pair a fixed column list with one mapping
 * function, so the two must change together. Writes go through BidWriter, which keeps prepared
 * statements for reuse; the free insert and update functions wrap a short-lived writer. Bid
 * changes are guarded by a version number that starts at 1 on insert and grows by 1 per update. No
 * function here opens a transaction, so steps that must succeed or fail together rely on the
 * caller's.
 */
#include "store/bids_store.h"

#include <map>
#include <tuple>

namespace vellora::svc::bidstore {

namespace {

// The order is a contract with readBid, which reads positions 0 to 37; a column added in the
// middle shifts every index after it. The text already holds FROM and the join, so callers append
// only WHERE and ORDER BY. The LEFT JOIN keeps a bid whose applicant row is gone, with dp_ver_flag
// then null.
constexpr const char* kBidColumns =
    "b.id, b.user_id, b.placed_by, b.applicant_id, b.ipo_id, b.ipo_symbol, b.ipo_name, b.exchange, "
    "b.applicant_name, b.pan_enc, b.pan_hash, b.demat_enc, b.upi_enc, b.nse_category, b.nse_sub_category, "
    "b.bid_quantity, b.bid_price, b.bid_amount, b.bid_at_cutoff, b.platform, b.status, b.stage, "
    "b.stage_since, "
    "b.mandate_plan, b.cycle, b.reminder_sent, b.application_number, b.bid_reference, b.message, "
    "b.description, b.version, b.created_at, b.submitted_at, b.modified_at, b.deleted_at, b.deleted_reason, "
    "b.deleted_by, a.dp_ver_flag FROM bids b LEFT JOIN applicants a ON a.id = b.applicant_id";

BidRow readBid(const Statement& s) {
    BidRow r;
    r.id = s.integer(0);
    r.userId = s.integer(1);
    r.placedBy = s.integer(2);
    r.applicantId = s.integer(3);
    r.ipoId = s.integer(4);
    r.ipoSymbol = s.text(5);
    r.ipoName = s.text(6);
    r.exchange = s.text(7);
    r.applicantName = s.text(8);
    r.panEnc = s.text(9);
    r.panHash = s.text(10);
    r.dematEnc = s.text(11);
    r.upiEnc = s.text(12);
    r.nseCategory = s.text(13);
    r.nseSubCategory = s.text(14);
    r.quantity = s.integer(15);
    r.price = s.integer(16);
    r.amount = s.integer(17);
    r.cutOff = s.integer(18) != 0;
    r.platform = s.integer(19);
    r.status = s.text(20);
    r.stage = stageFromName(s.text(21));
    r.stageSince = s.integer(22);
    r.plan = planFromName(s.text(23));
    r.cycle = s.integer(24);
    r.reminderSent = s.integer(25) != 0;
    r.applicationNumber = s.optionalText(26);
    r.bidReference = s.optionalText(27);
    r.message = s.text(28);
    r.description = s.text(29);
    r.version = s.integer(30);
    r.createdAt = s.integer(31);
    r.submittedAt = s.optionalInteger(32);
    r.modifiedAt = s.optionalInteger(33);
    r.deletedAt = s.optionalInteger(34);
    r.deletedReason = s.optionalText(35);
    r.deletedBy = s.optionalInteger(36);
    // A null flag, from the column itself or from a missing applicant, becomes an empty string and
    // so counts as not failed.
    r.dematVerificationFailed = s.optionalText(37).value_or("") == "F";
    return r;
}

// " AND b.user_id = ?n AND b.ipo_id = ?m" for the filter, numbering from `next`.
std::string filterSql(const BidFilter& f, int& next) {
    // With both fields set and `next` at 1 this gives ?1 for the user and ?2 for the IPO and
    // leaves `next` at 3. An empty filter gives an empty string, which is why callers without a
    // condition of their own write WHERE 1 = 1 for the AND to attach to.
    std::string sql;
    if (f.userId) sql += " AND b.user_id = ?" + std::to_string(next++);
    if (f.ipoId) sql += " AND b.ipo_id = ?" + std::to_string(next++);
    return sql;
}

// Must test the fields in the same order as filterSql and start from the same number, or values
// land on the wrong placeholders. Returns the next free index.
int bindFilter(Statement& s, const BidFilter& f, int next) {
    if (f.userId) s.bind(next++, *f.userId);
    if (f.ipoId) s.bind(next++, *f.ipoId);
    return next;
}

// "?first, ?first+1, ..." for `count` values.
std::string placeholders(int first, std::size_t count) {
    // For first 2 and count 3 this gives "?2, ?3, ?4". A count of 0 gives an empty list; the
    // slicing loops never ask for one, since they do not run on empty input.
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += ", ";
        out += "?" + std::to_string(first + static_cast<int>(i));
    }
    return out;
}

// Same contract as the bid columns, here with readAccount and positions 0 to 14. The inner JOIN
// drops an account whose owner has no users row.
const char* kAccountColumns =
    "a.id, a.user_id, u.status, a.full_name, a.nickname, a.depository, a.pan_enc, a.pan_hash, a.dp_id_enc, "
    "a.client_id_enc, a.upi_enc, a.dp_ver_flag, a.tags, a.is_default, a.deleted_at FROM applicants a JOIN "
    "users u ON u.id = a.user_id";

AccountRow readAccount(const Statement& s) {
    AccountRow a;
    a.id = s.integer(0);
    a.userId = s.integer(1);
    // Any status other than exactly "active" makes the owner inactive.
    a.ownerActive = s.text(2) == "active";
    a.fullName = s.text(3);
    a.nickname = s.optionalText(4);
    a.depository = s.text(5);
    a.panEnc = s.text(6);
    a.panHash = s.text(7);
    a.dpIdEnc = s.text(8);
    a.clientIdEnc = s.text(9);
    a.upiEnc = s.text(10);
    a.dpVerFlag = s.optionalText(11);
    a.tags = s.optionalText(12);
    a.isDefault = s.integer(13) != 0;
    a.deleted = !s.isNull(14);
    return a;
}

// Long id lists go in slices, well under every engine's parameter limit.
constexpr std::size_t kSlice = 500;

}  // namespace

// Has no status condition, so cancelled bids are included; the highest id comes first.
std::vector<BidRow> selectBids(Connection& conn, const BidFilter& filter) {
    int next = 1;
    Statement s(conn, std::string("SELECT ") + kBidColumns + " WHERE 1 = 1" + filterSql(filter, next) +
                          " ORDER BY b.id DESC");
    bindFilter(s, filter, 1);
    std::vector<BidRow> out;
    while (s.step()) out.push_back(readBid(s));
    return out;
}

// Runs one query per slice: 1200 ids become 500, 500 and 200. Rows are sorted by id within a slice
// only, and ids without a bid are left out, so match results by id and not by their position in
// `ids`.
std::vector<BidRow> selectBidsByIds(Connection& conn, const std::vector<std::int64_t>& ids) {
    std::vector<BidRow> out;
    for (std::size_t from = 0; from < ids.size(); from += kSlice) {
        const std::size_t n = std::min(kSlice, ids.size() - from);
        Statement s(conn, std::string("SELECT ") + kBidColumns + " WHERE b.id IN (" + placeholders(1, n) +
                              ") ORDER BY b.id");
        for (std::size_t i = 0; i < n; ++i) s.bind(static_cast<int>(i + 1), ids[from + i]);
        while (s.step()) out.push_back(readBid(s));
    }
    return out;
}

std::optional<BidRow> bidById(Connection& conn, std::int64_t id) {
    Statement s(conn, std::string("SELECT ") + kBidColumns + " WHERE b.id = ?1");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return readBid(s);
}

// The IPO is part of the search because application numbers are counted per IPO, so the same
// number can occur under two of them.
std::optional<BidRow> bidByApplicationNumber(Connection& conn, std::int64_t ipoId,
                                             const std::string& number) {
    Statement s(conn,
                std::string("SELECT ") + kBidColumns + " WHERE b.ipo_id = ?1 AND b.application_number = ?2");
    s.bind(1, ipoId).bind(2, number);
    if (!s.step()) return std::nullopt;
    return readBid(s);
}

// Reads the bids table alone, without the join or the encrypted columns, to stay cheap over many
// rows. The version comes along so that a later update can tell whether the bid has moved on
// since.
std::vector<BidClock> pendingClocks(Connection& conn, const BidFilter& filter) {
    int next = 1;
    Statement s(
        conn,
        "SELECT b.id, b.ipo_id, b.version, b.stage, b.stage_since, b.mandate_plan, b.reminder_sent FROM "
        "bids b WHERE b.status = 'PENDING'" +
            filterSql(filter, next));
    bindFilter(s, filter, 1);
    std::vector<BidClock> out;
    while (s.step()) {
        // Filled by position, so the order must follow both the SELECT list and the members of
        // BidClock.
        out.push_back({s.integer(0), s.integer(1), s.integer(2), stageFromName(s.text(3)), s.integer(4),
                       planFromName(s.text(5)), s.integer(6) != 0});
    }
    return out;
}

// Three bids at versions 1, 1 and 2 give {3, 4}; updating one gives {3, 5}, and adding one instead
// gives {4, 5}. Only bids rows count: a change to the joined applicant flag does not show here.
ScopeVersion scopeVersion(Connection& conn, const BidFilter& filter) {
    int next = 1;
    Statement s(conn, "SELECT count(*), coalesce(sum(b.version), 0) FROM bids b WHERE 1 = 1" +
                          filterSql(filter, next));
    bindFilter(s, filter, 1);
    // An aggregate without GROUP BY yields one row even when nothing matches, so the result needs
    // no check; coalesce turns the null sum of an empty scope into 0.
    s.step();
    return {s.integer(0), s.integer(1)};
}

// Prepares on first use and afterwards only resets, ignoring `sql`. A slot must therefore get the
// same text every time. Statement keeps its own copy of the SQL, so callers may pass the c_str()
// of a temporary string.
Statement& BidWriter::use(std::optional<Statement>& slot, const char* sql) {
    if (slot) {
        slot->reset();
    } else {
        slot.emplace(conn_, sql);
    }
    return *slot;
}

namespace {

// Placeholders per row, for 30 columns: version is the literal 1, and created_at and modified_at
// share the last placeholder. A new column means changing this number, insertSql and bindInsert
// together. A full slice binds 32 * 28 = 896 values.
constexpr int kInsertParams = 28;
// Rows per multi-row insert: few statements for a batch (each RETURNING builds a temporary table), well under
// every engine's parameter limit.
constexpr std::size_t kInsertSlice = 32;

std::string insertSql(std::size_t rows) {
    std::string sql =
        "INSERT INTO bids (user_id, placed_by, applicant_id, ipo_id, ipo_symbol, ipo_name, exchange, "
        "applicant_name, "
        "pan_enc, pan_hash, demat_enc, upi_enc, nse_category, nse_sub_category, bid_quantity, bid_price, "
        "bid_amount, "
        "bid_at_cutoff, platform, status, stage, stage_since, mandate_plan, cycle, reminder_sent, message, "
        "description, version, created_at, modified_at) VALUES ";
    for (std::size_t row = 0; row < rows; ++row) {
        // Row 0 uses ?1 to ?28, row 1 has base 28 and uses ?29 to ?56, with ?56 appearing twice.
        const int base = static_cast<int>(row) * kInsertParams;
        sql += row == 0 ? "(" : ", (";
        for (int p = 1; p < kInsertParams; ++p) sql += "?" + std::to_string(base + p) + ", ";
        const std::string created = "?" + std::to_string(base + kInsertParams);
        // The version starts at 1 whatever the BidRow holds. Application number, bid reference,
        // submission and deletion fields are not in the column list, so values set there are not
        // stored by an insert.
        sql += "1, ";
        sql += created;
        sql += ", ";
        sql += created;
        sql += ")";
    }
    return sql + " RETURNING id, ipo_id, pan_hash, nse_sub_category";
}

// The offsets follow the column list of insertSql one by one; `row` is the position within the
// statement, not within the whole batch.
void bindInsert(Statement& s, std::size_t row, const BidRow& r) {
    const int b = static_cast<int>(row) * kInsertParams;
    s.bind(b + 1, r.userId).bind(b + 2, r.placedBy).bind(b + 3, r.applicantId).bind(b + 4, r.ipoId);
    s.bind(b + 5, r.ipoSymbol).bind(b + 6, r.ipoName).bind(b + 7, r.exchange).bind(b + 8, r.applicantName);
    s.bind(b + 9, r.panEnc).bind(b + 10, r.panHash).bind(b + 11, r.dematEnc).bind(b + 12, r.upiEnc);
    s.bind(b + 13, r.nseCategory)
        .bind(b + 14, r.nseSubCategory)
        .bind(b + 15, r.quantity)
        .bind(b + 16, r.price);
    s.bind(b + 17, r.amount).bind(b + 18, r.cutOff).bind(b + 19, r.platform).bind(b + 20, r.status);
    s.bind(b + 21, stageName(r.stage)).bind(b + 22, r.stageSince).bind(b + 23, planName(r.plan));
    s.bind(b + 24, r.cycle).bind(b + 25, r.reminderSent).bind(b + 26, r.message).bind(b + 27, r.description);
    s.bind(b + 28, r.createdAt);
}

}  // namespace

std::int64_t BidWriter::insert(const BidRow& r) {
    Statement& s = use(insert_, insertSql(1).c_str());
    bindInsert(s, 0, r);
    s.step();
    const std::int64_t id = s.integer(0);
    // The id is read first, because this steps past the returned row. Running to the end finishes
    // the statement; SQLite refuses a COMMIT while a writing statement is still open.
    s.run();
    return id;
}

// With 70 rows this runs slices of 32, 32 and 6. If a later slice throws, the earlier ones are
// already written and their ids set, so undoing them is left to the caller's transaction.
void BidWriter::insertAll(std::vector<BidRow>& rows) {
    static const std::string fullSlice = insertSql(kInsertSlice);
    for (std::size_t from = 0; from < rows.size(); from += kInsertSlice) {
        const std::size_t n = std::min(kInsertSlice, rows.size() - from);
        // The short last slice has its own SQL text and cannot share the cached slot, so its
        // statement lives only for this pass.
        std::optional<Statement> partial;
        Statement& s =
            n == kInsertSlice ? use(insertSlice_, fullSlice.c_str()) : use(partial, insertSql(n).c_str());
        // Points into `rows`, which must not be resized meanwhile. Two rows with the same key
        // would leave only the later one reachable, so the earlier would get no id.
        std::map<std::tuple<std::int64_t, std::string, std::string>, BidRow*> byKey;
        for (std::size_t i = 0; i < n; ++i) {
            BidRow& r = rows[from + i];
            bindInsert(s, i, r);
            byKey[{r.ipoId, r.panHash, r.nseSubCategory}] = &r;
        }
        // RETURNING promises no order, so each id finds its row by the key live bids are unique on.
        while (s.step()) {
            const auto it = byKey.find({s.integer(1), s.text(2), s.text(3)});
            if (it != byKey.end()) it->second->id = s.integer(0);
        }
    }
}

// Optimistic locking: with version 4 stored, the first writer expecting 4 stores 5 and gets true;
// a second one still expecting 4 matches no row and gets false. An unknown id also gives false.
// Owner, IPO, PAN, quantity and price are not in the SET list, so changes to them are not saved.
// An empty optional writes NULL, and `r.version` is neither read nor raised.
bool BidWriter::update(const BidRow& r, std::int64_t expectedVersion) {
    Statement& s = use(
        update_,
        "UPDATE bids SET upi_enc = ?1, status = ?2, stage = ?3, stage_since = ?4, mandate_plan = ?5, cycle = "
        "?6, "
        "reminder_sent = ?7, application_number = ?8, bid_reference = ?9, message = ?10, description = ?11, "
        "submitted_at = ?12, modified_at = ?13, deleted_at = ?14, deleted_reason = ?15, deleted_by = ?16, "
        "version = version + 1 WHERE id = ?17 AND version = ?18");
    s.bind(1, r.upiEnc).bind(2, r.status).bind(3, stageName(r.stage)).bind(4, r.stageSince);
    s.bind(5, planName(r.plan)).bind(6, r.cycle).bind(7, r.reminderSent).bind(8, r.applicationNumber);
    s.bind(9, r.bidReference).bind(10, r.message).bind(11, r.description).bind(12, r.submittedAt);
    s.bind(13, r.modifiedAt).bind(14, r.deletedAt).bind(15, r.deletedReason).bind(16, r.deletedBy);
    s.bind(17, r.id).bind(18, expectedVersion);
    return s.run() == 1;
}

void BidWriter::event(const BidEvent& e) {
    Statement& s = use(event_,
                       "INSERT INTO bid_events (bid_id, happened_at, from_status, to_status, reason, actor, "
                       "actor_user_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    s.bind(1, e.bidId).bind(2, e.at).bind(3, e.fromStatus).bind(4, e.toStatus).bind(5, e.reason);
    s.bind(6, e.actor).bind(7, e.actorUserId).run();
}

// The table stores the number to hand out next. With no counter and `first` at 100 it stores 101
// and returns 100; the next call stores 102 and returns 101, ignoring `first`. Doing it in one
// upsert keeps two callers from getting the same number.
std::int64_t BidWriter::takeApplicationNumber(std::int64_t ipoId, std::int64_t first, std::int64_t now) {
    Statement& s =
        use(counter_,
            "INSERT INTO ipo_application_counters (ipo_id, next_number, updated_at) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (ipo_id) DO UPDATE SET next_number = ipo_application_counters.next_number + 1, "
            "updated_at = excluded.updated_at RETURNING next_number");
    s.bind(1, ipoId).bind(2, first + 1).bind(3, now);
    s.step();
    const std::int64_t next = s.integer(0);
    s.run();
    return next - 1;
}

// Prepares a statement for a single row and drops it again; for several rows, keep one BidWriter.
std::int64_t insertBid(Connection& conn, const BidRow& row) {
    return BidWriter(conn).insert(row);
}

bool updateBid(Connection& conn, const BidRow& next, std::int64_t expectedVersion) {
    return BidWriter(conn).update(next, expectedVersion);
}

void insertEvent(Connection& conn, const BidEvent& e) {
    BidWriter(conn).event(e);
}

// Sorted by row id rather than time, so events with equal timestamps still come in a fixed order.
std::vector<BidEvent> eventsOf(Connection& conn, std::int64_t bidId) {
    Statement s(conn,
                "SELECT bid_id, happened_at, from_status, to_status, reason, actor, actor_user_id FROM "
                "bid_events WHERE bid_id = ?1 ORDER BY id");
    s.bind(1, bidId);
    std::vector<BidEvent> out;
    while (s.step()) {
        out.push_back({s.integer(0), s.integer(1), s.optionalText(2), s.text(3), s.text(4), s.text(5),
                       s.optionalInteger(6)});
    }
    return out;
}

// Overwrites the counter, even with a lower value. `next` is exactly what the following
// takeApplicationNumber returns.
void setApplicationCounter(Connection& conn, std::int64_t ipoId, std::int64_t next, std::int64_t now) {
    Statement s(conn,
                "INSERT INTO ipo_application_counters (ipo_id, next_number, updated_at) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (ipo_id) DO UPDATE SET next_number = excluded.next_number, updated_at = "
                "excluded.updated_at");
    s.bind(1, ipoId).bind(2, next).bind(3, now).run();
}

std::optional<std::int64_t> takeRefreshMark(Connection& conn, const std::string& mark, std::int64_t now,
                                            std::int64_t windowSeconds) {
    // The WHERE on the upsert makes check and write one step. With `now` 1000 and a window of 60
    // the limit is 940: a mark from 940 is taken over, while one from 941 writes no row and 941 is
    // returned.
    Statement take(
        conn,
        "INSERT INTO bid_refresh_marks (mark, refreshed_at) VALUES (?1, ?2) ON CONFLICT (mark) DO "
        "UPDATE SET refreshed_at = excluded.refreshed_at WHERE bid_refresh_marks.refreshed_at <= ?3");
    take.bind(1, mark).bind(2, now).bind(3, now - windowSeconds);
    // An empty result means the caller now holds the mark; a value means it was refused.
    if (take.run() == 1) return std::nullopt;
    Statement when(conn, "SELECT refreshed_at FROM bid_refresh_marks WHERE mark = ?1");
    when.bind(1, mark);
    return when.step() ? when.integer(0) : now;
}

// Cancelled bids count too, and an IPO without bids has no entry rather than a zero.
std::vector<IpoCount> countsByIpo(Connection& conn, std::optional<std::int64_t> userId) {
    Statement s(
        conn, userId ? "SELECT ipo_id, count(*) FROM bids WHERE user_id = ?1 GROUP BY ipo_id ORDER BY ipo_id"
                     : "SELECT ipo_id, count(*) FROM bids GROUP BY ipo_id ORDER BY ipo_id");
    if (userId) s.bind(1, *userId);
    std::vector<IpoCount> out;
    while (s.step()) out.push_back({s.integer(0), s.integer(1)});
    return out;
}

// A PAN with live bids in two categories comes back twice, once for each.
std::vector<LivePan> livePans(Connection& conn, std::int64_t ipoId,
                              const std::vector<std::string>& panHashes) {
    std::vector<LivePan> out;
    for (std::size_t from = 0; from < panHashes.size(); from += kSlice) {
        const std::size_t n = std::min(kSlice, panHashes.size() - from);
        Statement s(
            conn,
            "SELECT pan_hash, nse_sub_category FROM bids WHERE ipo_id = ?1 AND status <> 'CANCELLED' AND "
            "pan_hash IN (" +
                placeholders(2, n) + ")");
        // The IPO takes ?1, so the hashes start at ?2 and a full slice binds 501 values.
        s.bind(1, ipoId);
        for (std::size_t i = 0; i < n; ++i) s.bind(static_cast<int>(i + 2), panHashes[from + i]);
        while (s.step()) out.push_back({s.text(0), s.text(1)});
    }
    return out;
}

std::vector<LiveBid> liveBidsOf(Connection& conn, std::int64_t ipoId, const std::string& subCategory) {
    Statement s(
        conn,
        "SELECT b.applicant_id, b.pan_hash, b.user_id, u.mobile, b.status, b.created_at FROM bids b JOIN "
        "users u ON u.id = b.user_id WHERE b.ipo_id = ?1 AND b.nse_sub_category = ?2 AND b.status <> "
        "'CANCELLED' ORDER BY b.id");
    s.bind(1, ipoId).bind(2, subCategory);
    std::vector<LiveBid> out;
    while (s.step())
        out.push_back({s.integer(0), s.text(1), s.integer(2), s.text(3), s.text(4), s.integer(5)});
    return out;
}

// Returns deleted accounts as well, marked by `deleted`, and sets no order, so look rows up by id.
std::vector<AccountRow> accountsByIds(Connection& conn, const std::vector<std::int64_t>& ids) {
    std::vector<AccountRow> out;
    for (std::size_t from = 0; from < ids.size(); from += kSlice) {
        const std::size_t n = std::min(kSlice, ids.size() - from);
        Statement s(conn,
                    std::string("SELECT ") + kAccountColumns + " WHERE a.id IN (" + placeholders(1, n) + ")");
        for (std::size_t i = 0; i < n; ++i) s.bind(static_cast<int>(i + 1), ids[from + i]);
        while (s.step()) out.push_back(readAccount(s));
    }
    return out;
}

// Accounts of inactive owners are included; check `ownerActive` where that matters.
std::vector<AccountRow> liveAccounts(Connection& conn, std::optional<std::int64_t> userId) {
    Statement s(conn, std::string("SELECT ") + kAccountColumns + " WHERE a.deleted_at IS NULL" +
                          (userId ? " AND a.user_id = ?1" : "") + " ORDER BY a.id");
    if (userId) s.bind(1, *userId);
    std::vector<AccountRow> out;
    while (s.step()) out.push_back(readAccount(s));
    return out;
}

bool ipoHasBids(Connection& conn, std::int64_t ipoId) {
    Statement s(conn, "SELECT 1 FROM bids WHERE ipo_id = ?1 LIMIT 1");
    s.bind(1, ipoId);
    return s.step();
}

std::vector<std::int64_t> bidOwners(Connection& conn, std::int64_t ipoId) {
    Statement s(
        conn,
        "SELECT DISTINCT user_id FROM bids WHERE ipo_id = ?1 AND status <> 'CANCELLED' ORDER BY user_id");
    s.bind(1, ipoId);
    std::vector<std::int64_t> out;
    while (s.step()) out.push_back(s.integer(0));
    return out;
}

int deleteBidsOf(Connection& conn, std::int64_t userId) {
    // The registrar's copies of their PANs and demat numbers go with the bids.
    Statement results(
        conn, "DELETE FROM allotment_results WHERE bid_id IN (SELECT id FROM bids WHERE user_id = ?1)");
    results.bind(1, userId).run();
    // Results and events are found through the user's bids, so both must go before the bids
    // themselves; afterwards the subquery would match nothing and the rows would stay behind.
    Statement events(conn, "DELETE FROM bid_events WHERE bid_id IN (SELECT id FROM bids WHERE user_id = ?1)");
    events.bind(1, userId).run();
    Statement bids(conn, "DELETE FROM bids WHERE user_id = ?1");
    // Counts the deleted bids only, not their results or events.
    return bids.bind(1, userId).run();
}

std::optional<std::string> userMobile(Connection& conn, std::int64_t userId) {
    Statement s(conn, "SELECT mobile FROM users WHERE id = ?1");
    s.bind(1, userId);
    if (!s.step()) return std::nullopt;
    return s.text(0);
}

}  // namespace vellora::svc::bidstore
