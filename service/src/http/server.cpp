#include "http/server.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "app/app.h"
#include "handlers/handlers.h"
#include "http/api.h"

namespace vellora::svc {

namespace {

thread_local std::chrono::steady_clock::time_point tRequestStart{};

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
    const int threads = app_.settings().threads;
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    server_.set_payload_max_length(app_.settings().maxBodyBytes);
    server_.set_read_timeout(10);
    server_.set_write_timeout(10);
    server_.set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes; without this, Nagle and delayed ACKs add ~40 ms to many
    // answers.
    server_.set_tcp_nodelay(true);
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
    registerAllotmentRoutes(router, app_.settings().testClockEndpoint);
    registerOriginRoutes(router, app_.settings().testClockEndpoint);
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
        static std::mutex logMutex;
        double ms = 0;
        if (tRequestStart != std::chrono::steady_clock::time_point{}) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tRequestStart)
                     .count();
            tRequestStart = {};
        }
        std::lock_guard lock(logMutex);
        std::fprintf(stderr, "%s %s %d %.1fms\n", req.method.c_str(), req.path.c_str(), res.status, ms);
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
    const int port = app_.settings().port;
    if (port == 0) return server_.bind_to_any_port("127.0.0.1");
    return server_.bind_to_port("127.0.0.1", port) ? port : -1;
}

bool HttpServer::run() {
    return server_.listen_after_bind();
}

void HttpServer::stop() {
    server_.stop();
}

}  // namespace vellora::svc
