// The whole update pass against a real HTTP server on a loopback port: manifest, question box,
// download, signature check, install and restart. Message boxes are answered through the dialog
// interface; the installer is a recording stand-in, so nothing downloaded is ever executed here.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "update/update_check.h"
#include "update_test_support.h"

namespace vellora::update {
namespace {

using testing::Base64;
using testing::MinisignKey;

// HttpClient over cpp-httplib, enough for http://127.0.0.1:<port>/... addresses.
class LoopbackHttp : public HttpClient {
public:
    std::variant<HttpResponse, std::string> Get(
        const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
        std::size_t max_body) override {
        // Searching from three past the start of "://" skips the scheme's own slashes. With "http"
        // and a host and port of 14 characters, the path begins at index 21: the part before it
        // goes to the client, the rest into the request. An address needs a slash after the host,
        // or the second substr throws.
        auto path_at = url.find('/', url.find("://") + 3);
        httplib::Client client(url.substr(0, path_at));
        httplib::Headers h(headers.begin(), headers.end());
        auto res = client.Get(url.substr(path_at), h);
        // Only a missing reply is an error here; a 404 is a reply and goes back with its status
        // for the update pass to judge.
        if (!res) return "connection failed: " + httplib::to_string(res.error());
        if (res->body.size() > max_body) return std::string("response too large");
        HttpResponse out{res->status, res->body, std::nullopt};
        if (res->has_header("Content-Length")) out.content_length = res->get_header_value("Content-Length");
        return out;
    }
};

class ScriptedDialogs : public Dialogs {
public:
    explicit ScriptedDialogs(bool answer) : answer_(answer) {}
    bool Show(const MessageRequest& box) override {
        shown.push_back(box);
        // Only the question with OK and Cancel gets the scripted answer; a plain notice has
        // nothing to decline and returns true.
        return box.buttons == MessageButtons::OkCancel ? answer_ : true;
    }
    std::vector<MessageRequest> shown;

private:
    bool answer_;
};

class RecordingInstaller : public Installer {
public:
    std::string Install(const std::string& package, const std::string& mode) override {
        // Recorded before the scripted result is returned, so an attempt that fails is still
        // listed. An empty result means success.
        installed.push_back(package);
        this->mode = mode;
        return fail_with;
    }
    void Restart() override { ++restarts; }
    std::vector<std::string> installed;
    std::string mode;
    std::string fail_with;
    int restarts = 0;
};

// What the server hands out. The handlers read it at request time, so a test sets it before the
// check runs and can change it between rows without restarting the server.
struct ServedRelease {
    std::string manifest;
    int package_status = 200;
};

class UpdateFlowTest : public ::testing::Test {
protected:
    // One key pair serves the whole suite, so the signatures made in any test match the public key
    // given to the updater.
    static void SetUpTestSuite() { key_ = new MinisignKey("flow"); }
    static void TearDownTestSuite() { delete key_; }

