#include <libpq-fe.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "store/db.h"
#include "store/placeholders.h"

namespace vellora::svc {

namespace {

// Every node's write transactions take this transaction-scoped advisory lock, so they run one at a time as
// they do on SQLite (see Connection::begin). The number only has to differ from other programs' locks on
// the same database.
constexpr const char* kBeginSql =
    "BEGIN ISOLATION LEVEL READ COMMITTED; SELECT pg_advisory_xact_lock(5642917003411)";

constexpr const char* kAborted = "the transaction was rolled back: a statement in it failed";

// How long a request waits for a pooled connection before it fails.
constexpr auto kLeaseWait = std::chrono::seconds(30);

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string trimmed(const char* text) {
    std::string out = text == nullptr ? "" : text;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// Throws the store error for a failed result: UniqueViolation for SQLSTATE 23505 (unique_violation).
[[noreturn]] void fail(PGconn* conn, const PGresult* result, const std::string& what) {
    std::string message = what + trimmed(result != nullptr ? PQresultErrorMessage(result) : nullptr);
    if (result == nullptr || PQresultErrorMessage(result)[0] == '\0')
        message += trimmed(PQerrorMessage(conn));
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state != nullptr && std::strcmp(state, "23505") == 0) throw UniqueViolation(message);
    throw StoreError(message);
}

Result checked(PGconn* conn, PGresult* raw, const char* what) {
    Result result(raw);
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(conn, result.get(), what);
    return result;
}

class PgStatement final : public StatementImpl {
public:
    PgStatement(PGconn* conn, std::string_view sql) : conn_(conn) {
        int highest = 0;
        sql_ = dollarPlaceholders(sql, &highest);
        // Unbound parameters go as NULL, as SQLite treats them.
        params_.resize(static_cast<std::size_t>(highest));
    }

    void bindInt(int index, std::int64_t value) override { slot(index) = std::to_string(value); }
    void bindText(int index, std::string_view value) override {
        // Parameters travel as C strings, and PostgreSQL text cannot hold a NUL character anyway.
        if (value.find('\0') != std::string_view::npos)
            throw StoreError("bind failed: text with a NUL character");
        slot(index) = std::string(value);
    }
    void bindNull(int index) override { slot(index).reset(); }

    bool step() override {
        if (!result_) run();
        ++row_;
        return row_ < PQntuples(result_.get());
    }
    int changes() const override { return changes_; }
    std::int64_t integer(int column) const override {
        const char* text = value(column);
        if (text == nullptr) return 0;
        // Booleans (EXISTS, comparisons) read as 1 and 0, as SQLite answers them.
        if (text[0] == 't' && text[1] == '\0') return 1;
        if (text[0] == 'f' && text[1] == '\0') return 0;
        std::int64_t out = 0;
        const char* end = text + std::strlen(text);
        const auto [at, error] = std::from_chars(text, end, out);
        if (error == std::errc() && at == end) return out;
        // A fractional number (numeric, double) is cut towards zero, as SQLite reads it as an integer.
        double number = 0;
        const auto [fracAt, fracError] = std::from_chars(text, end, number);
        if (fracError != std::errc() || fracAt != end) {
            throw StoreError("column " + std::to_string(column) + " is not a number");
        }
        return static_cast<std::int64_t>(number);
    }
    std::string text(int column) const override {
        const char* text = value(column);
        if (text == nullptr) return {};
        return {text, static_cast<std::size_t>(PQgetlength(result_.get(), row_, column))};
    }
    bool isNull(int column) const override {
        checkRow(column);
        return PQgetisnull(result_.get(), row_, column) != 0;
    }
    bool reset() override {
        result_.reset();
        row_ = -1;
        changes_ = 0;
        for (auto& p : params_) p.reset();
        return true;
    }

private:
    std::optional<std::string>& slot(int index) {
        if (result_) throw StoreError("bind failed: the statement has already run");
        if (index < 1 || static_cast<std::size_t>(index) > params_.size()) {
            throw StoreError("bind failed: parameter " + std::to_string(index) + " is not in the statement");
        }
        return params_[static_cast<std::size_t>(index - 1)];
    }

    void run() {
        std::vector<const char*> values;
        values.reserve(params_.size());
        for (const auto& p : params_) values.push_back(p ? p->c_str() : nullptr);
        // Text-format parameters without declared types: the server infers each type from its use.
        result_ = checked(conn_,
                          PQexecParams(conn_, sql_.c_str(), static_cast<int>(values.size()), nullptr,
                                       values.data(), nullptr, nullptr, 0),
                          "statement failed: ");
        // Empty for commands that count nothing.
        const char* count = PQcmdTuples(result_.get());
        changes_ = 0;
        if (count != nullptr) std::from_chars(count, count + std::strlen(count), changes_);
    }

    void checkRow(int column) const {
        if (!result_ || row_ < 0 || row_ >= PQntuples(result_.get()) || column < 0 ||
            column >= PQnfields(result_.get())) {
            throw StoreError("no such row or column " + std::to_string(column));
        }
    }
    const char* value(int column) const {
        checkRow(column);
        if (PQgetisnull(result_.get(), row_, column) != 0) return nullptr;
        return PQgetvalue(result_.get(), row_, column);
    }

