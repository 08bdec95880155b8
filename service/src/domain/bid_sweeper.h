#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vellora::svc {

class App;

// Applies due bid steps once a minute, so outcomes and mandate reminders reach their owners while nobody is
// reading. It runs the same idempotent step as the reads; several nodes may sweep the same database.
class BidSweeper {
public:
    explicit BidSweeper(App& app, std::chrono::seconds interval = std::chrono::seconds(60));
    ~BidSweeper();
    BidSweeper(const BidSweeper&) = delete;
    BidSweeper& operator=(const BidSweeper&) = delete;

    void start();
    // Returns once the thread has ended; a sweep under way finishes first.
    void stop();

private:
    void run();

    App& app_;
    std::chrono::seconds interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vellora::svc
