/*
 * Looks answers up by key and stamp and stores them within a byte bound, with one mutex over the
 * map and its byte total.
 */
#include "domain/stamped_answer_cache.h"

namespace vellora::svc {

StampedAnswerCache::Body StampedAnswerCache::find(const std::string& key, const Stamp& stamp) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.stamp != stamp) return nullptr;
    return it->second.body;
}

void StampedAnswerCache::store(const std::string& key, const Stamp& stamp, Body body) {
    if (!body || body->size() > maxBytes_) return;
    std::lock_guard lock(mutex_);
    if (const auto it = entries_.find(key); it != entries_.end()) {
        bytes_ -= it->second.body->size();
        entries_.erase(it);
    }
    // With a bound of 100, 80 bytes held and 30 coming in, everything held is dropped and the
    // total restarts at 30.
    if (bytes_ + body->size() > maxBytes_) {
        entries_.clear();
        bytes_ = 0;
    }
    bytes_ += body->size();
    entries_.emplace(key, Entry{stamp, std::move(body)});
}

}  // namespace vellora::svc