    PGconn* conn_;
    std::string sql_;
    std::vector<std::optional<std::string>> params_;
    Result result_;
    int row_ = -1;
    int changes_ = 0;
};

void ignoreNotice(void*, const char*) {
    // Notices ("relation already exists, skipping") are not failures and must not reach the log.
}

class PgConnection final : public Connection {
public:
    explicit PgConnection(const std::string& url) {
        // Defaults first, so the address may override them; the encoding last, so nothing can.
        const char* keys[] = {"application_name", "connect_timeout", "dbname", "client_encoding", nullptr};
        const char* values[] = {"vellora-service", "10", url.c_str(), "UTF8", nullptr};
        conn_ = PQconnectdbParams(keys, values, 1);
        if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
            // libpq's message names the host and the reason, never the password.
            std::string message = conn_ != nullptr ? trimmed(PQerrorMessage(conn_)) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw StoreError("cannot connect to PostgreSQL: " + message);
        }
        PQsetNoticeProcessor(conn_, ignoreNotice, nullptr);
        // A server whose default is serializable would fail statements outside transactions for
        // serialization; the write lock already gives transactions all the isolation they rely on.
        try {
            exec("SET default_transaction_isolation TO 'read committed'");
        } catch (...) {
            PQfinish(conn_);
            throw;
        }
    }
    ~PgConnection() override { PQfinish(conn_); }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    Engine engine() const override { return Engine::Postgres; }
    std::unique_ptr<StatementImpl> prepare(std::string_view sql) override {
        return std::make_unique<PgStatement>(conn_, sql);
    }
    void exec(std::string_view sql) override {
        const std::string text(sql);
        const Result r = checked(conn_, PQexec(conn_, text.c_str()), "");
        // COMMIT of a transaction in which a statement failed answers ROLLBACK, not an error.
        if (text == "COMMIT" && std::strcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0)
            throw StoreError(kAborted);
    }
    void begin() override { exec(kBeginSql); }

    // Ready for the next lease: connected and outside any transaction. A transaction left open (a failure
    // while rolling back) is rolled back here; a broken connection is dropped by the pool.
    bool reusable() {
        if (PQstatus(conn_) != CONNECTION_OK) return false;
        const auto state = PQtransactionStatus(conn_);
        if (state == PQTRANS_IDLE) return true;
        if (state != PQTRANS_INTRANS && state != PQTRANS_INERROR) return false;
        Result r(PQexec(conn_, "ROLLBACK"));
        return PQresultStatus(r.get()) == PGRES_COMMAND_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
    }

    std::string describe() const {
        return std::string("PostgreSQL ") + PQdb(conn_) + " at " + PQhost(conn_) + ":" + PQport(conn_);
    }

private:
    PGconn* conn_ = nullptr;
};

// Connections are opened on demand up to the pool size and kept; a request waits for a free one.
class PgDatabase final : public Database {
public:
    PgDatabase(std::string url, std::size_t poolSize)
        : url_(std::move(url)), size_(poolSize < 1 ? 1 : poolSize) {
        // Fails at start, not at the first request, when the server cannot be reached.
        auto first = std::make_unique<PgConnection>(url_);
        describe_ = first->describe();
        idle_.push_back(first.get());
        all_.push_back(std::move(first));
    }

    Engine engine() const override { return Engine::Postgres; }
    std::string describe() const override { return describe_; }

    Lease connect() override {
        if (Lease::heldByThisThread()) throw StoreError("a second database lease on one thread");
        std::unique_lock lock(mutex_);
        if (!freed_.wait_for(lock, kLeaseWait, [this] { return !idle_.empty() || all_.size() < size_; })) {
            throw StoreError("no database connection came free within 30 s (pool of " +
                             std::to_string(size_) + ")");
        }
        if (!idle_.empty()) {
            PgConnection* c = idle_.back();
            idle_.pop_back();
            return Lease(*this, *c);
        }
        // Opened outside the lock; the slot is held by a placeholder so the pool never grows past its size.
        all_.push_back(nullptr);
        lock.unlock();
        std::unique_ptr<PgConnection> fresh;
        try {
            fresh = std::make_unique<PgConnection>(url_);
        } catch (...) {
            lock.lock();
            dropPlaceholder();
            freed_.notify_one();
            throw;
        }
        lock.lock();
        PgConnection* c = fresh.get();
        for (auto& slot : all_) {
            if (!slot) {
                slot = std::move(fresh);
                break;
            }
        }
        return Lease(*this, *c);
    }

protected:
    void release(Connection& connection) override {
        auto& c = static_cast<PgConnection&>(connection);
        const bool keep = c.reusable();
        std::lock_guard lock(mutex_);
        if (keep) {
            idle_.push_back(&c);
        } else {
            for (auto it = all_.begin(); it != all_.end(); ++it) {
                if (it->get() == &c) {
                    all_.erase(it);
                    break;
                }
            }
        }
        freed_.notify_one();
    }

    std::int64_t schemaVersion(Connection& c) override {
        c.exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
        Statement s(c, "SELECT max(version) FROM schema_version");
        return s.step() && !s.isNull(0) ? s.integer(0) : 0;
    }
    void setSchemaVersion(Connection& c, std::int64_t version) override {
        c.exec("DELETE FROM schema_version");
        Statement s(c, "INSERT INTO schema_version (version) VALUES (?1)");
        s.bind(1, version).run();
    }

private:
    void dropPlaceholder() {
        for (auto it = all_.begin(); it != all_.end(); ++it) {
            if (!*it) {
                all_.erase(it);
                return;
            }
        }
    }

    std::string url_;
    std::size_t size_;
    std::string describe_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<PgConnection>> all_;
    std::vector<PgConnection*> idle_;
};

}  // namespace

std::unique_ptr<Database> openPostgres(const std::string& url, std::size_t poolSize) {
    return std::make_unique<PgDatabase>(url, poolSize);
}

}  // namespace vellora::svc
