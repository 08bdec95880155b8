#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/app.h"
#include "http/server.h"

namespace vellora::svc::testing {

using Json = nlohmann::json;

struct Reply {
    int status = 0;
    Json body;  // discarded when the body is not JSON
    std::string text;
    httplib::Headers headers;
    std::string header(const std::string& name) const;
};

// The store the suites run on. ctest runs every suite twice: on SQLite in the data folder, and, with
// VELLORA_TEST_POSTGRES naming the state folder of scripts/test-postgres.sh, on PostgreSQL, where each data
// folder gets a schema of its own in the test server's database (a schema is made in milliseconds, a
// database in about a second).
bool onPostgres();
// The connection string for the data folder's schema, made on first use; empty on SQLite.
std::string databaseUrlFor(const std::filesystem::path& dataDir);
// The arguments that put a service on the test store: none on SQLite, --database-url on PostgreSQL.
std::vector<std::string> storeArgs(const std::filesystem::path& dataDir);

// A temporary data folder that removes itself (and, on PostgreSQL, its schema).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The real service (App + HTTP server) on an OS-chosen loopback port with its own data folder, driven over
// HTTP.
class TestService {
public:
    explicit TestService(std::vector<std::string> extraArgs = {}, const std::filesystem::path& dataDir = {});
    ~TestService();

    App& app() { return *app_; }
    int port() const { return port_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    Reply call(const std::string& method, const std::string& path, const std::string& body = "",
               const std::string& token = "", const httplib::Headers& headers = {});
    Reply get(const std::string& path, const std::string& token = "") { return call("GET", path, "", token); }
    Reply post(const std::string& path, const Json& body, const std::string& token = "") {
        return call("POST", path, body.dump(), token);
    }

    std::string outbox() const;
    // The newest six-digit code in the outbox on a line that names `who` (a mobile number or an e-mail
    // address).
    std::string latestCode(const std::string& who) const;
    // Requests and verifies a code; returns the token.
    std::string signIn(const std::string& mobile);

private:
    std::unique_ptr<TempDir> ownDir_;
    std::filesystem::path dataDir_;
    std::unique_ptr<App> app_;
    std::unique_ptr<HttpServer> server_;
    std::thread thread_;
    int port_ = 0;
};

// The real executable as a child process on an OS-chosen port (read from its first output line), on the
// test store of its data folder. Its request log goes to <data folder>/service.log.
class ServiceProcess {
public:
    explicit ServiceProcess(const std::filesystem::path& dataDir, std::vector<std::string> extraArgs = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int port() const { return port_; }
    // Sends the signal and waits for the process; answers its wait status.
    int kill(int sig);

private:
    int pid_ = -1;
    int readFd_ = -1;
    int port_ = 0;
};

// One request to a service on `port`: the JSON answer with its HTTP status under "_status", or null when no
// answer came.
Json callPort(int port, const std::string& method, const std::string& path, const Json& body = nullptr,
              const std::string& token = "");

inline constexpr const char* kAdmin = "9000000001";
// The text a gzip stream unpacks to, or a marker when it is not one whole stream.
std::string inflated(const std::string& packed);

inline constexpr const char* kUser = "9000000002";
inline constexpr const char* kOtherUser = "9000000003";

}  // namespace vellora::svc::testing