    void SetUp() override {
        // Comes first, so a missing key ends SetUp before the server starts. TearDown still runs
        // then, which is why it checks that the thread is joinable.
        ASSERT_TRUE(key_->ok()) << "minisign must be installed";
        server_.Get("/latest.json", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(served_.manifest, "application/json");
        });
        // The path that the {{current_version}} placeholder must expand to, as RunCheck gives the
        // running version as 1.0.0.
        server_.Get("/v/1.0.0/latest.json", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(served_.manifest, "application/json");
        });
        server_.Get("/package.bin", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = served_.package_status;
            if (res.status == 200) res.set_content(package_, "application/octet-stream");
        });
        // Binding first makes the port known before an address is built from it; the system picks
        // a free one, so no fixed port has to be available.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // Listening blocks until stop is called, so it needs a thread of its own. The loop after
        // it holds the test back until the server reports that it is running.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        // Stop has to come before join, since the thread ends only once listening does. The join
        // is needed too: destroying a joinable std::thread ends the program.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void Record(const httplib::Request& req) {
        // Handlers run on the server's threads while the test reads from its own, so the list is
        // touched only under the mutex.
        std::lock_guard lock(mutex_);
        requests_.push_back(req.path + " Accept=" + req.get_header_value("Accept"));
    }
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The package signed the way a release is: the trusted comment names its version and file.
    static std::string SignRelease(const std::string& data, const std::string& version) {
        // For 1.1.0 the comment is "version:1.1.0", a tab, then "file:vellora-1.1.0-linux-x86_64".
        // The updater compares that version with the offered one, so a test can sign one version
        // and offer another.
        return key_->Sign(data, false, "version:" + version + "\tfile:vellora-" + version + "-linux-x86_64");
    }

    // Needs the bound port, so call it only after SetUp. The linux-x86_64 key corresponds to the
    // system and architecture that RunCheck passes. Values are pasted in without escaping, so a
    // version must not contain quotes or backslashes.
    std::string Manifest(const std::string& version, const std::string& signature) const {
        return R"({"version":")" + version +
               R"(","pub_date":"2026-12-01T10:00:00Z","platforms":{"linux-x86_64":)" + R"({"url":")" +
               Base() + R"(/package.bin","signature":")" + Base64(signature) + R"("}}})";
    }

    // Holds what the check leaves behind, so tests can look at it after RunCheck returns. They
    // start the outcome at EndpointInvalid, which none of them expects, so an outcome that is
    // never written shows up as a failure.
    struct Run {
        UpdateOutcome outcome;
        std::vector<std::string> lines;
        ScriptedDialogs dialogs;
        RecordingInstaller installer;
    };
    void RunCheck(Run& run, const std::string& endpoint) {
        LoopbackHttp http;
        // The built-in address ends in .invalid, a reserved name that does not resolve, so a pass
        // that ignored the endpoint override could not succeed.
        UpdaterSettings settings{"1.0.0",
                                 "https://unused.invalid/latest.json",
                                 key_->PublicKeySetting(),
                                 "passive",
                                 "linux",
                                 "x86_64",
                                 "unknown"};
        UpdateServices services{[&](const char* name) -> std::optional<std::string> {
                                    if (std::string(name) == kEndpointVariable) return endpoint;
                                    return std::nullopt;
                                },
                                &http, &run.dialogs, &run.installer,
                                [&](const std::string& line) { run.lines.push_back(line); }};
        run.outcome = RunUpdateCheck(settings, services);
    }

    static MinisignKey* key_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> requests_;
    ServedRelease served_;
    // 17 bytes of script and 70000 of filler, 70017 in all, so the body is larger than 64 KiB. The
    // server sends this very member, so signing it gives a matching signature.
    std::string package_ = "#!/bin/sh\nexit 0\n" + std::string(70000, 'p');
};
MinisignKey* UpdateFlowTest::key_ = nullptr;

TEST_F(UpdateFlowTest, NewerVersionIsOfferedVerifiedInstalledAndRestarted) {
    served_.manifest = Manifest("1.1.0", SignRelease(package_, "1.1.0"));
    Run run{UpdateOutcome::EndpointInvalid, {}, ScriptedDialogs(true), {}};
    // The placeholder form also proves the running version reaches the request.
    RunCheck(run, Base() + "/v/{{current_version}}/latest.json");

    EXPECT_EQ(run.outcome, UpdateOutcome::Restarting);
    EXPECT_TRUE(run.lines.empty()) << run.lines.front();
    ASSERT_EQ(run.dialogs.shown.size(), 1U);
    EXPECT_EQ(run.dialogs.shown[0].title, "Update available");
    EXPECT_EQ(run.dialogs.shown[0].message, "Vellora 1.1.0 is available. Download and restart now?");
    EXPECT_EQ(run.dialogs.shown[0].kind, MessageKind::Info);
    EXPECT_EQ(run.dialogs.shown[0].buttons, MessageButtons::OkCancel);
    ASSERT_EQ(run.installer.installed.size(), 1U);
    EXPECT_EQ(run.installer.installed[0], package_);
    EXPECT_EQ(run.installer.mode, "passive");
    EXPECT_EQ(run.installer.restarts, 1);
    // The exact list proves one manifest request and one package request, in that order, with a
    // different Accept header for each.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"/v/1.0.0/latest.json Accept=application/json",
                                                    "/package.bin Accept=application/octet-stream"}));
}

