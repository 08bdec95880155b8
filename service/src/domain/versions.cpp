/*
 * Keeps one app version entry per platform and returns entries as JSON. An update inserts or
 * changes the row in a single statement, then reads it back through the same column list and row
 * reader as the listing.
 */
#include "domain/versions.h"

#include "app/app.h"
#include "store/db.h"

namespace vellora::svc {

namespace {

// readVersion picks these by position, so the order here and the indexes there must change
// together.
constexpr const char* kColumns =
    "platform, version, release_notes, is_active, maintenance, maintenance_message, updated_at";

Json readVersion(const Statement& s) {
    // `isScheduledMaintanance` and `maintananceMessage` keep the service's historical spelling, which clients
    // read.
    return {{"platform", s.text(0)},
            {"version", s.text(1)},
            {"releaseNotes", s.text(2)},
            {"isActive", s.integer(3) != 0},
            {"isScheduledMaintanance", s.integer(4) != 0},
            {"maintananceMessage", s.text(5)},
            {"updatedAt", isoUtc(s.integer(6))}};
}

}  // namespace

// With no rows the answer is an empty list, not null, because `out` starts as an array.
Json listVersions(App& app) {
    auto conn = app.db().connect();
    Statement s(*conn, std::string("SELECT ") + kColumns + " FROM app_versions ORDER BY platform");
    Json out = Json::array();
    while (s.step()) out.push_back(readVersion(s));
    return out;
}

Json updateVersion(App& app, const std::string& platform, const VersionUpdate& u) {
    auto conn = app.db().connect();
    // A NULL parameter means that the field was not given: a new row gets the defaults, an
    // existing row keeps its value. The update part tests ?3 to ?6 and not excluded, because
    // excluded already holds the defaults; with it, leaving out the release notes would blank the
    // stored ones.
    Statement s(
        *conn,
        "INSERT INTO app_versions (platform, version, release_notes, is_active, maintenance, "
        "maintenance_message, "
        "updated_at) VALUES (?1, ?2, coalesce(?3, ''), coalesce(?4, 1), coalesce(?5, 0), coalesce(?6, ''), "
        "?7) "
        "ON CONFLICT(platform) DO UPDATE SET version = excluded.version, release_notes = coalesce(?3, "
        "app_versions.release_notes), is_active = coalesce(?4, app_versions.is_active), maintenance = "
        "coalesce(?5, app_versions.maintenance), maintenance_message = coalesce(?6, "
        "app_versions.maintenance_message), updated_at = excluded.updated_at");
    s.bind(1, platform).bind(2, u.version).bind(3, u.releaseNotes);
    // Unset must reach the SQL as NULL; binding false instead would switch the entry off.
    if (u.isActive) {
        s.bind(4, *u.isActive);
    } else {
        s.bindNull(4);
    }
    if (u.maintenance) {
        s.bind(5, *u.maintenance);
    } else {
        s.bindNull(5);
    }
    s.bind(6, u.maintenanceMessage).bind(7, app.clock().nowUnix()).run();
    Statement r(*conn, std::string("SELECT ") + kColumns + " FROM app_versions WHERE platform = ?1");
    r.bind(1, platform);
    // The row exists at this point, since the statement above inserted or updated it.
    r.step();
    return readVersion(r);
}

}  // namespace vellora::svc
