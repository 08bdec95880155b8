/*
 * Registers the HTTP endpoints for user accounts, from listing and profile changes to removal and
 * device registration. Each handler reads its input through Context and the typed field readers,
 * checks it, calls a domain function with the App, and answers through ctx.ok or ctx.json.
 * Failures are thrown, and the wrapper that Router puts around a handler turns them into error
 * envelopes. The same wrapper signs the user in before the handler runs, so ctx.user() is set on
 * all of these routes.
 */
#include "app/app.h"
#include "domain/users.h"
#include "handlers/handlers.h"
#include "http/api.h"

namespace vellora::svc {

namespace {

// Users may act on their own record; administrators on anyone's.
void requireSelfOrAdmin(const Context& ctx, std::int64_t id) {
    // Callers run this before they touch the record, so someone without the right gets the same
    // 403 whether or not the id exists.
    if (ctx.user().id != id && !ctx.user().isAdmin) {
        throw ApiError(403, "You do not have permission to access this user");
    }
}

// Trims first, so checkName judges the text that is stored and a name of blanks counts as empty.
// The callers' length limit has already been applied to the untrimmed text.
std::string checkedName(const std::string& raw, bool required) {
    std::string name = trim(raw);
    if (auto problem = checkName(name, required)) throw badRequest(*problem);
    return name;
}

}  // namespace

void registerUserRoutes(Router& router) {
    router.get("/api/Users", Access::Admin, [](Context& ctx) {
        Json list = Json::array();
        for (const auto& u : listUsers(ctx.app())) list.push_back(userJson(ctx.app(), u));
        // Taken before the list is moved into the answer; afterwards the moved-from list would no
        // longer give the right size.
        const auto count = list.size();
        ctx.ok({{"users", std::move(list)}, {"count", count}});
    });

    router.get(R"(/api/Users/(\d+))", Access::User, [](Context& ctx) {
        // The pattern admits digits only, but "0" or a number too large for 64 bits still gets
        // this far and becomes a 400 here.
        const auto id = ctx.captureId(1, "User id");
        requireSelfOrAdmin(ctx, id);
        const auto user = findUserById(ctx.app(), id);
        // A record marked deleted is answered like a missing one, for administrators too.
        if (!user || user->status == "deleted") throw notFound("User not found");
        ctx.ok(userJson(ctx.app(), *user));
    });

    router.get("/api/Users/me/profile", Access::User, [](Context& ctx) {
        // Authentication leaves only the id, mobile and admin flag in the Context, so the full
        // record is read here.
        const auto user = findUserById(ctx.app(), ctx.user().id);
        if (!user) throw notFound("User not found");
        // Readers take the profile fields from the top level of this answer; the envelope members sit beside
        // them.
        Json answer = profileJson(ctx.app(), *user);
        answer["success"] = true;
        answer["message"] = "OK";
        // Built afresh, not copied from `answer`, which by now also holds the envelope members.
        answer["data"] = profileJson(ctx.app(), *user);
        ctx.json(answer);
    });

    router.put("/api/Users/me/profile", Access::User, [](Context& ctx) {
        const Json& body = ctx.body();
        const auto current = findUserById(ctx.app(), ctx.user().id);
        if (!current) throw notFound("User not found");
        // Starts from the stored values, so a field the body leaves out is written back unchanged.
        ProfileUpdate update{current->name, current->email, current->dob};
        if (auto name = optString(body, "name", 200)) update.name = checkedName(*name, false);
        // Read after "name", so it wins when both are sent: name "A" with fullName "B" saves "B".
        // Both are still checked, and a bad "name" fails the request either way.
        if (auto name = optString(body, "fullName", 200)) update.name = checkedName(*name, false);
        if (auto email = optString(body, "email", 254)) {
            update.email = trim(*email);
            // An email that is blank after trimming skips the format check and is passed on as an
            // empty string.
            if (!update.email.empty()) {
                if (auto problem = checkEmail(update.email)) throw badRequest(*problem);
            }
        }
        // Absent and null differ here: without the key the stored date stays, while null or blank
        // text clears it.
        if (body.contains("dob")) {
            const auto text = optString(body, "dob", 40);
            if (!text || trim(*text).empty()) {
                update.dob.reset();
            } else {
                update.dob = parseDob(trim(*text), ctx.app().clock().nowUnix());
                if (!update.dob)
                    throw badRequest("Date of birth must be a real past date such as 1990-05-12");
            }
        }
        const SavedProfile saved = updateProfile(ctx.app(), ctx.user().id, update, ctx.request().remote_addr);
        // Has no full stop because the additions below begin with one.
        std::string message = "Profile updated successfully";
        if (saved.codeSent) message += ". A verification code was sent to your email.";
        if (saved.codeRefusal) message += ". No new verification code was sent: " + *saved.codeRefusal;
        ctx.ok(profileJson(ctx.app(), saved.user), message);
    });

    router.post("/api/Users/verify-email", Access::User, [](Context& ctx) {
        const auto code = trim(reqString(ctx.body(), "code", 20));
        // Checked as text, not converted to a number, so a code with leading zeros such as 012345
        // keeps its six digits.
        if (code.size() != 6 || code.find_first_not_of("0123456789") != std::string::npos) {
            throw badRequest("The verification code must be 6 digits");
        }
        const User user = verifyEmail(ctx.app(), ctx.user().id, code, ctx.request().remote_addr);
        ctx.ok(profileJson(ctx.app(), user), "Email verified successfully");
    });

    router.put("/api/Users/me/name", Access::User, [](Context& ctx) {
        // Unlike the profile update, a name is required here: a missing field fails in reqString,
        // and checkName is told that the name is required.
        const std::string name = checkedName(reqString(ctx.body(), "name", 200), true);
        const User user = updateName(ctx.app(), ctx.user().id, name);
        ctx.ok(userJson(ctx.app(), user), "Name updated successfully");
    });

    router.del(R"(/api/Users/(\d+))", Access::User, [](Context& ctx) {
        const auto id = ctx.captureId(1, "User id");
        requireSelfOrAdmin(ctx, id);
        const Json& body = ctx.body();
        // Absent or null means false, so permanent removal has to be asked for with an explicit
        // true.
        const bool permanent = optBool(body, "permanent").value_or(false);
        const std::string reason = trim(optString(body, "deleteReason", 1000).value_or(""));
        removeUser(ctx.app(), id, permanent, reason);
        ctx.ok({{"id", id}, {"permanent", permanent}},
               permanent ? "Account deleted permanently" : "Account deactivated");
    });

    router.post("/api/Users/me/device-token", Access::User, [](Context& ctx) {
        const Json& body = ctx.body();
        std::optional<std::string> token;
        // The first of these fields that holds a string is used; an absent or null one falls
        // through to the next.
        for (const char* field : {"deviceToken", "token", "fcmToken"}) {
            if (!token) token = optString(body, field, 4096);
        }
        if (!token || trim(*token).empty()) throw badRequest("Field 'deviceToken' is required");
        // The argument of value_or is evaluated even when "platform" is present, so a "deviceType"
        // of the wrong type or over 40 bytes is refused in either case.
        std::string platform =
            optString(body, "platform", 40).value_or(optString(body, "deviceType", 40).value_or(""));
        // Only what describes the device is kept, never the request as sent.
        Json registration = Json::object();
        for (const char* field :
             {"platform", "deviceType", "deviceId", "deviceName", "deviceInfo", "appVersion", "osVersion"}) {
            // Fields that were not sent are left out of the record, not stored as null.
            if (auto value = optString(body, field, 200)) registration[field] = *value;
        }
        registerDevice(ctx.app(), ctx.user().id, trim(*token), platform, registration);
        ctx.ok({{"registered", true}}, "Device registered");
    });
}

}  // namespace vellora::svc