TEST_F(UpdateFlowTest, OutcomesOfEveryPath) {
    const std::string good = SignRelease(package_, "2.0.0");
    // A valid signature by the same key, but over one byte more than the server sends.
    std::string tampered_sig = SignRelease(package_ + "!", "2.0.0");
    struct Case {  // NOLINT(clang-analyzer-optin.performance.Padding): a test table, read for clarity
        const char* name;
        std::string manifest;
        int package_status;
        bool answer;
        UpdateOutcome outcome;
        std::vector<std::string> lines;
        bool package_requested;
        bool failure_box;
    };
    // Versions not above the running 1.0.0 end without a download; a pre-release such as
    // 1.0.0-rc.1 ranks below its release and so counts as lower. Package and signature faults
    // appear only after the download was requested, and they bring up the failure box. A faulty
    // manifest is only logged.
    const Case cases[] = {
        {"same version", Manifest("1.0.0", good), 200, true, UpdateOutcome::UpToDate, {}, false, false},
        {"lower version", Manifest("0.9.9", good), 200, true, UpdateOutcome::UpToDate, {}, false, false},
        {"pre-release of the running version",
         Manifest("1.0.0-rc.1", good),
         200,
         true,
         UpdateOutcome::UpToDate,
         {},
         false,
         false},
        {"cancel", Manifest("2.0.0", good), 200, false, UpdateOutcome::Declined, {}, false, false},
        {"package 404",
         Manifest("2.0.0", good),
         404,
         true,
         UpdateOutcome::InstallFailed,
         {"update install failed: Download request failed with status: 404"},
         true,
         true},
        {"signature of other bytes",
         Manifest("2.0.0", tampered_sig),
         200,
         true,
         UpdateOutcome::InstallFailed,
         {"update install failed: signature verification failed: the file does not match its signature"},
         true,
         true},
        // A genuine older package offered as a newer version: its signature says what it is.
        {"older signed package offered as newer",
         Manifest("2.0.0", SignRelease(package_, "0.9.0")),
         200,
         true,
         UpdateOutcome::InstallFailed,
         {"update install failed: the package is signed as version 0.9.0, not as the offered version 2.0.0"},
         true,
         true},
        {"the running version offered as newer",
         Manifest("2.0.0", SignRelease(package_, "1.0.0")),
         200,
         true,
         UpdateOutcome::InstallFailed,
         {"update install failed: the package is signed as version 1.0.0, not as the offered version 2.0.0"},
         true,
         true},
        {"signature without a version",
         Manifest("2.0.0", key_->Sign(package_)),
         200,
         true,
         UpdateOutcome::InstallFailed,
         {"update install failed: the package's signature names no version"},
         true,
         true},
        {"manifest without url",
         R"({"version":"2.0.0","signature":"x"})",
         200,
         true,
         UpdateOutcome::CheckFailed,
         {"update check failed: the `url` field was not set on the updater response"},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The server lives through all rows, so earlier requests must go, or a later row would
            // seem to have fetched the package.
            std::lock_guard lock(mutex_);
            requests_.clear();
        }
        served_.manifest = c.manifest;
        served_.package_status = c.package_status;
        Run run{UpdateOutcome::EndpointInvalid, {}, ScriptedDialogs(c.answer), {}};
        RunCheck(run, Base() + "/latest.json");
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(run.lines, c.lines);
        bool requested = false;
        for (const auto& r : Requests()) requested |= r.rfind("/package.bin", 0) == 0;
        EXPECT_EQ(requested, c.package_requested);
        // Nothing is installed unless it verified, and nothing restarts after a failure.
        EXPECT_TRUE(run.installer.installed.empty());
        EXPECT_EQ(run.installer.restarts, 0);
        // The failure notice follows the question, so only the last box matters. The emptiness
        // test comes first because back() on an empty vector is undefined.
        bool failure_box = !run.dialogs.shown.empty() && run.dialogs.shown.back().title == "Update failed";
        EXPECT_EQ(failure_box, c.failure_box);
        if (failure_box) {
            EXPECT_EQ(run.dialogs.shown.back().message,
                      "The update could not be installed. Please try again later.");
            EXPECT_EQ(run.dialogs.shown.back().kind, MessageKind::Error);
            EXPECT_EQ(run.dialogs.shown.back().buttons, MessageButtons::Ok);
        }
    }
}

