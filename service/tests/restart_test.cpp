#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include "service_harness.h"

extern char** environ;

namespace vellora::svc::testing {
namespace {

// The real executable as a child process: started with --port 0, its port read from the first stdout line.
class ServiceProcess {
public:
    explicit ServiceProcess(const std::filesystem::path& dataDir) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {VELLORA_SERVICE_BINARY, "--port", "0", "--data-dir",
                                         dataDir.string()};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) throw std::runtime_error("spawn failed");
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        readFd_ = out[0];
        std::smatch m;
        if (!std::regex_search(line, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"))) {
            throw std::runtime_error("no port line: " + line);
        }
        port_ = std::stoi(m[1].str());
    }
    ~ServiceProcess() {
        if (pid_ > 0) kill(SIGKILL);
        close(readFd_);
    }
    int port() const { return port_; }
    int kill(int sig) {
        ::kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    int port_ = 0;
};

Json call(int port, const std::string& method, const std::string& path, const Json& body,
          const std::string& token) {
    httplib::Client client("127.0.0.1", port);
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    auto r = method == "GET"   ? client.Get(path, h)
             : method == "PUT" ? client.Put(path, h, body.dump(), "application/json")
                               : client.Post(path, h, body.dump(), "application/json");
    if (!r) return nullptr;
    Json j = Json::parse(r->body, nullptr, false);
    j["_status"] = r->status;
    return j;
}

TEST(Restart, KilledServiceKeepsEverythingItAnswered) {
    TempDir dir;
    std::string token;
    {
        ServiceProcess first(dir.path());
        ASSERT_EQ(
            call(first.port(), "POST", "/api/Auth/request-otp", {{"mobile", "9844444444"}}, "")["_status"],
            200);
        // Read the code straight from the outbox file of the data folder.
        std::ifstream in(dir.path() / "sms-outbox.txt");
        std::string line;
        std::string code;
        std::smatch m;
        while (std::getline(in, line)) {
            if (std::regex_search(line, m, std::regex(R"(: (\d{6}) is your)"))) code = m[1].str();
        }
        const Json verified =
            call(first.port(), "POST", "/api/Auth/verify-otp", {{"mobile", "9844444444"}, {"otp", code}}, "");
        ASSERT_EQ(verified["_status"], 200) << verified.dump();
        token = verified["data"]["token"];
        ASSERT_EQ(call(first.port(), "PUT", "/api/Users/me/name", {{"name", "Kiran Rao"}}, token)["_status"],
                  200);
        // No shutdown, no flush: the process dies the hard way.
        first.kill(SIGKILL);
    }
    ServiceProcess second(dir.path());
    const Json profile = call(second.port(), "GET", "/api/Users/me/profile", nullptr, token);
    EXPECT_EQ(profile["_status"], 200) << "the token secret survived: " << profile.dump();
    EXPECT_EQ(profile["name"], "Kiran Rao");
    const Json versions = call(second.port(), "GET", "/api/Versions", nullptr, "");
    EXPECT_EQ(versions["data"].size(), 2u) << "demo data is seeded once, not twice";
    const int status = second.kill(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "SIGTERM stops it cleanly";
}

}  // namespace
}  // namespace vellora::svc::testing
