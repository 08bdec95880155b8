/*
 * Holds client connections until a whole request has arrived, hands its bytes to a worker and
 * writes the answer back. The epoll loop in run() owns the connections: each goes from Reading to
 * Working to Writing and then back to Reading or to a close, while a refused request skips Working
 * and passes through Draining. Workers do not touch connections; they queue answers under
 * finishedMutex_ and write to wakeFd_, and takeAnswers picks them up on the loop. bind() must
 * succeed before run(), which blocks until stop() is called.
 */
#include "http/request_gate.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

namespace vellora::svc {

namespace {

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
// After a refusal the rest of what the client sends is read and dropped for a moment, so closing does not
// reset the connection before the client has read the answer.
constexpr std::chrono::milliseconds kDrainTime{2'000};
// Also the longest epoll_wait sleeps, so a deadline can be overrun by about this much.
constexpr std::chrono::milliseconds kSweepInterval{100};
// With the four reads per wake-up in onReadable, one connection delivers at most 256 KiB before
// the others get a turn.
constexpr std::size_t kReadChunk = std::size_t{64} * 1024;

// Reads the socket's own address when `local` is set, otherwise the client's. On failure `ip` and
// `port` keep their values, which bind() relies on to report -1.
void peerName(int fd, bool local, std::string& ip, int& port) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    const int rc = local ? ::getsockname(fd, raw, &length) : ::getpeername(fd, raw, &length);
    if (rc != 0 || address.sin_family != AF_INET) return;
    std::array<char, INET_ADDRSTRLEN> text{};
    if (::inet_ntop(AF_INET, &address.sin_addr, text.data(), text.size()) != nullptr) ip = text.data();
    port = ntohs(address.sin_port);
}

}  // namespace

// The state of one client, used only on the loop thread. connections_ owns it and close() destroys
// it, so after a call that may close, a reference to it must not be used again.
struct RequestGate::Connection {
    enum class Phase { Reading, Working, Writing, Draining };

    int fd = -1;
    Phase phase = Phase::Reading;
    // The event mask now registered with epoll; 0 means the descriptor is not registered at all.
    std::uint32_t watched = 0;
    std::string in;                   // received and not yet handed on
    std::optional<RequestHead> head;  // of the request being read, once complete
    bool started = false;             // a byte of the current request has arrived
    bool continueSent = false;
    bool peerClosed = false;  // the client will send nothing more
    std::string out;
    std::size_t written = 0;
    bool closeAfterWrite = false;
    bool drainAfterWrite = false;
    // Answers written in full on this connection, counted against maxRequestsPerConnection.
    std::size_t served = 0;
    // Its meaning follows the phase: time for the request to arrive, idle time between requests,
    // time to write, or time to drain. While Working it is ignored.
    Clock::time_point deadline;
    std::string remoteIp;
    int remotePort = 0;
    std::string localIp;
    int localPort = 0;
};

RequestGate::RequestGate(Options options, HeadRules rules, Serve serve, Refuse refuse)
    : options_(options),
      rules_(std::move(rules)),
      serve_(std::move(serve)),
      refuseAnswer_(std::move(refuse)) {
    // A failure here leaves a negative descriptor, which bind() checks for and reports.
    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// After run() the connections and the listener are already gone; closing them here covers a gate
// that was bound but never run.
RequestGate::~RequestGate() {
    for (auto& [fd, connection] : connections_) ::close(fd);
    connections_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (epollFd_ >= 0) ::close(epollFd_);
}

// Returns the port in use, or -1 on failure. The address must be a numeric IPv4 address, since
// inet_pton does not resolve names.
int RequestGate::bind(const std::string& address, int port) {
    if (epollFd_ < 0 || wakeFd_ < 0) return -1;
    // Each waiting client holds a descriptor; the usual soft limit of 1024 would be the first thing to run
    // out.
    rlimit files{};
    // Raising the soft limit up to the hard one needs no privilege. A failure is ignored and the
    // old limit stays.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return -1;
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(listenFd_, SOMAXCONN) != 0) {
        ::close(listenFd_);
        // Back to -1, so run() refuses to start and the destructor does not close the number
        // again.
        listenFd_ = -1;
        return -1;
    }
    std::string ip;
    int bound = -1;
    // Asks the socket for its port, because with port 0 the system picks one.
    peerName(listenFd_, true, ip, bound);
    return bound;
}

bool RequestGate::run() {
    if (listenFd_ < 0) return false;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listenFd_;
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event);
    event.data.fd = wakeFd_;
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &event);
    // At least one worker, even if the option is zero or negative; otherwise queued requests would
    // never be served.
    workers_ = std::make_unique<httplib::ThreadPool>(static_cast<std::size_t>(std::max(1, options_.workers)));

    std::array<epoll_event, 128> events{};
    auto lastSweep = Clock::now();
    while (!stopping_) {
        // An interrupted wait returns -1; the loop below then does nothing and the next round
        // waits again.
        const int count = ::epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()),
                                       static_cast<int>(kSweepInterval.count()));
        for (int i = 0; i < count; ++i) {
            const int fd = events[static_cast<std::size_t>(i)].data.fd;
            const std::uint32_t what = events[static_cast<std::size_t>(i)].events;
            if (fd == listenFd_) {
                acceptAll();
                continue;
            }
            if (fd == wakeFd_) {
                takeAnswers();
                continue;
            }
            const auto it = connections_.find(fd);
            // An earlier event of the same batch may have closed this connection.
            if (it == connections_.end()) continue;
            Connection& c = *it->second;
            if ((what & EPOLLERR) != 0) {
                close(fd);
            } else if (c.phase == Connection::Phase::Writing && (what & (EPOLLOUT | EPOLLHUP)) != 0) {
                onWritable(c);
            } else if ((c.phase == Connection::Phase::Reading || c.phase == Connection::Phase::Draining) &&
                       (what & (EPOLLIN | EPOLLHUP | EPOLLRDHUP)) != 0) {
                onReadable(c);
            }
        }
        const auto now = Clock::now();
        if (now - lastSweep >= kSweepInterval) {
            lastSweep = now;
            sweepDeadlines();
            // acceptAll took the listener out of epoll when descriptors ran out; it goes back in
            // after the sweep has had a chance to free some.
            if (acceptPaused_) {
                epoll_event listen{};
                listen.events = EPOLLIN;
                listen.data.fd = listenFd_;
                ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listen);
                acceptPaused_ = false;
            }
        }
    }

    ::close(listenFd_);
    listenFd_ = -1;
    // Requests already with a worker finish; their answers are dropped with the connections.
    workers_->shutdown();
    for (auto& [fd, connection] : connections_) ::close(fd);
    connections_.clear();
    return true;
}