TEST_F(UpdateFlowTest, InstallerFailureShowsTheFailureBoxAndDoesNotRestart) {
    served_.manifest = Manifest("1.0.1", SignRelease(package_, "1.0.1"));
    Run run{UpdateOutcome::EndpointInvalid, {}, ScriptedDialogs(true), {}};
    // This package passes its checks and reaches the installer, so the failure comes from the last
    // step before the restart.
    run.installer.fail_with = "installer exited with code 3";
    RunCheck(run, Base() + "/latest.json");
    EXPECT_EQ(run.outcome, UpdateOutcome::InstallFailed);
    EXPECT_EQ(run.lines, std::vector<std::string>{"update install failed: installer exited with code 3"});
    EXPECT_EQ(run.installer.restarts, 0);
    ASSERT_EQ(run.dialogs.shown.size(), 2U);
    EXPECT_EQ(run.dialogs.shown[1].title, "Update failed");
}

// Paths that end before any request, or with a check failure, decided by endpoint and settings.
TEST_F(UpdateFlowTest, EndpointAndSettingFailures) {
    struct Case {
        const char* name;
        std::string endpoint;
        std::string public_key;
        UpdateOutcome outcome;
        std::string line_prefix;  // empty: silent
    };
    // The first two rows end without a line; the others log exactly one. Plain http is accepted
    // for the loopback address yet refused for another host, and ftp is refused even for loopback.
    // No handler exists for /missing.json, so the server itself answers 404.
    const Case cases[] = {
        {"empty override ends silently", "", key_->PublicKeySetting(), UpdateOutcome::EndpointInvalid, ""},
        {"not a url", "latest.json", key_->PublicKeySetting(), UpdateOutcome::EndpointInvalid, ""},
        {"plain http to another host", "http://example.invalid/latest.json", key_->PublicKeySetting(),
         UpdateOutcome::ConfigurationError, "updater configuration error: "},
        {"ftp", "ftp://127.0.0.1/latest.json", key_->PublicKeySetting(), UpdateOutcome::ConfigurationError,
         "updater configuration error: "},
        {"no key built in", Base() + "/latest.json", "", UpdateOutcome::Unavailable, "updater unavailable: "},
        {"broken key", Base() + "/latest.json", "AAAA", UpdateOutcome::Unavailable, "updater unavailable: "},
        {"server gone", "http://127.0.0.1:1/latest.json", key_->PublicKeySetting(),
         UpdateOutcome::CheckFailed, "update check failed: "},
        {"manifest 404", Base() + "/missing.json", key_->PublicKeySetting(), UpdateOutcome::CheckFailed,
         "update check failed: release manifest request failed with status: 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttp http;
        ScriptedDialogs dialogs(true);
        RecordingInstaller installer;
        std::vector<std::string> lines;
        UpdaterSettings settings{
            "1.0.0", "https://unused.invalid/", c.public_key, "passive", "linux", "x86_64", "unknown"};
        // Any variable name gets the row's endpoint. An empty string counts as set, so the empty
        // row does not fall back to the built-in address.
        UpdateServices services{[&](const char*) -> std::optional<std::string> { return c.endpoint; }, &http,
                                &dialogs, &installer, [&](const std::string& l) { lines.push_back(l); }};
        EXPECT_EQ(RunUpdateCheck(settings, services), c.outcome);
        if (c.line_prefix.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1U);
            EXPECT_EQ(lines[0].rfind(c.line_prefix, 0), 0U) << lines[0];
        }
        // These rows all fail before an update is offered, so the user is neither asked nor told.
        EXPECT_TRUE(dialogs.shown.empty());
    }
}

}  // namespace
}  // namespace vellora::update
