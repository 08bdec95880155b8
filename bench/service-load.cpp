// Load run against a running local service: N concurrent keep-alive clients read one path for a fixed time
// and the run prints requests per second, latency percentiles and errors. Bounded in time and aimed at
// loopback only.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// A whole number from the command line, or `fallback` when absent; -1 when it is not a number.
long argument(int argc, char** argv, int index, long fallback) {
    if (argc <= index) return fallback;
    char* end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    return (end == argv[index] || *end != '\0') ? -1 : value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: service-load PORT [CLIENTS=50] [SECONDS=10] [PATH]\n");
        return 2;
    }
    const long port = argument(argc, argv, 1, 0);
    const long clients = argument(argc, argv, 2, 50);
    const long seconds = argument(argc, argv, 3, 10);
    const std::string path = argc > 4 ? argv[4] : "/api/ipo/CurrentUpcomingIPO?limit=100";
    if (port <= 0 || port > 65535 || clients <= 0 || clients > 1000 || seconds <= 0 || seconds > 120) {
        std::fprintf(stderr, "service-load: bad arguments\n");
        return 2;
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::atomic<long> errors{0};
    std::atomic<long> bytes{0};
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(clients));
    const auto started = Clock::now();
    for (long i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", static_cast<int>(port));
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(5);
            auto& mine = latencies[static_cast<std::size_t>(i)];
            while (Clock::now() < deadline) {
                const auto t0 = Clock::now();
                auto result = client.Get(path);
                const auto t1 = Clock::now();
                if (!result || result->status != 200) {
                    errors.fetch_add(1);
                    continue;
                }
                bytes.fetch_add(static_cast<long>(result->body.size()));
                mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        });
    }
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

    std::vector<double> all;
    for (auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    auto pct = [&](double p) {
        if (all.empty()) return 0.0;
        return all[std::min(all.size() - 1, static_cast<std::size_t>(p * static_cast<double>(all.size())))];
    };
    const double p99 = pct(0.99);
    std::printf("service load: %ld clients x %ld s on %s\n", clients, seconds, path.c_str());
    std::printf("  requests    %zu ok, %ld errors\n", all.size(), errors.load());
    std::printf("  throughput  %.0f req/s (%.1f MB/s)\n", static_cast<double>(all.size()) / elapsed,
                static_cast<double>(bytes.load()) / elapsed / 1e6);
    std::printf("  latency     p50 %.2f ms   p90 %.2f ms   p99 %.2f ms   max %.2f ms\n", pct(0.5), pct(0.9),
                p99, all.empty() ? 0.0 : all.back());
    std::printf("  target      p99 %.2f ms vs 50 ms (ratio %.2f), errors %ld vs 0 -> %s\n", p99, p99 / 50.0,
                errors.load(), (p99 < 50.0 && errors.load() == 0) ? "met" : "MISSED");
    return 0;
}
