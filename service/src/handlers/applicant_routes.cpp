/*
 * Serves the applicant endpoints: listing, reading, adding, changing and deleting accounts, singly
 * or in bulk. Each handler reads its ids and limits, then calls one domain function with the
 * caller's identity and the user id the client named, if any. That function gets both, so these
 * handlers make no ownership decision themselves. Depending on the route, the user id comes from
 * the query or from the body.
 */
#include "app/app.h"
#include "domain/applicants.h"
#include "domain/users.h"
#include "handlers/handlers.h"
#include "http/api.h"

namespace vellora::svc {

namespace {

Actor actorOf(const Context& ctx) {
    return {ctx.user().id, ctx.user().isAdmin};
}

// A user id as clients send it: a whole number or its digits as text. Empty text names nobody.
std::optional<std::int64_t> parseUserId(const std::string& text, const std::string& what) {
    if (text.empty()) return std::nullopt;
    // The 18-digit limit is tested before stoll runs, so the conversion cannot overflow. Zero
    // passes the digit test and is refused by the last condition.
    if (text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoll(text) <= 0) {
        throw badRequest(what + " must be a user id");
    }
    return std::stoll(text);
}

// A missing parameter and a blank one both give no user, since the text is trimmed before it is
// parsed.
std::optional<std::int64_t> queryUserId(const Context& ctx, const char* name) {
    const auto text = ctx.query(name);
    if (!text) return std::nullopt;
    return parseUserId(trim(*text), std::string("Query parameter '") + name + "'");
}

std::optional<std::int64_t> bodyUserId(const Json& body) {
    const auto it = body.find("userId");
    if (it == body.end() || it->is_null()) return std::nullopt;
    // Zero, negative and fractional numbers match neither this line nor the next, so they reach
    // the error at the end.
    if (it->is_number_integer() && it->get<std::int64_t>() > 0) return it->get<std::int64_t>();
    if (it->is_string()) return parseUserId(trim(it->get<std::string>()), "Field 'userId'");
    throw badRequest("Field 'userId' must be a user id");
}

// Only exactly 1 takes the singular: 0 gives "0 accounts".
std::string plural(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void registerApplicantRoutes(Router& router) {
    router.get("/api/Applicants", Access::User, [](Context& ctx) {
        const auto page = ctx.queryInt("page", 1, 1, 1'000'000);
        const auto pageSize = ctx.queryInt("pageSize", 25, 1, static_cast<std::int64_t>(kMaxBulkItems));
        App& app = ctx.app();
        // The lambda builds the complete answer text from one page of results, and rawJson sends
        // that text as it is. Page and size are echoed as queryInt returned them.
        const auto body = listApplicantsAnswer(
            app.db(), app.cipher(), app.applicantAnswers(), actorOf(ctx), queryUserId(ctx, "ownerUserId"),
            page, pageSize, [&](const ApplicantPage& result) {
                Json list = Json::array();
                for (const auto& a : result.applicants) list.push_back(applicantJson(a));
                // The total sits inside the data as well as at the top level, so both places must
                // be kept in step.
                Json answer =
                    envelope(true, {{"applicants", std::move(list)}, {"count", result.count}}, "OK");
                // Readers take the total from the top level as well.
                answer["count"] = result.count;
                answer["page"] = page;
                answer["pageSize"] = pageSize;
                return serialise(answer);
            });
        ctx.rawJson(*body);
    });

    router.get("/api/Applicants/recent-upi-ids", Access::User, [](Context& ctx) {
        const auto limit = ctx.queryInt("limit", 10, 1, 50);
        App& app = ctx.app();
        const auto upis =
            recentUpiIds(app.db(), app.cipher(), actorOf(ctx), queryUserId(ctx, "userId"), limit);
        // An empty list is still a success; only the message differs.
        ctx.ok(upis, upis.empty() ? "No UPI IDs used yet" : "Recently used UPI IDs");
    });

    // The path takes digits only, so fixed names such as recent-upi-ids or bulk do not match this
    // pattern.
    router.get(R"(/api/Applicants/(\d+))", Access::User, [](Context& ctx) {
        App& app = ctx.app();
        const auto id = ctx.captureId(1, "Account id");
        ctx.ok(applicantJson(getApplicant(app.db(), app.cipher(), actorOf(ctx), id)));
    });

    router.post("/api/Applicants", Access::User, [](Context& ctx) {
        App& app = ctx.app();
        const Json& body = ctx.body();
        // The whole body goes to the domain function, which gets the owner separately as an
        // already parsed id. A malformed `userId` therefore stops the request before anything is
        // created.
        const Applicant created =
            createApplicant(app.db(), app.clock(), app.cipher(), actorOf(ctx), bodyUserId(body), body);
        ctx.ok(applicantJson(created), "Account added successfully", 201);
    });

    router.put(R"(/api/Applicants/(\d+))", Access::User, [](Context& ctx) {
        App& app = ctx.app();
        const auto id = ctx.captureId(1, "Account id");
        const Json& body = ctx.body();
        const Applicant saved =
            updateApplicant(app.db(), app.clock(), app.cipher(), actorOf(ctx), id, bodyUserId(body), body);
        ctx.ok(applicantJson(saved), "Account updated successfully");
    });

    router.patch(R"(/api/Applicants/(\d+))", Access::User, [](Context& ctx) {
        App& app = ctx.app();
        const auto id = ctx.captureId(1, "Account id");
        // Unlike PUT, this route takes the user id from the query; a `userId` in the body is not
        // read by this handler.
        const Applicant saved = changeApplicantUpi(app.db(), app.clock(), app.cipher(), actorOf(ctx), id,
                                                   queryUserId(ctx, "userId"), ctx.body());
        ctx.ok(applicantJson(saved), "UPI ID updated successfully");
    });

    router.del(R"(/api/Applicants/(\d+))", Access::User, [](Context& ctx) {
        App& app = ctx.app();
        const auto id = ctx.captureId(1, "Account id");
        // No reason and a blank one both become empty text. Trimming comes first, so surrounding
        // spaces do not count towards the 500 bytes.
        const std::string reason = trim(ctx.query("reason").value_or(""));
        if (reason.size() > 500) throw badRequest("Query parameter 'reason' must be at most 500 characters");
        deleteApplicant(app.db(), app.clock(), actorOf(ctx), id, queryUserId(ctx, "userId"), reason);
        ctx.ok({{"id", id}}, "Account deleted successfully");
    });

    router.put("/api/Applicants/bulk/upi", Access::User, [](Context& ctx) {
        App& app = ctx.app();
        const Json& body = ctx.body();
        // The number returned feeds both the data and the message, so 1 reads "UPI ID updated for
        // 1 account".
        const auto changed =
            bulkChangeUpi(app.db(), app.clock(), app.cipher(), actorOf(ctx), bodyUserId(body), body);
        ctx.ok({{"updated", changed}}, "UPI ID updated for " + plural(changed, "account", "accounts"));
    });

    router.post("/api/Applicants/bulk", Access::User, [](Context& ctx) {
        App& app = ctx.app();
        const Json& body = ctx.body();
        const BulkCreateResult result =
            bulkCreateApplicants(app.db(), app.clock(), app.cipher(), actorOf(ctx), bodyUserId(body), body);
        // Success flag, message and HTTP status all come from the result, so this handler does not
        // assume 201 as the single create does. A change to the status of a bulk request belongs
        // in bulkCreateApplicants.
        ctx.json(envelope(result.success, result.data, result.message), result.status);
    });
}

}  // namespace vellora::svc
