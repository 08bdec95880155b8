/*
 * Stores users' notifications, lists them page by page, marks them read and picks who a broadcast
 * goes to. Single and broadcast messages are both written by insertLocked, and stored rows become
 * JSON in readNotification. broadcastTargets only chooses ids; broadcast takes its list as given
 * and doesn't check that the users are active. Listing, counting and marking put the user id into
 * the SQL conditions, so they touch only that user's rows.
 */
#include "domain/notifications.h"

#include <algorithm>

#include "app/app.h"
#include "http/api.h"
#include "store/db.h"

namespace vellora::svc {

namespace {

// Columns are read by position, so the SELECT in listNotifications must keep its order. Data that
// doesn't parse comes out as null instead of failing the whole page, and updatedAt is the read
// time, or the creation time when there is none.
Json readNotification(const Statement& s) {
    Json data = nullptr;
    if (auto text = s.optionalText(4)) data = Json::parse(*text, nullptr, false);
    if (data.is_discarded()) data = nullptr;
    return {{"id", s.integer(0)},
            {"title", s.text(1)},
            {"message", s.text(2)},
            {"type", s.isNull(3) ? Json(nullptr) : Json(s.text(3))},
            {"data", data},
            {"logoUrl", s.isNull(5) ? Json(nullptr) : Json(s.text(5))},
            {"isRead", s.integer(6) != 0},
            {"createdAt", isoUtc(s.integer(7))},
            {"updatedAt", s.isNull(8) ? Json(isoUtc(s.integer(7))) : Json(isoUtc(s.integer(8)))}};
}

std::int64_t unreadLocked(Connection& conn, std::int64_t userId) {
    Statement s(conn, "SELECT count(*) FROM notifications WHERE user_id = ?1 AND is_read = 0");
    s.bind(1, userId);
    s.step();
    return s.integer(0);
}

std::int64_t insertLocked(Connection& conn, std::int64_t userId, const NewNotification& n, std::int64_t now) {
    Statement s(
        conn,
        "INSERT INTO notifications (user_id, title, message, type, data, logo_url, created_at) VALUES "
        "(?1, ?2, ?3, ?4, ?5, ?6, ?7) RETURNING id");
    s.bind(1, userId).bind(2, n.title).bind(3, n.message).bind(4, n.type);
    if (n.data.is_null()) {
        s.bindNull(5);
    } else {
        s.bind(5, n.data.dump());
    }
    s.bind(6, n.logoUrl).bind(7, now);
    s.step();
    const std::int64_t id = s.integer(0);
    s.run();
    return id;
}

}  // namespace

Json listNotifications(App& app, std::int64_t userId, std::int64_t pageNumber, std::int64_t pageSize,
                       std::optional<bool> isRead) {
    auto conn = app.db().connect();
    // The filter is one of three fixed strings, so no caller text enters the SQL. The count and
    // the page query share it, which keeps the totals in step with the list.
    const char* filter = !isRead ? "" : (*isRead ? " AND is_read = 1" : " AND is_read = 0");
    std::int64_t total = 0;
    {
        Statement s(*conn, std::string("SELECT count(*) FROM notifications WHERE user_id = ?1") + filter);
        s.bind(1, userId);
        s.step();
        total = s.integer(0);
    }
    Json list = Json::array();
    {
        // Rows created in the same second are ordered by id, so they have a fixed place across
        // pages. Page 3 of 20 skips 40 rows.
        Statement s(
            *conn,
            std::string("SELECT id, title, message, type, data, logo_url, is_read, created_at, read_at FROM "
                        "notifications WHERE user_id = ?1") +
                filter + " ORDER BY created_at DESC, id DESC LIMIT ?2 OFFSET ?3");
        s.bind(1, userId).bind(2, pageSize).bind(3, (pageNumber - 1) * pageSize);
        while (s.step()) list.push_back(readNotification(s));
    }
    // Rounds up: 41 rows at 20 a page give 60 / 20 = 3 pages, and no rows give 0. pageSize must
    // not be 0.
    const std::int64_t totalPages = (total + pageSize - 1) / pageSize;
    return {{"notifications", std::move(list)},
            {"count", total},
            {"totalCount", total},
            {"pageNumber", pageNumber},
            {"pageSize", pageSize},
            {"totalPages", totalPages},
            {"hasNextPage", pageNumber < totalPages},
            {"hasPreviousPage", pageNumber > 1},
            {"unreadCount", unreadLocked(*conn, userId)}};
}

std::int64_t unreadCount(App& app, std::int64_t userId) {
    auto conn = app.db().connect();
    return unreadLocked(*conn, userId);
}

void markRead(App& app, std::int64_t userId, std::int64_t notificationId) {
    auto conn = app.db().connect();
    // coalesce keeps the first read time. A notification already read still matches, so marking it
    // twice is no error.
    Statement s(*conn,
                "UPDATE notifications SET is_read = 1, read_at = coalesce(read_at, ?1) WHERE id = ?2 AND "
                "user_id = ?3");
    if (s.bind(1, app.clock().nowUnix()).bind(2, notificationId).bind(3, userId).run() == 0) {
        throw notFound("Notification not found");
    }
}

std::int64_t markAllRead(App& app, std::int64_t userId) {
    auto conn = app.db().connect();
    // Only unread rows match, so earlier read times stay and the answer counts just the newly read
    // ones.
    Statement s(*conn,
                "UPDATE notifications SET is_read = 1, read_at = ?1 WHERE user_id = ?2 AND is_read = 0");
    return s.bind(1, app.clock().nowUnix()).bind(2, userId).run();
}

std::int64_t addNotification(App& app, std::int64_t userId, const NewNotification& n) {
    auto conn = app.db().connect();
    return insertLocked(*conn, userId, n, app.clock().nowUnix());
}

std::int64_t broadcast(App& app, const NewNotification& n, const std::vector<std::int64_t>& userIds,
                       bool dryRun) {
    // The answer is the length of the list, so an id given twice counts twice and, outside a dry
    // run, gets two rows.
    if (dryRun) return static_cast<std::int64_t>(userIds.size());
    auto conn = app.db().connect();
    Transaction tx(*conn);
    const std::int64_t now = app.clock().nowUnix();
    for (auto id : userIds) insertLocked(*conn, id, n, now);
    tx.commit();
    return static_cast<std::int64_t>(userIds.size());
}

std::vector<std::int64_t> broadcastTargets(App& app, const BroadcastFilter& filter) {
    auto conn = app.db().connect();
    std::string sql = "SELECT id FROM users u WHERE status = 'active'";
    // EXISTS rather than a join keeps a user with several devices to one row.
    if (filter.onlyWithActiveDevices) sql += " AND EXISTS (SELECT 1 FROM devices d WHERE d.user_id = u.id)";
    sql += " ORDER BY id";
    Statement s(*conn, sql);
    std::vector<std::int64_t> out;
    while (s.step()) {
        const std::int64_t id = s.integer(0);
        // sendToAll overrides userIds. Without it an empty list reaches nobody, and listed users
        // who aren't active drop out because the query doesn't return them.
        if (filter.sendToAll ||
            std::find(filter.userIds.begin(), filter.userIds.end(), id) != filter.userIds.end()) {
            out.push_back(id);
        }
    }
    return out;
}

std::optional<std::int64_t> deviceOwner(App& app, const std::string& token) {
    auto conn = app.db().connect();
    // When several rows hold the token, the one updated last among active users wins.
    Statement s(
        *conn,
        "SELECT d.user_id FROM devices d JOIN users u ON u.id = d.user_id WHERE d.token = ?1 AND u.status = "
        "'active' ORDER BY d.updated_at DESC LIMIT 1");
    s.bind(1, token);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
}

}  // namespace vellora::svc
