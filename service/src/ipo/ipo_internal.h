// Shared pieces of the IPO data code: India calendar helpers and the issue model the records are built from.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ipo_api.h"

namespace vellora::ipo::impl {

using std::chrono::sys_days;
using std::chrono::sys_seconds;
using std::chrono::year_month_day;

inline constexpr std::chrono::minutes kIndiaOffset{330};

// Parses the date forms the portal accepts: an ISO date-time (anything with "T": its date part counts),
// "YYYY-MM-DD" or "DD-MM-YYYY". Anything else is no date.
std::optional<year_month_day> parseDate(std::string_view text);
// The date of a record member, when it is a text that parses.
std::optional<year_month_day> dateOf(const Json& record, const char* key);

bool isWeekend(year_month_day day);
// `n` exchange working days from `from` (Monday to Friday; holidays are not modelled). 0 is `from` itself,
// even on a weekend, so "opens today" still holds on a Saturday.
year_month_day shiftWorkingDays(year_month_day from, int n);

std::string isoDate(year_month_day day);                            // 2025-08-12
std::string isoDateTime(year_month_day day, int hour, int minute);  // 2025-08-12T09:15:00
std::string isoIndia(sys_seconds instant);                          // 2025-08-12T17:00:00+05:30
std::string dayLabel(year_month_day day);                           // 12 Aug 2025

bool isSme(const Json& record);
// Close of bidding on the last day, seconds after India midnight.
int closeSecondOfDay(const Json& record);
// The instant that is `secondOfDay` into `day` in India.
sys_seconds indiaInstant(year_month_day day, int secondOfDay);

double round2(double value);
// "120.5", "42", "0.25": at most two decimals, no trailing zeros.
std::string trimmedNumber(double value);
std::string upperTrim(std::string_view text);

// Who the issue is offered to. Fractions of the net offer (after employee, shareholder and market-maker
// shares); anchors take `anchorOfQib` of the QIB portion before bidding opens.
struct Quotas {
    double qib = 0.50;
    double nii = 0.15;
    double anchorOfQib = 0.60;
    long long employeeShares = 0;
    long long shareholderShares = 0;
    double marketMaker = 0.0;  // fraction of the whole issue (SME)
};

// Final subscription multiples per category, reached on the last bidding day.
struct FinalTimes {
    double qib = 1, bhni = 1, shni = 1, retail = 1, employee = 0, shareholder = 0;
};

struct UseOfProceeds {
    double capex = 0, debt = 0, workingCapital = 0, general = 0;  // fractions of the fresh issue
};

struct Peer {
    std::string company;
    double revenueCr, eps, peRatio, ronw;
};

// Everything needed to write one IPO record. Dates are working-day offsets from "today".
struct IssueModel {
    long id = 0;
    std::string symbol, name, sector, registrar, exchange = "Both", city;
    bool sme = false;
    int startOffset = 0, endOffset = 2;
    double minPrice = 0, maxPrice = 0;
    int faceValue = 10;
    long long lotSize = 0;
    int minLots = 1;
    long long freshShares = 0, ofsShares = 0, preIssueShares = 0;
    Quotas quotas;
    FinalTimes times;
    UseOfProceeds use;
    // GMP keyframes, oldest first, spread over the days from `gmpLeadDays` working days before opening to
    // the eve of listing. Empty: the grey market never quoted the issue.
    std::vector<double> gmpPath;
    int gmpLeadDays = 3;
    std::optional<double> listingPrice, currentPrice;
    bool dailyEndTime = true;  // write the board's close time explicitly
    std::string about, promoters, leadManagers;
    std::vector<std::string> strengths, risks;
    std::vector<Peer> peers;
    double epsPre = 0, navPerShare = 0, ronw = 0, roce = 0, debtToEquity = 0, ebitdaMargin = 0, patMargin = 0;
    int yearFounded = 2000;
    std::string managingDirector;
};

Json buildRecord(const IssueModel& issue, year_month_day today);

std::string base64(std::string_view bytes);
std::string isinFor(std::string_view symbol, long id);
// The Luhn digit of an ISIN's first eleven characters, letters spelled as numbers (A=10 ... Z=35).
char isinCheckDigit(std::string_view body);

}  // namespace vellora::ipo::impl
