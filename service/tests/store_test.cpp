// The store's contract, on whichever engine the run uses: values and NULLs, errors, transactions, the
// write lock across connections and pools, and migrations from several nodes at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "service_harness.h"
#include "store/db.h"
#include "store/migrations.h"
#include "store/placeholders.h"

namespace vellora::svc::testing {
namespace {

// One row of the table below: the SQL as written for SQLite, the text expected for PostgreSQL, and
// the highest placeholder number found.
struct PlaceholderCase {
    const char* name;
    const char* sql;
    const char* expected;
    int highest;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const PlaceholderCase& c, std::ostream* os) {
    *os << c.name;
}

class Placeholders : public ::testing::TestWithParam<PlaceholderCase> {};

// highest starts at -1, a value that no case expects, so a call that leaves it unset fails even in
// the cases where the answer is 0.
TEST_P(Placeholders, BecomeDollarsOutsideQuotesAndComments) {
    const auto& c = GetParam();
    int highest = -1;
    EXPECT_EQ(dollarPlaceholders(c.sql, &highest), c.expected);
    EXPECT_EQ(highest, c.highest);
}

// The number reported is the highest, not how many there are: "Numbered" has two placeholders and
// gives 12, "Repeated" has three and gives 2. Placeholders in quotes or comments are neither
// rewritten nor counted, and a question mark without digits stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placeholders,
    ::testing::Values(
        PlaceholderCase{"Numbered", "SELECT a FROM t WHERE b = ?1 AND c = ?12",
                        "SELECT a FROM t WHERE b = $1 AND c = $12", 12},
        PlaceholderCase{"Repeated", "VALUES (?1, ?2, ?2)", "VALUES ($1, $2, $2)", 2},
        PlaceholderCase{"InsideText", "SELECT '?1', 'it''s ?2', ?3", "SELECT '?1', 'it''s ?2', $3", 3},
        PlaceholderCase{"QuotedName", "SELECT \"a?1\" FROM t WHERE x = ?1",
                        "SELECT \"a?1\" FROM t WHERE x = $1", 1},
        PlaceholderCase{"Comments", "SELECT 1 -- ?1\n, ?2 /* ?3 */", "SELECT 1 -- ?1\n, $2 /* ?3 */", 2},
        PlaceholderCase{"BareQuestionMark", "SELECT ? , ?x", "SELECT ? , ?x", 0},
        PlaceholderCase{"UnclosedQuote", "SELECT 'a ?1", "SELECT 'a ?1", 0},
        PlaceholderCase{"None", "SELECT 1", "SELECT 1", 0}));

// A migrated store of the run's engine in a temporary folder (on PostgreSQL: the folder's schema).
std::unique_ptr<Database> openStore(const TempDir& dir, std::size_t pool = 4) {
    // The pool size reaches only openPostgres; openSqlite is called with the path alone. Tests
    // that open a second store on the same folder must use the same store.db name.
    auto db = onPostgres() ? openPostgres(databaseUrlFor(dir.path()), pool)
                           : openSqlite((dir.path() / "store.db").string());
    db->migrate();
    return db;
}

// Leases a connection of its own, so the calling thread must not hold one already: a second lease
// on one thread throws. That is why tests close their connection's block before they count.
std::int64_t count(Database& db, const char* sql) {
    auto conn = db.connect();
    Statement s(*conn, sql);
    s.step();
    return s.integer(0);
}

TEST(Store, RoundTripsValuesNullsAndPlaceholdersInText) {
    TempDir dir;
    auto db = openStore(dir);
    auto conn = db->connect();
    // 2^62 + 7 does not fit in 32 bits, and a double would round it to 2^62, so a detour through
    // either type shows up in the comparison.
    const std::int64_t big = (std::int64_t{1} << 62) + 7;
    const std::string name =
        "Ravi O'Brien ?1 \xe0\xa4\xb0\xe0\xa4\xb5\xe0\xa4\xbf";  // quote, ?1 and Devanagari
    Statement insert(
        *conn,
        "INSERT INTO users (mobile, name, dob, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5) "
        "RETURNING id");
    insert.bind(1, "9811111111").bind(2, name).bindNull(3).bind(4, big).bind(5, std::int64_t{-5});
    ASSERT_TRUE(insert.step());
    const std::int64_t id = insert.integer(0);
    EXPECT_GT(id, 0);
    // step() has already inserted the row; run() only finishes the statement and reports its one
    // change. Executing the insert a second time would clash on the unique mobile.
    EXPECT_EQ(insert.run(), 1);

    // ?1 stands here once as quoted text and twice as a parameter, so rewriting must tell them
    // apart while one bind fills both uses. The CAST gives ?2 a type, which PostgreSQL cannot
    // infer from IS NULL alone.
    Statement read(*conn,
                   "SELECT name, dob, created_at, updated_at, '?1', CAST(?2 AS TEXT) IS NULL, "
                   "EXISTS (SELECT 1 FROM users WHERE id = ?1) FROM users WHERE id = ?1");
    read.bind(1, id);  // ?2 left unbound reads as NULL, as on SQLite
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.text(0), name);
    EXPECT_TRUE(read.isNull(1));
    EXPECT_EQ(read.optionalText(1), std::nullopt);
    EXPECT_EQ(read.integer(2), big);
    EXPECT_EQ(read.integer(3), -5);
    EXPECT_EQ(read.text(4), "?1");
    // The two boolean results must read as the integer 1 on both engines, although PostgreSQL has
    // a separate boolean type and SQLite does not.
    EXPECT_EQ(read.integer(5), 1);
    EXPECT_EQ(read.integer(6), 1);
    EXPECT_FALSE(read.step());
}

