/*
 * Converts between the text dates and times of IPO records and calendar values, with small helpers
 * for rounding, base64 and ISINs. Text comes in through parseDate and closeSecondOfDay, which
 * answer bad input with nullopt or a default instead of throwing, and goes out through the iso
 * functions and dayLabel. Instants are in UTC while records hold Indian wall-clock time, so
 * kIndiaOffset is added before a day is taken from an instant and subtracted again in
 * indiaInstant. No function keeps state between calls.
 */
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "ipo_internal.h"
#include "text/ascii.h"

namespace vellora::ipo {

// The offset goes on before the floor: 18:30 UTC on the 5th is already midnight of the 6th in
// India.
std::chrono::year_month_day indiaDate(std::chrono::sys_seconds nowUtc) {
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(nowUtc + impl::kIndiaOffset)};
}

namespace impl {
namespace {

// The whole part must be a number above zero, so "05" gives 5 while "0", "5a" and an empty part
// give nullopt.
std::optional<int> number(std::string_view part) {
    if (part.empty() || part.size() > 4) return std::nullopt;
    int value = 0;
    auto [end, err] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (err != std::errc{} || end != part.data() + part.size() || value <= 0) return std::nullopt;
    return value;
}

std::optional<year_month_day> fromParts(int y, int m, int d) {
    year_month_day day{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                       std::chrono::day{static_cast<unsigned>(d)}};
    if (!day.ok()) return std::nullopt;
    return day;
}

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

// Reads YYYY-MM-DD, with or without a time after the T, and DD-MM-YYYY without one. Four
// characters in the first part mark it as the year: "05-03-2025" has only two there, so 5, 3 and
// 2025 go to fromParts in reverse order.
std::optional<year_month_day> parseDate(std::string_view text) {
    bool isoDateTime = false;
    if (const auto t = text.find('T'); t != std::string_view::npos) {
        text = text.substr(0, t);
        isoDateTime = true;
    }
    std::array<std::string_view, 3> parts;
    std::size_t count = 0;
    while (count < 3) {
        const auto dash = text.find('-');
        parts[count++] = text.substr(0, dash);
        if (dash == std::string_view::npos) {
            text = {};
            break;
        }
        text.remove_prefix(dash + 1);
    }
    // A fourth part, as in "1-2-2025-7", leaves text non-empty after three rounds and is refused,
    // as are fewer than three parts.
    if (count != 3 || !text.empty()) return std::nullopt;
    const auto a = number(parts[0]), b = number(parts[1]), c = number(parts[2]);
    if (!a || !b || !c) return std::nullopt;
    if (parts[0].size() == 4) return fromParts(*a, *b, *c);
    if (isoDateTime) return std::nullopt;
    return fromParts(*c, *b, *a);
}

std::optional<year_month_day> dateOf(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return parseDate(it->get_ref<const std::string&>());
}

bool isWeekend(year_month_day day) {
    const std::chrono::weekday wd{sys_days{day}};
    return wd == std::chrono::Saturday || wd == std::chrono::Sunday;
}

// Only a landing on a weekday uses up a step: Friday plus 1 gives Monday, and Monday minus 1 gives
// Friday. With n = 0 the date comes back unchanged, even on a weekend.
year_month_day shiftWorkingDays(year_month_day from, int n) {
    sys_days day{from};
    const int step = n < 0 ? -1 : 1;
    for (int left = n < 0 ? -n : n; left > 0;) {
        day += std::chrono::days{step};
        if (!isWeekend(year_month_day{day})) --left;
    }
    return year_month_day{day};
}

std::string isoDate(year_month_day day) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return buf;
}

std::string isoDateTime(year_month_day day, int hour, int minute) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%02d:%02d:00", hour, minute);
    return isoDate(day) + buf;
}

