#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vellora::svc {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A write refused by a UNIQUE constraint. Callers that race on purpose (one live bid per PAN, idempotency
// keys) catch this one and leave every other store failure to the 500 path.
struct UniqueViolation : StoreError {
    using StoreError::StoreError;
};

enum class Engine { Sqlite, Postgres };

// One prepared statement of one backend.
class StatementImpl {
public:
    virtual ~StatementImpl() = default;
    virtual void bindInt(int index, std::int64_t value) = 0;
    virtual void bindText(int index, std::string_view value) = 0;
    virtual void bindNull(int index) = 0;
    virtual bool step() = 0;
    // Rows written by the statement once it has run to the end.
    virtual int changes() const = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    // Makes the statement ready to run again with fresh bindings; false when the engine cannot, and the
    // caller prepares it afresh.
    virtual bool reset() { return false; }
};

// One connection of one backend. SQL is written once with ?1, ?2 … placeholders; a backend that spells them
// differently translates them.
class Connection {
public:
    virtual ~Connection() = default;
    virtual Engine engine() const = 0;
    virtual std::unique_ptr<StatementImpl> prepare(std::string_view sql) = 0;
    // Runs SQL that returns no rows and takes no parameters (schema, transaction control).
    virtual void exec(std::string_view sql) = 0;
    // Starts a transaction that takes the store's write lock at once, so write transactions run one at a time
    // on every engine and every node: a transaction may read, decide and write without another writer
    // changing what it read, and none ever fails for a concurrent one. SQLite: BEGIN IMMEDIATE. PostgreSQL:
    // BEGIN (read committed) plus a transaction-scoped advisory lock shared by all nodes. Reads outside a
    // transaction never wait for it; a single statement outside one is atomic on its own, so a write that
    // depends on an earlier read belongs in a transaction.
    virtual void begin() = 0;
};

// A prepared statement. Values are only ever bound as parameters, never spliced into SQL text.
class Statement {
public:
    Statement(Connection& connection, std::string_view sql)
        : connection_(&connection), sql_(sql), impl_(connection.prepare(sql)) {}

    // Runs the same SQL again: clears the bindings and the position, so one prepared statement serves every
    // row of a batch.
    void reset() {
        if (!impl_->reset()) impl_ = connection_->prepare(sql_);
    }

    Statement& bind(int index, std::int64_t value) {
        impl_->bindInt(index, value);
        return *this;
    }
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    Statement& bind(int index, std::string_view value) {
        impl_->bindText(index, value);
        return *this;
    }
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Statement& bindNull(int index) {
        impl_->bindNull(index);
        return *this;
    }
    Statement& bind(int index, const std::optional<std::string>& value) {
        return value ? bind(index, *value) : bindNull(index);
    }
    Statement& bind(int index, const std::optional<std::int64_t>& value) {
        return value ? bind(index, *value) : bindNull(index);
    }

    // Advances to the next row; false when done.
    bool step() { return impl_->step(); }
    // Runs a statement to its end; answers the number of rows it wrote.
    int run() {
        while (step()) {
        }
        return impl_->changes();
    }

    std::int64_t integer(int column) const { return impl_->integer(column); }
    std::string text(int column) const { return impl_->text(column); }
    std::optional<std::string> optionalText(int column) const {
        if (isNull(column)) return std::nullopt;
        return text(column);
    }
    std::optional<std::int64_t> optionalInteger(int column) const {
        if (isNull(column)) return std::nullopt;
        return integer(column);
    }
    bool isNull(int column) const { return impl_->isNull(column); }

private:
    Connection* connection_;
    std::string sql_;
    std::unique_ptr<StatementImpl> impl_;
};

class Database;

// Exclusive use of one connection while the lease lives. Never take a second lease on the same thread while
// one is held: with one SQLite connection that waits for ever.
class Lease {
public:
    Lease(Database& db, Connection& connection) : db_(&db), connection_(&connection) { ++held(); }
    ~Lease();
    Lease(Lease&& other) noexcept : db_(other.db_), connection_(other.connection_) { other.db_ = nullptr; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;

    Connection& operator*() const { return *connection_; }
    Connection* operator->() const { return connection_; }

    // True while this thread holds a lease: code that may run either inside or outside a use case's lease
    // (a cache's freshness check) asks before taking one of its own.
    static bool heldByThisThread() { return held() > 0; }

private:
    static int& held() {
        thread_local int count = 0;
        return count;
    }

    Database* db_;
    Connection* connection_;
};

// The store: a pool of connections to one database, SQLite in the data folder or a shared server.
class Database {
public:
    virtual ~Database() = default;
    virtual Engine engine() const = 0;
    // Waits for a free connection. Throws StoreError when this thread already holds a lease (the nested
    // lease would wait for ever) or when none comes free in time.
    virtual Lease connect() = 0;
    // Where the data lives, for the start-up line: never a password.
    virtual std::string describe() const = 0;

    // Applies the numbered migrations that are newer than the stored schema version, each in its own
    // transaction.
    void migrate();

protected:
    friend class Lease;
    virtual void release(Connection& connection) = 0;
    virtual std::int64_t schemaVersion(Connection& connection) = 0;
    virtual void setSchemaVersion(Connection& connection, std::int64_t version) = 0;
};

inline Lease::~Lease() {
    if (db_ != nullptr) {
        --held();
        db_->release(*connection_);
    }
}

// SQLite in WAL mode at `path`.
std::unique_ptr<Database> openSqlite(const std::string& path);

// PostgreSQL at `url` (a libpq connection string or postgresql:// address), with at most `poolSize`
// connections opened as they are needed.
std::unique_ptr<Database> openPostgres(const std::string& url, std::size_t poolSize);

// RAII transaction: rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection) : connection_(connection) { connection_.begin(); }
    ~Transaction() {
        if (!done_) {
            try {
                connection_.exec("ROLLBACK");
            } catch (const StoreError&) {
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        connection_.exec("COMMIT");
        done_ = true;
    }

private:
    Connection& connection_;
    bool done_ = false;
};

}  // namespace vellora::svc
