#pragma once
// What the in-process service benches share: their two arguments, a data folder that is gone when the bench
// ends however it ends, the settings of a service with no demo data, and the closed loop of keep-alive
// clients that measures a route under load.
#include <httplib.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/settings.h"

namespace vellora::bench {

struct LoadArgs {
    int clients = 50;
    int seconds = 10;
};

// `<bench> [clients] [seconds]`: at least one client, 1 to 120 seconds.
inline LoadArgs ParseLoadArgs(int argc, char** argv) {
    LoadArgs args;
    if (argc > 1) args.clients = std::max(1, static_cast<int>(std::strtol(argv[1], nullptr, 10)));
    if (argc > 2) args.seconds = std::clamp(static_cast<int>(std::strtol(argv[2], nullptr, 10)), 1, 120);
    return args;
}

class TempFolder {
public:
    // `name` becomes /tmp/<name>-XXXXXX; path() is empty when the folder could not be made.
    explicit TempFolder(const std::string& name) {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    TempFolder(TempFolder&&) = delete;
    TempFolder& operator=(TempFolder&&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A service on an OS-chosen port with its data in `data_dir`, no demo data and nothing from the environment.
inline svc::Settings ServiceSettings(const std::filesystem::path& data_dir) {
    return svc::parseSettings({"--port", "0", "--data-dir", data_dir.string(), "--no-demo-seed"},
                              [](const char*) { return std::optional<std::string>(); });
}

// CPU time of this process (service and clients together), in milliseconds.
inline double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

struct LoadRun {
    std::vector<double> latencies;  // ms of each good answer, sorted
    long errors = 0;
    long bytes = 0;  // bodies of the good answers, as the client read them
    double seconds = 0;
    double cpuMs = 0;

    double Percentile(double p) const {
        if (latencies.empty()) return 0;
        return latencies[std::min(latencies.size() - 1,
                                  static_cast<std::size_t>(p * static_cast<double>(latencies.size())))];
    }
    double PerSecond() const { return static_cast<double>(latencies.size()) / seconds; }
    double CpuPerRequest() const {
        return latencies.empty() ? 0.0 : cpuMs / static_cast<double>(latencies.size());
    }
    double KbPerAnswer() const {
        return latencies.empty() ? 0.0
                                 : static_cast<double>(bytes) / static_cast<double>(latencies.size()) / 1024;
    }
};

// `clients` keep-alive clients on loopback `port`, each calling `send` back to back until `seconds` have
// passed. `send` answers the size of a good answer's body, or nothing for a failed or wrong one.
inline LoadRun RunLoad(int port, long clients, long seconds,
                       const std::function<std::optional<std::size_t>(httplib::Client&)>& send) {
    using Steady = std::chrono::steady_clock;
    const auto deadline = Steady::now() + std::chrono::seconds(seconds);
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::atomic<long> errors{0};
    std::atomic<long> bytes{0};
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(clients));
    const auto started = Steady::now();
    const double cpu0 = ProcessCpuMs();
    for (long i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(5);
            auto& mine = latencies[static_cast<std::size_t>(i)];
            while (Steady::now() < deadline) {
                const auto t0 = Steady::now();
                const auto size = send(client);
                const double ms = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
                if (!size) {
                    errors.fetch_add(1);
                    continue;
                }
                bytes.fetch_add(static_cast<long>(*size));
                mine.push_back(ms);
            }
        });
    }
    for (auto& t : threads) t.join();
    LoadRun run;
    run.seconds = std::chrono::duration<double>(Steady::now() - started).count();
    run.cpuMs = ProcessCpuMs() - cpu0;
    for (auto& v : latencies) run.latencies.insert(run.latencies.end(), v.begin(), v.end());
    std::sort(run.latencies.begin(), run.latencies.end());
    run.errors = errors.load();
    run.bytes = bytes.load();
    return run;
}

}  // namespace vellora::bench
