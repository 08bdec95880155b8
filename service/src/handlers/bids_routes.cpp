/*
 * Registers the signed-in user's endpoints for listing, placing, changing, cancelling and
 * refreshing bids, and for listing an IPO's applicants. Handlers turn query, path and body values
 * into checked ids and trimmed text, then hand them to the domain together with an Actor or a
 * scoped user id. Bad input is turned away with badRequest before the domain call it would feed.
 * The bid list answer alone goes through a store of prepared answers shared by all requests.
 */
#include <algorithm>
#include <cctype>

#include "app/app.h"
#include "domain/bids.h"
#include "handlers/handlers.h"
#include "http/api.h"

namespace vellora::svc {

namespace {

Actor actorOf(const Context& ctx) {
    return {ctx.user().id, ctx.user().isAdmin};
}

// The limit of 18 digits keeps std::stoll from overflowing: the largest accepted text,
// 999999999999999999, is below the 64-bit maximum of about 9.22e18. Signs, spaces and empty text
// fail too, so callers can convert without catching exceptions.
bool digitsOnly(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A positive id from the query; absent or empty is none.
std::optional<std::int64_t> queryId(const Context& ctx, const std::string& name) {
    const auto text = ctx.query(name);
    if (!text || text->empty()) return std::nullopt;
    // The digit test must come first, because stoll would throw on text such as "abc". "0" passes
    // the digit test and is caught by the second half.
    if (!digitsOnly(*text) || std::stoll(*text) <= 0) {
        throw badRequest("Query parameter '" + name + "' must be a positive whole number");
    }
    return std::stoll(*text);
}

// A positive id from a body field sent as a number or as text.
std::optional<std::int64_t> bodyId(const Json& body, const char* field) {
    const auto it = body.find(field);
    if (it == body.end() || it->is_null()) return std::nullopt;
    std::optional<std::int64_t> id;
    // Other JSON types, including a fraction such as 2.5, leave `id` empty and are rejected below.
    // A missing or null field has already returned none, so callers can tell absent from
    // malformed.
    if (it->is_number_integer()) id = it->get<std::int64_t>();
    if (it->is_string() && digitsOnly(it->get<std::string>())) id = std::stoll(it->get<std::string>());
    if (!id || *id <= 0)
        throw badRequest(std::string("Field '") + field + "' must be a positive whole number");
    return id;
}

// The compressed form and validator of each cached list answer, made once per answer.
PreparedAnswers& preparedLists() {
    static PreparedAnswers answers;
    return answers;
}

std::string trimmed(std::string text) {
    // For all-blank text the search returns npos, so this erases everything; on the next line npos
    // + 1 wraps to 0, and erasing from 0 on an empty string is valid.
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    return text;
}

}  // namespace

void registerBidRoutes(Router& router) {
    router.get("/api/Bids", Access::User, [](Context& ctx) {
        // The `userId` from the query is not used directly: scopeOf weighs it against the caller's
        // id and admin flag, and its result is what the domain call receives.
        const auto userId = scopeOf(actorOf(ctx), queryId(ctx, "userId"));
        ctx.preparedJson(preparedLists().of(listBidsAnswer(ctx.app(), userId, queryId(ctx, "ipoId"))));
    });

    router.get("/api/Bids/counts", Access::User, [](Context& ctx) {
        const auto userId = scopeOf(actorOf(ctx), queryId(ctx, "userId"));
        const std::string status = ctx.query("ipoStatus").value_or("");
        if (status.size() > 20)
            throw badRequest("Query parameter 'ipoStatus' must be Open, Closed or Upcoming");
        ctx.ok(bidCounts(ctx.app(), userId, status));
    });

    router.post("/api/Bids", Access::User, [](Context& ctx) {
        Json placed = placeBids(ctx.app(), actorOf(ctx), ctx.bodyArray());
        const std::size_t n = placed.size();
        ctx.ok(placed, std::to_string(n) + (n == 1 ? " bid placed" : " bids placed"));
    });

    router.put(R"(/api/Bids/([^/]+))", Access::User, [](Context& ctx) {
        const auto id = ctx.captureId(1, "Bid id");
        ctx.ok(changeBidUpi(ctx.app(), actorOf(ctx), id, ctx.body()), "UPI ID updated successfully.");
    });

    router.del(R"(/api/Bids/([^/]+))", Access::User, [](Context& ctx) {
        const auto id = ctx.captureId(1, "Bid id");
        std::string reason = trimmed(optString(ctx.body(), "deletedReason", 500).value_or(""));
        // Missing and blank reasons both arrive here as empty text, so cancelBid is given a
        // non-empty reason either way.
        if (reason.empty()) reason = "Cancelled by the User";
        ctx.ok(cancelBid(ctx.app(), actorOf(ctx), id, reason), "Your bid has been cancelled successfully.");
    });

    router.post("/api/transactions/fetch", Access::User, [](Context& ctx) {
        const Json& body = ctx.body();
        const std::string symbol = trimmed(optString(body, "symbol", 50).value_or(""));
        std::string number;
        if (const auto it = body.find("applicationNumber"); it != body.end()) {
            if (it->is_string()) number = trimmed(it->get<std::string>());
            // A number is turned into its decimal text so both forms share the checks below. Any
            // other JSON type leaves `number` empty and is rejected there.
            if (it->is_number_integer()) number = std::to_string(it->get<std::int64_t>());
        }
        if (symbol.empty() || number.empty() || number.size() > 40) {
            throw badRequest("Symbol and application number are required to sync bid status");
        }
        ctx.ok(refreshBid(ctx.app(), actorOf(ctx), symbol, number), "Bid status refreshed");
    });

    router.post("/api/transactions/user-sync", Access::User, [](Context& ctx) {
        const Json& body = ctx.body();
        const auto userId = bodyId(body, "userId");
        const std::string symbol = trimmed(optString(body, "symbol", 50).value_or(""));
        if (!userId || symbol.empty()) throw badRequest("User and IPO symbol are required to refresh bids");
        const bool includeSuccess = optBool(body, "includeSuccess").value_or(false);
        ctx.ok(refreshUserBids(ctx.app(), actorOf(ctx), *userId, symbol, includeSuccess),
               "Bid statuses refreshed");
    });

    router.get(R"(/api/Applicants/ipo/([^/]+))", Access::User, [](Context& ctx) {
        const auto ipoId = ctx.captureId(1, "IPO id");
        std::string category = trimmed(ctx.query("applicationCategory").value_or("IND"));
        // value_or covers only an absent parameter; `applicationCategory=` or a blank value
        // reaches this line as empty text and gets the same default.
        if (category.empty()) category = "IND";
        if (category.size() > 10)
            throw badRequest("Query parameter 'applicationCategory' must be IND, SHA or EMP");
        // Passing a negative char to std::toupper is undefined behaviour, so each one goes through
        // unsigned char first.
        for (char& c : category) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto userId = scopeOf(actorOf(ctx), queryId(ctx, "userId"));
        const auto page = ctx.queryInt("page", 1, 1, 1'000'000);
        // Without paging parameters the caller gets page 1 with up to 2000 rows; the size is
        // bounded to 1 to 5000.
        const auto pageSize = ctx.queryInt("pageSize", 2000, 1, 5000);
        ctx.ok(applicantsForIpo(ctx.app(), userId, ipoId, category, page, pageSize));
    });
}

}  // namespace vellora::svc
