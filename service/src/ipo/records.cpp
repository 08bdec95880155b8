// Turns an issue model into the IPO record the portal reads. Every amount is derived from shares and
// the upper price here, so a record is consistent to the rupee however its figures were chosen.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "ipo_internal.h"
#include "text/ascii.h"

namespace vellora::ipo::impl {
namespace {

// Builds one complete record from a model whose dates are offsets from a given day. buildRecord
// fixes the calendar first, then writes the plain members, the lists stored as JSON text, the
// grey-market trend, the prices after listing and finally the internal extras. Facts that depend
// on time, such as the anchor list or the listing price, are added only once their day has come.
// The trend has to be written before the update stamp, which is read back from it.
constexpr double kCrore = 1e7;

struct RegistrarInfo {
    const char* name;
    const char* website;
};

// Only the registrars' public web sites: a wrong phone number or mail address for a real firm would do
// more harm in a demo than a missing one.
constexpr RegistrarInfo kRegistrars[] = {
    {"KFin Technologies Ltd", "https://ris.kfintech.com"},
    {"MUFG Intime India Pvt Ltd (Link Intime)", "https://in.mpms.mufg.com"},
    {"Bigshare Services Pvt Ltd", "https://www.bigshareonline.com"},
    {"Skyline Financial Services Pvt Ltd", "https://www.skylinerta.com"},
    {"Maashitla Securities Pvt Ltd", "https://maashitla.com"},
    {"Purva Sharegistry (India) Pvt Ltd", "https://www.purvashare.com"},
    {"Cameo Corporate Services Ltd", "https://www.cameoindia.com"},
};

// Needs the exact name, including case and punctuation. The result points into the constant table
// and so stays valid; null means the name is unknown, and the record then carries no registrar
// website.
const RegistrarInfo* registrarInfo(std::string_view name) {
    for (const auto& r : kRegistrars)
        if (name == r.name) return &r;
    return nullptr;
}

// Splits on semicolons, strips leading spaces and drops empty items, so "A; B;;C" gives A, B and
// C. Spaces before a semicolon stay in the item.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < text.size()) {
        auto to = text.find(';', from);
        // The last item has no semicolon after it. Treating the end of the text as one moves
        // `from` past the end below and stops the loop.
        if (to == std::string::npos) to = text.size();
        std::string item = text.substr(from, to - from);
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        if (!item.empty()) out.push_back(item);
        from = to + 1;
    }
    return out;
}

// The first word of the name, for the demo's made-up web and mail addresses.
std::string slug(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == ' ') break;
        // The cast is required, since isalnum is undefined for negative char values such as the
        // bytes of non-ASCII letters. Punctuation is dropped, so "A-One Foods" becomes "aone".
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    }
    return text::asciiLower(out);
}

// Collects the first letters of words that begin with a capital, up to two: "Acme and Bright
// Foods" gives AB. A word starting with a small letter or digit is passed over, and a name with no
// capitals falls back to IP.
std::string initials(std::string_view name) {
    std::string out;
    bool start = true;
    for (char c : name) {
        if (c == ' ') {
            start = true;
        } else if (start) {
            if (std::isupper(static_cast<unsigned char>(c))) out += c;
            start = false;
        }
        if (out.size() == 2) break;
    }
    return out.empty() ? "IP" : out;
}

// A small self-contained logo, so the demo shows pictures without any outside request.
std::string logoFor(const IssueModel& issue) {
    static constexpr const char* kColours[] = {"#34785c", "#c08532", "#26251e",
                                               "#1f8a65", "#cf2d56", "#84847e"};
    // Picked by id, so an issue keeps its colour across rebuilds. Id 8 gives 8 % 6 = 2, the third
    // colour.
    const char* colour = kColours[static_cast<std::size_t>(issue.id) % std::size(kColours)];
    // The initials are only capital letters, so they can go into the markup without escaping.
    std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='96' viewBox='0 0 96 96'>"
        "<rect width='96' height='96' rx='12' fill='" +
        std::string(colour) +
        "'/><text x='48' y='60' font-family='Georgia,serif' font-size='38' text-anchor='middle' "
        "fill='#f7f7f4'>" +
        initials(issue.name) + "</text></svg>";
    return "data:image/svg+xml;base64," + base64(svg);
}

// Keeps two decimals, unlike trimmedNumber: 12.5 becomes "12.50%".
std::string percentText(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", value);
    return buf;
}

