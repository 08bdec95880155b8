/*
 * Counts events in fixed windows, one row per scope, subject and window start. Both functions
 * create the row if it is missing, so a check made before the first event leaves a row with 0
 * hits. The expiry is set on insert only; later calls do not move it.
 */
#include "store/limits_store.h"

namespace vellora::svc {

std::int64_t lockWindowHits(Connection& conn, std::string_view scope, std::string_view subject,
                            std::int64_t windowStart, std::int64_t expiresAt) {
    // An upsert that changes nothing still takes the row's lock, in both engines, where a plain SELECT would
    // not.
    Statement s(conn,
                "INSERT INTO limit_counters (scope, subject, window_start, hits, expires_at) "
                "VALUES (?1, ?2, ?3, 0, ?4) ON CONFLICT (scope, subject, window_start) "
                "DO UPDATE SET hits = limit_counters.hits RETURNING hits");
    s.bind(1, scope).bind(2, subject).bind(3, windowStart).bind(4, expiresAt);
    const std::int64_t hits = s.step() ? s.integer(0) : 0;
    s.run();
    return hits;
}

std::int64_t addWindowHit(Connection& conn, std::string_view scope, std::string_view subject,
                          std::int64_t windowStart, std::int64_t expiresAt, std::int64_t now) {
    std::int64_t hits = 0;
    {
        Statement s(conn,
                    "INSERT INTO limit_counters (scope, subject, window_start, hits, expires_at) "
                    "VALUES (?1, ?2, ?3, 1, ?4) ON CONFLICT (scope, subject, window_start) "
                    "DO UPDATE SET hits = limit_counters.hits + 1 RETURNING hits");
        s.bind(1, scope).bind(2, subject).bind(3, windowStart).bind(4, expiresAt);
        if (s.step()) hits = s.integer(0);
        s.run();
    }
    // The total is 1 for the first event, even when lockWindowHits already made the row at 0; a
    // second event gets 2 and skips the sweep.
    if (hits == 1) {
        // Rows of ended windows go as new windows start.
        Statement sweep(conn, "DELETE FROM limit_counters WHERE expires_at < ?1");
        // The comparison is strict: a row expiring at 1000 survives a sweep at 1000 and goes at
        // 1001.
        sweep.bind(1, now).run();
    }
    return hits;
}

}  // namespace vellora::svc
