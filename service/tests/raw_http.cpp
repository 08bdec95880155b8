#include "raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace vellora::svc::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as "wait forever".
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

RawSocket::RawSocket(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        // Marks the socket as unconnected and keeps the destructor from closing the same
        // descriptor number twice.
        fd_ = -1;
    }
}

RawSocket::~RawSocket() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawSocket::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // One call may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL, writing
        // to a closed connection would raise SIGPIPE and end the whole test process.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return fd_ >= 0;
}

std::string RawSocket::readAnswer(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string& data = pending_;
    std::array<char, 16384> buffer{};
    for (;;) {
        const auto headEnd = data.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            // Interim answers ("100 Continue") come before the real one.
            if (data.compare(0, 12, "HTTP/1.1 100") == 0) {
                data.erase(0, headEnd + 4);
                continue;
            }
            // Without a Content-Length in the head the body counts as empty. For "HTTP/1.1 200
            // OK", "Content-Length: 2" and body "{}", headEnd is 34, so the answer is complete at
            // 34 + 4 + 2 = 40 bytes.
            std::size_t length = 0;
            const auto at = data.find("Content-Length: ");
            if (at != std::string::npos && at < headEnd)
                length = std::strtoul(data.c_str() + at + 16, nullptr, 10);
            if (data.size() >= headEnd + 4 + length) {
                std::string answer = data.substr(0, headEnd + 4 + length);
                data.erase(0, headEnd + 4 + length);
                return answer;
            }
        }
        pollfd p{fd_, POLLIN, 0};
        if (fd_ < 0 || ::poll(&p, 1, remainingMs(deadline)) <= 0) break;
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        data.append(buffer.data(), static_cast<std::size_t>(n));
    }
    std::string rest = std::move(data);
    data.clear();
    return rest;
}

// Bytes already held in pending_ play no part here. A receive error counts as closed, as does a
// socket that never connected.
bool RawSocket::closedWithin(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::array<char, 4096> buffer{};
    while (fd_ >= 0) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0) return false;
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (n <= 0) return true;
    }
    return true;
}

int statusOf(const std::string& answer) {
    if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || answer.size() < 12) return 0;
    return static_cast<int>(std::strtol(answer.c_str() + 9, nullptr, 10));
}

std::string bodyOf(const std::string& answer) {
    const auto at = answer.find("\r\n\r\n");
    return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

}  // namespace vellora::svc::testing
