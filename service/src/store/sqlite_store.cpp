#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "store/db.h"
#include "store/migrations.h"

namespace vellora::svc {

namespace {

constexpr const char* kAborted = "the transaction was rolled back: a statement in it failed";

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    const int code = sqlite3_extended_errcode(db);
    std::string message = what + sqlite3_errmsg(db);
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw UniqueViolation(message);
    throw StoreError(message);
}

// Set when a statement fails inside a transaction (see SqliteConnection::begin).
struct TransactionState {
    bool open = false;
    bool failed = false;
    void markFailed() {
        if (open) failed = true;
    }
};

// Statements of one connection kept after use, so SQL that runs on every request (the session check, a
// scope's version) is compiled once rather than each time. A statement handed back is reset and unbound;
// SQLite compiles it again by itself should the schema change.
class StatementPool {
public:
    StatementPool() = default;
    ~StatementPool() { clear(); }
    StatementPool(const StatementPool&) = delete;
    StatementPool& operator=(const StatementPool&) = delete;

    // A kept statement for `sql`, or null.
    sqlite3_stmt* take(std::string_view sql) {
        const auto it = idle_.find(sql);
        if (it == idle_.end() || it->second.empty()) return nullptr;
        sqlite3_stmt* stmt = it->second.back();
        it->second.pop_back();
        --count_;
        return stmt;
    }
    void give(std::string sql, sqlite3_stmt* stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (count_ >= kMaxKept) {
            sqlite3_finalize(stmt);
            return;
        }
        idle_[std::move(sql)].push_back(stmt);
        ++count_;
    }
    void clear() {
        for (auto& [sql, stmts] : idle_) {
            for (sqlite3_stmt* stmt : stmts) sqlite3_finalize(stmt);
        }
        idle_.clear();
        count_ = 0;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr std::size_t kMaxKept = 512;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>, Hash, std::equal_to<>> idle_;
    std::size_t count_ = 0;
};

class SqliteStatement final : public StatementImpl {
public:
    SqliteStatement(sqlite3* db, TransactionState& tx, StatementPool& pool, std::string_view sql)
        : db_(db), tx_(tx), pool_(pool), sql_(sql), stmt_(pool.take(sql)) {
        if (stmt_ != nullptr) return;
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
            tx_.markFailed();
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            fail(db, "prepare failed: ");
        }
    }
    ~SqliteStatement() override {
        if (stmt_ != nullptr) pool_.give(std::move(sql_), stmt_);
    }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bindInt(int index, std::int64_t value) override {
        if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind failed: ");
    }
    void bindText(int index, std::string_view value) override {
        if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK) {
            fail(db_, "bind failed: ");
        }
    }
    void bindNull(int index) override {
        if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind failed: ");
    }
    bool step() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) {
            changes_ = sqlite3_changes(db_);
            return false;
        }
        tx_.markFailed();
        fail(db_, "step failed: ");
    }
    int changes() const override { return changes_; }
    std::int64_t integer(int column) const override { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const override {
        const auto* p = sqlite3_column_text(stmt_, column);
        if (p == nullptr) return {};
        return {reinterpret_cast<const char*>(p),
                static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
    }
    bool isNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    bool reset() override {
        // The step's own error, if any, was already reported by step().
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        changes_ = 0;
        return true;
    }

private:
    sqlite3* db_;
    TransactionState& tx_;
    StatementPool& pool_;
    std::string sql_;
    sqlite3_stmt* stmt_ = nullptr;
    int changes_ = 0;
};

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("cannot open database " + path + ": " + message);
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        try {
            switchToWal();
            // In WAL mode NORMAL keeps every committed transaction across a process kill; only power loss can
            // drop the last ones.
            exec("PRAGMA synchronous=NORMAL");
            exec("PRAGMA foreign_keys=ON");
        } catch (const StoreError& e) {
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("cannot open database " + path + ": " + e.what());
        }
    }
    ~SqliteConnection() override {
        pool_.clear();
        sqlite3_close(db_);
    }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Engine engine() const override { return Engine::Sqlite; }
    std::unique_ptr<StatementImpl> prepare(std::string_view sql) override {
        refuseAborted();
        return std::make_unique<SqliteStatement>(db_, tx_, pool_, sql);
    }
    void exec(std::string_view sql) override {
        const bool ends = sql == "COMMIT" || sql == "ROLLBACK";
        if (sql == "COMMIT" && tx_.failed) {
            run("ROLLBACK");
            tx_ = {};
            throw StoreError(kAborted);
        }
        if (sql != "ROLLBACK") refuseAborted();
        run(sql);
        if (ends) tx_ = {};
    }
    // SQLite keeps a transaction going after a failed statement; PostgreSQL aborts it. Both engines behave
    // as PostgreSQL does, so code tested on one cannot depend on the other's rule: after a failure inside a
    // transaction every statement but ROLLBACK is refused and COMMIT rolls back.
    void begin() override {
        run("BEGIN IMMEDIATE");
        tx_ = {true, false};
    }

private:
    static constexpr int kBusyTimeoutMs = 5000;

    // Connections switching a new file to WAL at the same moment can be refused at once with SQLITE_BUSY:
    // SQLite skips the busy handler where waiting could deadlock. The switch is tried again for as long as
    // the busy handler would have waited.
    void switchToWal() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
        for (;;) {
            try {
                run("PRAGMA journal_mode=WAL");
                return;
            } catch (const StoreError&) {
                if ((sqlite3_errcode(db_) & 0xff) != SQLITE_BUSY ||
                    std::chrono::steady_clock::now() >= deadline) {
                    throw;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void refuseAborted() const {
        if (tx_.failed) throw StoreError("the transaction has failed; roll it back");
    }
    void run(std::string_view sql) {
        char* error = nullptr;
        const std::string text(sql);
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            tx_.markFailed();
            const int code = sqlite3_extended_errcode(db_);
            if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
                throw UniqueViolation(message);
            }
            throw StoreError(message);
        }
    }

    sqlite3* db_ = nullptr;
    TransactionState tx_;
    StatementPool pool_;
};

// One connection behind a mutex: SQLite serialises writers anyway, and one connection keeps transactions
// simple and is far faster than the request rates this service sees.
class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(const std::string& path) : path_(path), connection_(path) {}
    Engine engine() const override { return Engine::Sqlite; }
    Lease connect() override {
        if (Lease::heldByThisThread()) throw StoreError("a second database lease on one thread");
        mutex_.lock();
        return Lease(*this, connection_);
    }
    std::string describe() const override { return "SQLite " + path_; }

protected:
    void release(Connection&) override { mutex_.unlock(); }
    std::int64_t schemaVersion(Connection& c) override {
        Statement s(c, "PRAGMA user_version");
        return s.step() ? s.integer(0) : 0;
    }
    void setSchemaVersion(Connection& c, std::int64_t version) override {
        c.exec("PRAGMA user_version = " + std::to_string(version));
    }

private:
    std::string path_;
    SqliteConnection connection_;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path) {
    return std::make_unique<SqliteDatabase>(path);
}

}  // namespace vellora::svc
