/*
 * Registers the administrator endpoints that create, change and delete IPOs, set or sync GMP
 * values and listing prices, mark allotments as out, and manage application-number counters. Most
 * handlers check the body and pass the catalogue, the path or body identifier and the service
 * clock's time to a domain function. The counter endpoints differ: they run their SQL here, on a
 * connection taken for the request. Marking an allotment as out has follow-up work, first the
 * announcement and then the computation of results.
 */
#include <cmath>

#include "app/app.h"
#include "domain/allotment.h"
#include "domain/bids.h"
#include "domain/ipo_admin.h"
#include "domain/ipo_catalog.h"
#include "domain/users.h"
#include "handlers/handlers.h"
#include "http/api.h"
#include "outside/gmp_feed.h"
#include "store/db.h"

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
            // stod stops at the first character it cannot use: "12abc" gives 12 with `used` at 3
            // of 6 characters. Throwing here sends such text to the same 400 answer as text with
            // no number at all or one too large for a double.
            if (used != text.size()) throw std::invalid_argument(field);
        } catch (const std::exception&) {
            throw ApiError(400, std::string(field) + " must be a number", Json{{field, "must be a number"}});
        }
    } else {
        throw ApiError(400, std::string(field) + " must be a number", Json{{field, "must be a number"}});
    }
    // stod accepts "nan" and "inf", so text can produce them. NaN needs the isfinite test, because
    // comparing it with the limit is always false.
    if (!std::isfinite(value) || std::fabs(value) > limit)
        throw ApiError(400, std::string(field) + " is out of range", Json{{field, "out of range"}});
    return value;
}

