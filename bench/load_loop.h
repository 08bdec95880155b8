#pragma once
// The closed loop every load bench measures with: keep-alive clients on loopback sending back to back for a
// fixed time, and the figures of the run (latency percentiles, throughput, errors, this process's CPU).
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace vellora::bench {

// CPU time of this process in milliseconds: the service and its clients together in an in-process bench.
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

// What one client sends in one round, given its number and the round's: the size of a good answer's body, or
// nothing for a failed or wrong one.
using SendRound = std::function<std::optional<std::size_t>(httplib::Client&, long client, long round)>;

// `clients` keep-alive clients on loopback, client i on `ports[i % ports.size()]`, each calling `send` back
// to back until `seconds` have passed.
inline LoadRun RunLoad(const std::vector<int>& ports, long clients, long seconds, const SendRound& send) {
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
            httplib::Client client("127.0.0.1", ports[static_cast<std::size_t>(i) % ports.size()]);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(5);
            auto& mine = latencies[static_cast<std::size_t>(i)];
            for (long round = 0; Steady::now() < deadline; ++round) {
                const auto t0 = Steady::now();
                const auto size = send(client, i, round);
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

// The same on one port, for a send that needs neither number.
inline LoadRun RunLoad(int port, long clients, long seconds,
                       const std::function<std::optional<std::size_t>(httplib::Client&)>& send) {
    return RunLoad(std::vector<int>{port}, clients, seconds,
                   [&](httplib::Client& client, long, long) { return send(client); });
}

}  // namespace vellora::bench
