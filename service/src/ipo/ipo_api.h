// IPO data of the local service: demo records and the answers of the IPO reads.
//
// Pure C++ on nlohmann::json: no HTTP, no SQLite, no clock of its own. The caller passes the service
// clock (`nowUtc`, already moved by the clock-offset setting) and the stored records.
//
// Records
// - One IPO is one JSON object in the form the portal reads (mixed casings included: `gmp` block with
//   `gmp_value`/`gmP_percentage`/`gmP_source`/`gmP_LastUpdated`/`gmpTrendsJson`, `totalIssueSize_Amount`,
//   `doc_RHP_File`, the `...Json` members hold JSON *text*).
// - Identity: `ipoId` is a positive integer, unique, equal to `id`; `symbol` is unique, upper case, and is
//   looked up case-insensitively. Store records by `ipoId`; keep `symbol` (and `isin`) searchable.
// - `status` is NOT stored: the answers derive it from the dates at `nowUtc` (see statusAt) and write it into
//   the records they return. A stored `status` member is ignored.
// - `extras` is an internal member (rich detail-page content, subscription model). The list answers strip
//   it; keep it when storing and when merging an administrator's write body into a stored record (merge
//   field by field, do not replace the whole object), so detail and subscription keep working.
// - `isAllotmentOut` (bool) and `registrarId` (text) say whether the registrar has published the allotment.
//
// Errors: the answer functions throw NotFound (map to 404) or BadRequest (map to 400); the `what()` text is
// a message fit for the envelope's `message`.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vellora::ipo {

using Json = nlohmann::json;

struct NotFound : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Status { Open, Upcoming, Closed };

// India keeps UTC+05:30 all year, so the civil date needs no time-zone database.
std::chrono::year_month_day indiaDate(std::chrono::sys_seconds nowUtc);

// The demo set laid out around `todayIndia` (offsets in exchange working days; 0 is today even on a weekend).
// Deterministic: the same day always gives the same records, so it can be regenerated on every start.
// What tests can rely on (id, symbol: role):
//   open mainboard  1001 MEGHLOG closes today 17:00 (employee quota) · 1002 NILGIRI opened today ·
//                   1003 VINDHYA mid-issue, no GMP, shareholder and employee quotas
//   open SME        1004 SHREEJI closes today 16:00 · 1005 TRINETRA opened today, negative GMP ·
//                   1006 KALPHEALTH mid-issue
//   upcoming        1007 AAROHAN (opens next working day, GMP quoted) · 1008 SAHYADRI (SME, no GMP) ·
//                   1009 BRAHMINFRA (no GMP)
//   closed          1012 SHIVALIK (SME, allotment today, not out yet) · 1013 GANGAPIPES (allotment out, lists
//                   tomorrow) · 1014 NARMADA (listed at a discount, GMP 0) · 1015 PRAGATI (SME, listed +90%)
//                   · 1017 COASTAL (SME, no GMP, listed at a loss) · 1010 SUVARNAHFL (about 63x, QIB 209x,
//                   shareholder and employee quotas, listed +114%) · 1016 UDAAN · 1011 KAVERIMOTR (2.4x, GMP
//                   ₹570 to -₹40)
std::vector<Json> demoIpos(std::chrono::year_month_day todayIndia);

// `count` plausible records around `todayIndia`, deterministic for `seed` (for load and benchmark runs):
// a third open all day, a third upcoming, a third closed. Ids start at 100001; symbols end in "G" and a
// number, so they never collide with the demo set.
std::vector<Json> generatedIpos(int count, std::chrono::year_month_day todayIndia, unsigned seed);

// Status of one record at `nowUtc`: closed after the close time of the last bidding day (`dailyEndTime`,
// else 16:00 SME / 17:00 mainboard, India time), open from the first bidding day until then, else upcoming.
Status statusAt(const Json& record, std::chrono::sys_seconds nowUtc);

inline constexpr int kDefaultLimit = 100;
inline constexpr int kMaxLimit = 1000;

// The `data` member of the envelope for each read. Lists answer {"ipos": [...], "total", "limit", "offset"}.
// `ipo/CurrentUpcomingIPO`: status "" (both), "Open" or "Upcoming" (any casing); sorted by start date.
// limit < 1, offset < 0 or another status throw BadRequest; a limit above kMaxLimit is capped.
Json currentUpcoming(const std::vector<Json>& records, std::string_view status, int limit, int offset,
                     std::chrono::sys_seconds nowUtc);
// `ipo/ClosedIPO`: closed at `nowUtc`, latest end date first.
Json closed(const std::vector<Json>& records, int limit, int offset, std::chrono::sys_seconds nowUtc);
// `ipo/IpoDetail?symbol=`: the detail document, found by symbol (any casing, trimmed), else by ISIN.
// Empty symbol: BadRequest; unknown: NotFound.
Json detail(const std::vector<Json>& records, std::string_view symbol, std::chrono::sys_seconds nowUtc);
// `ipo/<ipoId>/subscription`: the subscription object, or null before bidding starts (the portal then
// says the data is not yet available). Unknown id: NotFound.
Json subscription(const std::vector<Json>& records, long ipoId, std::chrono::sys_seconds nowUtc);

// Records with the given id or symbol (symbol any casing); nullptr when none. For the write handlers.
const Json* findById(const std::vector<Json>& records, long ipoId);
const Json* findBySymbol(const std::vector<Json>& records, std::string_view symbol);

}  // namespace vellora::ipo

namespace vellora::ipo {

// A write refused because of one field: the field's name as the write body spells it, and why.
struct FieldError : BadRequest {
    FieldError(std::string fieldName, const std::string& message)
        : BadRequest(message), field(std::move(fieldName)) {}
    std::string field;
};

// The record an administrator's write body makes: a new record with id `newId` when `existing` is null, else
// the stored record with the body merged in. Members the body does not carry are kept (subscription model,
// GMP history, detail content); a carried optional member that is null or blank clears the stored value. The
// merged record is checked as a whole (dates in order, price band, lots), so an update can never leave a
// record that a create would refuse. Throws FieldError.
Json applyWrite(const Json* existing, const Json& body, long newId, std::chrono::sys_seconds nowUtc);

// Twelve characters: two letters, nine letters or digits, and the Luhn check digit.
bool isValidIsin(std::string_view isin);

// Sets the GMP at `nowUtc`: value, percentage of the upper price, time, where it came from (an address, or
// empty) and who set it, and the day's point of the trend the detail page draws (a later value the same day
// replaces that day's point).
void applyGmp(Json& record, double gmp, std::string_view sourceUrl, std::string_view setBy,
              std::chrono::sys_seconds nowUtc);

// Sets the listing price and the listing gain against the upper price.
void applyListingPrice(Json& record, double price);

}  // namespace vellora::ipo