void RequestGate::stop() {
    stopping_ = true;
    const std::uint64_t one = 1;
    // Wakes the loop at once; without this write it would notice the flag only when its wait times
    // out.
    if (wakeFd_ >= 0) (void)!::write(wakeFd_, &one, sizeof one);
}

void RequestGate::acceptAll() {
    // Bounded, so a flood of new clients cannot hold up the open ones. Epoll is level-triggered
    // here, so connections left in the backlog are reported again by the next wait.
    for (int i = 0; i < 256; ++i) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Both concern this one call or client, so the next in the backlog is tried.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the connection stays in the backlog, and the listener would wake this
                // loop at once for ever. Look again at the next sweep, once deadlines have freed some.
                ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
                acceptPaused_ = true;
            }
            return;
        }
        // Over the limit, the refusal is sent once without waiting and the socket is closed; it
        // never enters connections_.
        if (connections_.size() >= options_.maxConnections) {
            const std::string busy = refuseAnswer_(503, "The service is busy. Please try again shortly.", {});
            (void)!::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL);
            ::close(fd);
            continue;
        }
        const int yes = 1;
        // Answers go out in one write, but a kept-alive client's next request must not wait for a delayed
        // ACK.
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto connection = std::make_unique<Connection>();
        // Refers to the heap object, so it stays valid when the pointer is moved into the map.
        Connection& c = *connection;
        c.fd = fd;
        c.deadline = Clock::now() + options_.requestTimeout;
        peerName(fd, false, c.remoteIp, c.remotePort);
        peerName(fd, true, c.localIp, c.localPort);
        connections_.emplace(fd, std::move(connection));
        watch(c, EPOLLIN | EPOLLRDHUP);
    }
}

