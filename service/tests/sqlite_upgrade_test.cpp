// A data folder made before the store learnt PostgreSQL (schema entry 1 with INTEGER columns and a COLLATE
// NOCASE symbol index) keeps working after the upgrade: its data stays, the later entries apply, and the
// rules its old indexes enforce still hold.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>

#include "service_harness.h"
#include "store/db.h"
#include "store/migrations.h"

namespace vellora::svc::testing {
namespace {

// Schema entry 1 exactly as earlier builds created it.
constexpr const char* kEarlierEntryOne = R"SQL(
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
)SQL";

// Runs every statement in the string through sqlite3_exec, stopping at the first that fails.
// SQLite allocates the error text, so it is copied into a std::string before sqlite3_free releases
// it and the copy goes into the exception. Thrown from a test body, that exception makes the test
// fail.
void runSql(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// Builds the folder with the plain SQLite API, so that no current store code touches it before the
// upgrade, then starts the service on it and looks at the result twice: through HTTP replies and
// through a direct connection.
TEST(SqliteUpgrade, DataFolderFromEarlierBuildsKeepsWorking) {
    if (onPostgres()) GTEST_SKIP() << "a SQLite data folder of earlier builds";
    TempDir dir;
    {
        // The raw handle lives in its own block and is closed before the service starts, so the
        // two do not hold the file at the same time.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "vellora.db").c_str(), &db), SQLITE_OK);
        // WAL mode is stored in the database file itself, so it outlasts this connection and the
        // service meets a file already in that mode.
        runSql(db, "PRAGMA journal_mode=WAL");
        runSql(db, kEarlierEntryOne);
        // A new SQLite file has user_version 0. Setting it to 1 records entry 1 as applied; left
        // at 0, the file would claim that none of its tables had been created yet.
        runSql(db,
               "INSERT INTO users (mobile, name, created_at, updated_at) VALUES ('9811111111', 'Asha Verma', "
               "1700000000, 1700000000);"
               "PRAGMA user_version = 1;");
        sqlite3_close(db);
    }

    // The folder is the link between the two halves: the service opens vellora.db inside it, so
    // the file made above must carry exactly that name.
    TestService svc({}, dir.path());
    // The number is the one inserted above. Signing in with another would show a different user's
    // profile, and the name check below would say nothing about kept data.
    const std::string token = svc.signIn("9811111111");
    ASSERT_FALSE(token.empty());
    const Reply profile = svc.get("/api/Users/me/profile", token);
    EXPECT_EQ(profile.body["name"], "Asha Verma") << "the earlier user is still there";
    const Reply ipos = svc.get("/api/ipo/CurrentUpcomingIPO");
    EXPECT_EQ(ipos.status, 200) << "the demo IPOs went into the earlier ipos table";

    auto conn = svc.app().db().connect();
    {
        // The version equals the number of entries once all of them are applied, so adding an
        // entry needs no change here.
        Statement version(*conn, "PRAGMA user_version");
        ASSERT_TRUE(version.step());
        EXPECT_EQ(version.integer(0), static_cast<std::int64_t>(migrations().size()));
    }
    {
        // count(*) yields one row even for an empty table, so this asks only whether the table
        // exists; the number in it does not matter.
        Statement later(*conn, "SELECT count(*) FROM applicants");
        EXPECT_TRUE(later.step()) << "the later entries were applied";
    }
    std::string symbol;
    {
        // Takes the symbol from the rows the service added at startup, so the test does not depend
        // on a particular one.
        Statement any(*conn, "SELECT symbol FROM ipos ORDER BY id LIMIT 1");
        ASSERT_TRUE(any.step());
        symbol = any.text(0);
    }
    std::string lowered = symbol;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // If the symbol had no capital letter, the insert below would repeat it exactly and be refused
    // by a case-sensitive index too, proving nothing about case.
    ASSERT_NE(lowered, symbol);
    // The id has to be one that no existing row uses, so that the symbol is the only thing that
    // can clash.
    Statement sameSymbol(*conn,
                         "INSERT INTO ipos (id, symbol, record, updated_at) VALUES (990002, ?1, '{}', 1)");
    sameSymbol.bind(1, lowered);
    EXPECT_THROW(sameSymbol.run(), UniqueViolation)
        << "the old index still refuses a symbol differing in case";
}

}  // namespace
}  // namespace vellora::svc::testing
