/*
 * Runs one background thread that calls sweepBids, waits out the interval and repeats. start and
 * stop share the stopping flag under one mutex, and the destructor calls stop, so the thread ends
 * before the members it uses go away.
 */
#include "domain/bid_sweeper.h"

#include <exception>
#include <string>

#include "app/app.h"
#include "domain/bids.h"

namespace vellora::svc {

BidSweeper::BidSweeper(App& app, std::chrono::seconds interval) : app_(app), interval_(interval) {}

BidSweeper::~BidSweeper() {
    stop();
}

void BidSweeper::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void BidSweeper::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BidSweeper::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // Released during the sweep, so stop can set the flag meanwhile without waiting for the
        // database.
        lock.unlock();
        try {
            sweepBids(app_);
        } catch (const std::exception& e) {
            // The next sweep tries again; reads settle the same steps meanwhile.
            app_.logError(std::string("bid sweep failed: ") + e.what());
        }
        lock.lock();
        wake_.wait_for(lock, interval_, [this] { return stopping_; });
    }
}

}  // namespace vellora::svc
