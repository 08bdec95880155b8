/*
 * Holds the database schema as SQL text, one string per version, which the other store code relies
 * on by table and column name. Deleting a users row also deletes its email codes, devices and
 * notifications through their foreign keys, which SQLite enforces only because each connection
 * turns foreign_keys on. Rows in otp_codes are keyed by mobile number without a reference, so they
 * stay.
 */
#include "store/migrations.h"

namespace vellora::svc {

// The list is built once, on the first call, and later calls return a reference to the same
// vector.
const std::vector<std::string>& migrations() {
    // ipos.id is not numbered automatically, so writers supply it. The index on symbol ignores
    // ASCII case: with 'ABC' stored under id 1, 'abc' under id 2 is refused. meta.value is text,
    // which is why the catalogue version is cast before it is raised.
    static const std::vector<std::string> all = {
        // 1: users, sign-in codes, e-mail codes, devices, notifications, app versions, IPO records, settings.
        R"SQL(
CREATE TABLE users (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    mobile TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    email_verified INTEGER NOT NULL DEFAULT 0,
    dob TEXT,
    status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'deactivated', 'deleted')),
    deleted_at INTEGER,
    delete_reason TEXT,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE TABLE otp_codes (
    mobile TEXT PRIMARY KEY,
    code_hash TEXT NOT NULL,
    expires_at INTEGER NOT NULL,
    failed_attempts INTEGER NOT NULL DEFAULT 0,
    window_start INTEGER NOT NULL,
    sends_in_window INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE email_codes (
    user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    email TEXT NOT NULL,
    code_hash TEXT NOT NULL,
    expires_at INTEGER NOT NULL,
    failed_attempts INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE devices (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    token TEXT NOT NULL,
    platform TEXT NOT NULL DEFAULT '',
    registration TEXT NOT NULL DEFAULT '{}',
    updated_at INTEGER NOT NULL,
    UNIQUE (user_id, token)
);
CREATE TABLE notifications (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    title TEXT NOT NULL,
    message TEXT NOT NULL,
    type TEXT,
    data TEXT,
    logo_url TEXT,
    is_read INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    read_at INTEGER
);
CREATE INDEX notifications_by_user ON notifications (user_id, created_at DESC, id DESC);
CREATE TABLE app_versions (
    platform TEXT PRIMARY KEY,
    version TEXT NOT NULL,
    release_notes TEXT NOT NULL DEFAULT '',
    is_active INTEGER NOT NULL DEFAULT 1,
    maintenance INTEGER NOT NULL DEFAULT 0,
    maintenance_message TEXT NOT NULL DEFAULT '',
    updated_at INTEGER NOT NULL
);
CREATE TABLE ipos (
    id INTEGER PRIMARY KEY,
    symbol TEXT NOT NULL,
    record TEXT NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX ipos_by_symbol ON ipos (symbol COLLATE NOCASE);
CREATE TABLE meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)SQL",
    };
    return all;
}

}  // namespace vellora::svc
