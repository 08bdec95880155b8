#pragma once

#include <cstdint>
#include <string_view>

#include "store/db.h"

namespace vellora::svc {

// Counters of limited events (codes sent, codes checked, wrong codes) per scope, subject and fixed window of
// the service clock. They live in the database so every service node counts against the same budget.

// Events counted so far in the window that starts at `windowStart` (0 when none), with the window's row
// locked until the transaction ends: a decision taken on the count cannot race another node's.
std::int64_t lockWindowHits(Connection& conn, std::string_view scope, std::string_view subject,
                            std::int64_t windowStart, std::int64_t expiresAt);

// Counts one event and answers the window's new total. The row may be dropped once `expiresAt` has passed;
// rows of ended windows are swept whenever a window starts.
std::int64_t addWindowHit(Connection& conn, std::string_view scope, std::string_view subject,
                          std::int64_t windowStart, std::int64_t expiresAt, std::int64_t now);

}  // namespace vellora::svc
