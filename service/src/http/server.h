#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>

#include "http/request_gate.h"

namespace vellora::svc {

class App;

// The HTTP library's request processing (parsing, routing, answers) without its socket loop: requests come
// whole from the RequestGate.
class RoutedServer : public httplib::Server {
public:
    // Reads one request from `stream` and writes its answer there; false when no answer could be written.
    bool serve(httplib::Stream& stream, bool lastRequest, bool& clientClosed) {
        return process_request(stream, lastRequest, clientClosed, nullptr);
    }
};

// The HTTP face of the service: connection handling, Host allow-list, CORS allow-list, request log, error
// envelope for anything the routes did not answer, and every endpoint family. Listens on loopback only.
class HttpServer {
public:
    explicit HttpServer(App& app);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds 127.0.0.1 on the configured port (0: any free port) and returns the port, or -1.
    int bind();
    // Serves until stop(); call after bind().
    bool run();
    void stop();

private:
    void installCors();
    void installLogging();
    void installErrorAnswers();
    RequestGate::Answer serve(RequestGate::Request& request);
    std::string refuse(int status, const std::string& message, const RequestHead& head);

    App& app_;
    RoutedServer server_;
    std::unique_ptr<RequestGate> gate_;
    std::atomic<int> port_{0};
};

}  // namespace vellora::svc
