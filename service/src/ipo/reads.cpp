// The IPO reads: lists by status at the service clock, the detail document and the subscription object.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ipo_internal.h"

namespace vellora::ipo {

using namespace impl;

namespace {

// Answers the IPO queries from a vector of JSON records and a clock the caller passes in. Status
// is worked out from a record's bidding dates in India time; the two list functions filter on it,
// sort pointers into the vector and hand them to one paging helper. The detail document and the
// subscription object both divide the issue through splitShares, so their category sizes agree.
// Subscription figures are computed, not stored: final multiples kept in the record's extras are
// scaled by how much of the bidding window has passed. Nothing is kept between calls, so the same
// records and clock give the same answer.
constexpr double kCrore = 1e7;
// Seconds after India midnight. Demand on a bidding day grows from this point; before it, today
// has no entry.
constexpr int kMarketOpenSecond = 10 * 3600;
// Compared with end minus start, so a window whose dates lie exactly 31 days apart is still
// accepted.
constexpr int kMaxBiddingSpan = 31;  // calendar days

// The return after the switch covers a value outside the enumerators, so that every path returns a
// text.
const char* statusText(Status s) {
    switch (s) {
        case Status::Open:
            return "Open";
        case Status::Upcoming:
            return "Upcoming";
        case Status::Closed:
            return "Closed";
    }
    return "Closed";
}

// A number stored as text counts as missing and gives the fallback. Calling this on a null or
// non-object value is fine too, because find then returns end().
double num(const Json& j, const char* key, double fallback = 0) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// A whole count; a value no share count can reach reads as none rather than overflowing.
long long count(const Json& j, const char* key) {
    // Lookup works on a null `j` as well, which lets callers pass the result of member() without
    // checking it first.
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    // The range check must come before the cast, since converting an out-of-range double to an
    // integer is undefined. Below 1e15 a double holds whole numbers exactly; a fraction is cut
    // toward zero, so 12.9 reads as 12.
    return std::isfinite(v) && std::abs(v) < 1e15 ? static_cast<long long>(v) : 0;
}

// An absent member and one that isn't text both become an empty string, so callers test empty() to
// decide whether to show a field.
std::string text(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Returns a reference, so nested lookups such as extras, then detail, need no copies or checks: a
// missing step yields the shared null, and the next lookup on that finds nothing. The reference
// points into `j`, which must outlive it; don't pass a temporary.
const Json& member(const Json& j, const char* key) {
    static const Json kNull;
    const auto it = j.find(key);
    return it != j.end() ? *it : kNull;
}

// JSON held as text in a record member; missing or unreadable text is null.
Json parsedText(const Json& record, const char* key) {
    const std::string raw = text(record, key);
    if (raw.empty()) return nullptr;
    // The false argument turns parse exceptions off. Bad text then comes back as a discarded
    // value, which the next line turns into null, so one damaged record can't fail the request.
    Json out = Json::parse(raw, nullptr, false);
    return out.is_discarded() ? Json(nullptr) : out;
}

// Expects `picked` already filtered and sorted, and only cuts the page and shapes the rows.
// `fixed` is used when `derive` is false; otherwise the status is computed for each row shown.
Json listAnswer(std::vector<const Json*>& picked, int limit, int offset, Status fixed, bool derive,
                std::chrono::sys_seconds nowUtc) {
    if (limit < 1) throw BadRequest("limit must be a positive number");
    if (offset < 0) throw BadRequest("offset must not be negative");
    // Too large a limit is lowered rather than refused, and the lowered value is what the answer
    // reports back.
    limit = std::min(limit, kMaxLimit);
    Json ipos = Json::array();
    const auto total = static_cast<long long>(picked.size());
    // The sum is done in long long because a large offset plus the limit could overflow an int.
    // With 45 matches, limit 20 and offset 40 the loop yields rows 40 to 44; an offset past the
    // end yields an empty page with the true total.
    for (long long i = offset; i < total && i < static_cast<long long>(offset) + limit; ++i) {
        const Json& stored = *picked[static_cast<std::size_t>(i)];
        // Copy member by member: the internal extras are the bulk of a record and are not shown.
        Json r = Json::object();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            if (it.key() != "extras") r[it.key()] = it.value();
        // Written after the copy so that it replaces any status text stored in the record.
        r["status"] = statusText(derive ? statusAt(stored, nowUtc) : fixed);
        ipos.push_back(std::move(r));
    }
    return {{"ipos", std::move(ipos)}, {"total", total}, {"limit", limit}, {"offset", offset}};
}

// Turns a date into days since the epoch so that records can be compared as integers. `missing`
// lets the caller choose which end of the order undated records go to.
long long dayKey(const Json& record, const char* key, long long missing) {
    const auto d = dateOf(record, key);
    return d ? sys_days{*d}.time_since_epoch().count() : missing;
}

// How the issue's shares are split between the categories that bid.
struct Split {
    // `qib` excludes the anchor shares, while `nii` is the sum of `bhni` and `shni`. Adding all
    // the fields together would therefore count the NII shares twice.
    long long total = 0, anchor = 0, qib = 0, nii = 0, bhni = 0, shni = 0, retail = 0, employee = 0,
              shareholder = 0, marketMaker = 0;
};

// Fixed share counts come off first, then fractions apply to what is left. For 1,000,000 shares
// with 50,000 for employees and quotas 0.5, 0.15 and 0.6, net is 950,000: QIB 475,000 (anchor
// 285,000, leaving 190,000), NII 142,500 (95,000 and 47,500) and retail 332,500.
Split splitShares(const Json& record, const Json& model) {
    Split s;
    s.total = count(record, "totalIssueSize_Shares");
    s.employee = count(model, "employeeShares");
    s.shareholder = count(model, "shareholderShares");
    s.marketMaker = std::llround(static_cast<double>(s.total) * num(model, "marketMaker"));
    // Held at zero when the carve-outs exceed the issue, so that the fractions below aren't
    // applied to a negative count.
    const long long net = std::max(0LL, s.total - s.employee - s.shareholder - s.marketMaker);
    const long long qibAll = std::llround(static_cast<double>(net) * num(model, "qib", 0.5));
    s.nii = std::llround(static_cast<double>(net) * num(model, "nii", 0.15));
    // Retail is the remainder, not a rounded fraction of its own, so QIB, NII and retail add up to
    // `net` exactly. The QIB and NII parts below use the same subtraction for the same reason.
    s.retail = net - qibAll - s.nii;
    s.anchor = std::llround(static_cast<double>(qibAll) * num(model, "anchorOfQib"));
    s.qib = qibAll - s.anchor;
    s.bhni = std::llround(static_cast<double>(s.nii) * 2.0 / 3.0);
    s.shni = s.nii - s.bhni;
    return s;
}

// A category with nothing on offer reports 0 instead of dividing by zero.
double times(long long applied, long long offered) {
    return offered > 0 ? round2(static_cast<double>(applied) / static_cast<double>(offered)) : 0.0;
}

// Bidding days: exchange working days from the first to the last, and the first and last themselves.
std::vector<year_month_day> biddingDays(year_month_day start, year_month_day end) {
    std::vector<year_month_day> out;
    // Friday to Tuesday gives three days: Friday, Monday, Tuesday. When start is not after end the
    // result holds at least the start day, which subscription() relies on when it divides by the
    // number of days.
    for (sys_days d{start}; d <= sys_days{end}; d += std::chrono::days{1}) {
        const year_month_day day{d};
        if (!isWeekend(day) || d == sys_days{start} || d == sys_days{end}) out.push_back(day);
    }
    return out;
}

// One row per bidding category, tying its label and final multiple to its share count so that a
// single loop can handle them.
struct Category {
    const char* name;
    const char* finalKey;
    // A pointer to member: the table names which Split field to read, and `split.*shares` reads it
    // from whichever split is at hand.
    long long Split::*shares;
    // Used as an exponent on progress. Halfway through, 6.0 gives about 0.016 of the final demand
    // and 1.4 gives about 0.38.
    double curve;  // how late the category's demand arrives: higher waits for the last day
    // Marks the two parts of NII. Totals skip these rows because the NII row already contains
    // them.
    bool sub;
};

// Row order is a contract: the index constants below, the arrays in Demand, and minShares and
// bidSize in demandAt are addressed by the same positions. Adding or moving a row means changing
// them together.
constexpr Category kCategories[] = {
    {"QIBs", "qib", &Split::qib, 6.0, false},
    {"bHNIs (>10L)", "bhni", &Split::bhni, 3.0, true},
    {"sHNIs (<10L)", "shni", &Split::shni, 2.5, true},
    {"Retail", "retail", &Split::retail, 1.4, false},
    {"Employee", "employee", &Split::employee, 1.6, false},
    {"Shareholders", "shareholder", &Split::shareholder, 1.8, false},
};
constexpr std::size_t kQib = 0, kBhni = 1, kShni = 2, kRetail = 3, kEmployee = 4, kShareholder = 5;

// Indexed like kCategories. Entries start at zero and stay so for a category with no shares on
// offer.
struct Demand {
    long long applied[std::size(kCategories)] = {};
    long long apps[std::size(kCategories)] = {};
    // How many minimum-size applications the offered shares could satisfy. It isn't filled for
    // QIBs.
    long long reserved[std::size(kCategories)] = {};
};

// Applications follow from the shares applied for and the usual bid size of each category.
Demand demandAt(const Json& record, const Json& model, const Split& split, double progress) {
    Demand d;
    const Json& final = member(model, "final");
    const bool sme = isSme(record);
    const double price = num(record, "maxPrice");
    // At least 1, because the lot is a divisor below and a record may lack it.
    const long long lot = std::max(1LL, count(record, "lotSize"));
    const long long minBid = std::max(lot, count(record, "minBidQuantity"));
    // The floor of 1 keeps the two divisions by lot cost finite when the price is missing.
    const double lotCost = std::max(1.0, static_cast<double>(lot) * price);
    // Whole lots that fit into 200000. A lot of 100 at 145 costs 14,500, so 13 lots fit; outside
    // SME issues the sHNI minimum is then 14 lots, or 1,400 shares.
    const long long retailLots = std::max(1LL, static_cast<long long>(200000 / lotCost));
    const long long shniMin = sme ? minBid + lot : (retailLots + 1) * lot;
    // Takes the first lot count whose cost passes 1000000, but at least one lot above the sHNI
    // minimum, so the two ranges stay apart even when a single lot is very expensive. With lots of
    // 14,500 that is 69 lots, or 6,900 shares.
    const long long bhniMin =
        std::max(shniMin / lot + 1, static_cast<long long>(1000000 / lotCost) + 1) * lot;
    // Smallest application per category, in kCategories order. The leading zero belongs to QIBs,
    // which take the other branch below and so never divide by it.
    const long long minShares[] = {0, bhniMin, shniMin, minBid, minBid, minBid};
    // Average application as a multiple of the category's minimum: 1.6 means a typical sHNI bid is
    // for 1.6 minimums.
    const double bidSize[] = {0, 5.0, 1.6, sme ? 1.0 : 1.35, 1.2, 1.2};
    for (std::size_t c = 0; c < std::size(kCategories); ++c) {
        const long long offered = split.*kCategories[c].shares;
        if (offered <= 0) continue;
        // Progress runs from 0 to 1, and 1 raised to any power is 1, so the final multiples are
        // met exactly at the last close whatever the curve.
        const double frac = std::pow(progress, kCategories[c].curve);
        // With 332,500 retail shares, a final multiple of 8 and progress 0.5, the fraction is
        // about 0.379 and roughly 1,008,000 shares are applied for.
        d.applied[c] =
            std::llround(static_cast<double>(offered) * num(final, kCategories[c].finalKey) * frac);
        // QIB applications come from the final multiple rather than from share counts: a multiple
        // of 20 ends at 10 + 80 = 90 applications.
        if (c == kQib) {
            d.apps[c] = std::llround((10 + 4 * num(final, "qib")) * frac);
        } else {
            // Doesn't depend on progress, as it describes the offer and not the demand. The
            // minimum of 1 keeps later ratios defined when a category is smaller than one
            // application.
            d.reserved[c] = std::max(1LL, offered / minShares[c]);
            d.apps[c] = std::llround(static_cast<double>(d.applied[c]) /
                                     (static_cast<double>(minShares[c]) * bidSize[c]));
        }
    }
    return d;
}

// Adds plain category values; NII appears there only as its two parts, so nothing is counted
// twice.
long long sum(const long long (&v)[std::size(kCategories)]) {
    long long s = 0;
    for (long long x : v) s += x;
    return s;
}

// The denominator that matches sum(applied). Anchor and market-maker shares are left out because
// no demand is modelled for them.
long long offeredTotal(const Split& s) {
    return s.qib + s.nii + s.retail + s.employee + s.shareholder;
}

// Judges the odds by applications against minimum-size slots, not by the share multiple. The two
// differ because an average bid can be larger than the minimum; the multiple is only quoted in the
// text.
Json chanceFor(const Demand& d, const Split& split, bool sme) {
    // With no retail slots the ratio is 0, which falls into the first branch below.
    const double ratio = d.reserved[kRetail] > 0
                             ? static_cast<double>(d.apps[kRetail]) / static_cast<double>(d.reserved[kRetail])
                             : 0.0;
    const char* portion = sme ? "individual investors' portion" : "retail portion";
    if (ratio <= 1.0) {
        return {{"chanceLevel", "VERY HIGH"},
                {"ratioText", "≈ 1 in 1"},
                {"explanation", std::string("Applications are within the ") + portion +
                                    " so far: every valid application for the minimum should get shares."}};
    }
    // Upper bounds are inclusive: a ratio of 2 is HIGH, 5 is MEDIUM and 15 is LOW.
    const char* level = ratio <= 2 ? "HIGH" : ratio <= 5 ? "MEDIUM" : ratio <= 15 ? "LOW" : "VERY LOW";
    char n[32];
    // One decimal matters for small ratios (3.46 shows as 3.5) but is noise for large ones (12.6
    // shows as 13).
    if (ratio < 10)
        std::snprintf(n, sizeof n, "%.1f", ratio);
    else
        std::snprintf(n, sizeof n, "%lld", std::llround(ratio));
    return {{"chanceLevel", level},
            {"ratioText", std::string("≈ 1 in ") + n},
            {"explanation", std::string("About ") + n +
                                " applications compete for each minimum application in the " + portion +
                                " (subscribed " + trimmedNumber(times(d.applied[kRetail], split.retail)) +
                                "x). The registrar's computerised lottery decides who gets shares."}};
}

// `index` counts bidding days from 1, so a weekend inside the window leaves no gap in the
// numbering. The figures are cumulative up to `asOn`, not that day's bids alone.
Json dayEntry(int index, sys_seconds asOn, const Demand& d, const Split& split) {
    Json e = {{"day", "Day " + std::to_string(index)},
              {"asOnDate", isoIndia(asOn)},
              {"qibTimes", times(d.applied[kQib], split.qib)},
              {"niiTimes", times(d.applied[kBhni] + d.applied[kShni], split.nii)},
              {"bhniTimes", times(d.applied[kBhni], split.bhni)},
              {"shniTimes", times(d.applied[kShni], split.shni)},
              {"retailTimes", times(d.applied[kRetail], split.retail)},
              {"totalTimes", times(sum(d.applied), offeredTotal(split))},
              {"totalApplications", sum(d.apps)}};
    // Left out when there is no employee portion, so that its absence isn't shown as zero demand.
    if (split.employee > 0) e["employeeTimes"] = times(d.applied[kEmployee], split.employee);
    return e;
}

}  // namespace

// Compares India calendar days first and looks at the time only on the last day. Without an end
// date, a record is Open once started, and a missing start counts as started; with an end date
// still ahead, a missing start means Upcoming.
Status statusAt(const Json& record, std::chrono::sys_seconds nowUtc) {
    // The shift must come before the floor to days. 19:00 UTC on 11 August is 00:30 on 12 August
    // in India, so the issue's day is already the 12th.
    const auto local = nowUtc + kIndiaOffset;
    const auto todayDays = std::chrono::floor<std::chrono::days>(local);
    const auto second = std::chrono::duration_cast<std::chrono::seconds>(local - todayDays).count();
    const auto start = dateOf(record, "biddingStartDate");
    const auto end = dateOf(record, "biddingEndDate");
    const bool started = !start || sys_days{*start} <= todayDays;
    if (!end) return started ? Status::Open : Status::Upcoming;
    if (sys_days{*end} < todayDays) return Status::Closed;
    if (sys_days{*end} == todayDays) {
        // Checked before the start date, so an issue is Closed from the closing second itself
        // onward.
        if (second >= closeSecondOfDay(record)) return Status::Closed;
        return started ? Status::Open : Status::Upcoming;
    }
    // Asks for a real start date, unlike the branches above: a future end alone isn't evidence
    // that bidding has begun.
    return start && started ? Status::Open : Status::Upcoming;
}

// Returns a pointer into `records`, or null. It is valid only while that vector is unchanged; if
// ids repeat, the first record wins.
const Json* findById(const std::vector<Json>& records, long ipoId) {
    for (const auto& r : records) {
        const auto it = r.find("ipoId");
        if (it != r.end() && it->is_number_integer() && it->get<long>() == ipoId) return &r;
    }
    return nullptr;
}

const Json* findBySymbol(const std::vector<Json>& records, std::string_view symbol) {
    const std::string wanted = upperTrim(symbol);
    // Without this check an empty request would match the first record that has no symbol, since
    // text() gives an empty string for it.
    if (wanted.empty()) return nullptr;
    for (const auto& r : records)
        if (upperTrim(text(r, "symbol")) == wanted) return &r;
    return nullptr;
}

Json currentUpcoming(const std::vector<Json>& records, std::string_view status, int limit, int offset,
                     std::chrono::sys_seconds nowUtc) {
    const std::string wanted = upperTrim(status);
    // An empty filter is allowed and means both open and upcoming issues.
    if (!wanted.empty() && wanted != "OPEN" && wanted != "UPCOMING")
        throw BadRequest("status must be Open or Upcoming");
    std::vector<const Json*> picked;
    for (const auto& r : records) {
        const Status s = statusAt(r, nowUtc);
        if (s == Status::Closed) continue;
        // Compares two yes/no answers: asked for open, is open. Closed records are already gone,
        // so "not open" on the right can only mean upcoming.
        if (wanted.empty() || (wanted == "OPEN") == (s == Status::Open)) picked.push_back(&r);
    }
    // The largest key sends records without a start date to the end of the ascending order.
    constexpr auto kLast = std::numeric_limits<long long>::max();
    std::stable_sort(picked.begin(), picked.end(), [](const Json* a, const Json* b) {
        const auto ka = dayKey(*a, "biddingStartDate", kLast), kb = dayKey(*b, "biddingStartDate", kLast);
        // The id breaks ties between issues opening on the same day, so that pages don't shift
        // between requests.
        return ka != kb ? ka < kb : count(*a, "ipoId") < count(*b, "ipoId");
    });
    // The list mixes two statuses, so they are derived per row and the Status::Open passed here is
    // ignored.
    return listAnswer(picked, limit, offset, Status::Open, true, nowUtc);
}

Json closed(const std::vector<Json>& records, int limit, int offset, std::chrono::sys_seconds nowUtc) {
    std::vector<const Json*> picked;
    for (const auto& r : records)
        if (statusAt(r, nowUtc) == Status::Closed) picked.push_back(&r);
    // The order is descending here, so the smallest key is the one that would place a missing end
    // date last.
    constexpr auto kFirst = std::numeric_limits<long long>::min();
    std::stable_sort(picked.begin(), picked.end(), [](const Json* a, const Json* b) {
        const auto ka = dayKey(*a, "biddingEndDate", kFirst), kb = dayKey(*b, "biddingEndDate", kFirst);
        return ka != kb ? ka > kb : count(*a, "ipoId") > count(*b, "ipoId");
    });
    // The filter has already established the status, so it is passed as fixed and not computed
    // again.
    return listAnswer(picked, limit, offset, Status::Closed, false, nowUtc);
}

// Builds the document in sections and leaves out those whose source data is absent, so a sparse
// record still gets an answer. Only an empty symbol or an unknown one throws.
Json detail(const std::vector<Json>& records, std::string_view symbol, std::chrono::sys_seconds /*nowUtc*/) {
    const std::string wanted = upperTrim(symbol);
    if (wanted.empty()) throw BadRequest("symbol is required");
    const Json* found = findBySymbol(records, wanted);
    // Falls back to the ISIN only when no symbol matched, so a symbol takes precedence over an
    // equal ISIN.
    for (std::size_t i = 0; found == nullptr && i < records.size(); ++i)
        if (upperTrim(text(records[i], "isin")) == wanted) found = &records[i];
    // Cuts the echoed input to 40 characters so that a huge request doesn't come back in the
    // error.
    if (found == nullptr) throw NotFound("No IPO found for symbol " + wanted.substr(0, 40));
    const Json& r = *found;
    const Json& extra = member(member(r, "extras"), "detail");

    Json doc = {
        {"ipoId", r.value("ipoId", Json())}, {"symbol", text(r, "symbol")}, {"name", text(r, "name")}};

    // The schedule follows the record's own dates, so an edited record never shows stale steps.
    if (const auto end = dateOf(r, "biddingEndDate")) {
        // A stored allotment date wins over the computed one. With bidding ending on Tuesday 12
        // August 2025 and no stored dates, allotment is the 13th, refunds the 14th and listing the
        // 15th.
        const auto allotment = dateOf(r, "allotmentDate").value_or(shiftWorkingDays(*end, 1));
        const auto refund = shiftWorkingDays(*end, 2);
        Json schedule = {
            {"endDate", isoDate(*end)},
            {"upiMandateDeadline", isoDate(*end)},
            {"allotmentFinalization", isoDate(allotment)},
            {"refundInitiation", isoDate(refund)},
            {"shareCredit", isoDate(refund)},
            {"mandateEndDate", isoDate(refund)},
            {"listingDate", isoDate(dateOf(r, "listingDate").value_or(shiftWorkingDays(*end, 3)))}};
        if (const auto start = dateOf(r, "biddingStartDate")) schedule["startDate"] = isoDate(*start);
        // Lock-in dates make sense only with anchor investors, and the presence of their list
        // stands for that. They count calendar days from allotment: 13 August gives 12 September
        // and 11 November.
        if (!member(r, "doc_Anchor_Investor_List").is_null()) {
            schedule["lockInEndDateAnchor50"] =
                isoDate(year_month_day{sys_days{allotment} + std::chrono::days{30}});
            schedule["lockInEndDateAnchorRemaining"] =
                isoDate(year_month_day{sys_days{allotment} + std::chrono::days{90}});
        }
        doc["schedule"] = schedule;
    }

    const double price = num(r, "maxPrice");
    const Json sizes = parsedText(r, "issueSizeJson");
    // Also the divisor for the objectives' percentages below; it stays 0 when the stored text is
    // missing or unreadable.
    const double freshCr = sizes.is_object() ? num(sizes, "FreshIssue") : 0.0;
    Json issueSize = {{"totalShares", count(r, "totalIssueSize_Shares")}};
    if (sizes.is_object()) {
        issueSize["totalIssueSize"] = num(sizes, "TotalIssueSize");
        issueSize["freshIssue"] = freshCr;
        issueSize["offerForSale"] = num(sizes, "OfferForSale");
    } else if (const double amount = num(r, "totalIssueSize_Amount"); amount > 0) {
        issueSize["totalIssueSize"] = amount;
    }
    doc["issueSize"] = issueSize;

    // These two lists are present in the document even when empty, whereas the links and texts
    // after them are left out.
    for (const auto& [from, to] :
         {std::pair{"strengthsJson", "strengths"}, std::pair{"risksJson", "risks"}}) {
        Json list = parsedText(r, from);
        doc[to] = list.is_array() ? list : Json::array();
    }
    for (const auto& [from, to] :
         {std::pair{"doc_DRHF_File", "drhpLink"}, std::pair{"doc_RHP_File", "rhpLink"},
          std::pair{"doc_Anchor_Investor_List", "anchorFileLink"}})
        if (const std::string link = text(r, from); !link.empty()) doc[to] = link;
    if (const std::string about = text(r, "aboutCompany"); !about.empty()) doc["aboutCompany"] = about;
    if (const std::string logo = text(r, "logoUrl"); !logo.empty()) doc["logoURL"] = logo;

    if (extra.is_object()) {
        Json objectives = Json::array();
        // If there are no objectives, member() gives null; looping over that does nothing and the
        // list stays empty.
        for (const auto& o : member(extra, "objectives")) {
            const double amount = num(o, "amountCr");
            objectives.push_back({{"objective", text(o, "objective")},
                                  {"estimatedAmountCr", amount},
                                  {"percentage", freshCr > 0 ? round2(amount / freshCr * 100) : 0.0}});
        }
        doc["ipoIssueObjectives"] = objectives;

        const long long pre = count(extra, "preIssueShares");
        // Only fresh shares enlarge the company. Shares offered for sale already exist and are
        // part of the count before the issue.
        const long long post = pre + count(extra, "freshShares");
        const double eps = num(extra, "epsPre"), nav = num(extra, "navPerShare");
        if (pre > 0) doc["shareHolding"] = {{"preIssueShares", pre}, {"postIssueShares", post}};
        // Earnings, book value and the share count are divisors below, so the whole block is
        // skipped unless they are positive.
        if (eps > 0 && nav > 0 && price > 0 && post > 0) {
            // Earnings per share after the issue spread the same profit over more shares: 10 with
            // 40 million shares before and 50 million after becomes 8. The P/E keeps the earlier
            // figure, so a price of 145 gives 14.5, and the market cap is 725 crore.
            doc["companyValuations"] = {
                {"peRatio", round2(price / eps)},
                {"pbRatio", round2(price / nav)},
                {"epsPreIpo", eps},
                {"epsPostIpo", round2(eps * static_cast<double>(pre) / static_cast<double>(post))},
                {"ronw", num(extra, "ronw")},
                {"roce", num(extra, "roce")},
                {"navPerShare", nav},
                {"marketCapCr", round2(static_cast<double>(post) * price / kCrore)},
                {"debtToEquity", num(extra, "debtToEquity")},
                {"ebitdaMargin", num(extra, "ebitdaMargin")},
                {"patMargin", num(extra, "patMargin")}};
        }
        // Copied unchanged. The null test has to come first, because operator[] on a const object
        // requires the key to exist.
        for (const char* key : {"promoters", "leadManagers", "peersComparison", "companyContactDetails",
                                "registrarContactDetails", "sourcesFound"})
            if (!member(extra, key).is_null()) doc[key] = extra[key];
    }

    const Json& model = member(member(r, "extras"), "subscription");
    // The positive share count is what makes the division in pct valid.
    if (model.is_object() && count(r, "totalIssueSize_Shares") > 0) {
        const Split s = splitShares(r, model);
        // Measured against the whole issue, not the net offer, so a QIB quota of 0.5 shows as less
        // than 50 once employee or other shares are taken out.
        const auto pct = [&](long long shares) {
            return round2(static_cast<double>(shares) / static_cast<double>(s.total) * 100);
        };
        Json reservation = {
            {"qib", pct(s.qib)}, {"anchor", pct(s.anchor)}, {"nii", pct(s.nii)}, {"retail", pct(s.retail)}};
        if (s.employee > 0) reservation["employee"] = pct(s.employee);
        if (s.shareholder > 0) reservation["sha"] = pct(s.shareholder);
        if (s.marketMaker > 0) reservation["marketMaker"] = pct(s.marketMaker);
        Json rows = Json::array();
        // NII is listed once, without its two parts, so that the rows don't count its shares
        // twice.
        const std::pair<const char*, long long> parts[] = {
            {"QIB (ex-anchor)", s.qib},     {"Anchor Investors", s.anchor}, {"NII", s.nii},
            {"Retail", s.retail},           {"Employee", s.employee},       {"Shareholder", s.shareholder},
            {"Market Maker", s.marketMaker}};
        for (const auto& [name, shares] : parts) {
            if (shares <= 0) continue;
            rows.push_back({{"category", name},
                            {"sharesOffered", shares},
                            {"amountCr", round2(static_cast<double>(shares) * price / kCrore)},
                            {"percentOfIssue", pct(shares)}});
        }
        reservation["categoryBreakup"] = rows;
        doc["ipoReservation"] = reservation;
    }
    return doc;
}

// Throws for an unknown id but returns null when the record exists and has no usable figures: no
// model, dates or shares, an impossible window, or bidding that hasn't begun.
Json subscription(const std::vector<Json>& records, long ipoId, std::chrono::sys_seconds nowUtc) {
    const Json* found = findById(records, ipoId);
    if (found == nullptr) throw NotFound("No IPO found with id " + std::to_string(ipoId));
    const Json& r = *found;
    const Json& model = member(member(r, "extras"), "subscription");
    const auto start = dateOf(r, "biddingStartDate");
    const auto end = dateOf(r, "biddingEndDate");
    if (!model.is_object() || !start || !end || count(r, "totalIssueSize_Shares") <= 0) return nullptr;
    // Bidding lasts days, not months: a window this long is a typing slip in the record, and walking it
    // would only produce a huge answer.
    if (sys_days{*end} < sys_days{*start} ||
        sys_days{*end} - sys_days{*start} > std::chrono::days{kMaxBiddingSpan})
        return nullptr;

    const Split split = splitShares(r, model);
    const auto local = nowUtc + kIndiaOffset;
    const sys_days today = std::chrono::floor<std::chrono::days>(local);
    const auto nowSecond = std::chrono::duration_cast<std::chrono::seconds>(local - today).count();
    const int close = closeSecondOfDay(r);
    const auto days = biddingDays(*start, *end);
    const double n = static_cast<double>(days.size());

    Json daywise = Json::array();
    Demand latest;
    sys_seconds latestAt{};
    // Days are in date order, so the first future day ends the loop. `latest` keeps the last day
    // reached, and the breakdowns and the summary are built from it.
    for (std::size_t k = 0; k < days.size(); ++k) {
        const sys_days day{days[k]};
        double within = 1.0;
        sys_seconds asOn = indiaInstant(days[k], close);
        if (day > today) break;
        if (day == today) {
            // Before opening time today adds nothing. On the first day that leaves the list empty
            // and the answer null.
            if (nowSecond < kMarketOpenSecond) break;
            // The elapsed share of today's session, capped at 1 after the close. With a 17:00
            // close, 13:30 is 3.5 of 7 hours, or 0.5; the max avoids dividing by zero if the close
            // isn't after the opening.
            within = std::min(1.0, static_cast<double>(nowSecond - kMarketOpenSecond) /
                                       static_cast<double>(std::max(1, close - kMarketOpenSecond)));
            // Rounded down to the minute and held at the closing time, so that an evening request
            // doesn't claim later data.
            asOn = std::min(asOn, sys_seconds{std::chrono::floor<std::chrono::minutes>(nowUtc)});
        }
        // Past days count in full. Halfway through the second of three days, progress is (1 + 0.5)
        // / 3 = 0.5; at the last close it is 1.
        latest = demandAt(r, model, split, (static_cast<double>(k) + within) / n);
        latestAt = asOn;
        daywise.push_back(dayEntry(static_cast<int>(k) + 1, asOn, latest, split));
    }
    if (daywise.empty()) return nullptr;

    const double price = num(r, "maxPrice");
    Json shares = Json::array(), crores = Json::array(), applications = Json::array();
    // Adds one row to each of the three tables at once, which keeps their rows in the same order.
    // `withReserved` is false where no count of reserved applications applies.
    const auto addRow = [&](const char* name, long long offered, long long applied, long long reserved,
                            long long apps, bool sub, bool withReserved) {
        shares.push_back({{"category", name},
                          {"offered", offered},
                          {"applied", applied},
                          {"times", times(applied, offered)},
                          {"isSubCategory", sub}});
        crores.push_back({{"category", name},
                          {"offeredCr", round2(static_cast<double>(offered) * price / kCrore)},
                          {"demandCr", round2(static_cast<double>(applied) * price / kCrore)},
                          {"times", times(applied, offered)},
                          {"isSubCategory", sub}});
        Json a = {{"category", name}, {"applied", apps}, {"isSubCategory", sub}};
        if (withReserved) {
            a["reserved"] = reserved;
            a["times"] = times(apps, reserved);
        }
        applications.push_back(std::move(a));
    };
    const auto& d = latest;
    addRow("QIBs", split.qib, d.applied[kQib], 0, d.apps[kQib], false, false);
    // The zeros are placeholders: the assignment right after replaces the application row just
    // added. Nothing may be added between the two, or back() would be another row.
    addRow("NIIs", split.nii, d.applied[kBhni] + d.applied[kShni], 0, 0, false, false);
    // The NII application row carries its parts' totals.
    applications.back() = {
        {"category", "NIIs"},
        {"reserved", d.reserved[kBhni] + d.reserved[kShni]},
        {"applied", d.apps[kBhni] + d.apps[kShni]},
        {"times", times(d.apps[kBhni] + d.apps[kShni], d.reserved[kBhni] + d.reserved[kShni])},
        {"isSubCategory", false}};
    // QIBs are missing here because their row was added above. Empty categories are dropped, while
    // the QIB and NII rows stay even at zero.
    for (std::size_t c : {kBhni, kShni, kRetail, kEmployee, kShareholder}) {
        const long long offered = split.*kCategories[c].shares;
        if (offered <= 0) continue;
        addRow(kCategories[c].name, offered, d.applied[c], d.reserved[c], d.apps[c], kCategories[c].sub,
               true);
    }
    long long offeredAll = 0, appliedAll = 0;
    // Summed from the finished rows before the total row is added, otherwise it would count
    // itself. Sub-category rows are skipped, as NIIs already include them.
    for (const auto& row : shares)
        if (!row["isSubCategory"].get<bool>()) {
            offeredAll += row["offered"].get<long long>();
            appliedAll += row["applied"].get<long long>();
        }
    long long reservedAll = 0, appsAll = 0;
    for (const auto& row : applications)
        if (!row["isSubCategory"].get<bool>()) {
            // The QIB row has no reserved count, so the default of 0 is used.
            reservedAll += row.value("reserved", 0LL);
            appsAll += row["applied"].get<long long>();
        }
    addRow("Total", offeredAll, appliedAll, reservedAll, appsAll, false, false);
    // Set without a multiple: the applications include QIBs but the reserved count doesn't, so
    // dividing them would mislead.
    applications.back()["reserved"] = reservedAll;

    Json summary = {{"totalTimes", times(appliedAll, offeredAll)},
                    {"qibTimes", times(d.applied[kQib], split.qib)},
                    {"niiTimes", times(d.applied[kBhni] + d.applied[kShni], split.nii)},
                    {"retailTimes", times(d.applied[kRetail], split.retail)},
                    {"totalApplications", appsAll},
                    {"retailAllotmentChance", chanceFor(d, split, isSme(r))}};
    if (split.employee > 0) summary["employeeTimes"] = times(d.applied[kEmployee], split.employee);

    // Follows the clock, while the figures stay at the last day reached. After bidding ends this
    // turns false and the final numbers remain.
    return {{"isLive", statusAt(r, nowUtc) == Status::Open},
            {"lastUpdatedAt", isoIndia(latestAt)},
            {"summary", summary},
            {"sharesBreakup", shares},
            {"croresBreakup", crores},
            {"applicationsBreakup", applications},
            {"daywiseSubscription", daywise}};
}

}  // namespace vellora::ipo
