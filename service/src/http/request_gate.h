#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "http/request_head.h"

namespace httplib {
class TaskQueue;
}

namespace vellora::svc {

// The service's side of every connection. One thread accepts and reads without blocking, and a request
// reaches the worker pool only once its head and body have arrived whole within the request deadline; answers
// are written back by the same thread. So a client that sends slowly or not at all costs a socket and a few
// kilobytes, never a worker, and is cut off at its deadline while everyone else is served.
class RequestGate {
public:
    struct Options {
        // Time for a whole request, head and body, from the connection's start or from the first byte of a
        // later request on a kept-alive connection.
        std::chrono::milliseconds requestTimeout{10'000};
        // Time a kept-alive connection may stay silent between requests.
        std::chrono::milliseconds idleTimeout{5'000};
        // Time to take a whole answer.
        std::chrono::milliseconds writeTimeout{10'000};
        std::size_t maxConnections = 4096;
        std::size_t maxRequestsPerConnection = 1000;
        int workers = 64;
    };

    // One whole request as received, for a worker.
    struct Request {
        std::string bytes;
        std::string remoteIp;
        int remotePort = 0;
        std::string localIp;
        int localPort = 0;
        bool continueSent = false;  // this layer already sent "100 Continue"
        bool last = false;          // the connection closes after this answer
    };
    struct Answer {
        std::string bytes;
        bool close = false;
    };
    // Runs on a worker thread.
    using Serve = std::function<Answer(Request&)>;
    // The whole answer (status line to body) for a request refused here; `head` may be partly filled.
    using Refuse =
        std::function<std::string(int status, const std::string& message, const RequestHead& head)>;

    RequestGate(Options options, HeadRules rules, Serve serve, Refuse refuse);
    ~RequestGate();
    RequestGate(const RequestGate&) = delete;
    RequestGate& operator=(const RequestGate&) = delete;

    // Listens on `address` (an IPv4 literal) and `port` (0: any free port); returns the port or -1.
    int bind(const std::string& address, int port);
    // Serves until stop(); call after bind().
    bool run();
    // From any thread.
    void stop();

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    void acceptAll();
    void onReadable(Connection& c);
    void onWritable(Connection& c);
    void advance(Connection& c);
    void dispatch(Connection& c, std::size_t total);
    void refuse(Connection& c, int status, const std::string& message, const RequestHead& head);
    void startWriting(Connection& c, std::string bytes, bool close);
    void finishedWriting(Connection& c);
    void takeAnswers();
    void sweepDeadlines();
    void watch(Connection& c, std::uint32_t events);
    void close(int fd);

    Options options_;
    HeadRules rules_;
    Serve serve_;
    Refuse refuseAnswer_;
    int listenFd_ = -1;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    bool acceptPaused_ = false;
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    std::unique_ptr<httplib::TaskQueue> workers_;

    struct Finished {
        int fd;
        Answer answer;
    };
    std::mutex finishedMutex_;
    std::vector<Finished> finished_;
};

}  // namespace vellora::svc