// Working days from `first` to `last`, both included.
std::vector<year_month_day> workingDays(year_month_day first, year_month_day last) {
    // Weekend days are dropped even at the two ends, and the result is empty when `last` lies
    // before `first`.
    std::vector<year_month_day> out;
    for (sys_days d{first}; d <= sys_days{last}; d += std::chrono::days{1})
        if (!isWeekend(year_month_day{d})) out.emplace_back(d);
    return out;
}

// Stretches the few keyframes over the days of the window by linear interpolation and records the
// days reached so far. Needs a non-zero upper price, which the gain is divided by. Writes nothing
// if there is no path or the window hasn't begun.
void addGmp(Json& record, const IssueModel& issue, year_month_day start, year_month_day listing,
            year_month_day today) {
    if (issue.gmpPath.empty()) return;
    const auto window =
        workingDays(shiftWorkingDays(start, -issue.gmpLeadDays), shiftWorkingDays(listing, -1));
    Json points = Json::array();
    double latest = 0;
    year_month_day latestDay = start;
    for (std::size_t i = 0; i < window.size(); ++i) {
        // Stops at today, but positions below still use the full window. A day's value therefore
        // stays the same when the record is rebuilt later.
        if (sys_days{window[i]} > sys_days{today}) break;
        // Maps day 0 to the first keyframe and the last day to the last one; a one-day window is
        // handled apart to avoid dividing by zero. With nine days and keyframes 0, 40, 60, day 3
        // sits at 3/8 × 2 = 0.75, which gives 30.
        const double pos = window.size() == 1
                               ? 0.0
                               : static_cast<double>(i) / static_cast<double>(window.size() - 1) *
                                     static_cast<double>(issue.gmpPath.size() - 1);
        const auto k = std::min(static_cast<std::size_t>(pos), issue.gmpPath.size() - 1);
        // At the last keyframe there is no next one, so it is paired with itself and the value
        // holds.
        const double next = issue.gmpPath[std::min(k + 1, issue.gmpPath.size() - 1)];
        latest = std::round(issue.gmpPath[k] + (next - issue.gmpPath[k]) * (pos - static_cast<double>(k)));
        latestDay = window[i];
        // Inserted at the front so the list runs newest first, while `latest` ends up as the most
        // recent day's value. At an upper price of 145, a value of 30 is a gain of 20.69%.
        points.insert(points.begin(), Json{{"Date", dayLabel(window[i])},
                                           {"Gmp", latest},
                                           {"Gain", percentText(round2(latest / issue.maxPrice * 100))}});
    }
    if (points.empty()) return;
    record["gmp"] = {{"gmp_value", latest},
                     {"gmP_percentage", round2(latest / issue.maxPrice * 100)},
                     {"gmP_source", "https://vellora.example/gmp/" + issue.symbol},
                     {"gmP_LastUpdated", isoDateTime(latestDay, 9, 30)},
                     {"gmpTrendsJson", points.dump()}};
}

// `key` names the entry in the utilisation text, `text` is the wording for readers, and `share` is
// a fraction of the fresh issue.
struct Objective {
    const char* key;
    const char* text;
    double share;
};

}  // namespace

