#pragma once

#include <chrono>
#include <string>

namespace vellora::svc::testing {

// A client socket that sends exactly the bytes given, for requests the HTTP client library would never write
// (no length, compressed, a foreign Host, one byte at a time).
class RawSocket {
public:
    explicit RawSocket(int port);
    ~RawSocket();
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the service has closed the connection or the send failed.
    bool send(const std::string& bytes);
    // Reads one answer (head and Content-Length body), or whatever arrived before the connection closed or
    // `timeout` passed.
    std::string readAnswer(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True when the service closed the connection within `timeout` (any unread answer is skipped).
    bool closedWithin(std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
    std::string pending_;
};

// The status code of an answer's first line, or 0.
int statusOf(const std::string& answer);
// The body after the blank line.
std::string bodyOf(const std::string& answer);

}  // namespace vellora::svc::testing
