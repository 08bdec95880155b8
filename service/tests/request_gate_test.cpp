/*
 * Checks how requests are framed, admitted or refused, first on the head parser alone and then on
 * a running service. The table feeds raw heads to inspectRequestHead under small limits and
 * compares the outcome, while the later tests write hand-made bytes through RawSocket and read
 * back status, body and timing. Those tests each start their own TestService, so limits, users and
 * logs are not shared between them. Several also measure elapsed time, because a right status that
 * arrives only after a stall would still mean the service had waited for bytes that never come.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "http/request_head.h"
#include "raw_http.h"
#include "service_harness.h"

namespace vellora::svc::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// --- The head check alone, from a table ---

struct HeadCase {
    const char* name;
    std::string bytes;
    HeadCheck::Outcome outcome;
    int status;             // Refused
    // The length the head declares, not the number of bytes that have arrived.
    std::size_t bodyBytes;  // Ready
    bool expectsContinue = false;
};
// GoogleTest finds this overload by argument type and prints the case name instead of dumping the
// struct's bytes.
void PrintTo(const HeadCase& c, std::ostream* os) {
    *os << c.name;
}

class HeadChecks : public ::testing::TestWithParam<HeadCase> {};

TEST_P(HeadChecks, DecideWhereTheRequestEndsOrRefuseIt) {
    const auto& c = GetParam();
    HeadRules rules;
    // Small limits keep the oversize cases short. The target limit lies well below the head limit,
    // so a 301-character target breaks the first (414) while its head still fits the second (431).
    rules.maxHeadBytes = 1024;
    rules.maxTargetBytes = 200;
    rules.maxBodyBytes = 1000;
    rules.hostAllowed = [](std::string_view host) { return host == "127.0.0.1:8787"; };
    const HeadCheck check = inspectRequestHead(c.bytes, rules);
    ASSERT_EQ(check.outcome, c.outcome) << check.message;
    if (c.outcome == HeadCheck::Outcome::Refused) {
        EXPECT_EQ(check.status, c.status);
        EXPECT_FALSE(check.message.empty());
    }
    if (c.outcome == HeadCheck::Outcome::Ready) {
        // The head runs through the blank line, so its size is the offset of the blank line plus
        // 4. The body starts at exactly that offset.
        EXPECT_EQ(check.head.headBytes, c.bytes.find("\r\n\r\n") + 4);
        // In BodyByLength the head declares 5 bytes while only "{}" has arrived. The outcome is
        // still Ready with 5, so Ready means the head is understood, not that the body is
        // complete.
        EXPECT_EQ(check.head.bodyBytes, c.bodyBytes);
        EXPECT_EQ(check.head.expectsContinue, c.expectsContinue);
    }
}

// A std::string rather than a literal, so that the literals on both sides can be joined to it with
// +.
const std::string kHost = "Host: 127.0.0.1:8787\r\n";
using O = HeadCheck::Outcome;

// Each name becomes part of a test name, so it must be unique and use only characters GoogleTest
// accepts there. Limits are probed from just outside or well beyond: a length of 1001 against 1000
// gives 413, and 1100 filler bytes with no blank line exceed 1024 and give 431 instead of
// Incomplete. Equal repeated lengths pass, but differing ones are refused, since the end of the
// request would then be ambiguous.
INSTANTIATE_TEST_SUITE_P(
    Gate, HeadChecks,
    ::testing::Values(
        HeadCase{"PlainGet", "GET /api/Versions HTTP/1.1\r\n" + kHost + "\r\n", O::Ready, 0, 0},
        HeadCase{"HeadStillArriving", "GET /api/Versions HTTP/1.1\r\n" + kHost, O::Incomplete, 0, 0},
        HeadCase{"BodyByLength", "POST /a HTTP/1.1\r\n" + kHost + "content-length: 5\r\n\r\n{}", O::Ready, 0,
                 5},
        HeadCase{"NoLengthNoBody", "PATCH /a HTTP/1.1\r\n" + kHost + "Content-Type: application/json\r\n\r\n",
                 O::Ready, 0, 0},
        HeadCase{"SameLengthTwice",
                 "POST /a HTTP/1.1\r\n" + kHost + "Content-Length: 5\r\nContent-Length: 5\r\n\r\n", O::Ready,
                 0, 5},
        HeadCase{"ContinueWanted",
                 "POST /a HTTP/1.1\r\n" + kHost + "Content-Length: 9\r\nExpect: 100-continue\r\n\r\n",
                 O::Ready, 0, 9, true},
        HeadCase{"IdentityIsNotCompression",
                 "POST /a HTTP/1.1\r\n" + kHost + "Content-Encoding: identity\r\nContent-Length: 2\r\n\r\n",
                 O::Ready, 0, 2},
        HeadCase{"Gzip",
                 "POST /a HTTP/1.1\r\n" + kHost + "Content-Encoding: gzip\r\nContent-Length: 2\r\n\r\n",
                 O::Refused, 415, 0},
        HeadCase{"Brotli", "POST /a HTTP/1.1\r\n" + kHost + "Content-Encoding: br\r\n\r\n", O::Refused, 415,
                 0},
        HeadCase{"Chunked", "POST /a HTTP/1.1\r\n" + kHost + "Transfer-Encoding: chunked\r\n\r\n", O::Refused,
                 411, 0},
        HeadCase{"BodyOverLimit", "POST /a HTTP/1.1\r\n" + kHost + "Content-Length: 1001\r\n\r\n", O::Refused,
                 413, 0},
        HeadCase{"TwoLengths",
                 "POST /a HTTP/1.1\r\n" + kHost + "Content-Length: 5\r\nContent-Length: 50\r\n\r\n",
                 O::Refused, 400, 0},
        HeadCase{"LengthNotANumber", "POST /a HTTP/1.1\r\n" + kHost + "Content-Length: -5\r\n\r\n",
                 O::Refused, 400, 0},
        HeadCase{"BareLineFeed", "POST /a HTTP/1.1\r\n" + kHost + "X-A: 1\nContent-Length: 5\r\n\r\n",
                 O::Refused, 400, 0},
        HeadCase{"FoldedHeader", "GET /a HTTP/1.1\r\n" + kHost + "X-A: 1\r\n  more\r\n\r\n", O::Refused, 400,
                 0},
        HeadCase{"BlankBeforeColon", "GET /a HTTP/1.1\r\n" + kHost + "Content-Length : 5\r\n\r\n", O::Refused,
                 400, 0},
        HeadCase{"NoHost", "GET /a HTTP/1.1\r\n\r\n", O::Refused, 400, 0},
        HeadCase{"TwoHosts", "GET /a HTTP/1.1\r\n" + kHost + kHost + "\r\n", O::Refused, 400, 0},
        HeadCase{"ForeignHost", "GET /a HTTP/1.1\r\nHost: attacker.example:8787\r\n\r\n", O::Refused, 421, 0},
        HeadCase{"BrokenEscape", "GET /api/ipo%zz HTTP/1.1\r\n" + kHost + "\r\n", O::Refused, 400, 0},
        HeadCase{"EncodedNul", "GET /api/Users%00/1?x=%41 HTTP/1.1\r\n" + kHost + "\r\n", O::Refused, 400, 0},
        HeadCase{"OtherVersion", "GET /a HTTP/2.0\r\n" + kHost + "\r\n", O::Refused, 400, 0},
        HeadCase{"TargetTooLong", "GET /" + std::string(300, 'a') + " HTTP/1.1\r\n" + kHost + "\r\n",
                 O::Refused, 414, 0},
        HeadCase{"HeadTooLargeBeforeItEnds", "GET /a HTTP/1.1\r\n" + kHost + "X-A: " + std::string(1100, 'a'),
                 O::Refused, 431, 0},
        HeadCase{"UnknownExpectation", "POST /a HTTP/1.1\r\n" + kHost + "Expect: 200-ok\r\n\r\n", O::Refused,
                 417, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gate, HostAllowListComparesNamesWithOrWithoutTheServicePort) {
    const std::vector<std::string> allowed = {"localhost", "127.0.0.1", "[::1]", "vellora.test:443"};
    struct Case {
        const char* host;
        bool allowed;
    };
    for (const Case& c :
         {Case{"127.0.0.1:8787", true}, Case{"LOCALHOST:8787", true}, Case{"localhost", true},
          Case{"[::1]:8787", true}, Case{"vellora.test:443", true}, Case{"localhost:9999", false},
          Case{"vellora.test:8787", false}, Case{"127.0.0.1.attacker.example:8787", false},
          Case{"attacker.example", false}, Case{"", false}}) {
        EXPECT_EQ(isHostAllowed(c.host, allowed, 8787), c.allowed) << c.host;
    }
}

// --- The running service over raw sockets ---

std::string head(const std::string& method, const std::string& path, int port, const std::string& token = "",
                 const std::string& extra = "") {
    // `extra` must consist of whole header lines, each ending in CRLF, because the blank line that
    // closes the head follows it directly.
    std::string out = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
    if (!token.empty()) out += "Authorization: Bearer " + token + "\r\n";
    return out + extra + "\r\n";
}

std::string gzip(const std::string& plain) {
    z_stream z{};
    // 15 selects the largest window and the added 16 makes zlib write a gzip header and trailer
    // instead of its own wrapper.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete.
    // The string is cut to the bytes really written afterwards.
    std::string out(deflateBound(&z, plain.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST(Gate, BodylessWritesAreAnsweredAtOnceAsEmptyBodies) {
    // Chromium sends a PATCH without a body and without a Content-Length.
    TestService svc;
    const std::string user = svc.signIn(kUser);
    const std::string admin = svc.signIn(kAdmin);
    const auto unread = svc.get("/api/Notifications?isRead=false", user);
    // Taken before the loop, whose first case marks every notification as read and would leave the
    // unread list empty. The second case then marks this one again and still expects 200.
    const std::string firstId =
        std::to_string(unread.body["data"]["notifications"][0]["id"].get<std::int64_t>());
    struct Case {
        std::string method;
        std::string path;
        std::string token;
        int status;
    };
    for (const Case& c :
         {Case{"PATCH", "/api/Notifications/read-all", user, 200},
          Case{"PUT", "/api/Notifications/" + firstId + "/read", user, 200},
          Case{"POST", "/api/Auth/request-otp", "", 400}, Case{"DELETE", "/api/Users/999999", admin, 404}}) {
        SCOPED_TRACE(c.method + " " + c.path);
        RawSocket socket(svc.port());
        const auto started = Clock::now();
        ASSERT_TRUE(
            socket.send(head(c.method, c.path, svc.port(), c.token, "Content-Type: application/json\r\n")));
        const std::string answer = socket.readAnswer(3s);
        // The bound is shorter than the 3 s read timeout, so a service that sat waiting for a body
        // would fail here even if it answered in the end.
        EXPECT_LT(Clock::now() - started, 2s);
        EXPECT_EQ(statusOf(answer), c.status) << answer;
    }
    EXPECT_EQ(svc.get("/api/Notifications/unread-count", user).body["data"]["unreadCount"], 0);
}

TEST(Gate, CompressedBodiesAreRefusedUnpacked) {
    TestService svc;
    // A few kilobytes that unpack to 8 MB of valid JSON: far over the 1 MB body limit once unpacked.
    const std::string bomb = gzip(R"({"mobile":"9812345678")" + std::string(8u << 20, ' ') + "}");
    // Guards the premise of the test: the body as sent is far below the body limit, so a refusal
    // for size cannot stand in for the 415.
    ASSERT_LT(bomb.size(), 64u * 1024);
    // The bytes are gzip in all four rounds and only the label changes, so the header decides.
    // "GZIP" shows that its case does not matter.
    for (const char* encoding : {"gzip", "deflate", "br", "GZIP"}) {
        SCOPED_TRACE(encoding);
        RawSocket socket(svc.port());
        const auto started = Clock::now();
        socket.send(head("POST", "/api/Auth/request-otp", svc.port(), "",
                         "Content-Type: application/json\r\nContent-Encoding: " + std::string(encoding) +
                             "\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n") +
                    bomb);
        const std::string answer = socket.readAnswer(5s);
        EXPECT_EQ(statusOf(answer), 415) << answer.substr(0, 200);
        EXPECT_LT(Clock::now() - started, 2s);
    }
    // The number has ten digits, so a stored code would show that the body had been unpacked and
    // acted on.
    EXPECT_EQ(svc.latestCode("9812345678"), "") << "nothing reached the sign-in";
}

TEST(Gate, AnswersOnlyItsOwnHostNames) {
    TestService svc;
    const std::string port = std::to_string(svc.port());
    struct Case {
        std::string host;
        int status;
    };
    for (const Case& c : {Case{"127.0.0.1:" + port, 200}, Case{"localhost:" + port, 200},
                          Case{"LocalHost:" + port, 200}, Case{"attacker.example:" + port, 421},
                          Case{"127.0.0.1.attacker.example:" + port, 421}, Case{"localhost:1", 421}}) {
        RawSocket socket(svc.port());
        socket.send("GET /api/Versions HTTP/1.1\r\nHost: " + c.host +
                    "\r\nOrigin: http://localhost:5173\r\nConnection: close\r\n\r\n");
        const std::string answer = socket.readAnswer();
        EXPECT_EQ(statusOf(answer), c.status) << c.host << "\n" << answer;
        // The portal may read why it was refused.
        EXPECT_NE(answer.find("Access-Control-Allow-Origin: http://localhost:5173"), std::string::npos)
            << c.host;
    }

    TestService named({"--allowed-hosts", "vellora.test"});
    for (const Case& c :
         {Case{"vellora.test", 200}, Case{"127.0.0.1:" + std::to_string(named.port()), 421}}) {
        RawSocket socket(named.port());
        socket.send("GET /api/Versions HTTP/1.1\r\nHost: " + c.host + "\r\n\r\n");
        EXPECT_EQ(statusOf(socket.readAnswer()), c.status) << c.host;
    }
}

TEST(Gate, SlowClientsAreCutOffWhileOthersAreServed) {
    // Eight workers and two hundred clients that send one byte at a time: none of them may hold a worker.
    TestService svc({"--request-timeout-ms", "1500"});
    std::vector<std::unique_ptr<RawSocket>> slow;
    for (int i = 0; i < 200; ++i) {
        slow.push_back(std::make_unique<RawSocket>(svc.port()));
        ASSERT_TRUE(slow.back()->connected());
        // The head stops inside a header value, so each later "a" extends that value and the
        // request never completes.
        slow.back()->send("POST /api/Auth/request-otp HTTP/1.1\r\nHost: 127.0.0.1:" +
                          std::to_string(svc.port()) + "\r\nX-Slow: ");
    }
    httplib::Client client("127.0.0.1", svc.port());
    client.set_read_timeout(2);
    client.set_keep_alive(true);
    double worstMs = 0;
    const auto started = Clock::now();
    // Runs 2.5 s, past the 1.5 s request limit, so the slow clients expire while ordinary requests
    // are being measured. Their bytes keep arriving about every 250 ms, so a timer restarted by
    // each byte would not run out; the limit has to cover the whole request.
    while (Clock::now() - started < 2500ms) {
        for (auto& s : slow) s->send("a");
        const auto t0 = Clock::now();
        const auto result = client.Get("/api/Versions");
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        ASSERT_TRUE(result) << "an ordinary request got no answer";
        EXPECT_EQ(result->status, 200);
        std::this_thread::sleep_for(250ms);
    }
    // Below the 1500 ms limit, so an ordinary request that had to wait for slow clients to expire
    // before getting a worker would show up here.
    EXPECT_LT(worstMs, 1000.0);
    int cutOff = 0;
    for (auto& s : slow) {
        const std::string answer = s->readAnswer(2s);
        // An empty answer counts as well: a byte sent to a connection that is already closed can
        // bring a reset, which may discard the 408 before it is read.
        if (statusOf(answer) == 408 || answer.empty()) ++cutOff;
    }
    EXPECT_EQ(cutOff, 200) << "every slow client gets 408 once its time is up";
}

TEST(Gate, RefusesOversizeAndUnframedBodiesBeforeReadingThem) {
    TestService svc;
    {
        RawSocket socket(svc.port());
        // Declares 2 MB and sends none of it, so an answer within 2 s must come from the head
        // alone.
        socket.send(head("POST", "/api/Auth/request-otp", svc.port(), "", "Content-Length: 2097152\r\n"));
        EXPECT_EQ(statusOf(socket.readAnswer(2s)), 413);
    }
    {
        RawSocket socket(svc.port());
        // The chunks are well formed, one of 5 bytes and then the closing one, so the 411 is about
        // the transfer coding itself and not a broken body.
        socket.send(head("POST", "/api/Auth/request-otp", svc.port(), "", "Transfer-Encoding: chunked\r\n") +
                    "5\r\n{\"a\":\r\n0\r\n\r\n");
        EXPECT_EQ(statusOf(socket.readAnswer(2s)), 411);
    }
    {
        // The client that waits for "100 Continue" gets it, then its answer.
        RawSocket socket(svc.port());
        const std::string body = R"({"mobile":"98765"})";
        socket.send(head("POST", "/api/Auth/request-otp", svc.port(), "",
                         "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"));
        // Holds the body back so that the service meets the head on its own first. readAnswer
        // drops the interim answer, so the status checked below is the final one.
        std::this_thread::sleep_for(100ms);
        socket.send(body);
        const std::string answer = socket.readAnswer(2s);
        // Five digits where ten are wanted: this particular message can only come from a body that
        // was received and parsed.
        EXPECT_EQ(statusOf(answer), 400) << answer;
        EXPECT_NE(bodyOf(answer).find("10 digits"), std::string::npos) << answer;
    }
}

TEST(Gate, KeepsConnectionsAliveAndAnswersPipelinedRequestsInOrder) {
    TestService svc;
    RawSocket socket(svc.port());
    const std::string body = R"({"mobile":"98765"})";
    // Three requests go out in one write, and the second one's Content-Length of 18 is all that
    // marks where the third begins. Their expected statuses differ (200, 400, 404), so an answer
    // out of order would be noticed.
    socket.send(head("GET", "/api/Versions", svc.port()) +
                head("POST", "/api/Auth/request-otp", svc.port(), "",
                     "Content-Length: " + std::to_string(body.size()) + "\r\n") +
                body + head("GET", "/api/NoSuchThing", svc.port()));
    EXPECT_EQ(statusOf(socket.readAnswer()), 200);
    EXPECT_EQ(statusOf(socket.readAnswer()), 400);
    EXPECT_EQ(statusOf(socket.readAnswer()), 404);
    // Leaves the connection idle for a moment, then uses the same socket again to show that it was
    // kept open after the error answers too.
    std::this_thread::sleep_for(300ms);
    socket.send(head("GET", "/cdn-cgi/trace", svc.port()));
    const std::string trace = socket.readAnswer();
    EXPECT_EQ(statusOf(trace), 200);
    EXPECT_NE(trace.find("h=127.0.0.1:" + std::to_string(svc.port())), std::string::npos) << trace;
}

TEST(Gate, RequestLogCannotBeForgedThroughThePath) {
    TestService svc;
    ::testing::internal::CaptureStderr();
    RawSocket socket(svc.port());
    // Decoded, %0A would end the log line and let "error: forged" begin a new one. The log is
    // expected to hold the path exactly as sent, still escaped.
    socket.send(head("GET", "/api/x%0Aerror:%20forged%0D%0A", svc.port()));
    EXPECT_EQ(statusOf(socket.readAnswer()), 404);
    // The log line may be written after the answer has gone out, so the capture stays open a
    // little longer.
    std::this_thread::sleep_for(200ms);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("GET /api/x%0Aerror:%20forged%0D%0A 404"), std::string::npos) << log;
    EXPECT_EQ(log.find("\nerror: forged"), std::string::npos) << log;
}

}  // namespace
}  // namespace vellora::svc::testing