std::string isoIndia(sys_seconds instant) {
    const auto local = instant + kIndiaOffset;
    const auto day = std::chrono::floor<std::chrono::days>(local);
    const std::chrono::hh_mm_ss clock{local - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "T%02d:%02d:%02d+05:30", static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
    return isoDate(year_month_day{day}) + buf;
}

// applyGmp compares these labels to find today's trend point, so a change of format, such as a
// leading zero in "5 Mar 2025", would make it miss a point already stored that day.
std::string dayLabel(year_month_day day) {
    return std::to_string(static_cast<unsigned>(day.day())) + " " +
           kMonths.at(static_cast<unsigned>(day.month()) - 1) + " " +
           std::to_string(static_cast<int>(day.year()));
}

std::string upperTrim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return vellora::text::asciiUpper(text);
}

bool isSme(const Json& record) {
    const auto it = record.find("subType");
    return it != record.end() && it->is_string() && upperTrim(it->get_ref<const std::string&>()) == "SME";
}

// Missing or malformed closing times fall back to 16:00 for SME issues and 17:00 for others. A
// good one is turned into seconds: "16:30" gives 16 * 3600 + 30 * 60 = 59400.
int closeSecondOfDay(const Json& record) {
    const int fallback = isSme(record) ? 16 * 3600 : 17 * 3600;
    const auto it = record.find("dailyEndTime");
    if (it == record.end() || !it->is_string()) return fallback;
    const std::string& text = it->get_ref<const std::string&>();
    // H:MM, HH:MM or HH:MM:SS.
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 2) return fallback;
    const std::string_view rest = std::string_view(text).substr(colon + 1);
    if (rest.size() != 2 && (rest.size() != 5 || rest[2] != ':')) return fallback;
    // A non-digit gives -1, which the range test below turns into the fallback.
    auto digits = [](std::string_view s) {
        for (char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        int v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    };
    const int h = digits(std::string_view(text).substr(0, colon));
    const int m = digits(rest.substr(0, 2));
    const int s = rest.size() == 5 ? digits(rest.substr(3, 2)) : 0;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return fallback;
    return h * 3600 + m * 60 + s;
}

sys_seconds indiaInstant(year_month_day day, int secondOfDay) {
    return sys_seconds{sys_days{day}} + std::chrono::seconds{secondOfDay} - kIndiaOffset;
}

double round2(double value) {
    return std::round(value * 100.0) / 100.0;
}

// "%.2f" writes two decimals even for whole numbers, so stripping zeros stops at the point at the
// latest: 139.50 becomes "139.5", and 100.00 becomes "100." and then "100".
std::string trimmedNumber(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", round2(value));
    std::string out = buf;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left over gives two symbols and "==", two bytes give three symbols and "=": "M"
    // becomes "TQ==" and "Ma" becomes "TWE=".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += i + 1 < bytes.size() ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// Expects capitals and digits only. Letters become 10 to 35, so "A1" expands to 101; from the
// right that sums to 2 + 0 + 2 = 4, and the check digit is 6, the distance to the next ten. The
// last % 10 turns a distance of 10 into 0.
char isinCheckDigit(std::string_view body) {
    std::string digits;
    for (char c : body) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
        else
            digits += std::to_string(c - 'A' + 10);
    }
    int sum = 0;
    bool twice = true;  // the rightmost digit of the payload is doubled
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, twice = !twice) {
        int d = *it - '0';
        if (twice) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Indian equity ISINs read INE + issuer code + "01" (equity) + serial + check digit.
std::string isinFor(std::string_view symbol, long id) {
    unsigned hash = 2166136261U;
    for (char c : symbol) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    char issuer[8];
    // These four characters bring the body to 11, the length that isValidIsin expects before the
    // check digit. The id must not be negative, or the first character would not be a digit. The
    // same symbol and id give the same ISIN.
    std::snprintf(issuer, sizeof issuer, "%c%02u%c", static_cast<char>('0' + id % 10), hash % 100,
                  static_cast<char>('A' + (hash >> 8) % 26));
    const std::string body = std::string("INE") + issuer + "0101";
    return body + isinCheckDigit(body);
}

}  // namespace impl
}  // namespace vellora::ipo
