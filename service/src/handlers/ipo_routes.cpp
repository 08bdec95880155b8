#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "app/app.h"
#include "domain/ipo_catalog.h"
#include "handlers/handlers.h"
#include "http/api.h"
#include "ipo/ipo_api.h"

namespace vellora::svc {

namespace {

// The list answers are the same for every caller within one second of the service clock and one catalogue
// snapshot, and the dashboard polls them from every open window; building each answer once per second keeps a
// burst of readers from re-serialising the same records.
class AnswerCache {
public:
    using Build = std::function<Json()>;

    // `now` is the instant the answer is built for, so a cached answer always matches its second.
    void reply(Context& ctx, const std::shared_ptr<const IpoCatalog::Records>& records,
               std::chrono::sys_seconds now, const std::string& key, const Build& build) {
        const auto second = now.time_since_epoch().count();
        {
            std::lock_guard lock(mutex_);
            if (second != second_ || records != records_) {
                entries_.clear();
                second_ = second;
                records_ = records;
            }
            if (const auto it = entries_.find(key); it != entries_.end()) {
                ctx.rawJson(it->second);
                return;
            }
        }
        // Built outside the lock; two requests racing on a miss both build, which is harmless.
        std::string body = envelope(true, build(), "OK").dump(-1, ' ', false, Json::error_handler_t::replace);
        {
            std::lock_guard lock(mutex_);
            if (second == second_ && records == records_ && entries_.size() < kMaxEntries)
                entries_[key] = body;
        }
        ctx.rawJson(body);
    }

private:
    static constexpr std::size_t kMaxEntries = 256;
    std::mutex mutex_;
    std::int64_t second_ = 0;
    std::shared_ptr<const IpoCatalog::Records> records_;
    std::unordered_map<std::string, std::string> entries_;
};

}  // namespace

// Public reads, like the dashboard: no token needed. The record shaping lives with the IPO data.
void registerIpoRoutes(Router& router) {
    auto cache = std::make_shared<AnswerCache>();
    router.get("/api/ipo/CurrentUpcomingIPO", Access::Public, [cache](Context& ctx) {
        const auto limit = ctx.queryInt("limit", ipo::kDefaultLimit, 1, 1'000'000);
        const auto offset = ctx.queryInt("offset", 0, 0, 1'000'000'000);
        const std::string status = ctx.query("status").value_or("");
        const auto records = ctx.app().ipos().snapshot();
        const auto now = ctx.app().clock().nowSeconds();
        // Validated before caching, so a bad status is answered (400) and never stored.
        if (status.size() > 20) throw badRequest("Query parameter 'status' must be Open or Upcoming");
        const std::string key =
            "current|" + status + "|" + std::to_string(limit) + "|" + std::to_string(offset);
        cache->reply(ctx, records, now, key, [&] {
            return ipo::currentUpcoming(*records, status, static_cast<int>(limit), static_cast<int>(offset),
                                        now);
        });
    });

    router.get("/api/ipo/ClosedIPO", Access::Public, [cache](Context& ctx) {
        const auto limit = ctx.queryInt("limit", ipo::kDefaultLimit, 1, 1'000'000);
        const auto offset = ctx.queryInt("offset", 0, 0, 1'000'000'000);
        const auto records = ctx.app().ipos().snapshot();
        const auto now = ctx.app().clock().nowSeconds();
        const std::string key = "closed|" + std::to_string(limit) + "|" + std::to_string(offset);
        cache->reply(ctx, records, now, key, [&] {
            return ipo::closed(*records, static_cast<int>(limit), static_cast<int>(offset), now);
        });
    });

    router.get("/api/ipo/IpoDetail", Access::Public, [](Context& ctx) {
        const std::string symbol = ctx.query("symbol").value_or("");
        if (symbol.size() > 100) throw badRequest("Query parameter 'symbol' is too long");
        const auto records = ctx.app().ipos().snapshot();
        ctx.ok(ipo::detail(*records, symbol, ctx.app().clock().nowSeconds()));
    });

    router.get(R"(/api/ipo/(\d+)/subscription)", Access::Public, [](Context& ctx) {
        const auto id = ctx.captureId(1, "IPO id");
        const auto records = ctx.app().ipos().snapshot();
        ctx.ok(ipo::subscription(*records, static_cast<long>(id), ctx.app().clock().nowSeconds()));
    });
}

}  // namespace vellora::svc
