#pragma once

#include <httplib.h>

namespace vellora::svc {

class App;

// The HTTP face of the service: CORS allow-list, request log, error envelope for anything the routes did not
// answer, and every endpoint family. Listens on loopback only.
class HttpServer {
public:
    explicit HttpServer(App& app);

    // Binds 127.0.0.1 on the configured port (0: any free port) and returns the port, or -1.
    int bind();
    // Serves until stop(); call after bind().
    bool run();
    void stop();

private:
    void installCors();
    void installLogging();
    void installErrorAnswers();

    App& app_;
    httplib::Server server_;
};

}  // namespace vellora::svc
