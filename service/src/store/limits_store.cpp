#include "store/limits_store.h"

namespace vellora::svc {

std::int64_t windowHits(Connection& conn, std::string_view scope, std::string_view subject,
                        std::int64_t windowStart) {
    Statement s(conn,
                "SELECT hits FROM limit_counters WHERE scope = ?1 AND subject = ?2 AND window_start = ?3");
    s.bind(1, scope).bind(2, subject).bind(3, windowStart);
    return s.step() ? s.integer(0) : 0;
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
    if (hits == 1) {
        Statement sweep(conn, "DELETE FROM limit_counters WHERE expires_at < ?1");
        sweep.bind(1, now).run();
    }
    return hits;
}

}  // namespace vellora::svc
