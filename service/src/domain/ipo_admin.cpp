/*
 * Looks up, creates, edits and deletes IPO records, and copies grey-market quotes from a feed into
 * them. Each edit is a callback given to the catalog: it finds its record among those handed in,
 * works on a copy and returns just the records to store. Refusals are thrown from inside the
 * callback as ApiError, before anything is returned. Results the caller needs leave through
 * captured locals, filled in by the time modify returns.
 */
#include "domain/ipo_admin.h"

#include <algorithm>
#include <functional>

#include "domain/errors.h"
#include "domain/ipo_catalog.h"
#include "ipo/ipo_api.h"
#include "outside/gmp_feed.h"

namespace vellora::svc {

namespace {

using Records = IpoCatalog::Records;

constexpr std::int64_t kFirstId = 1001;

bool allDigits(const std::string& s) {
    // The cap of 15 digits keeps std::stol in range where long has 64 bits; a longer run of digits
    // is looked up as a symbol instead.
    return !s.empty() && s.size() <= 15 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits are tried as an ipoId alone, with no second try as a symbol. Answers null when nothing
// matches.
const Json* find(const Records& records, const std::string& id) {
    if (allDigits(id)) return ipo::findById(records, std::stol(id));
    return ipo::findBySymbol(records, id);
}

const Json& require(const Records& records, const std::string& id) {
    const Json* r = find(records, id);
    if (r == nullptr) throw notFound("IPO not found");
    return *r;
}

std::int64_t idOf(const Json& r) {
    return r.value("ipoId", std::int64_t{0});
}

// Unlike Json::value, which throws on a value of the wrong type, this reads a null or a number as
// empty text.
std::string textOf(const Json& r, const char* key) {
    const auto it = r.find(key);
    return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A symbol or ISIN another record already holds.
void refuseClash(const Records& records, const Json& candidate) {
    for (const auto& r : records) {
        // On an update the list still holds the stored version of the candidate, which must not
        // clash with itself.
        if (idOf(r) == idOf(candidate)) continue;
        // Wrapping the one record in a list lets the symbol be matched by the same rule as a
        // lookup.
        if (ipo::findBySymbol(Records{r}, textOf(candidate, "symbol")) != nullptr)
            throw ApiError(409, "An IPO with symbol " + textOf(candidate, "symbol") + " already exists",
                           Json{{"symbol", "already exists"}});
        // Records without an ISIN do not clash with one another.
        if (!textOf(r, "isin").empty() && textOf(r, "isin") == textOf(candidate, "isin"))
            throw ApiError(409, "An IPO with ISIN " + textOf(candidate, "isin") + " already exists",
                           Json{{"isin", "already exists"}});
    }
}

// Runs a write and turns its FieldError into a 400 that names the bad field; other exceptions pass
// through unchanged.
Json written(const std::function<Json()>& write) {
    try {
        return write();
    } catch (const ipo::FieldError& e) {
        throw ApiError(400, e.what(), Json{{e.field, e.what()}});
    }
}

// Takes its own copy, so the extras are missing from the answer but stay in the record handed to
// the catalog.
Json withoutExtras(Json record) {
    record.erase("extras");
    return record;
}

bool openOrUpcoming(const Json& r, std::chrono::sys_seconds now) {
    return ipo::statusAt(r, now) != ipo::Status::Closed;
}

}  // namespace

// Answers a copy, because the snapshot is held just for this statement.
Json findIpo(IpoCatalog& catalog, const std::string& id) {
    return require(*catalog.snapshot(), id);
}

// The reference points into the caller's `records` and is valid only while that list lives
// unchanged.
const Json& findIpoIn(const std::vector<Json>& records, const std::string& id) {
    return require(records, id);
}

std::int64_t ipoIdOf(IpoCatalog& catalog, const std::string& id) {
    return findIpo(catalog, id).value("ipoId", std::int64_t{0});
}

Json createIpo(IpoCatalog& catalog, const Json& body, std::chrono::sys_seconds now) {
    Json out;
    catalog.modify(
        [&](const Records& records) {
            std::int64_t next = kFirstId;
            // One past the highest id: with 1001 and 1005 stored the next is 1006, and the gap is
            // not filled. An empty catalog starts at kFirstId.
            for (const auto& r : records) next = std::max(next, idOf(r) + 1);
            out = written([&] { return ipo::applyWrite(nullptr, body, static_cast<long>(next), now); });
            refuseClash(records, out);
            return Records{out};
        },
        now.time_since_epoch().count());
    return withoutExtras(out);
}

Json updateIpo(IpoCatalog& catalog, const std::string& id, const Json& body, std::chrono::sys_seconds now) {
    Json out;
    catalog.modify(
        [&](const Records& records) {
            const Json& stored = require(records, id);
            out =
                written([&] { return ipo::applyWrite(&stored, body, static_cast<long>(idOf(stored)), now); });
            refuseClash(records, out);
            return Records{out};
        },
        now.time_since_epoch().count());
    return withoutExtras(out);
}

void deleteIpo(IpoCatalog& catalog, const std::string& id,
               const std::function<bool(Connection&, std::int64_t)>& hasBids) {
    // The bids check runs inside the removal, on the connection it hands over, and a throw leaves
    // before an id is answered.
    catalog.remove([&](const Records& records, Connection& conn) {
        const std::int64_t ipoId = idOf(require(records, id));
        // Its bids would vanish from every bids page; the record stays while any exists.
        if (hasBids(conn, ipoId)) throw conflict("IPO has bids");
        return ipoId;
    });
}

Json setGmp(IpoCatalog& catalog, const std::string& id, double gmp, const std::string& setBy,
            std::chrono::sys_seconds now) {
    Json out;
    catalog.modify(
        [&](const Records& records) {
            out = require(records, id);
            // A value set by hand keeps the source already stored, so that is read before applyGmp
            // changes the record.
            const std::string source =
                out.contains("gmp") && out["gmp"].is_object() ? textOf(out["gmp"], "gmP_source") : "";
            ipo::applyGmp(out, gmp, source, setBy, now);
            return Records{out};
        },
        now.time_since_epoch().count());
    return withoutExtras(out);
}

Json setListingPrice(IpoCatalog& catalog, const std::string& id, double price, std::chrono::sys_seconds now) {
    Json out;
    catalog.modify(
        [&](const Records& records) {
            out = require(records, id);
            ipo::applyListingPrice(out, price);
            return Records{out};
        },
        now.time_since_epoch().count());
    return withoutExtras(out);
}

// Closed IPOs are left out of the counts, and checked equals updated plus skipped: of five records
// with two closed and one open without a quote, checked is 3, skipped 1 and updated 2.
SyncReport syncAllGmp(IpoCatalog& catalog, GmpFeed& feed, std::chrono::sys_seconds now) {
    const auto quotes = feed.quotes();  // a broken feed fails before anything changes
    SyncReport report;
    catalog.modify(
        [&](const Records& records) {
            Records changed;
            for (const auto& r : records) {
                if (!openOrUpcoming(r, now)) continue;
                ++report.checked;
                const auto q = quotes.find(textOf(r, "symbol"));
                if (q == quotes.end()) {
                    ++report.skipped;
                    continue;
                }
                Json next = r;
                ipo::applyGmp(next, q->second.gmp, q->second.source, "Feed", now);
                changed.push_back(std::move(next));
                ++report.updated;
            }
            return changed;
        },
        now.time_since_epoch().count());
    return report;
}

SyncOne syncGmp(IpoCatalog& catalog, GmpFeed& feed, const std::string& id, std::chrono::sys_seconds now) {
    const auto quotes = feed.quotes();
    SyncOne result;
    catalog.modify(
        [&](const Records& records) {
            Json record = require(records, id);
            const auto q = quotes.find(textOf(record, "symbol"));
            // No quote is an answer with a message, not an error, and the empty list hands back no
            // record to store.
            if (q == quotes.end()) {
                result.message = "No matching GMP record found for this IPO.";
                return Records{};
            }
            ipo::applyGmp(record, q->second.gmp, q->second.source, "Feed", now);
            result = {true, q->second.gmp, "GMP synced from market."};
            return Records{record};
        },
        now.time_since_epoch().count());
    return result;
}

AllotmentOut setAllotmentOut(IpoCatalog& catalog, const std::string& id, bool out,
                             const std::string& registrarId, const std::string& registrar,
                             std::chrono::sys_seconds now) {
    AllotmentOut result;
    catalog.modify(
        [&](const Records& records) {
            Json record = require(records, id);
            // A record without the flag counts as not yet out.
            const bool wasOut = record.value("isAllotmentOut", false);
            record["isAllotmentOut"] = out;
            record["registrarId"] = registrarId;
            // An empty registrar name keeps the stored one, while registrarId is overwritten even
            // when empty.
            if (!registrar.empty()) record["registrar"] = registrar;
            // The last value is true just on the change from not out to out, so repeating the call
            // does not report a new publication; withdrawing and setting it again does.
            result = {idOf(record), textOf(record, "name"), out && !wasOut};
            return Records{record};
        },
        now.time_since_epoch().count());
    return result;
}

}  // namespace vellora::svc
