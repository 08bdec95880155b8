#include "service_harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "seed/demo.h"

namespace vellora::svc::testing {

std::string Reply::header(const std::string& name) const {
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
    std::filesystem::remove_all(path_, ec);
}

TestService::TestService(std::vector<std::string> extraArgs, const std::filesystem::path& dataDir) {
    if (dataDir.empty()) {
        ownDir_ = std::make_unique<TempDir>();
        dataDir_ = ownDir_->path();
    } else {
        dataDir_ = dataDir;
    }
    std::vector<std::string> args = {"--port", "0", "--data-dir", dataDir_.string(), "--threads", "8"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // Tests must not depend on the developer's environment.
    app_ =
        std::make_unique<App>(parseSettings(args, [](const char*) { return std::optional<std::string>(); }));
    if (app_->settings().demoSeed) seedDemoData(*app_);
    server_ = std::make_unique<HttpServer>(*app_);
    port_ = server_->bind();
    if (port_ <= 0) throw std::runtime_error("test service could not bind");
    thread_ = std::thread([this] { server_->run(); });
}

TestService::~TestService() {
    server_->stop();
    thread_.join();
}

Reply TestService::call(const std::string& method, const std::string& path, const std::string& body,
                        const std::string& token, const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10);
    httplib::Headers all = headers;
    if (!token.empty()) all.emplace("Authorization", "Bearer " + token);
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
        ADD_FAILURE() << method << " " << path << ": no answer (" << httplib::to_string(result.error())
                      << ")";
        return reply;
    }
    reply.status = result->status;
    reply.text = result->body;
    reply.headers = result->headers;
    reply.body = Json::parse(result->body, nullptr, false);
    return reply;
}

std::string TestService::outbox() const {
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
        if (line.find(who) != std::string::npos && std::regex_search(line, m, kCode)) code = m[1].str();
    }
    return code;
}

std::string TestService::signIn(const std::string& mobile) {
    const Reply sent = post("/api/Auth/request-otp", {{"mobile", mobile}});
    EXPECT_EQ(sent.status, 200) << sent.text;
    const Reply verified = post("/api/Auth/verify-otp",
                                {{"mobile", mobile}, {"otp", latestCode(mobile)}, {"deviceInfo", "gtest"}});
    EXPECT_EQ(verified.status, 200) << verified.text;
    if (!verified.body.is_object() || !verified.body["data"].is_object()) return {};
    return verified.body["data"].value("token", "");
}

}  // namespace vellora::svc::testing
