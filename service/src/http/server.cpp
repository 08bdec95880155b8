#include "http/server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "app/app.h"
#include "handlers/handlers.h"
#include "http/api.h"

namespace vellora::svc {

namespace {

thread_local std::chrono::steady_clock::time_point tRequestStart{};

constexpr std::size_t kRequestsPerConnection = 1000;
constexpr int kIdleSeconds = 5;
constexpr std::string_view kContinueLine = "HTTP/1.1 100 Continue\r\n\r\n";

// One request as the gate received it, read by the library from memory; the answer is collected and handed
// back to the gate, which writes it without holding a worker.
class BufferedStream final : public httplib::Stream {
public:
    explicit BufferedStream(const RequestGate::Request& request) : request_(request) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    // The end of the request's bytes reads as the end of the stream: a body without a Content-Length is
    // empty.
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t n = std::min(size, request_.bytes.size() - offset_);
        std::memcpy(ptr, request_.bytes.data() + offset_, n);
        offset_ += n;
        return static_cast<ssize_t>(n);
    }
    using httplib::Stream::write;
    ssize_t write(const char* ptr, size_t size) override {
        output_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = request_.remoteIp;
        port = request_.remotePort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = request_.localIp;
        port = request_.localPort;
    }
    // No socket is read or written through this stream; an invalid one also keeps the library's select()
    // guard (descriptors above FD_SETSIZE) from refusing requests on busy servers.
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string takeOutput() { return std::move(output_); }

private:
    const RequestGate::Request& request_;
    std::size_t offset_ = 0;
    std::string output_;
};

const char* reasonPhrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type";
        case 417:
            return "Expectation Failed";
        case 421:
            return "Misdirected Request";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return status >= 500 ? "Internal Server Error" : "Bad Request";
    }
}

// The raw path of a request target (still percent-encoded, so an encoded line break stays two characters),
// without the query, and with anything unprintable replaced: a request must not be able to write log lines.
std::string loggablePath(std::string_view target) {
    std::string out(target.substr(0, target.find('?')));
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) c = '?';
    }
    return out;
}

void writeLogLine(const std::string& method, std::string_view target, int status, double ms) {
    static std::mutex logMutex;
    const std::string path = loggablePath(target);
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "%s %s %d %.1fms\n", method.c_str(), path.c_str(), status, ms);
}

const char* messageForStatus(int status) {
    switch (status) {
        case 400:
            return "Bad request";
        case 404:
            return "Not found";
        case 405:
            return "Method not allowed";
        case 413:
            return "The request body is too large";
        case 414:
            return "The request address is too long";
        case 431:
            return "The request headers are too large";
        default:
            return status >= 500 ? "Internal error" : "Request failed";
    }
}

}  // namespace

HttpServer::HttpServer(App& app) : app_(app) {
    const Settings& settings = app_.settings();
    server_.set_payload_max_length(settings.maxBodyBytes);
    server_.set_keep_alive_max_count(kRequestsPerConnection);
    server_.set_keep_alive_timeout(kIdleSeconds);
    installCors();
    installLogging();
    installErrorAnswers();

    Router router(app_, server_);
    registerAuthRoutes(router);
    registerUserRoutes(router);
    registerNotificationRoutes(router);
    registerVersionRoutes(router);
    registerIpoRoutes(router);
    registerIpoAdminRoutes(router);
    registerApplicantRoutes(router);
    registerBidRoutes(router);
    registerOriginRoutes(router, settings.testClockEndpoint);

    RequestGate::Options options;
    options.requestTimeout = std::chrono::milliseconds(settings.requestTimeoutMs);
    options.idleTimeout = std::chrono::seconds(kIdleSeconds);
    options.maxConnections = settings.maxConnections;
    options.maxRequestsPerConnection = kRequestsPerConnection;
    options.workers = settings.threads;
    HeadRules rules;
    rules.maxBodyBytes = settings.maxBodyBytes;
    rules.hostAllowed = [this](std::string_view host) {
        return isHostAllowed(host, app_.settings().allowedHosts, port_.load());
    };
    gate_ = std::make_unique<RequestGate>(
        options, std::move(rules), [this](RequestGate::Request& request) { return serve(request); },
        [this](int status, const std::string& message, const RequestHead& head) {
            return refuse(status, message, head);
        });
}

HttpServer::~HttpServer() = default;

RequestGate::Answer HttpServer::serve(RequestGate::Request& request) {
    BufferedStream stream(request);
    bool clientClosed = false;
    const bool written = server_.serve(stream, request.last, clientClosed);
    RequestGate::Answer answer;
    answer.bytes = stream.takeOutput();
    // The gate already told the client to go on; the library says it again before reading the body.
    if (request.continueSent && answer.bytes.rfind(kContinueLine, 0) == 0)
        answer.bytes.erase(0, kContinueLine.size());
    answer.close = !written || clientClosed || request.last;
    return answer;
}

std::string HttpServer::refuse(int status, const std::string& message, const RequestHead& head) {
    const std::string body = envelope(false, nullptr, message).dump();
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    out += "Content-Type: application/json; charset=utf-8\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "Connection: close\r\n";
    // The portal must be able to read why its request was refused.
    if (!head.origin.empty() && app_.isOriginAllowed(head.origin)) {
        out += "Access-Control-Allow-Origin: " + head.origin + "\r\nVary: Origin\r\n";
    }
    out += "\r\n";
    out += body;
    writeLogLine(head.method.empty() ? "-" : head.method, head.target.empty() ? "-" : head.target, status,
                 0.0);
    return out;
}

void HttpServer::installCors() {
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        tRequestStart = std::chrono::steady_clock::now();
        const std::string origin = req.get_header_value("Origin");
        const bool allowed = !origin.empty() && app_.isOriginAllowed(origin);
        if (allowed) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
        }
        if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
        // Preflight: an origin outside the list gets an answer without CORS headers, which the browser
        // refuses.
        if (allowed) {
            res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE");
            res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, Accept");
            res.set_header("Access-Control-Max-Age", "600");
        }
        res.status = 204;
        return httplib::Server::HandlerResponse::Handled;
    });
}

void HttpServer::installLogging() {
    // One line per request. Only the path is written: tokens travel in headers and codes in bodies, and
    // neither is ever logged; the query string is left out as well.
    server_.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        double ms = 0;
        if (tRequestStart != std::chrono::steady_clock::time_point{}) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tRequestStart)
                     .count();
            tRequestStart = {};
        }
        writeLogLine(req.method, req.target, res.status, ms);
    });
}

void HttpServer::installErrorAnswers() {
    server_.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            const char* message = messageForStatus(res.status);
            res.set_content(envelope(false, nullptr, message).dump(), "application/json; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }));
    server_.set_exception_handler([this](const httplib::Request&, httplib::Response& res,
                                         const std::exception_ptr& ep) {
        std::string what = "unknown exception";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        app_.logError("unhandled exception: " + what);
        res.status = 500;
        res.set_content(envelope(false, nullptr, "Internal error").dump(), "application/json; charset=utf-8");
    });
}

int HttpServer::bind() {
    const int port = gate_->bind("127.0.0.1", app_.settings().port);
    port_ = port;
    return port;
}

bool HttpServer::run() {
    return gate_->run();
}

void HttpServer::stop() {
    gate_->stop();
}

}  // namespace vellora::svc