// Builds the label passed to setGmp along with the value, such as "Admin:7" for user 7.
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
        // The bid check is handed in as a callback that uses the connection deleteIpo gives it,
        // rather than opening one of its own.
        deleteIpo(ctx.app().ipos(), ctx.capture(1),
                  [](Connection& conn, std::int64_t ipoId) { return ipoHasBids(conn, ipoId); });
        ctx.ok(nullptr, "IPO deleted successfully");
    });

    router.patch(R"(/api/Gmp/([^/]+)/gmp)", Access::Admin, [](Context& ctx) {
        const double gmp = bodyNumber(ctx.body(), "gmpValue", 1e7);
        ctx.ok(setGmp(ctx.app().ipos(), ctx.capture(1), gmp, who(ctx), ctx.app().clock().nowSeconds()),
               "GMP updated successfully");
    });

    router.patch(R"(/api/Gmp/([^/]+)/listing-price)", Access::Admin, [](Context& ctx) {
        const double price = bodyNumber(ctx.body(), "listingPrice", 1e7);
        // bodyNumber's limit applies to both signs, so a negative price passes it and has to be
        // refused here. The GMP endpoint has no such test and accepts negative values.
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
            // Copies the counts to the top level of the answer, beside the envelope already built
            // from them, so clients can read them there as well. A key added to `data` that
            // matches an envelope key would overwrite it.
            answer.update(data);
            ctx.json(answer);
        } catch (const FeedError& e) {
            // A feed failure is reported as 503; other exceptions pass through this handler
            // unchanged.
            throw ApiError(503, e.what());
        }
    });

    router.post(R"(/api/Gmp/([^/]+)/sync)", Access::Admin, [](Context& ctx) {
        try {
            const auto r = syncGmp(ctx.app().ipos(), ctx.app().gmpFeed(), ctx.capture(1),
                                   ctx.app().clock().nowSeconds());
            Json data = {{"updated", r.updated}};
            // `newGmp` is present only when the sync updated something, so clients must test
            // `updated` before reading it.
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
        // Tests whether the flag was sent, not its value; an explicit false is a valid request to
        // mark the allotment as not out.
        if (!flag)
            throw ApiError(400, "is_allotment_out is required", Json{{"is_allotment_out", "required"}});
        std::string id;
        // The identifier is taken from a whole-number `ipoId`, then a textual one, and finally
        // `symbol` when both leave it empty. setAllotmentOut gets text in every case, so 42 and
        // "42" arrive the same.
        if (const auto it = body.find("ipoId"); it != body.end() && it->is_number_integer())
            id = std::to_string(it->get<std::int64_t>());
        else if (auto text = optString(body, "ipoId", 30))
            id = *text;
        if (id.empty()) id = optString(body, "symbol", 30).value_or("");
        if (id.empty()) throw ApiError(400, "ipoId or symbol is required", Json{{"ipoId", "required"}});
        const std::string registrarId = trim(optString(body, "registrarId", 40).value_or(""));
        // A registrar id is required only when marking the allotment as out, since the result
        // computation follows from that; clearing the flag works without one.
        if (*flag && registrarId.empty())
            throw ApiError(400, "Registrar ID is required.", Json{{"registrarId", "required"}});
        const std::string registrar = trim(optString(body, "registrar", 200).value_or(""));
        const auto result = setAllotmentOut(ctx.app().ipos(), id, *flag, registrarId, registrar,
                                            ctx.app().clock().nowSeconds());
        // Tests the change reported by setAllotmentOut rather than the requested flag, so a
        // request that reports no change to out neither announces nor computes again.
        if (result.changedToOut) {
            announceAllotmentOut(ctx.app(), result.ipoId, result.name);
            // The registrar's results are fixed the moment the allotment is out; a failure here leaves them
            // to the first fetch, which computes them the same way.
            try {
                computeAllotment(ctx.app(), result.ipoId);
            } catch (const std::exception& e) {
                // The error is logged and not rethrown: the flag is already set and the
                // announcement made, so the request still answers with success.
                ctx.app().logError(std::string("[Allotment] computing the results failed: ") + e.what());
            }
        }
        ctx.ok(Json{{"ipoId", result.ipoId}, {"isAllotmentOut", *flag}},
               *flag ? "Allotment marked as out." : "Allotment marked as not out.");
    });

    // The counter the exchange draws application numbers from; a value at or below a number already issued
    // would hand out a number twice.
    router.get("/api/ipo/admin/application-counter", Access::Admin, [](Context& ctx) {
        std::string id = ctx.query("ipoid").value_or(ctx.query("ipoId").value_or(""));
        if (id.empty()) id = ctx.query("symbol").value_or("");
        if (id.empty() || id.size() > 30) throw badRequest("ipoid or symbol is required");
        const std::int64_t ipoId = ipoIdOf(ctx.app().ipos(), id);
        auto conn = ctx.app().db().connect();
        Statement s(*conn, "SELECT next_number FROM ipo_application_counters WHERE ipo_id = ?1");
        s.bind(1, ipoId);
        // No row means the counter has not been created. That is a normal answer with
        // `isAvailable` false and no `nextValue`, not an error.
        if (!s.step()) {
            ctx.ok(Json{{"ipoId", ipoId}, {"isAvailable", false}}, "No counter exists for this IPO yet.");
            return;
        }
        ctx.ok(Json{{"ipoId", ipoId}, {"isAvailable", true}, {"nextValue", s.integer(0)}},
               "Current next application number.");
    });

    router.post("/api/ipo/admin/application-counter", Access::Admin, [](Context& ctx) {
        const Json& body = ctx.body();
        std::string id;
        if (const auto it = body.find("ipoId"); it != body.end() && it->is_number_integer())
            id = std::to_string(it->get<std::int64_t>());
        else
            id = optString(body, "ipoId", 30).value_or("");
        if (id.empty()) throw ApiError(400, "ipoId is required", Json{{"ipoId", "required"}});
        // The limit of 9e15 lies just below 2^53, about 9.007e15, where a double still holds every
        // whole number exactly. The later cast to a 64-bit integer therefore loses nothing.
        const double next = bodyNumber(body, "nextValue", 9e15);
        // A fraction differs from its floor: 1.5 becomes 1 and is refused, while 1500.0 is
        // accepted.
        if (next < 1 || next != std::floor(next))
            throw ApiError(400, "nextValue must be a positive whole number", Json{{"nextValue", "invalid"}});
        const std::int64_t ipoId = ipoIdOf(ctx.app().ipos(), id);
        const auto value = static_cast<std::int64_t>(next);
        const std::int64_t now = ctx.app().clock().nowUnix();
        auto conn = ctx.app().db().connect();
        // Covers the check against issued numbers and the write; leaving by an exception before
        // commit() means the new value is not committed.
        Transaction tx(*conn);
        // The cast makes max compare numerically; compared as text, "999" would rank above "1000"
        // and the check would use too low a number.
        Statement issued(*conn, "SELECT max(CAST(application_number AS BIGINT)) FROM bids WHERE ipo_id = ?1");
        issued.bind(1, ipoId);
        // max over no bids still returns one row, holding NULL, so isNull lets an IPO without bids
        // take any starting value. With 1500 as the highest issued number, 1500 is refused and
        // 1501 accepted.
        if (issued.step() && !issued.isNull(0) && value <= issued.integer(0)) {
            throw ApiError(409,
                           "Application number " + std::to_string(issued.integer(0)) +
                               " is already issued; the next value must be above it.",
                           Json{{"nextValue", "at or below an issued number"}});
        }
        // Has to run before the upsert, after which a row exists in either case. The result only
        // chooses between "created" and "updated" in the answer.
        Statement exists(*conn, "SELECT 1 FROM ipo_application_counters WHERE ipo_id = ?1");
        exists.bind(1, ipoId);
        const bool existed = exists.step();
        // Keeps one counter row per IPO, replacing an existing value. The new value may be lower
        // than the old counter as long as it is above the issued numbers.
        Statement put(
            *conn,
            "INSERT INTO ipo_application_counters (ipo_id, next_number, updated_at) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (ipo_id) DO UPDATE SET next_number = excluded.next_number, updated_at = "
            "excluded.updated_at");
        put.bind(1, ipoId).bind(2, value).bind(3, now).run();
        tx.commit();
        const std::string action = existed ? "updated" : "created";
        ctx.ok(Json{{"ipoId", ipoId}, {"nextValue", value}, {"action", action}},
               "Application counter " + action + " successfully.");
    });
}

}  // namespace vellora::svc
