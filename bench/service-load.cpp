// Load run against running local service nodes: N concurrent keep-alive clients read one path for a fixed
// time, client i on node i mod (number of nodes), and the run prints requests per second, latency
// percentiles and errors. A signed-in read takes its bearer token from the LOAD_BEARER environment variable
// (never from the command line, where other users could read it). Bounded in time and aimed at loopback
// only.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "load_loop.h"

namespace {

// A whole number from the command line, or `fallback` when absent; -1 when it is not a number.
long argument(int argc, char** argv, int index, long fallback) {
    if (argc <= index) return fallback;
    char* end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    return (end == argv[index] || *end != '\0') ? -1 : value;
}

// "8787" or "8787,8788": the nodes' ports; empty when one is not a port.
std::vector<int> ports(const char* text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const long port = std::strtol(item.c_str(), &end, 10);
        if (end == item.c_str() || *end != '\0' || port <= 0 || port > 65535) return {};
        out.push_back(static_cast<int>(port));
    }
    return out;
}

httplib::Headers bearerHeaders() {
    const char* bearer = std::getenv("LOAD_BEARER");  // NOLINT(concurrency-mt-unsafe): read before threads
    httplib::Headers headers;
    if (bearer != nullptr && *bearer != '\0')
        headers.emplace("Authorization", std::string("Bearer ") + bearer);
    return headers;
}

// `sign-in PORT MOBILE OUTBOX`: asks for a code, reads it from the outbox file, prints the session token.
int signIn(int port, const std::string& mobile, const std::string& outbox) {
    httplib::Client client("127.0.0.1", port);
    const std::string number = "{\"mobile\":\"" + mobile + "\"";
    auto sent = client.Post("/api/Auth/request-otp", number + "}", "application/json");
    if (!sent || sent->status != 200) return 1;
    std::ifstream in(outbox);
    std::string line;
    std::string code;
    const std::regex pattern(R"(: (\d{6}) is your)");
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.find(mobile) != std::string::npos && std::regex_search(line, m, pattern)) code = m[1].str();
    }
    auto verified =
        client.Post("/api/Auth/verify-otp", number + ",\"otp\":\"" + code + "\"}", "application/json");
    if (!verified || verified->status != 200) return 1;
    std::smatch t;
    if (!std::regex_search(verified->body, t, std::regex(R"re("token":"([^"]+)")re"))) return 1;
    std::printf("%s\n", t[1].str().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: service-load PORT[,PORT...] [CLIENTS=50] [SECONDS=10] [PATH]\n"
            "       service-load sign-in PORT MOBILE OUTBOX   (prints a session token)\n"
            "       service-load status PORT PATH             (prints the HTTP status of one GET)\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "sign-in" || mode == "status") {
        const long port = argument(argc, argv, 2, 0);
        if (port <= 0 || port > 65535) {
            std::fprintf(stderr, "service-load: bad port\n");
            return 2;
        }
        if (mode == "sign-in" && argc == 5) return signIn(static_cast<int>(port), argv[3], argv[4]);
    }
    if (mode == "status" && argc == 4) {
        httplib::Client client("127.0.0.1", static_cast<int>(argument(argc, argv, 2, 0)));
        auto r = client.Get(argv[3], bearerHeaders());
        std::printf("%d\n", r ? r->status : 0);
        return 0;
    }
    const std::vector<int> nodes = ports(argv[1]);
    const long clients = argument(argc, argv, 2, 50);
    const long seconds = argument(argc, argv, 3, 10);
    const std::string path = argc > 4 ? argv[4] : "/api/ipo/CurrentUpcomingIPO?limit=100";
    if (nodes.empty() || clients <= 0 || clients > 1000 || seconds <= 0 || seconds > 120) {
        std::fprintf(stderr, "service-load: bad arguments\n");
        return 2;
    }
    const httplib::Headers headers = bearerHeaders();

    const auto run =
        vellora::bench::RunLoad(nodes, clients, seconds, [&](httplib::Client& client, long, long) {
            auto result = client.Get(path, headers);
            return result && result->status == 200 ? std::optional<std::size_t>(result->body.size())
                                                   : std::nullopt;
        });
    const long errors = run.errors;
    const double p99 = run.Percentile(0.99);
    const double rps = run.PerSecond();
    std::printf("service load: %ld clients x %ld s on %s (%zu node%s)\n", clients, seconds, path.c_str(),
                nodes.size(), nodes.size() == 1 ? "" : "s");
    std::printf("  requests    %zu ok, %ld errors\n", run.latencies.size(), errors);
    std::printf("  throughput  %.0f req/s (%.1f MB/s)\n", rps,
                static_cast<double>(run.bytes) / run.seconds / 1e6);
    std::printf("  latency     p50 %.2f ms   p90 %.2f ms   p99 %.2f ms   max %.2f ms\n", run.Percentile(0.5),
                run.Percentile(0.9), p99, run.latencies.empty() ? 0.0 : run.latencies.back());
    std::printf("  target      p99 %.2f ms vs 50 ms (ratio %.2f), errors %ld vs 0 -> %s\n", p99, p99 / 50.0,
                errors, (p99 < 50.0 && errors == 0) ? "met" : "MISSED");
    // One line for scripts that set several runs side by side.
    std::printf("RESULT rps=%.0f p50=%.2f p99=%.2f errors=%ld\n", rps, run.Percentile(0.5), p99, errors);
    return 0;
}
