/*
 * Registers the two public sign-in endpoints. The first asks for a one-time password for a mobile
 * number; the second checks that password and answers with a token and the user's record. Both
 * pass the number through the same reading and normalising steps, so the domain calls get it in
 * one form.
 */
#include "app/app.h"
#include "domain/auth.h"
#include "domain/users.h"
#include "handlers/handlers.h"
#include "http/api.h"

namespace vellora::svc {

namespace {

std::string mobileFrom(const Json& body) {
    // Clients send the number as text; a JSON number is accepted too since it is unambiguous for ten digits.
    const auto it = body.find("mobile");
    // This branch returns bare digits that have not been through normaliseMobile, which is why
    // both callers normalise the result. Text input is therefore normalised twice, so
    // normaliseMobile has to accept its own output unchanged.
    if (it != body.end() && it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
    const auto text = optString(body, "mobile", 20);
    if (!text || text->empty()) throw badRequest("Mobile number is required");
    return normaliseMobile(*text);
}

}  // namespace

void registerAuthRoutes(Router& router) {
    router.post("/api/Auth/request-otp", Access::Public, [](Context& ctx) {
        const std::string mobile = normaliseMobile(mobileFrom(ctx.body()));
        requestOtp(ctx.app(), mobile, ctx.request().remote_addr);
        ctx.ok({{"mobile", mobile}, {"expiresInSeconds", kOtpLifetimeSeconds}}, "OTP sent successfully");
    });

    router.post("/api/Auth/verify-otp", Access::Public, [](Context& ctx) {
        const Json& body = ctx.body();
        const std::string mobile = normaliseMobile(mobileFrom(body));
        const auto otp = optString(body, "otp", 20);
        if (!otp || otp->empty()) throw badRequest("OTP is required");
        const std::string deviceInfo = optString(body, "deviceInfo", 1000).value_or("");
        const std::string token =
            verifyOtp(ctx.app(), mobile, trim(*otp), deviceInfo, ctx.request().remote_addr);
        // When no user is found the answer still carries the token, with `user` set to null.
        const auto user = findUserByMobile(ctx.app(), mobile);
        ctx.ok({{"token", token},
                {"expiresInSeconds", kTokenLifetimeSeconds},
                {"user", user ? userJson(ctx.app(), *user) : Json(nullptr)}},
               "OTP verified successfully");
    });
}

}  // namespace vellora::svc