Json buildRecord(const IssueModel& issue, year_month_day today) {
    // Start and end are counted from today; the later steps are counted from the end. An end on
    // Tuesday gives allotment on Wednesday, refunds on Thursday and listing on Friday.
    const auto start = shiftWorkingDays(today, issue.startOffset);
    const auto end = shiftWorkingDays(today, issue.endOffset);
    const auto allotment = shiftWorkingDays(end, 1);
    const auto refund = shiftWorkingDays(end, 2);
    const auto listing = shiftWorkingDays(end, 3);
    const long long totalShares = issue.freshShares + issue.ofsShares;
    const double freshCr = round2(static_cast<double>(issue.freshShares) * issue.maxPrice / kCrore);
    const double ofsCr = round2(static_cast<double>(issue.ofsShares) * issue.maxPrice / kCrore);
    // Adds the two rounded parts rather than rounding the full product, so the three amounts shown
    // add up. 10,000,000 fresh shares at 145 make 145 crore.
    const double totalCr = round2(freshCr + ofsCr);
    // Any exchange value other than "NSE", including the default "Both", gets a BSE code below.
    const bool bse = issue.exchange != "NSE";
    const std::string site = "https://www." + slug(issue.name) + ".example";
    const std::string docs = "https://docs.vellora.example/ipo/" + issue.symbol + "/";

    Json record = {
        {"ipoId", issue.id},
        {"id", issue.id},
        {"symbol", issue.symbol},
        {"isin", isinFor(issue.symbol, issue.id)},
        {"name", issue.name},
        {"issuer", issue.name},
        {"exchange", issue.exchange},
        {"subType", issue.sme ? "SME" : "MainBoard"},
        {"issueType", "EQUITY"},
        // Bidding runs from 10:00 to the board's close on the last day; readers use only the dates.
        {"biddingStartDate", isoDateTime(start, 10, 0)},
        {"biddingEndDate", isoDateTime(end, issue.sme ? 16 : 17, 0)},
        {"allotmentDate", isoDateTime(allotment, 0, 0)},
        {"listingDate", isoDateTime(listing, 0, 0)},
        {"minPrice", issue.minPrice},
        {"maxPrice", issue.maxPrice},
        {"cutoffPrice", issue.maxPrice},
        {"faceValue", issue.faceValue},
        {"lotSize", issue.lotSize},
        {"minBidQuantity", issue.lotSize * issue.minLots},
        {"totalIssueSize_Amount", totalCr},
        {"totalIssueSize_Shares", totalShares},
        {"logoUrl", logoFor(issue)},
        {"registrar", issue.registrar},
        {"registrarId", std::to_string(11000 + issue.id % 1000)},
        {"isAllotmentOut", sys_days{allotment} < sys_days{today}},  // published the evening of that day
        {"isApplicableForSHA", issue.quotas.shareholderShares > 0},
        {"isApplicableForEMP", issue.quotas.employeeShares > 0},
        {"aboutCompany", issue.about},
        {"detailsUrl", "https://vellora.example/ipo/" + issue.symbol},
        {"doc_DRHF_File", docs + "DRHP.pdf"},
        {"doc_RHP_File", docs + "RHP.pdf"},
    };
    // Has to agree with the closing hour written into biddingEndDate above; change both together.
    if (issue.dailyEndTime) record["dailyEndTime"] = issue.sme ? "16:00" : "17:00";
    // Only the last three digits of the id are used, so ids that are 1000 apart share a code.
    if (bse) record["bseScriptCode"] = std::to_string((issue.sme ? 543000 : 544000) + issue.id % 1000);
    // Appears from the opening day on. The detail document takes its presence as the sign to show
    // the anchor lock-in dates.
    if (issue.quotas.anchorOfQib > 0 && sys_days{start} <= sys_days{today})
        record["doc_Anchor_Investor_List"] = docs + "Anchor-Allocation.pdf";

    record["scheduleJson"] =
        Json{{"StartDate", isoDate(start)},         {"EndDate", isoDate(end)},
             {"UpiMandateDeadline", isoDate(end)},  {"AllotmentFinalization", isoDate(allotment)},
             {"RefundInitiation", isoDate(refund)}, {"ShareCredit", isoDate(refund)},
             {"ListingDate", isoDate(listing)}}
            .dump();
    // Stored as text, not as a nested object. The detail read parses it and looks these key names
    // up, so they must stay the same on both sides.
    record["issueSizeJson"] =
        Json{{"TotalIssueSize", totalCr}, {"FreshIssue", freshCr}, {"OfferForSale", ofsCr}}.dump();

    // Use of the fresh issue: amounts in crore and their share of it; what the four heads leave is the
    // issue expenses, which the portal shows as the remainder.
    const Objective objectives[] = {
        {"CapitalExpenditure", "Capital expenditure on new capacity and equipment", issue.use.capex},
        {"RepaymentOfBorrowings", "Repayment or prepayment of outstanding borrowings", issue.use.debt},
        {"WorkingCapital", "Funding incremental working capital requirements", issue.use.workingCapital},
        {"GeneralCorporatePurpose", "General corporate purposes", issue.use.general},
    };
    Json utilisation = Json::object();
    Json objectiveList = Json::array();
    std::string objectivesText;
    // Guards the division by freshCr below as well as choosing the wording.
    if (freshCr > 0) {
        for (const auto& o : objectives) {
            if (o.share <= 0) continue;
            // The percentage is taken from the rounded amount, so the two printed figures agree. A
            // share of 0.3 of 145 crore reads "43.5 (30.00%)".
            const double amount = round2(freshCr * o.share);
            const double pct = round2(amount / freshCr * 100);
            utilisation[o.key] = trimmedNumber(amount) + " (" + percentText(pct) + ")";
            // No percentage is kept here; the detail read works it out from the amount and the
            // stored fresh issue.
            objectiveList.push_back({{"objective", o.text}, {"amountCr", amount}});
            objectivesText += (objectivesText.empty() ? "" : "; ") + std::string(o.text) + " (₹" +
                              trimmedNumber(amount) + " Cr)";
        }
        record["utilizationOfProceedsJson"] = utilisation.dump();
        record["objectives"] =
            "The company proposes to use the net proceeds of the fresh issue for: " + objectivesText + ".";
    } else {
        record["objectives"] =
            "The issue is entirely an offer for sale by the selling shareholders; the company will not "
            "receive "
            "any proceeds.";
    }
    // An empty list is written as "[]", which the detail read turns back into an empty list.
    record["strengthsJson"] = Json(issue.strengths).dump();
    record["risksJson"] = Json(issue.risks).dump();

    addGmp(record, issue, start, listing, today);
    // Strictly after the listing day, so prices are still absent on the day itself. An issue
    // without a model listing price stays without them.
    if (issue.listingPrice && sys_days{listing} < sys_days{today}) {
        record["listingPrice"] = *issue.listingPrice;
        // The gain is measured from the upper price, as is the current one below: 174 against 145
        // is 20.
        record["listingPrice_Percentage"] =
            round2((*issue.listingPrice - issue.maxPrice) / issue.maxPrice * 100);
        // Without a current price the listing price stands in, so both members are present
        // together.
        const double current = issue.currentPrice.value_or(*issue.listingPrice);
        record["currentPrice"] = current;
        record["currentPrice_Percentage"] = round2((current - issue.maxPrice) / issue.maxPrice * 100);
    }

    // Five working days before opening, but not later than today, so an issue far ahead isn't
    // stamped with a future date.
    const auto created = std::min(sys_days{shiftWorkingDays(start, -5)}, sys_days{today});
    auto updated = created;
    // With a trend present, the update date moves to its latest day; otherwise it stays at the
    // creation date. This is why addGmp has to run first.
    if (const auto g = record.find("gmp"); g != record.end()) {
        if (const auto d = parseDate((*g)["gmP_LastUpdated"].get<std::string>())) updated = sys_days{*d};
    }
    record["createdAt"] = isoDateTime(year_month_day{created}, 10, 0);
    record["updatedAt"] = isoDateTime(year_month_day{std::min(updated, sys_days{today})}, 9, 30);

    Json peers = Json::array();
    for (const auto& p : issue.peers)
        peers.push_back({{"company", p.company},
                         {"revenueCr", p.revenueCr},
                         {"eps", p.eps},
                         {"peRatio", p.peRatio},
                         {"ronw", p.ronw}});
    const auto* reg = registrarInfo(issue.registrar);
    Json registrarContact = {{"name", issue.registrar}};
    // Set only for a registrar found in the table, so that an unknown one isn't given an empty
    // link.
    if (reg != nullptr) registrarContact["website"] = reg->website;
    const auto& q = issue.quotas;
    // Internal data that list answers strip out. The detail read uses the first part and the
    // subscription read mainly the second; both look members up by these names, and a renamed key
    // would read as missing or fall back to a default instead of failing.
    record["extras"] = {
        {"detail",
         {{"promoters", splitList(issue.promoters)},
          {"leadManagers", splitList(issue.leadManagers)},
          {"peersComparison", peers},
          {"objectives", objectiveList},
          {"preIssueShares", issue.preIssueShares},
          {"freshShares", issue.freshShares},
          {"epsPre", issue.epsPre},
          {"navPerShare", issue.navPerShare},
          {"ronw", issue.ronw},
          {"roce", issue.roce},
          {"debtToEquity", issue.debtToEquity},
          {"ebitdaMargin", issue.ebitdaMargin},
          {"patMargin", issue.patMargin},
          {"companyContactDetails",
           {{"registeredOffice", issue.city},
            {"email", "investors@" + slug(issue.name) + ".example"},
            {"website", site},
            {"managingDirector", issue.managingDirector},
            {"yearFounded", issue.yearFounded},
            {"sector", issue.sector}}},
          {"registrarContactDetails", registrarContact},
          {"sourcesFound", issue.sme ? Json{"NSE Emerge / BSE SME", "RHP"} : Json{"NSE", "BSE", "RHP"}}}},
        {"subscription",
         {{"qib", q.qib},
          {"nii", q.nii},
          {"anchorOfQib", q.anchorOfQib},
          {"employeeShares", q.employeeShares},
          {"shareholderShares", q.shareholderShares},
          {"marketMaker", q.marketMaker},
          {"final",
           {{"qib", issue.times.qib},
            {"bhni", issue.times.bhni},
            {"shni", issue.times.shni},
            {"retail", issue.times.retail},
            {"employee", issue.times.employee},
            {"shareholder", issue.times.shareholder}}}}},
    };
    return record;
}

}  // namespace vellora::ipo::impl