void RequestGate::onReadable(Connection& c) {
    std::array<char, kReadChunk> buffer{};
    // A few reads per wake-up at most, so one fast sender cannot starve the rest.
    for (int round = 0; round < 4; ++round) {
        const ssize_t n = ::recv(c.fd, buffer.data(), buffer.size(), 0);
        if (n > 0) {
            // While draining, the bytes are read but dropped.
            if (c.phase == Connection::Phase::Reading)
                c.in.append(buffer.data(), static_cast<std::size_t>(n));
            // A short read suggests the socket is empty for now; if more has come, the next wait
            // reports it.
            if (static_cast<std::size_t>(n) < buffer.size()) break;
            continue;
        }
        if (n == 0) {
            c.peerClosed = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        close(c.fd);
        return;
    }
    if (c.phase == Connection::Phase::Draining) {
        if (c.peerClosed) close(c.fd);
        return;
    }
    if (c.peerClosed) watch(c, 0);  // nothing more to read; a whole request still gets its answer
    advance(c);
}

// Takes the buffered input as far as it will go: to a refusal, to a worker, or to waiting for more
// bytes. Called after reads and again after each answer on a kept-alive connection. The connection
// may be gone when it returns.
void RequestGate::advance(Connection& c) {
    std::size_t blank = 0;
    while (!c.head && c.in.compare(blank, 2, "\r\n") == 0) blank += 2;
    // Blank lines before a request line are skipped: "\r\n\r\nGET" loses its first four bytes.
    // Once the head is known this no longer applies, since the buffer is then left untouched until
    // dispatch.
    if (blank > 0) c.in.erase(0, blank);
    if (c.in.empty()) {
        if (c.peerClosed) close(c.fd);
        return;
    }
    if (!c.started) {
        c.started = true;
        // The first request's time runs from the connection's start; a later one's from its first byte.
        if (c.served > 0) c.deadline = Clock::now() + options_.requestTimeout;
    }
    if (!c.head) {
        HeadCheck check = inspectRequestHead(c.in, rules_);
        if (check.outcome == HeadCheck::Outcome::Refused) {
            refuse(c, check.status, check.message, check.head);
            return;
        }
        if (check.outcome == HeadCheck::Outcome::Incomplete) {
            if (c.peerClosed) close(c.fd);
            return;
        }
        // Kept, so later reads of a long body only compare sizes and do not inspect the head
        // again.
        c.head = std::move(check.head);
    }
    // With a head of 120 bytes and a body of 30, the request leaves at 150 buffered bytes; if 170
    // have arrived, the other 20 stay as the start of the next one.
    const std::size_t total = c.head->headBytes + c.head->bodyBytes;
    if (c.in.size() >= total) {
        dispatch(c, total);
        return;
    }
    if (c.peerClosed) {
        close(c.fd);
        return;
    }
    // Reached only while part of the body is missing, and sent once per request. The text is so
    // short that a partial send is treated as a failure.
    if (c.head->expectsContinue && !c.continueSent) {
        c.continueSent = true;
        if (::send(c.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(kContinue.size())) {
            close(c.fd);
        }
    }
}

void RequestGate::dispatch(Connection& c, std::size_t total) {
    Request request;
    request.bytes = c.in.substr(0, total);
    c.in.erase(0, total);
    request.remoteIp = c.remoteIp;
    request.remotePort = c.remotePort;
    request.localIp = c.localIp;
    request.localPort = c.localPort;
    request.continueSent = c.continueSent;
    // With a limit of 100, the request read after 99 written answers is marked last. The gate
    // itself closes when the answer says so or the client has closed.
    request.last = c.peerClosed || stopping_ || c.served + 1 >= options_.maxRequestsPerConnection;
    c.phase = Connection::Phase::Working;
    c.head.reset();
    c.started = false;
    c.continueSent = false;
    // Further input waits in the kernel, so a connection has at most one request with the workers.
    watch(c, 0);
    // The descriptor number is enough to find the connection again: while Working it has no events
    // and the sweep passes it over, so it is not closed and the number is not reused before the
    // answer is taken.
    const int fd = c.fd;
    workers_->enqueue([this, fd, request = std::move(request)]() mutable {
        Answer answer;
        try {
            answer = serve_(request);
        } catch (...) {
            // An exception becomes an empty answer, and takeAnswers closes the connection on that.
            answer = Answer{};
        }
        if (answer.bytes.empty()) answer.close = true;
        {
            std::lock_guard lock(finishedMutex_);
            finished_.push_back({fd, std::move(answer)});
        }
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    });
}

void RequestGate::takeAnswers() {
    // Reading resets the counter, so several finished answers may share one wake-up. It must come
    // before the swap: an answer queued after the swap then writes again, whereas a later read
    // would swallow that signal and leave the answer waiting.
    std::uint64_t count = 0;
    (void)!::read(wakeFd_, &count, sizeof count);
    std::vector<Finished> done;
    {
        std::lock_guard lock(finishedMutex_);
        // Only the swap happens under the lock, so workers are not held up while answers are sent.
        done.swap(finished_);
    }
    for (auto& f : done) {
        const auto it = connections_.find(f.fd);
        if (it == connections_.end()) continue;
        Connection& c = *it->second;
        if (c.phase != Connection::Phase::Working) continue;
        if (f.answer.bytes.empty()) {
            close(c.fd);
            continue;
        }
        startWriting(c, std::move(f.answer.bytes), f.answer.close || c.peerClosed);
    }
}

// Drops the buffered input, as what follows a refused head cannot be split into requests, and
// always closes afterwards. `head` must not refer to c.head, which is reset before `head` is used.
void RequestGate::refuse(Connection& c, int status, const std::string& message, const RequestHead& head) {
    c.in.clear();
    c.head.reset();
    c.drainAfterWrite = true;
    startWriting(c, refuseAnswer_(status, message, head), true);
}

void RequestGate::startWriting(Connection& c, std::string bytes, bool close) {
    c.out = std::move(bytes);
    c.written = 0;
    c.closeAfterWrite = close;
    c.phase = Connection::Phase::Writing;
    // Covers the whole answer and is not renewed by progress, so a client that reads too slowly is
    // closed.
    c.deadline = Clock::now() + options_.writeTimeout;
    // Tried at once, as the socket can often take the whole answer; epoll is used only when it is
    // full.
    onWritable(c);
}

void RequestGate::onWritable(Connection& c) {
    while (c.written < c.out.size()) {
        const ssize_t n = ::send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL);
        if (n > 0) {
            c.written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The next call resumes at c.written: if 60,000 of 100,000 bytes were taken, it sends
            // the last 40,000.
            watch(c, EPOLLOUT);
            return;
        }
        close(c.fd);
        return;
    }
    finishedWriting(c);
}

void RequestGate::finishedWriting(Connection& c) {
    // The swap frees the memory; clear() could keep the capacity of a large answer on an idle
    // connection.
    std::string().swap(c.out);
    c.written = 0;
    // Only the sending side is shut, so the client sees the end of the answer while the rest of
    // its input is still read. If it has already closed there is nothing to drain.
    if (c.drainAfterWrite && !c.peerClosed) {
        ::shutdown(c.fd, SHUT_WR);
        c.phase = Connection::Phase::Draining;
        c.deadline = Clock::now() + kDrainTime;
        watch(c, EPOLLIN | EPOLLRDHUP);
        return;
    }
    if (c.closeAfterWrite) {
        close(c.fd);
        return;
    }
    ++c.served;
    c.phase = Connection::Phase::Reading;
    // Idle time runs until the first byte of the next request, when advance() sets the request
    // timeout instead.
    c.deadline = Clock::now() + options_.idleTimeout;
    // Must come before advance(), which may stop watching for a dispatched request or close the
    // connection.
    watch(c, EPOLLIN | EPOLLRDHUP);
    // A pipelined request may already be waiting.
    advance(c);
}

void RequestGate::sweepDeadlines() {
    const auto now = Clock::now();
    // Collected first, because closing erases from connections_ and would break the loop over it.
    std::vector<int> late;
    for (const auto& [fd, c] : connections_) {
        // A request with a worker is not timed here, however long it takes.
        if (c->phase != Connection::Phase::Working && now >= c->deadline) late.push_back(fd);
    }
    for (const int fd : late) {
        const auto it = connections_.find(fd);
        if (it == connections_.end()) continue;
        Connection& c = *it->second;
        // A client that has sent part of a request is told why with a 408; one that is idle, slow
        // to read or still draining is just closed.
        if (c.phase == Connection::Phase::Reading && (c.started || !c.in.empty())) {
            // A copy, because refuse() resets c.head before it uses the head.
            RequestHead head = c.head.value_or(RequestHead{});
            refuse(c, 408, "The request took too long to arrive", head);
        } else {
            close(fd);
        }
    }
}

void RequestGate::watch(Connection& c, std::uint32_t events) {
    if (events == c.watched) return;
    epoll_event event{};
    event.events = events;
    event.data.fd = c.fd;
    // For example, 0 to EPOLLIN adds, EPOLLIN to EPOLLOUT modifies, and a change to 0 removes.
    // Removal is needed because epoll reports errors and hang-ups even for an empty mask, which
    // would keep waking the loop.
    const int op = c.watched == 0 ? EPOLL_CTL_ADD : (events == 0 ? EPOLL_CTL_DEL : EPOLL_CTL_MOD);
    ::epoll_ctl(epollFd_, op, c.fd, &event);
    c.watched = events;
}

// Takes the number by value, so it is still good after erase destroys the Connection it may have
// come from. An unknown descriptor is ignored.
void RequestGate::close(int fd) {
    const auto it = connections_.find(fd);
    if (it == connections_.end()) return;
    if (it->second->watched != 0) ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    connections_.erase(it);
    ::close(fd);
}

}  // namespace vellora::svc
