/*
 * Runs the service for tests in two ways, inside the test process through TestService and as a
 * child process through ServiceProcess, and sends it HTTP requests. Both derive their store from
 * the data folder: with PostgreSQL in use, storeArgs makes a schema named by a hash of the
 * folder's path and passes its address on, otherwise the service gets no database argument.
 * TempDir removes folder and schema, so it has to outlive the services that use it. The record of
 * schemas made is shared by the whole process under a mutex.
 */
#include "service_harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "app/crypto.h"
#include "seed/demo.h"
#include "store/db.h"

extern char** environ;

namespace vellora::svc::testing {

namespace {

std::optional<std::filesystem::path> postgresState() {
    const char* state = std::getenv("VELLORA_TEST_POSTGRES");  // NOLINT(concurrency-mt-unsafe): read-only
    // A variable that is set but empty counts as unset, so the run stays on SQLite.
    if (state == nullptr || *state == '\0') return std::nullopt;
    return std::filesystem::path(state);
}

std::string readLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The server's address without a database, from the state folder.
const std::string& postgresBase() {
    // Read once, on first use, and kept for the life of the process. It is empty when the variable
    // is unset or the base-url file cannot be read.
    static const std::string base = [] {
        const auto state = postgresState();
        return state ? readLine(*state / "base-url") : std::string();
    }();
    return base;
}

std::string schemaFor(const std::filesystem::path& dataDir) {
    // The same path gives the same name, so a service restarted on a folder finds its earlier
    // tables. The result has 23 characters, well within PostgreSQL's limit of 63 bytes for a name.
    return "vt_" + sha256Hex(dataDir.string()).substr(0, 20);
}

// One connection of the harness's own to the test database, for making and dropping schemas.
class SchemaKeeper {
public:
    void create(const std::string& schema) {
        std::lock_guard lock(mutex_);
        if (made_.count(schema) != 0) return;
        // The name is made here from a hash, never from outside input.
        admin().connect()->exec("CREATE SCHEMA IF NOT EXISTS " + schema);
        // Recorded after the statement has succeeded, so a failed creation is tried again on the
        // next call.
        made_.insert(schema);
    }
    void drop(const std::string& schema) {
        std::lock_guard lock(mutex_);
        // Schemas that this process did not make, or has already dropped, are left alone.
        if (made_.erase(schema) == 0) return;
        admin().connect()->exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    }

private:
    Database& admin() {
        // Opened on first use, so a SQLite run never connects. Callers hold mutex_, which also
        // guards db_.
        if (!db_) db_ = openPostgres(postgresBase() + "/postgres", 1);
        return *db_;
    }
    std::mutex mutex_;
    std::set<std::string> made_;
    std::unique_ptr<Database> db_;
};

SchemaKeeper& schemas() {
    static SchemaKeeper keeper;
    return keeper;
}

// Skips the whole run when it was meant for PostgreSQL and the machine has no server binaries.
class StoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const auto state = postgresState();
        if (!state) return;
        // Checked before the address: without a server there may be no base-url either, and the
        // skip would turn into a failure.
        if (std::filesystem::exists(*state / "unavailable")) {
            // A skip here ends the run without running a case, which GoogleTest still counts as passed;
            // ctest reads this marker and reports the case as skipped.
            std::printf("[  SKIPPED ] PostgreSQL is not installed\n");
            GTEST_SKIP() << "PostgreSQL is not installed: " << readLine(*state / "unavailable");
        }
        if (postgresBase().empty()) {
            FAIL() << "VELLORA_TEST_POSTGRES is set but " << (*state / "base-url")
                   << " is missing: start the server with scripts/test-postgres.sh start";
        }
    }
};

// The initialiser registers the environment before main() starts the tests. GoogleTest takes
// ownership of the object, so nothing here deletes it.
[[maybe_unused]] auto* const kStoreEnvironment = ::testing::AddGlobalTestEnvironment(new StoreEnvironment);

}  // namespace

bool onPostgres() {
    return postgresState().has_value() && !postgresBase().empty();
}

std::string databaseUrlFor(const std::filesystem::path& dataDir) {
    if (!onPostgres()) return {};
    const std::string schema = schemaFor(dataDir);
    schemas().create(schema);
    // The options value decodes to "-c search_path=vt_...", which makes unqualified table names
    // resolve to this folder's schema on connections opened with this address.
    return postgresBase() + "/postgres?options=-c%20search_path%3D" + schema;
}

