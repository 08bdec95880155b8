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

// A temporary data folder that removes itself.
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

inline constexpr const char* kAdmin = "9000000001";
inline constexpr const char* kUser = "9000000002";
inline constexpr const char* kOtherUser = "9000000003";

}  // namespace vellora::svc::testing
