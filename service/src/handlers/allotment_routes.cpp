/*
 * Serves the allotment endpoints: the IPOs with results out, the PANs a user can look up, and the
 * fetch of one result. Handlers turn the query or body into checked values and pass them on with
 * the caller's identity. A further route, added only with test hooks on, makes the simulated
 * registrar fail for chosen PANs.
 */
#include <set>

#include "app/app.h"
#include "domain/allotment.h"
#include "domain/bids.h"
#include "handlers/handlers.h"
#include "http/api.h"
#include "outside/registrar.h"

namespace vellora::svc {

namespace {

Actor actorOf(const Context& ctx) {
    return {ctx.user().id, ctx.user().isAdmin};
}

std::optional<std::int64_t> queryUser(const Context& ctx) {
    const auto text = ctx.query("userId");
    if (!text || text->empty()) return std::nullopt;
    // At most 18 digits keeps stoll in range, as 999999999999999999 fits in 64 bits. Signs and
    // spaces are refused too, so " 5" is an error and not 5.
    const bool digits = text->size() <= 18 && text->find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoll(*text) <= 0)
        throw badRequest("Query parameter 'userId' must be a positive whole number");
    return std::stoll(*text);
}

// The PAN of a fetch: `pan`, else `panNumber`; none when both are absent or blank.
std::optional<std::string> bodyPan(const Json& body) {
    for (const char* field : {"pan", "panNumber"}) {
        const auto it = body.find(field);
        if (it == body.end() || it->is_null()) continue;
        // A `pan` of the wrong type ends the request here, even when `panNumber` holds good text.
        if (!it->is_string())
            throw ApiError(400, std::string(field) + " must be text", Json{{field, "must be text"}});
        const std::string text = it->get<std::string>();
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        // For text over 40 bytes this call gets an empty value, so a refusal raised by it never
        // handles the long text.
        if (text.size() > 40) checkedPan("", field);
        return checkedPan(text, field);
    }
    return std::nullopt;
}

}  // namespace

void registerAllotmentRoutes(Router& router, bool testHooks) {
    router.get("/api/Allotment/ipos-with-allotment-out", Access::User,
               [](Context& ctx) { ctx.ok(iposWithAllotmentOut(ctx.app()), "IPOs with allotment out"); });

    router.get("/api/Allotment/pans", Access::User, [](Context& ctx) {
        // The requested user is only a wish; scopeOf settles it against the caller's identity, and
        // its result is what gets queried.
        const auto userId = scopeOf(actorOf(ctx), queryUser(ctx));
        ctx.ok(allotmentPans(ctx.app(), userId), "PANs");
    });

    router.post("/api/Allotment/fetch", Access::User, [](Context& ctx) {
        const Json& body = ctx.body();
        std::string ipo = optString(body, "symbol", 30).value_or("");
        // `ipoId` counts only when `symbol` is missing or empty, and only as a JSON integer: 42
        // becomes "42", while the text "42" is ignored and ends in the error below.
        if (ipo.empty()) {
            if (const auto it = body.find("ipoId"); it != body.end() && it->is_number_integer())
                ipo = std::to_string(it->get<std::int64_t>());
        }
        if (ipo.empty()) throw ApiError(400, "symbol is required", Json{{"symbol", "required"}});
        const auto pan = bodyPan(body);
        ctx.rawJson(*fetchAllotment(ctx.app(), actorOf(ctx), ipo, pan));
    });

    if (!testHooks) return;
    // Tests only (--enable-test-clock): the registrar stops answering for these PANs ([] answers all again).
    router.put("/__test/registrar-failures", Access::Public, [](Context& ctx) {
        // The pointer form of the cast gives null for another kind of registrar, which becomes a
        // 409 instead of an exception from the cast.
        auto* registrar = dynamic_cast<SimulatedRegistrar*>(&ctx.app().registrar());
        if (registrar == nullptr) throw ApiError(409, "The registrar is not the simulated one");
        const auto it = ctx.body().find("pans");
        if (it == ctx.body().end() || !it->is_array()) throw badRequest("Field 'pans' must be a list");
        // A set, so a PAN listed twice counts once in the answer. It is filled completely before
        // failFor is called, so one bad entry leaves the registrar's earlier setting alone.
        std::set<std::string> hashes;
        for (const auto& p : *it) {
            if (!p.is_string()) throw badRequest("Field 'pans' must list PANs");
            hashes.insert(ctx.app().cipher().lookupHash(checkedPan(p.get<std::string>(), "pans")));
        }
        // Taken before the move below, after which the set's size can no longer be relied on.
        const auto count = static_cast<std::int64_t>(hashes.size());
        registrar->failFor(std::move(hashes));
        ctx.ok(Json{{"failing", count}}, "Registrar failures set");
    });
}

}  // namespace vellora::svc