std::vector<std::string> storeArgs(const std::filesystem::path& dataDir) {
    if (!onPostgres()) return {};
    return {"--database-url", databaseUrlFor(dataDir)};
}

std::string Reply::header(const std::string& name) const {
    // Header names compare without regard to case. A missing header and an empty one both give an
    // empty string.
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("vellora-svc-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
    if (onPostgres()) {
        // An exception leaving a destructor would end the whole test program, so a failed drop is
        // recorded as a test failure instead.
        try {
            schemas().drop(schemaFor(path_));
        } catch (const StoreError& e) {
            ADD_FAILURE() << "could not drop the test schema: " << e.what();
        }
    }
}

TestService::TestService(std::vector<std::string> extraArgs, const std::filesystem::path& dataDir) {
    // Without a folder the service owns a temporary one. A folder passed in stays the caller's to
    // remove, which lets several services use the same data one after another.
    if (dataDir.empty()) {
        ownDir_ = std::make_unique<TempDir>();
        dataDir_ = ownDir_->path();
    } else {
        dataDir_ = dataDir;
    }
    std::vector<std::string> args = {"--port", "0", "--data-dir", dataDir_.string(), "--threads", "8"};
    const auto store = storeArgs(dataDir_);
    args.insert(args.end(), store.begin(), store.end());
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // Tests must not depend on the developer's environment.
    app_ =
        std::make_unique<App>(parseSettings(args, [](const char*) { return std::optional<std::string>(); }));
    // Seeding comes before the server starts, so the first request already sees the demo data.
    if (app_->settings().demoSeed) seedDemoData(*app_);
    server_ = std::make_unique<HttpServer>(*app_);
    // Binding happens here rather than on the thread, so port_ is known when the constructor
    // returns. A failed bind also throws before a thread exists; destroying a joinable std::thread
    // would terminate the program.
    port_ = server_->bind();
    if (port_ <= 0) throw std::runtime_error("test service could not bind");
    thread_ = std::thread([this] { server_->run(); });
}

TestService::~TestService() {
    // run() has to return before join() can, and the thread must be gone before server_ is
    // destroyed. Members are then destroyed in reverse order of declaration: server, app and last
    // ownDir_, so the folder and its schema go after the App that uses them.
    server_->stop();
    thread_.join();
}

Reply TestService::call(const std::string& method, const std::string& path, const std::string& body,
                        const std::string& token, const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10);
    httplib::Headers all = headers;
    if (!token.empty()) all.emplace("Authorization", "Bearer " + token);
    // Starts as an error, so a method that matches no branch below is reported as having no
    // answer.
    httplib::Result result{nullptr, httplib::Error::Unknown};
    const char* type = "application/json";
    if (method == "GET") {
        result = client.Get(path, all);
    } else if (method == "POST") {
        result = client.Post(path, all, body, type);
    } else if (method == "PUT") {
        result = client.Put(path, all, body, type);
    } else if (method == "PATCH") {
        result = client.Patch(path, all, body, type);
    } else if (method == "DELETE") {
        result = client.Delete(path, all, body, type);
    } else if (method == "OPTIONS") {
        result = client.Options(path, all);
    }
    Reply reply;
    if (!result) {
        // The failure is recorded but does not stop the test; the caller gets a Reply with status
        // 0.
        ADD_FAILURE() << method << " " << path << ": no answer (" << httplib::to_string(result.error())
                      << ")";
        return reply;
    }
    reply.status = result->status;
    reply.text = result->body;
    reply.headers = result->headers;
    // The false turns exceptions off: text that is not JSON gives a discarded value, on which
    // is_object() is false.
    reply.body = Json::parse(result->body, nullptr, false);
    return reply;
}

std::string TestService::outbox() const {
    // Read afresh on each call, so messages written since the last call are seen. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(app_->settings().smsOutbox);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TestService::latestCode(const std::string& who) const {
    std::istringstream lines(outbox());
    std::string line;
    std::string code;
    static const std::regex kCode(R"(: (\d{6}) is your)");
    while (std::getline(lines, line)) {
        std::smatch m;
        // There is no break, so a later match replaces an earlier one. A line naming `who` and
        // containing ": 482913 is your" gives "482913"; with no match the result is empty.
        if (line.find(who) != std::string::npos && std::regex_search(line, m, kCode)) code = m[1].str();
    }
    return code;
}

