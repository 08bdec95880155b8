#include "app/app.h"
#include "domain/ipo_catalog.h"
#include "handlers/handlers.h"
#include "http/api.h"
#include "ipo/ipo_api.h"

namespace vellora::svc {

// Public reads, like the dashboard: no token needed. The record shaping lives with the IPO data.
void registerIpoRoutes(Router& router) {
    router.get("/api/ipo/CurrentUpcomingIPO", Access::Public, [](Context& ctx) {
        const auto limit = ctx.queryInt("limit", ipo::kDefaultLimit, 1, 1'000'000);
        const auto offset = ctx.queryInt("offset", 0, 0, 1'000'000'000);
        const std::string status = ctx.query("status").value_or("");
        const auto records = ctx.app().ipos().snapshot();
        ctx.ok(ipo::currentUpcoming(*records, status, static_cast<int>(limit), static_cast<int>(offset),
                                    ctx.app().clock().nowSeconds()));
    });

    router.get("/api/ipo/ClosedIPO", Access::Public, [](Context& ctx) {
        const auto limit = ctx.queryInt("limit", ipo::kDefaultLimit, 1, 1'000'000);
        const auto offset = ctx.queryInt("offset", 0, 0, 1'000'000'000);
        const auto records = ctx.app().ipos().snapshot();
        ctx.ok(ipo::closed(*records, static_cast<int>(limit), static_cast<int>(offset), ctx.app().clock().nowSeconds()));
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
