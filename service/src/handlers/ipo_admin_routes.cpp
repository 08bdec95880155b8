#include <cmath>

#include "app/app.h"
#include "domain/ipo_admin.h"
#include "domain/ipo_catalog.h"
#include "domain/users.h"
#include "handlers/handlers.h"
#include "http/api.h"
#include "outside/gmp_feed.h"

namespace vellora::svc {

namespace {

// A number in a body: JSON number or numeric text, finite, within ±limit.
double bodyNumber(const Json& body, const char* field, double limit) {
    const auto it = body.find(field);
    if (it == body.end() || it->is_null())
        throw ApiError(400, std::string(field) + " is required", Json{{field, "required"}});
    double value = 0;
    if (it->is_number()) {
        value = it->get<double>();
    } else if (it->is_string()) {
        try {
            std::size_t used = 0;
            const std::string text = it->get<std::string>();
            value = std::stod(text, &used);
            if (used != text.size()) throw std::invalid_argument(field);
        } catch (const std::exception&) {
            throw ApiError(400, std::string(field) + " must be a number", Json{{field, "must be a number"}});
        }
    } else {
        throw ApiError(400, std::string(field) + " must be a number", Json{{field, "must be a number"}});
    }
    if (!std::isfinite(value) || std::fabs(value) > limit)
        throw ApiError(400, std::string(field) + " is out of range", Json{{field, "out of range"}});
    return value;
}

// Until bids exist there is nothing to guard or to tell; the bids family replaces these two.
bool ipoHasBids(App&, std::int64_t) {
    return false;
}
void announceAllotmentOut(App&, std::int64_t, const std::string&) {}

std::string who(const Context& ctx) {
    return "Admin:" + std::to_string(ctx.user().id);
}

}  // namespace

// Administrators only. Status is never written: every read derives it from the dates.
void registerIpoAdminRoutes(Router& router) {
    router.post("/api/ipo", Access::Admin, [](Context& ctx) {
        ctx.ok(createIpo(ctx.app().ipos(), ctx.body(), ctx.app().clock().nowSeconds()),
               "IPO created successfully", 201);
    });

    router.put(R"(/api/ipo/([^/]+))", Access::Admin, [](Context& ctx) {
        ctx.ok(updateIpo(ctx.app().ipos(), ctx.capture(1), ctx.body(), ctx.app().clock().nowSeconds()),
               "IPO updated successfully");
    });

    router.del(R"(/api/ipo/([^/]+))", Access::Admin, [](Context& ctx) {
        deleteIpo(ctx.app().ipos(), ctx.capture(1),
                  [&](std::int64_t ipoId) { return ipoHasBids(ctx.app(), ipoId); });
        ctx.ok(nullptr, "IPO deleted successfully");
    });

    router.patch(R"(/api/Gmp/([^/]+)/gmp)", Access::Admin, [](Context& ctx) {
        const double gmp = bodyNumber(ctx.body(), "gmpValue", 1e7);
        ctx.ok(setGmp(ctx.app().ipos(), ctx.capture(1), gmp, who(ctx), ctx.app().clock().nowSeconds()),
               "GMP updated successfully");
    });

    router.patch(R"(/api/Gmp/([^/]+)/listing-price)", Access::Admin, [](Context& ctx) {
        const double price = bodyNumber(ctx.body(), "listingPrice", 1e7);
        if (price < 0)
            throw ApiError(400, "listingPrice must not be negative", Json{{"listingPrice", "negative"}});
        ctx.ok(setListingPrice(ctx.app().ipos(), ctx.capture(1), price, ctx.app().clock().nowSeconds()),
               "Listing price updated successfully");
    });

    router.post("/api/Gmp/sync-all", Access::Admin, [](Context& ctx) {
        try {
            const auto r = syncAllGmp(ctx.app().ipos(), ctx.app().gmpFeed(), ctx.app().clock().nowSeconds());
            const Json data = {
                {"totalIposChecked", r.checked}, {"totalUpdated", r.updated}, {"totalSkipped", r.skipped}};
            Json answer = envelope(true, data, "GMP sync complete");
            answer.update(data);
            ctx.json(answer);
        } catch (const FeedError& e) {
            throw ApiError(503, e.what());
        }
    });

    router.post(R"(/api/Gmp/([^/]+)/sync)", Access::Admin, [](Context& ctx) {
        try {
            const auto r = syncGmp(ctx.app().ipos(), ctx.app().gmpFeed(), ctx.capture(1),
                                   ctx.app().clock().nowSeconds());
            Json data = {{"updated", r.updated}};
            if (r.updated) data["newGmp"] = r.gmp;
            Json answer = envelope(true, data, r.message);
            answer.update(data);
            ctx.json(answer);
        } catch (const FeedError& e) {
            throw ApiError(503, e.what());
        }
    });

    router.post("/api/ipo/admin/allotment-out", Access::Admin, [](Context& ctx) {
        const Json& body = ctx.body();
        const auto flag = optBool(body, "is_allotment_out");
        if (!flag)
            throw ApiError(400, "is_allotment_out is required", Json{{"is_allotment_out", "required"}});
        std::string id;
        if (const auto it = body.find("ipoId"); it != body.end() && it->is_number_integer())
            id = std::to_string(it->get<std::int64_t>());
        else if (auto text = optString(body, "ipoId", 30))
            id = *text;
        if (id.empty()) id = optString(body, "symbol", 30).value_or("");
        if (id.empty()) throw ApiError(400, "ipoId or symbol is required", Json{{"ipoId", "required"}});
        const std::string registrarId = trim(optString(body, "registrarId", 40).value_or(""));
        if (*flag && registrarId.empty())
            throw ApiError(400, "Registrar ID is required.", Json{{"registrarId", "required"}});
        const std::string registrar = trim(optString(body, "registrar", 200).value_or(""));
        const auto result = setAllotmentOut(ctx.app().ipos(), id, *flag, registrarId, registrar,
                                            ctx.app().clock().nowSeconds());
        if (result.changedToOut) announceAllotmentOut(ctx.app(), result.ipoId, result.name);
        ctx.ok(Json{{"ipoId", result.ipoId}, {"isAllotmentOut", *flag}},
               *flag ? "Allotment marked as out." : "Allotment marked as not out.");
    });
}

}  // namespace vellora::svc