TEST(Store, ChangesCountTheRowsWritten) {
    TempDir dir;
    auto db = openStore(dir);
    auto conn = db->connect();
    for (const char* mobile : {"9800000001", "9800000002", "9800000003"}) {
        Statement s(*conn, "INSERT INTO users (mobile, created_at, updated_at) VALUES (?1, 1, 1)");
        EXPECT_EQ(s.bind(1, mobile).run(), 1);
    }
    Statement update(*conn, "UPDATE users SET name = ?1 WHERE mobile LIKE '98%'");
    EXPECT_EQ(update.bind(1, "x").run(), 3);
    // Generated ids are positive, so no row matches. The count must be 0 and not the 3 left from
    // the update before it on the same connection.
    Statement none(*conn, "UPDATE users SET name = 'y' WHERE id < 0");
    EXPECT_EQ(none.run(), 0);
    // A conflict that is skipped is no error, and it also counts as no change; callers can tell
    // from the 0 that the row was already there.
    Statement ignored(*conn,
                      "INSERT INTO users (mobile, created_at, updated_at) VALUES ('9800000001', 1, 1) "
                      "ON CONFLICT (mobile) DO NOTHING");
    EXPECT_EQ(ignored.run(), 0);
}

TEST(Store, UniqueViolationIsTellableFromOtherFailures) {
    TempDir dir;
    auto db = openStore(dir);
    auto conn = db->connect();
    Statement first(*conn, "INSERT INTO users (mobile, created_at, updated_at) VALUES ('9800000001', 1, 1)");
    first.run();
    // The timestamps differ from the first row, so the mobile alone causes the clash.
    Statement again(*conn, "INSERT INTO users (mobile, created_at, updated_at) VALUES ('9800000001', 2, 2)");
    EXPECT_THROW(again.run(), UniqueViolation);
    Statement symbol(*conn, "INSERT INTO ipos (id, symbol, record, updated_at) VALUES (1, 'ACME', '{}', 1)");
    symbol.run();
    Statement caseOnly(*conn,
                       "INSERT INTO ipos (id, symbol, record, updated_at) VALUES (2, 'acme', '{}', 1)");
    EXPECT_THROW(caseOnly.run(), UniqueViolation) << "symbols are unique whatever their case";
    // The mobile is new, which leaves the status as the only rule this row breaks.
    Statement badStatus(*conn,
                        "INSERT INTO users (mobile, status, created_at, updated_at) VALUES ('9800000002', "
                        "'lost', 1, 1)");
    // UniqueViolation is caught ahead of StoreError so that it lands in the failing branch.
    // Expecting just a StoreError could not tell the two apart if one derives from the other.
    try {
        badStatus.run();
        FAIL() << "a CHECK violation must throw";
    } catch (const UniqueViolation&) {
        FAIL() << "a CHECK violation is not a unique violation";
    } catch (const StoreError&) {
    }
}

