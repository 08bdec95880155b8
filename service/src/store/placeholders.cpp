/*
 * Rewrites numbered parameters in a single pass over the SQL. Each turn finds the end of one
 * piece, a quoted part, a comment, a parameter or a single character, and copies it whole, so a
 * question mark inside quotes or comments is never examined.
 */
#include "store/placeholders.h"

namespace vellora::svc {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The end of the quoted part that starts at `at` (a quote character), a doubled quote being part of it.
std::size_t quotedEnd(std::string_view sql, std::size_t at) {
    const char quote = sql[at];
    std::size_t i = at + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            // In 'it''s' the doubled quote is skipped as a pair, so only the last quote ends the
            // string.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

}  // namespace

std::string dollarPlaceholders(std::string_view sql, int* highest) {
    std::string out;
    out.reserve(sql.size());
    int top = 0;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        std::size_t end = i + 1;
        if (c == '\'' || c == '"') {
            end = quotedEnd(sql, i);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            end = sql.find('\n', i);
            end = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            end = sql.find("*/", i + 2);
            end = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == '?' && i + 1 < sql.size() && isDigit(sql[i + 1])) {
            end = i + 1;
            int number = 0;
            // The bound stops the number growing once it reaches 100000, so it cannot overflow an
            // int.
            while (end < sql.size() && isDigit(sql[end]) && number < 100000) {
                number = number * 10 + (sql[end] - '0');
                ++end;
            }
            // This is the largest number, not a count: SQL using only ?3 reports 3, and
            // PgStatement then makes three slots.
            if (number > top) top = number;
            out.push_back('$');
            out.append(sql.substr(i + 1, end - i - 1));
            i = end;
            continue;
        }
        out.append(sql.substr(i, end - i));
        i = end;
    }
    if (highest != nullptr) *highest = top;
    return out;
}

}  // namespace vellora::svc
