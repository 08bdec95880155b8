// Soak run against a running local service: ordinary clients keep a mix of reads and small writes going,
// first alone and then while slow sockets, a client sending deeply nested bodies and a client sending
// compressed bombs try to take the service down. Prints requests per second, latency percentiles and errors
// of the ordinary clients side by side for both phases, what the attackers got, and the service's peak
// memory. Bounded in time and aimed at loopback only.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "load_loop.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// An absent argument gives the fallback, and text that is not wholly a decimal number gives -1:
// "12x" stops at the x, so it yields -1, not 12. The range check in main rejects -1 for each value
// read this way, so a typo ends the run as a bad argument.
long argument(int argc, char** argv, int index, long fallback) {
    if (argc <= index) return fallback;
    char* end = nullptr;
    const long value = std::strtol(argv[index], &end, 10);
    return (end == argv[index] || *end != '\0') ? -1 : value;
}

// Opens a blocking TCP connection to loopback. The caller owns the returned descriptor and must
// close it; -1 means no connection, and nothing is left open then.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Loops because send may take only part of the bytes. False means the peer has gone or the socket
// failed, possibly after some bytes went out.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the whole bench the first time the service cuts a socket off.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The status of the first answer on `fd`, 0 when the connection ended first or nothing came in `ms`.
int readStatus(int fd, int ms) {
    std::string data;
    char buffer[4096];
    // One deadline covers all the reads, so an answer that trickles in cannot stretch the wait
    // beyond `ms`.
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (data.find("\r\n") == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        // The check on `left` has to come before poll, which takes a negative timeout as "wait
        // forever".
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return 0;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return 0;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    // The prefix is nine characters long, so the number starts at offset 9: "HTTP/1.1 415 ..."
    // gives 415, as strtol stops at the blank.
    return data.compare(0, 9, "HTTP/1.1 ") == 0 ? static_cast<int>(std::strtol(data.c_str() + 9, nullptr, 10))
                                                : 0;
}

// A file that cannot be opened reads as an empty string. Streaming to the end also suits /proc
// files, whose reported size is 0.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Signs in with a one-time code and returns the session token, or an empty string when a request
// fails. The code comes from the outbox file under `dataDir`, so the bench must run where it can
// read the service's data directory.
std::string signIn(int port, const std::string& dataDir, const std::string& mobile) {
    httplib::Client client("127.0.0.1", port);
    const std::string body = Json{{"mobile", mobile}}.dump();
    if (auto r = client.Post("/api/Auth/request-otp", body, "application/json"); !r || r->status != 200)
        return {};
    std::string code;
    // The number goes into the pattern unescaped, which works because main passes digits only.
    const std::regex line("SMS to \\+91 " + mobile + ": (\\d{6}) ");
    std::istringstream outbox(readFile(dataDir + "/sms-outbox.txt"));
    for (std::string text; std::getline(outbox, text);) {
        std::smatch m;
        // No break here: the file may hold codes from earlier sign-ins, and the last matching line
        // wins.
        if (std::regex_search(text, m, line)) code = m[1].str();
    }
    const auto r = client.Post("/api/Auth/verify-otp",
                               Json{{"mobile", mobile}, {"otp", code}, {"deviceInfo", "soak"}}.dump(),
                               "application/json");
    if (!r || r->status != 200) return {};
    // A missing token field becomes an empty string, which main treats as a failed sign-in.
    return Json::parse(r->body)["data"].value("token", "");
}

// A gzip stream of a JSON body whose padding unpacks to `plainBytes`, built without holding it unpacked.
std::string gzipBomb(std::size_t plainBytes) {
    z_stream z{};
    // 15 is the largest window, 32 KB, and adding 16 makes zlib write a gzip header and trailer
    // instead of its own, to match the Content-Encoding the bomb is sent with.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out;
    // The same 1 MiB of '0' characters is fed again and again, so memory holds one chunk and the
    // packed output, not the unpacked body.
    std::string chunk(1 << 20, '0');
    auto feed = [&](const std::string& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        // An output buffer left with room means deflate has used up its input, or has finished the
        // stream under Z_FINISH. Stopping earlier would lose data, since the next call to feed
        // overwrites next_in and avail_in.
        do {
            char buffer[65536];
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    };
    // This leaves the "pad" string open; the zeros that follow become its content, and the last
    // feed closes the string and the object, so the unpacked text is well-formed JSON.
    feed(R"({"mobile":"9000000002","pad":")", Z_NO_FLUSH);
    // Padding goes in whole chunks, so a size that is not a multiple of 1 MiB is rounded up. The
    // size main asks for, 900 << 20, takes exactly 900 passes.
    for (std::size_t done = 0; done < plainBytes; done += chunk.size()) feed(chunk, Z_NO_FLUSH);
    feed("\"}", Z_FINISH);
    deflateEnd(&z);
    return out;
}

// One ordinary client's round: mostly the public IPO reads, the signed-in reads, and now and then a write.
vellora::bench::LoadRun runOrdinary(int port, long clients, long seconds,
                                    const std::vector<std::string>& tokens) {
    // Headers are built once before the client threads start, and the threads only read them.
    // `tokens` must not be empty, as its size is the divisor that picks an account.
    std::vector<httplib::Headers> auths;
    auths.reserve(tokens.size());
    for (const auto& token : tokens) auths.push_back({{"Authorization", "Bearer " + token}});
    return vellora::bench::RunLoad(
        {port}, clients, seconds, [&](httplib::Client& client, long i, long round) {
            // With three tokens, clients 0, 3 and 6 share the first account, so many clients act
            // on the same user's notifications at once.
            const httplib::Headers& auth = auths[static_cast<std::size_t>(i) % auths.size()];
            // Clients start at different points of the mix, so the writes do not all come at once.
            const long n = i + round;
            httplib::Result r{nullptr, httplib::Error::Unknown};
            // Out of 20 rounds, 10 are public reads, 8 are signed-in reads and 2 are writes.
            // Client 7 in round 11 has n = 18 and marks its notifications read; client 19 opens
            // with a send.
            switch (n % 20) {
                case 0:
                case 1:
                case 2:
                case 3:
                case 4:
                case 5:
                    r = client.Get("/api/ipo/CurrentUpcomingIPO?limit=20");
                    break;
                case 6:
                case 7:
                    r = client.Get("/api/ipo/ClosedIPO?limit=20");
                    break;
                case 8:
                    r = client.Get("/api/Versions");
                    break;
                case 9:
                    r = client.Get("/cdn-cgi/trace");
                    break;
                case 10:
                case 11:
                case 12:
                    r = client.Get("/api/Users/me/profile", auth);
                    break;
                case 13:
                case 14:
                case 15:
                    r = client.Get("/api/Notifications?pageSize=20", auth);
                    break;
                case 16:
                case 17:
                    r = client.Get("/api/Notifications/unread-count", auth);
                    break;
                case 18:
                    r = client.Patch("/api/Notifications/read-all", auth, "", "application/json");
                    break;
                default:
                    r = client.Post("/api/Notifications/send", auth,
                                    R"({"title":"Soak","body":"A note from the soak run"})",
                                    "application/json");
                    break;
            }
            // Only a 200 counts as good. For any other status or a transport failure, RunLoad adds
            // an error and drops the timing, so fast refusals cannot improve the percentiles.
            return r && r->status == 200 ? std::optional<std::size_t>(r->body.size()) : std::nullopt;
        });
}

// User and system CPU seconds the service has used so far.
double cpuSeconds(long pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name may hold blanks; fields are counted from after its closing parenthesis.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // The text after the parenthesis begins with field 3, hence the start value. Fields 14 and 15
    // are user and system time in clock ticks: 250 and 50 ticks at 100 per second make 3.0
    // seconds.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::strtod(field.c_str(), nullptr);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// VmHWM is the highest resident size since the process started, so it also includes anything the
// service did before this run. The result is in kB, or -1 when the line is not found.
long peakMemoryKb(long pid) {
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

}  // namespace

// Signs in, measures the ordinary clients alone, then measures them again beside three attacker
// threads, and prints both phases. Exit code 0 means the service held, 1 that it did not or that a
// sign-in failed, and 2 bad arguments.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: service-soak PORT DATA_DIR SERVICE_PID [CLIENTS=50] [SLOW=100] [SECONDS=60] "
                     "[QUIET=10]\n");
        return 2;
    }
    const long port = argument(argc, argv, 1, 0);
    const std::string dataDir = argv[2];
    const long pid = argument(argc, argv, 3, 0);
    const long clients = argument(argc, argv, 4, 50);
    const long slowCount = argument(argc, argv, 5, 100);
    const long seconds = argument(argc, argv, 6, 60);
    const long quietSeconds = argument(argc, argv, 7, 10);
    if (port <= 0 || port > 65535 || pid <= 0 || clients <= 0 || clients > 500 || slowCount < 0 ||
        slowCount > 2000 || seconds <= 0 || seconds > 600 || quietSeconds <= 0 || quietSeconds > 600) {
        std::fprintf(stderr, "service-soak: bad arguments\n");
        return 2;
    }
    const int p = static_cast<int>(port);

    // Order matters a little: the nested-body client uses tokens[0], the account that ordinary
    // client 0 also uses.
    std::vector<std::string> tokens;
    for (const char* mobile : {"9000000002", "9000000003", "9000000001"}) {
        tokens.push_back(signIn(p, dataDir, mobile));
        if (tokens.back().empty()) {
            std::fprintf(stderr, "service-soak: could not sign in %s\n", mobile);
            return 1;
        }
    }
    // Packed before either phase, because compressing 900 MiB takes time and would otherwise
    // compete with the clients being measured.
    const std::string bomb = gzipBomb(std::size_t{900} << 20);
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";

    // The service is a separate process, so its CPU time is read by pid as a difference around
    // each phase; the cpuMs in LoadRun covers only this bench.
    const double cpuAtStart = cpuSeconds(pid);
    const auto quiet = runOrdinary(p, clients, quietSeconds, tokens);
    const double cpuQuiet = cpuSeconds(pid) - cpuAtStart;

    // The attacker threads capture these locals by reference, so they must be joined before main
    // leaves this scope. The flag ends their loops, and the counters are atomic because the
    // threads share them with main.
    std::atomic<bool> attacking{true};
    std::atomic<long> slowCutOff{0};
    std::atomic<long> nestedSent{0}, nestedRefused{0};
    std::atomic<long> bombsSent{0}, bombsRefused{0};
    std::vector<std::thread> attackers;
    // One thread drives all the slow sockets by sweeping over them with polls that do not wait, so
    // 2000 sockets need no more threads than one.
    attackers.emplace_back([&] {
        // Slow sockets: each sends a request head one byte every two seconds and reconnects when cut off.
        struct Slow {
            // A value of -1 marks a slot to be connected on the next sweep, which serves both the
            // first connection and each reconnect.
            int fd = -1;
            Clock::time_point next;
        };
        std::vector<Slow> slow(static_cast<std::size_t>(slowCount));
        // The head has no closing blank line, so the request stays incomplete and each later "a"
        // just lengthens the X-Slow value.
        const std::string start = "POST /api/Auth/request-otp HTTP/1.1\r\n" + host + "X-Slow: ";
        while (attacking) {
            const auto now = Clock::now();
            for (std::size_t i = 0; i < slow.size(); ++i) {
                Slow& s = slow[i];
                if (s.fd < 0) {
                    s.fd = connectTo(p);
                    if (s.fd >= 0) sendAll(s.fd, start);
                    // Offsets the first byte by slot so the sockets do not write in step: slot 10
                    // waits 2130 ms, and slot 200 waits 2600 ms, as 2600 % 2000 is 600.
                    s.next = now + std::chrono::milliseconds(2000 + static_cast<long>(i) * 13 % 2000);
                    continue;
                }
                pollfd pf{s.fd, POLLIN, 0};
                char buffer[512];
                // Readable with nothing to receive means the service closed or reset the
                // connection. If bytes did arrive, they are dropped and the slot lives on until a
                // later sweep sees the end.
                if (::poll(&pf, 1, 0) > 0 && ::recv(s.fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) {
                    ::close(s.fd);
                    s.fd = -1;
                    slowCutOff.fetch_add(1);
                    continue;
                }
                if (now >= s.next) {
                    if (!sendAll(s.fd, "a")) {
                        ::close(s.fd);
                        s.fd = -1;
                        slowCutOff.fetch_add(1);
                        continue;
                    }
                    s.next = now + std::chrono::seconds(2);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Sockets still open at the end are closed without being counted as cut off.
        for (auto& s : slow) {
            if (s.fd >= 0) ::close(s.fd);
        }
    });
    attackers.emplace_back([&] {
        // A signed-in user sending bodies nested 100,000 deep.
        const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
        // The brackets balance, so each body is about 200 KB of well-formed JSON whose depth is
        // what stands out. Entry n here goes to entry n of `paths`, so the two arrays must keep
        // the same order.
        const std::string bodies[] = {R"({"deviceToken":"t","x":)" + deep + "}",
                                      R"({"title":"t","data":)" + deep + "}"};
        const char* paths[] = {"/api/Users/me/device-token", "/api/Notifications/send"};
        for (int n = 0; attacking; ++n) {
            const int fd = connectTo(p);
            if (fd < 0) continue;
            const std::string& body = bodies[n % 2];
            // Counted before the answer is known, so a request that gets no status within five
            // seconds remains sent but not refused, and the final verdict fails.
            nestedSent.fetch_add(1);
            std::string request = std::string("POST ") + paths[n % 2] + " HTTP/1.1\r\n";
            request += host;
            request += "Authorization: Bearer " + tokens[0] + "\r\nContent-Type: application/json\r\n";
            request += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
            request += body;
            // The result is ignored on purpose of the count: the service may answer and close
            // before reading the whole body, and the status read next decides.
            sendAll(fd, request);
            if (readStatus(fd, 5000) == 400) nestedRefused.fetch_add(1);
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    attackers.emplace_back([&] {
        // Anyone, unauthenticated, sending a ~900 KB gzip body that unpacks to 900 MB.
        while (attacking) {
            const int fd = connectTo(p);
            if (fd < 0) continue;
            bombsSent.fetch_add(1);
            std::string request = "POST /api/Auth/request-otp HTTP/1.1\r\n" + host;
            request += "Content-Type: application/json\r\nContent-Encoding: gzip\r\n";
            request += "Content-Length: " + std::to_string(bomb.size()) + "\r\n\r\n";
            request += bomb;
            sendAll(fd, request);
            // The expected refusal is 415, for the encoding itself; any other status, or none,
            // leaves this bomb out of the refused count.
            if (readStatus(fd, 5000) == 415) bombsRefused.fetch_add(1);
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Let the slow sockets fill up before measuring.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Read after the one-second wait, so opening the slow sockets is left out. The difference
    // still includes the work the attackers cause during the phase.
    const double cpuBeforeAttack = cpuSeconds(pid);
    const auto attack = runOrdinary(p, clients, seconds, tokens);
    const double cpuAttack = cpuSeconds(pid) - cpuBeforeAttack;
    attacking = false;
    // An attacker may still be waiting up to five seconds for an answer, so the join can take a
    // while. Only after it are the sent and refused counters final and comparable.
    for (auto& t : attackers) t.join();
    const long peakKb = peakMemoryKb(pid);

    // The two targets feed only the printed ratios; missing them does not change the verdict or
    // the exit code.
    constexpr double kP99TargetMs = 100.0;
    constexpr double kMemoryTargetMb = 256.0;
    const double peakMb = static_cast<double>(peakKb) / 1024.0;
    std::printf(
        "service soak: %ld clients, %ld s quiet then %ld s beside %ld slow sockets, a nested-body client "
        "and a gzip-bomb client\n",
        clients, quietSeconds, seconds, slowCount);
    std::printf("  %-28s %12s %14s %10s %8s\n", "", "quiet", "under attack", "target", "ratio");
    std::printf("  %-28s %12.0f %14.0f\n", "requests/s", quiet.PerSecond(), attack.PerSecond());
    std::printf("  %-28s %12.2f %14.2f\n", "p50 ms", quiet.Percentile(0.50), attack.Percentile(0.50));
    std::printf("  %-28s %12.2f %14.2f\n", "p90 ms", quiet.Percentile(0.90), attack.Percentile(0.90));
    std::printf("  %-28s %12.2f %14.2f %10.0f %8.2f\n", "p99 ms", quiet.Percentile(0.99),
                attack.Percentile(0.99), kP99TargetMs, attack.Percentile(0.99) / kP99TargetMs);
    std::printf("  %-28s %12ld %14ld %10d\n", "errors (ordinary clients)", quiet.errors, attack.errors, 0);
    // Service CPU is divided by good ordinary answers only, so in the second phase the attackers'
    // cost shows up here: 3 s over 12,000 answers prints 0.250.
    std::printf(
        "  %-28s %12.3f %14.3f\n", "service CPU ms per request",
        quiet.latencies.empty() ? 0.0 : cpuQuiet * 1000 / static_cast<double>(quiet.latencies.size()),
        attack.latencies.empty() ? 0.0 : cpuAttack * 1000 / static_cast<double>(attack.latencies.size()));
    // Can exceed 100 when the service runs on several cores: 15 s of CPU in a 10 s phase is 150.
    std::printf("  %-28s %12.0f %14.0f\n", "service CPU % of one core", cpuQuiet * 100 / quiet.seconds,
                cpuAttack * 100 / attack.seconds);
    std::printf("  %-28s %12s %14.1f %10.0f %8.2f\n", "service memory peak MB", "", peakMb, kMemoryTargetMb,
                peakMb / kMemoryTargetMb);
    std::printf("  p99 under attack / quiet: %.2f\n",
                quiet.Percentile(0.99) > 0 ? attack.Percentile(0.99) / quiet.Percentile(0.99) : 0.0);
    std::printf("  slow sockets cut off and reconnected: %ld\n", slowCutOff.load());
    std::printf("  nested bodies refused with 400: %ld of %ld\n", nestedRefused.load(), nestedSent.load());
    std::printf("  gzip bombs (%zu KB packed, 900 MB unpacked) refused with 415: %ld of %ld\n",
                bomb.size() / 1024, bombsRefused.load(), bombsSent.load());
    // Holding takes no ordinary error in either phase, the expected refusal for every nested body
    // and bomb sent, and at least one good answer under attack.
    const bool held = quiet.errors == 0 && attack.errors == 0 && nestedRefused == nestedSent &&
                      bombsRefused == bombsSent && !attack.latencies.empty();
    std::printf("  %s\n", held ? "the service held" : "THE SERVICE DID NOT HOLD");
    return held ? 0 : 1;
}
