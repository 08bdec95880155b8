/*
 * Formats unix seconds as fixed-width UTC text, using only the chrono calendar types.
 */
#include "app/clock.h"

#include <cstdio>

namespace vellora::svc {

std::string isoUtc(std::int64_t unixSeconds) {
    using namespace std::chrono;
    const sys_seconds tp{seconds{unixSeconds}};
    // Floor rounds towards the past, so the time of day stays non-negative before 1970: -1 gives
    // 1969-12-31 and 23:59:59.
    const auto day = floor<days>(tp);
    const year_month_day ymd{day};
    const hh_mm_ss hms{tp - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

}  // namespace vellora::svc
