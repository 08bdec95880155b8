/*
 * Turns the feed file into a map of quotes, all or nothing: one row that fails a check makes
 * quotes() throw, so its caller gets no partial feed. quotes() checks the size, loads the text and
 * picks fromJson or fromCsv by the first visible character. Both pass their rows to add(), which
 * holds the shared checks on symbol and number. The short FeedError texts thrown by these helpers
 * stay inside, as quotes() replaces them with one message.
 */
#include "outside/gmp_feed.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <vector>

namespace vellora::svc {

namespace {

// Double quotes are stripped along with white space, so a quoted CSV cell "ABC" gives ABC.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\"");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\"");
    return text.substr(first, last - first + 1);
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool plausibleSymbol(const std::string& s) {
    if (s.empty() || s.size() > 30) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '&' || c == '-' || c == '_' ||
              c == '.'))
            return false;
    return true;
}

void add(std::map<std::string, FeedQuote>& out, const std::string& symbol, double gmp, std::string time,
         std::string source) {
    const std::string key = upper(trim(symbol));
    // NaN needs its own test, because comparing it with 1e7 is false and would let it through;
    // std::stod accepts "nan" and "inf".
    if (!plausibleSymbol(key) || !std::isfinite(gmp) || std::fabs(gmp) > 1e7) throw FeedError("bad row");
    // A later row for the same symbol replaces the earlier one.
    out[key] = {gmp, std::move(time), std::move(source)};
}

std::map<std::string, FeedQuote> fromJson(const std::string& text) {
    // With exceptions off, a syntax error gives a discarded value, which is not an array and fails
    // the next test.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_array()) throw FeedError("bad document");
    std::map<std::string, FeedQuote> out;
    for (const auto& row : doc) {
        if (!row.is_object() || !row["symbol"].is_string() || !row["gmp"].is_number())
            throw FeedError("bad row");
        add(out, row["symbol"].get<std::string>(), row["gmp"].get<double>(), row.value("time", ""),
            row.value("source", ""));
    }
    return out;
}

std::map<std::string, FeedQuote> fromCsv(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    if (upper(trim(line)).rfind("SYMBOL,GMP", 0) != 0) throw FeedError("bad header");
    std::map<std::string, FeedQuote> out;
    while (std::getline(in, line)) {
        if (trim(line).empty()) continue;
        std::vector<std::string> cells;
        std::stringstream row(line);
        // A trailing comma adds no empty cell: "ABC," gives one cell and fails the count below.
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(trim(cell));
        if (cells.size() < 2) throw FeedError("bad row");
        std::size_t used = 0;
        double gmp = 0;
        try {
            gmp = std::stod(cells[1], &used);
        } catch (const std::exception&) {
            throw FeedError("bad row");
        }
        // For "12abc" stod stops after 2 of 5 characters, so a partly numeric cell is refused.
        if (used != cells[1].size()) throw FeedError("bad row");
        add(out, cells[0], gmp, cells.size() > 2 ? cells[2] : "", "");
    }
    return out;
}

}  // namespace

std::map<std::string, FeedQuote> FileGmpFeed::quotes() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    if (ec) throw FeedError("The GMP feed is not available right now.");
    if (size == 0) throw FeedError("The GMP feed is empty.");
    // Tested before the text is loaded into memory; exactly 4 MiB still passes.
    if (size > kMaxBytes) throw FeedError("The GMP feed is too large to read.");
    std::ifstream file(path_, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) throw FeedError("The GMP feed is not available right now.");
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) throw FeedError("The GMP feed is empty.");
    try {
        return text[start] == '[' ? fromJson(text) : fromCsv(text);
    } catch (const FeedError&) {
        throw FeedError("The GMP feed could not be read; no GMP was changed.");
    }
}

}  // namespace vellora::svc