TEST(Store, TransactionRollsBackUnlessCommitted) {
    TempDir dir;
    auto db = openStore(dir);
    {
        // At the end of the block the statement goes first, then the transaction, then the lease,
        // so the rollback still has its connection.
        auto conn = db->connect();
        Transaction tx(*conn);
        Statement s(*conn, "INSERT INTO meta (key, value) VALUES ('a', '1')");
        s.run();
    }
    EXPECT_EQ(count(*db, "SELECT count(*) FROM meta WHERE key = 'a'"), 0);
    {
        auto conn = db->connect();
        Transaction tx(*conn);
        Statement s(*conn, "INSERT INTO meta (key, value) VALUES ('a', '1')");
        s.run();
        tx.commit();
    }
    EXPECT_EQ(count(*db, "SELECT count(*) FROM meta WHERE key = 'a'"), 1);
}

// PostgreSQL aborts a transaction at its first failed statement; SQLite is held to the same rule, so code
// that catches a failure and carries on inside the transaction fails its tests on both engines.
TEST(Store, FailedStatementEndsTheTransactionOnEveryEngine) {
    TempDir dir;
    auto db = openStore(dir);
    {
        // Written outside any transaction, so this row is stored at once and is there for the
        // clash below.
        auto conn = db->connect();
        Statement s(*conn, "INSERT INTO meta (key, value) VALUES ('taken', '1')");
        s.run();
    }
    {
        auto conn = db->connect();
        Transaction tx(*conn);
        Statement kept(*conn, "INSERT INTO meta (key, value) VALUES ('b', '1')");
        kept.run();
        Statement clash(*conn, "INSERT INTO meta (key, value) VALUES ('taken', '2')");
        EXPECT_THROW(clash.run(), UniqueViolation);
        // Key 'c' is free and would be accepted on its own, so the refusal comes from the failed
        // transaction. Construction and run() stand together because either may be the one that
        // throws.
        EXPECT_THROW(
            {
                Statement after(*conn, "INSERT INTO meta (key, value) VALUES ('c', '1')");
                after.run();
            },
            StoreError);
        // Commit must throw as well; a silent return would let the caller believe that 'b' was
        // stored.
        EXPECT_THROW(tx.commit(), StoreError);
    }
    // 'b' was written successfully before the failure and must be gone too.
    EXPECT_EQ(count(*db, "SELECT count(*) FROM meta WHERE key IN ('b', 'c')"), 0);
    // The connection is usable again once the transaction is gone.
    {
        auto conn = db->connect();
        Transaction tx(*conn);
        Statement s(*conn, "INSERT INTO meta (key, value) VALUES ('d', '1')");
        s.run();
        tx.commit();
    }
    EXPECT_EQ(count(*db, "SELECT count(*) FROM meta WHERE key = 'd'"), 1);
}

// A thread waiting for a second connection while holding the first could wait for itself. On
// PostgreSQL the pool of four still has free connections here, so the refusal follows from the
// rule of one lease per thread, not from an empty pool.
TEST(Store, SecondLeaseOnOneThreadIsRefusedNotAHang) {
    TempDir dir;
    auto db = openStore(dir);
    auto conn = db->connect();
    EXPECT_TRUE(Lease::heldByThisThread());
    EXPECT_THROW(db->connect(), StoreError);
}

