/*
 * Serves the app version records: a public read of the list, and an administrator's update of one
 * platform that checks the body, gathers it in a VersionUpdate and passes that to updateVersion.
 */
#include <regex>

#include "app/app.h"
#include "domain/users.h"
#include "domain/versions.h"
#include "handlers/handlers.h"
#include "http/api.h"
#include "text/ascii.h"

namespace vellora::svc {

void registerVersionRoutes(Router& router) {
    // Public: the mobile apps read it before anyone signs in.
    router.get("/api/Versions", Access::Public, [](Context& ctx) { ctx.ok(listVersions(ctx.app())); });

    router.post(R"(/api/Versions/([^/]+))", Access::Admin, [](Context& ctx) {
        // Trimmed and lowercased before the comparison, so "Android" and "iOS" are accepted too.
        const std::string platform = text::asciiLower(trim(ctx.capture(1)));
        if (platform != "android" && platform != "ios")
            throw notFound("Unknown platform; use android or ios");
        const Json& body = ctx.body();
        VersionUpdate u;
        u.version = trim(reqString(body, "version", 32));
        // Static, so the pattern is compiled once. "2.0.28" and "2.0.28-beta+1" match; "-2" does
        // not, as the first character must be a letter or digit.
        static const std::regex kVersion(R"(^[0-9A-Za-z][0-9A-Za-z.+-]*$)");
        if (u.version.empty()) throw badRequest("Please enter a version number.");
        if (!std::regex_match(u.version, kVersion)) throw badRequest("Version must look like 2.0.28");
        if (auto notes = optString(body, "releaseNotes", 4000)) u.releaseNotes = trim(*notes);
        u.isActive = optBool(body, "isActive");
        // Keys are matched exactly, so respelling this one would silently ignore the field from
        // clients that send it as written.
        u.maintenance = optBool(body, "isScheduledMaintanance");
        if (auto message = optString(body, "maintananceMessage", 500)) u.maintenanceMessage = trim(*message);
        ctx.ok(updateVersion(ctx.app(), platform, u), "Version updated successfully");
    });
}

}  // namespace vellora::svc