std::string TestService::signIn(const std::string& mobile) {
    const Reply sent = post("/api/Auth/request-otp", {{"mobile", mobile}});
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. After a
    // failure the code goes on, and an answer that is not an object gives an empty token.
    EXPECT_EQ(sent.status, 200) << sent.text;
    const Reply verified = post("/api/Auth/verify-otp",
                                {{"mobile", mobile}, {"otp", latestCode(mobile)}, {"deviceInfo", "gtest"}});
    EXPECT_EQ(verified.status, 200) << verified.text;
    if (!verified.body.is_object() || !verified.body["data"].is_object()) return {};
    return verified.body["data"].value("token", "");
}

ServiceProcess::ServiceProcess(const std::filesystem::path& dataDir, std::vector<std::string> extraArgs) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    std::filesystem::create_directories(dataDir);
    const std::string log = (dataDir / "service.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output goes into the pipe, where the parent reads the port, and
    // standard error goes to the log. O_APPEND keeps the log of an earlier process on the same
    // folder.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<std::string> args = {VELLORA_SERVICE_BINARY, "--port", "0", "--data-dir", dataDir.string()};
    const auto store = storeArgs(dataDir);
    args.insert(args.end(), store.begin(), store.end());
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // argv points into the strings of args, so args must not change from here until the spawn.
    // posix_spawn needs the closing null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The child inherits the test process's environment, unlike TestService, whose lookup finds no
    // variable.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end: otherwise a child that dies before printing a line
    // would leave the read below waiting for ever instead of seeing end of file.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        throw std::runtime_error("spawn failed");
    }
    pid_ = pid;
    // Stays open for the life of the object, because a child writing to a pipe without a reader
    // gets SIGPIPE.
    readFd_ = out[0];
    std::string line;
    char c = 0;
    while (read(readFd_, &c, 1) == 1 && c != '\n') line.push_back(c);
    std::smatch m;
    if (!std::regex_search(line, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"))) {
        // The destructor does not run when a constructor throws, so the child and the pipe are
        // cleaned up by hand.
        kill(SIGKILL);
        close(readFd_);
        throw std::runtime_error("the service did not start (see " + log + "): " + line);
    }
    port_ = std::stoi(m[1].str());
}

ServiceProcess::~ServiceProcess() {
    if (pid_ > 0) kill(SIGKILL);
    close(readFd_);
}

int ServiceProcess::kill(int sig) {
    // Answers -1 once the process has been waited for. Resetting pid_ below keeps a second call,
    // or the destructor, from signalling an unrelated process that was given the same number.
    if (pid_ <= 0) return -1;
    ::kill(pid_, sig);
    int status = 0;
    // Blocks until the child ends, so a signal that does not end it would hang the test.
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

Json callPort(int port, const std::string& method, const std::string& path, const Json& body,
              const std::string& token) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10);
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    // A null body is sent as empty text, not as the word "null".
    const std::string text = body.is_null() ? std::string() : body.dump();
    httplib::Result r{nullptr, httplib::Error::Unknown};
    if (method == "GET") {
        r = client.Get(path, h);
    } else if (method == "PUT") {
        r = client.Put(path, h, text, "application/json");
    } else if (method == "PATCH") {
        r = client.Patch(path, h, text, "application/json");
    } else {
        // Methods other than GET, PUT and PATCH are sent as POST.
        r = client.Post(path, h, text, "application/json");
    }
    if (!r) return nullptr;
    Json j = Json::parse(r->body, nullptr, false);
    // "_status" can be added to an object only, so an array, a plain value or unparsable text is
    // first wrapped under "_body".
    if (!j.is_object()) j = Json{{"_body", j}};
    j["_status"] = r->status;
    return j;
}

std::string inflated(const std::string& packed) {
    z_stream z{};
    // 15 is the largest window size and the added 16 tells zlib to accept a gzip header only.
    inflateInit2(&z, 15 + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    int rc = Z_OK;
    while (rc == Z_OK) {
        char chunk[16384];
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        // Appends just the part of the chunk that was filled: 20000 bytes of text arrive as 16384
        // and then 3616. A truncated stream ends the loop with an error code once no progress is
        // possible, which leads to the marker.
        out.append(chunk, sizeof chunk - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : "(not a whole gzip stream)";
}

}  // namespace vellora::svc::testing