// Read, decide, write: the pattern every use case follows. Two pools on one database stand for two nodes;
// with more threads than connections, leases also queue.
TEST(Store, WriteTransactionsRunOneAtATimeAcrossNodes) {
    TempDir dir;
    // Only this store runs the migrations; the second is opened afterwards and finds the tables in
    // place.
    auto first = openStore(dir, 2);
    std::unique_ptr<Database> second;
    if (onPostgres()) {
        second = openPostgres(databaseUrlFor(dir.path()), 2);
    } else {
        second = openSqlite((dir.path() / "store.db").string());
    }
    constexpr int kThreads = 6;
    constexpr int kRounds = 25;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Even threads use the first store and odd ones the second, so each has three threads;
            // with two connections per PostgreSQL pool, one of them has to wait.
            Database& db = t % 2 == 0 ? *first : *second;
            for (int i = 0; i < kRounds; ++i) {
                try {
                    auto conn = db.connect();
                    // The transaction must start before the read. If two threads both read 7 and
                    // then both wrote 8, one increment would be lost; with the lock held from the
                    // start, the second reads 8 and writes 9.
                    Transaction tx(*conn);
                    // Stays 0 when the row does not exist yet, so the first round writes 1.
                    std::int64_t value = 0;
                    {
                        // The inner block closes the read statement before the write begins.
                        Statement read(*conn, "SELECT value FROM meta WHERE key = 'counter'");
                        if (read.step()) value = std::stoll(read.text(0));
                    }
                    Statement write(
                        *conn,
                        "INSERT INTO meta (key, value) VALUES ('counter', ?1) ON CONFLICT (key) DO "
                        "UPDATE SET value = excluded.value");
                    write.bind(1, std::to_string(value + 1)).run();
                    tx.commit();
                } catch (const StoreError&) {
                    // A StoreError leaving the thread function would end the whole process through
                    // std::terminate, so it is counted here and checked after the join.
                    failures.fetch_add(1);
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    auto conn = first->connect();
    Statement s(*conn, "SELECT value FROM meta WHERE key = 'counter'");
    ASSERT_TRUE(s.step());
    // Six threads of 25 rounds each make 150.
    EXPECT_EQ(s.text(0), std::to_string(kThreads * kRounds)) << "no increment was lost";
}

TEST(Store, NodesStartingTogetherMigrateOnce) {
    TempDir dir;
    constexpr int kNodes = 3;
    // Both vectors have their full size before the threads start and are not resized, so each
    // thread writes only its own element and needs no lock.
    std::vector<std::unique_ptr<Database>> nodes(kNodes);
    std::vector<std::string> errors(kNodes);
    std::vector<std::thread> threads;
    threads.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        threads.emplace_back([&, i] {
            try {
                nodes[static_cast<std::size_t>(i)] = onPostgres()
                                                         ? openPostgres(databaseUrlFor(dir.path()), 1)
                                                         : openSqlite((dir.path() / "store.db").string());
                nodes[static_cast<std::size_t>(i)]->migrate();
            } catch (const std::exception& e) {
                // The text is kept for the main thread, which compares it after the join and so
                // shows the reason when a node fails.
                errors[static_cast<std::size_t>(i)] = e.what();
            }
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& e : errors) EXPECT_EQ(e, "");
    // The error checks above do not stop the test, so this one does before a node that failed to
    // open is dereferenced.
    ASSERT_TRUE(nodes[0]);
    // Every table of the last entry exists, and a further migrate finds nothing to do.
    EXPECT_EQ(count(*nodes[0], "SELECT count(*) FROM idempotency_keys"), 0);
    nodes[0]->migrate();
}

TEST(Store, BrokenConnectionIsReplaced) {
    if (!onPostgres()) GTEST_SKIP() << "a PostgreSQL connection can be cut from the server side";
    TempDir dir;
    // With a pool of one, the later lease has to get the very session whose process id is read
    // here.
    auto db = openStore(dir, 1);
    std::int64_t pid = 0;
    {
        auto conn = db->connect();
        Statement s(*conn, "SELECT pg_backend_pid()");
        s.step();
        pid = s.integer(0);
    }
    {
        // The cut comes from a separate pool, since the session being cut belongs to the only
        // connection of the first.
        auto killer = openPostgres(databaseUrlFor(dir.path()), 1);
        auto conn = killer->connect();
        Statement s(*conn, "SELECT pg_terminate_backend(CAST(?1 AS INTEGER))");
        s.bind(1, pid).run();
    }
    {
        // Leasing still succeeds, because the cut is noticed only when a statement is sent.
        auto conn = db->connect();
        Statement s(*conn, "SELECT 1");
        EXPECT_THROW(s.step(), StoreError) << "the cut connection fails its next statement";
    }
    // The pool dropped it and opens a fresh one.
    EXPECT_EQ(count(*db, "SELECT 41 + 1"), 42);
}

TEST(Store, DescribesWhereTheDataLivesWithoutThePassword) {
    TempDir dir;
    auto db = openStore(dir);
    const std::string where = db->describe();
    if (onPostgres()) {
        // Only the start is compared, as the port can differ from run to run.
        EXPECT_EQ(where.rfind("PostgreSQL postgres at 127.0.0.1:", 0), 0u) << where;
        const std::string url = databaseUrlFor(dir.path());
        // The search starts at 13 to get past the colon of the URL scheme, so it finds the one
        // between user and password. The next 48 characters are taken as the password, and
        // databaseUrlFor has to keep that length for the check to mean anything.
        const std::string password = url.substr(url.find(':', 13) + 1, 48);
        EXPECT_EQ(where.find(password), std::string::npos);
    } else {
        EXPECT_EQ(where, "SQLite " + (dir.path() / "store.db").string());
    }
}

}  // namespace
}  // namespace vellora::svc::testing
