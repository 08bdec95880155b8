#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace vellora::svc {

// The service's notion of "now": the system clock moved by an offset, so tests can put the service on any
// date. The offset is atomic because a test-only endpoint may move it while requests are served.
class Clock {
public:
    explicit Clock(std::int64_t offsetMs = 0) : offsetMs_(offsetMs) {}

    std::chrono::system_clock::time_point now() const {
        return std::chrono::system_clock::now() + std::chrono::milliseconds(offsetMs_.load());
    }
    std::chrono::sys_seconds nowSeconds() const { return std::chrono::floor<std::chrono::seconds>(now()); }
    std::int64_t nowUnixMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
    }
    std::int64_t nowUnix() const { return nowUnixMs() / 1000; }

    std::int64_t offsetMs() const { return offsetMs_.load(); }
    void setOffsetMs(std::int64_t offset) { offsetMs_.store(offset); }

private:
    std::atomic<std::int64_t> offsetMs_;
};

// ISO 8601 UTC text ("2026-12-14T05:30:00Z") for unix seconds.
std::string isoUtc(std::int64_t unixSeconds);

}  // namespace vellora::svc
