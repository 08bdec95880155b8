// Administrator writes to IPO records: checking a write body, merging it into a stored record, GMP and
// listing price updates.
#include <cmath>
#include <regex>

#include "ipo_internal.h"

namespace vellora::ipo {

using namespace impl;

namespace {

constexpr std::size_t kShortText = 200;
constexpr std::size_t kLongText = 20'000;
constexpr std::size_t kAddress = 2'000;

// Members the administrator's form carries that may be left blank; blank clears them.
constexpr const char* kOptionalTexts[] = {"issuer",        "objectives",   "aboutCompany",
                                          "doc_DRHF_File", "doc_RHP_File", "doc_Anchor_Investor_List"};
constexpr const char* kOptionalDates[] = {"allotmentDate", "listingDate"};
constexpr const char* kOptionalNumbers[] = {"totalIssueSize_Shares", "totalIssueSize_Amount"};
constexpr const char* kRequiredTexts[] = {"symbol",    "name",    "registrar", "isin",
                                          "issueType", "subType", "exchange",  "logoUrl"};
constexpr const char* kRequiredDates[] = {"biddingStartDate", "biddingEndDate"};
constexpr const char* kRequiredNumbers[] = {"lotSize", "minPrice", "maxPrice", "faceValue", "minBidQuantity"};
constexpr const char* kFlags[] = {"isApplicableForSHA", "isApplicableForEMP"};
constexpr const char* kDocuments[] = {"doc_DRHF_File", "doc_RHP_File", "doc_Anchor_Investor_List"};

[[noreturn]] void refuse(const std::string& field, const std::string& why) {
    throw FieldError(field, field + " " + why);
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Null and whitespace-only text count as blank, but 0, false and empty arrays do not; those go on
// to the type checks of their field.
bool blank(const Json& value) {
    return value.is_null() || (value.is_string() && trim(value.get<std::string>()).empty());
}

std::string textOf(const Json& value, const std::string& field, std::size_t maxLength) {
    if (!value.is_string()) refuse(field, "must be text");
    std::string out = trim(value.get<std::string>());
    if (out.size() > maxLength)
        refuse(field, "is too long (at most " + std::to_string(maxLength) + " characters)");
    return out;
}

double numberOf(const Json& value, const std::string& field) {
    double out = 0;
    if (value.is_number()) {
        out = value.get<double>();
    } else if (value.is_string()) {
        const std::string text = trim(value.get<std::string>());
        // The whole text must be a plain decimal: "12" and "-3.5" pass, while "1e5", ".5", "+3"
        // and "1,000" are refused. std::stod alone would stop at the first odd character and read
        // "1,000" as 1.
        static const std::regex kNumber(R"(^-?\d+(\.\d+)?$)");
        if (!std::regex_match(text, kNumber)) refuse(field, "must be a number");
        out = std::stod(text);
    } else {
        refuse(field, "must be a number");
    }
    // NaN compares false with every number, so it would slip past the n < 0 and n > 1e13 tests in
    // mergeMember if it were not stopped here.
    if (!std::isfinite(out)) refuse(field, "must be a number");
    return out;
}

// Logos may also be inline pictures (the demo records carry their monograms that way): an <img> never runs
// what a picture holds, unlike a javascript: or data:text address.
bool isAddress(const std::string& text, bool pictureAllowed) {
    static const std::regex kWeb(R"(^https?://[^\s/?#]+[^\s]*$)", std::regex::icase);
    static const std::regex kPicture(R"(^data:image/(png|jpeg|gif|webp|svg\+xml);base64,[A-Za-z0-9+/=]+$)");
    return std::regex_match(text, kWeb) || (pictureAllowed && std::regex_match(text, kPicture));
}

// Missing, non-text and unparsable dates all give nullopt. checkRecord answers that with "is
// required" for the bidding dates and skips the comparison for the allotment and listing dates.
std::optional<year_month_day> dateIn(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return parseDate(it->get<std::string>());
}

// One member of the body into the record, checked on its own.
void mergeMember(Json& record, const std::string& key, const Json& value) {
    const auto in = [&](const auto& list) {
        return std::find_if(std::begin(list), std::end(list), [&](const char* k) { return key == k; }) !=
               std::end(list);
    };
    const bool optional = in(kOptionalTexts) || in(kOptionalDates) || in(kOptionalNumbers);
    // Erasing the member, rather than storing an empty value, lets checkRecord use contains() to
    // tell whether an optional one was given. A blank required member is not caught here; it goes
    // on to its own branch and is refused there.
    if (optional && blank(value)) {
        record.erase(key);
        return;
    }
    if (in(kRequiredTexts) || in(kOptionalTexts)) {
        // The logo limit is far above the others because an inline base64 picture is stored in the
        // field itself. rfind with a start of 0 can match only at the front, so it works as a
        // starts-with test for the doc_ keys.
        const std::size_t limit = key == "logoUrl"                                 ? 200'000
                                  : (key == "objectives" || key == "aboutCompany") ? kLongText
                                  : key.rfind("doc_", 0) == 0                      ? kAddress
                                                                                   : kShortText;
        std::string text = textOf(value, key, limit);
        if (text.empty()) refuse(key, "is required");
        // The symbol and ISIN patterns accept capitals only, so the change of case must come
        // before checkRecord: " meghlog " is stored as "MEGHLOG".
        if (key == "symbol" || key == "isin") text = upperTrim(text);
        record[key] = text;
    } else if (in(kRequiredDates) || in(kOptionalDates)) {
        // parseDate takes day-first dates too, and a date without a time is rewritten as midnight
        // in ISO form: "05-03-2025" is stored as "2025-03-05T00:00:00".
        const std::string text = textOf(value, key, 40);
        const auto day = parseDate(text);
        if (!day) refuse(key, "must be a date (YYYY-MM-DD)");
        // Keep the time of day the form sends; it carries the board's session times.
        record[key] = text.find('T') != std::string::npos ? text : isoDateTime(*day, 0, 0);
    } else if (in(kRequiredNumbers) || in(kOptionalNumbers)) {
        const double n = numberOf(value, key);
        const bool whole = key == "lotSize" || key == "minBidQuantity" || key == "totalIssueSize_Shares";
        if (whole && n != std::floor(n)) refuse(key, "must be a whole number");
        if (n < 0) refuse(key, "must not be negative");
        // The ceiling has to come before the cast below, because converting a double outside the
        // range of long long is undefined.
        if (n > 1e13) refuse(key, "is too large");
        if (whole) {
            record[key] = static_cast<long long>(n);
        } else {
            record[key] = n;
        }
    } else if (in(kFlags)) {
        if (!value.is_boolean()) refuse(key, "must be true or false");
        record[key] = value.get<bool>();
    }
    // Anything else in the body (status, ids, GMP, subscription) is not the form's to write.
}

// Works on the merged record, not on the body, so a partial update is tested against the stored
// members too: lowering maxPrice alone can fail against the stored minPrice. The presence tests
// come first because the later ones read the members without looking for them again. The first
// broken rule throws, so one refusal names one field.
void checkRecord(const Json& r) {
    for (const char* key : kRequiredTexts)
        if (!r.contains(key) || blank(r[key])) refuse(key, "is required");
    for (const char* key : kRequiredDates)
        if (!dateIn(r, key)) refuse(key, "is required");
    for (const char* key : kRequiredNumbers)
        if (!r.contains(key) || !r[key].is_number()) refuse(key, "is required");

    static const std::regex kSymbol(R"(^[A-Z0-9][A-Z0-9&._-]{0,29}$)");
    if (!std::regex_match(r["symbol"].get<std::string>(), kSymbol))
        refuse("symbol", "may hold only letters, digits and & . _ - (at most 30)");
    if (!isValidIsin(r["isin"].get<std::string>()))
        refuse("isin", "must be 12 characters with a valid check digit");
    const std::string type = r["issueType"].get<std::string>();
    if (type != "EQUITY" && type != "DEBT" && type != "RIGHTS" && type != "REITS" && type != "INVIT")
        refuse("issueType", "must be EQUITY, DEBT, RIGHTS, REITS or INVIT");
    const std::string sub = r["subType"].get<std::string>();
    if (sub != "MainBoard" && sub != "SME") refuse("subType", "must be MainBoard or SME");
    const std::string exchange = r["exchange"].get<std::string>();
    if (exchange != "NSE" && exchange != "BSE" && exchange != "Both")
        refuse("exchange", "must be NSE, BSE or Both");
    if (!isAddress(r["logoUrl"].get<std::string>(), true))
        refuse("logoUrl", "must be an http or https address");
    for (const char* key : kDocuments)
        if (r.contains(key) && !isAddress(r[key].get<std::string>(), false))
            refuse(key, "must be an http or https address");

    const double lot = r["lotSize"].get<double>();
    const double minPrice = r["minPrice"].get<double>();
    const double maxPrice = r["maxPrice"].get<double>();
    const double minQty = r["minBidQuantity"].get<double>();
    if (lot < 1) refuse("lotSize", "must be at least 1");
    if (minPrice <= 0) refuse("minPrice", "must be above 0");
    if (maxPrice < minPrice) refuse("maxPrice", "must not be below minPrice");
    // With a lot of 33, 66 passes, 50 fails with a remainder of 17, and 20 fails as less than one
    // lot. lotSize is known to be at least 1 here, so fmod has no zero divisor.
    if (minQty < lot || std::fmod(minQty, lot) != 0)
        refuse("minBidQuantity", "must be a whole number of lots");
    if (lot > 10'000'000 || maxPrice > 10'000'000)
        refuse(lot > 10'000'000 ? "lotSize" : "maxPrice", "is too large");

    // Both optionals hold a value because the kRequiredDates loop has refused records without
    // them. Whole days are compared from here on, so opening and closing on the same day is
    // accepted whatever the times say.
    const auto start = *dateIn(r, "biddingStartDate");
    const auto end = *dateIn(r, "biddingEndDate");
    if (sys_days{end} < sys_days{start}) refuse("biddingEndDate", "must not be before biddingStartDate");
    const auto allotment = dateIn(r, "allotmentDate");
    const auto listing = dateIn(r, "listingDate");
    if (allotment && sys_days{*allotment} < sys_days{end})
        refuse("allotmentDate", "must not be before biddingEndDate");
    // Listing is held against allotment if there is one: with bidding ending on the 5th and
    // allotment on the 7th, listing on the 6th is refused, while without an allotment date the 6th
    // is accepted.
    if (listing && sys_days{*listing} < sys_days{allotment ? *allotment : end})
        refuse("listingDate",
               allotment ? "must not be before allotmentDate" : "must not be before biddingEndDate");
}

std::string percentText(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", value);
    return buf;
}

// Wall-clock time in India without a zone, as the stored records write their times.
std::string indiaWallTime(std::chrono::sys_seconds nowUtc) {
    // The offset is added before the day is cut off, so 20:00 UTC on the 5th is written as 01:30
    // on the 6th.
    const auto local = nowUtc + kIndiaOffset;
    const auto day = std::chrono::floor<std::chrono::days>(local);
    const std::chrono::hh_mm_ss time{local - day};
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%02d:%02d:%02d", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return isoDate(year_month_day{day}) + buf;
}

}  // namespace

// The shape test comes first because isinCheckDigit maps each non-digit by its distance from 'A'
// and so needs capitals and digits only. The check digit is then worked out from the first 11
// characters and must equal the twelfth.
bool isValidIsin(std::string_view isin) {
    static const std::regex kShape(R"(^[A-Z]{2}[A-Z0-9]{9}[0-9]$)");
    const std::string text(isin);
    if (!std::regex_match(text, kShape)) return false;
    return isinCheckDigit(text.substr(0, 11)) == text[11];
}

// Creates when existing is null and updates otherwise; newId is used only for a create. The work
// is done on a copy that is returned at the end, so a refusal part of the way through leaves the
// stored record as it was.
Json applyWrite(const Json* existing, const Json& body, long newId, std::chrono::sys_seconds nowUtc) {
    if (!body.is_object()) throw BadRequest("The request body must be a JSON object");
    Json record = existing != nullptr ? *existing : Json::object();
    for (const auto& [key, value] : body.items()) mergeMember(record, key, value);
    if (existing == nullptr) {
        record["ipoId"] = newId;
        record["id"] = newId;
        record["isAllotmentOut"] = false;
        record["createdAt"] = indiaWallTime(nowUtc);
        for (const char* flag : kFlags)
            if (!record.contains(flag)) record[flag] = false;
    }
    checkRecord(record);
    record["cutoffPrice"] = record["maxPrice"];
    record["updatedAt"] = indiaWallTime(nowUtc);
    const double maxPrice = record["maxPrice"].get<double>();
    // The percentages depend on maxPrice, so a changed price band would leave them stale if they
    // were not worked out again: a GMP of 85 is 19.19% of 443 but 20% of 425.
    if (auto g = record.find("gmp"); g != record.end() && g->is_object() && (*g)["gmp_value"].is_number())
        (*g)["gmP_percentage"] = round2((*g)["gmp_value"].get<double>() / maxPrice * 100);
    if (record.contains("listingPrice") && record["listingPrice"].is_number())
        applyListingPrice(record, record["listingPrice"].get<double>());
    return record;
}

// Unlike applyWrite, this changes the record in place and does not run checkRecord, hence the
// guard that gives 0% when maxPrice is missing or 0.
void applyGmp(Json& record, double gmp, std::string_view sourceUrl, std::string_view setBy,
              std::chrono::sys_seconds nowUtc) {
    const double maxPrice = record.value("maxPrice", 0.0);
    const double pct = maxPrice > 0 ? round2(gmp / maxPrice * 100) : 0;
    Json& block = record["gmp"];
    if (!block.is_object()) block = Json::object();
    Json trend = Json::array();
    if (const auto it = block.find("gmpTrendsJson"); it != block.end() && it->is_string()) {
        // With exceptions off, broken JSON gives a discarded value, which is not an array, so an
        // unreadable trend starts again empty instead of failing the update.
        trend = Json::parse(it->get<std::string>(), nullptr, false);
        if (!trend.is_array()) trend = Json::array();
    }
    const std::string today = dayLabel(indiaDate(nowUtc));
    const Json point = {{"Date", today}, {"Gmp", gmp}, {"Gain", percentText(pct)}};
    // The trend is kept newest first: a second update on the same day replaces the front point,
    // and the first update of a new day goes in before the older ones.
    if (!trend.empty() && trend[0].is_object() && trend[0].value("Date", "") == today) {
        trend[0] = point;
    } else {
        trend.insert(trend.begin(), point);
    }
    block["gmp_value"] = gmp;
    block["gmP_percentage"] = pct;
    block["gmP_source"] = std::string(sourceUrl);
    block["gmP_SetBy"] = std::string(setBy);
    block["gmP_LastUpdated"] = indiaWallTime(nowUtc);
    block["gmpTrendsJson"] = trend.dump();
}

// The gain is measured from maxPrice: 500 against 443 gives 12.87%. currentPrice is filled from
// the listing price only while it holds no number, so repeating this call, as applyWrite does for
// a record with a listing price, keeps a market price set later.
void applyListingPrice(Json& record, double price) {
    const double maxPrice = record.value("maxPrice", 0.0);
    record["listingPrice"] = price;
    record["listingPrice_Percentage"] = maxPrice > 0 ? round2((price - maxPrice) / maxPrice * 100) : 0;
    if (!record.contains("currentPrice") || !record["currentPrice"].is_number()) {
        record["currentPrice"] = price;
        record["currentPrice_Percentage"] = record["listingPrice_Percentage"];
    }
}

}  // namespace vellora::ipo
