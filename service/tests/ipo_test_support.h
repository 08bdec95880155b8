// Helpers shared by the IPO data tests.
#pragma once

#include <chrono>
#include <string>

#include "ipo_api.h"

namespace vellora::ipo::testing {

using namespace std::chrono;

inline year_month_day ymd(int y, unsigned m, unsigned d) {
    return year{y} / month{m} / day{d};
}

// The instant when India's clock shows `day` at h:m:s.
inline sys_seconds india(year_month_day day, int h, int m = 0, int s = 0) {
    return sys_seconds{sys_days{day}} + hours{h} + minutes{m} + seconds{s} - minutes{330};
}

inline std::string dayText(year_month_day day) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return buf;
}

inline const Json& bySymbol(const Json& list, const std::string& symbol) {
    for (const auto& r : list)
        if (r["symbol"] == symbol) return r;
    static const Json kNone;
    return kNone;
}

}  // namespace vellora::ipo::testing
