#pragma once

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vellora::svc {

using Json = nlohmann::json;
class IpoCatalog;
class Connection;
class GmpFeed;

// Administrators' writes to the IPO catalogue. Ids are the IPO id or its symbol (any casing). Failures throw
// ApiError: 400 naming the field, 404 for an unknown IPO, 409 for a symbol or ISIN another record holds.
Json createIpo(IpoCatalog& catalog, const Json& body, std::chrono::sys_seconds now);
Json updateIpo(IpoCatalog& catalog, const std::string& id, const Json& body, std::chrono::sys_seconds now);
// `hasBids` is asked under the writers' lock, so a record with bids is never removed.
// `hasBids` reads through the write transaction's connection.
void deleteIpo(IpoCatalog& catalog, const std::string& id,
               const std::function<bool(Connection&, std::int64_t)>& hasBids);

Json setGmp(IpoCatalog& catalog, const std::string& id, double gmp, const std::string& setBy,
            std::chrono::sys_seconds now);
Json setListingPrice(IpoCatalog& catalog, const std::string& id, double price, std::chrono::sys_seconds now);

struct SyncReport {
    int checked = 0;
    int updated = 0;
    int skipped = 0;
};
// Every open and upcoming IPO gets the feed's quote when the feed has one for its symbol.
SyncReport syncAllGmp(IpoCatalog& catalog, GmpFeed& feed, std::chrono::sys_seconds now);
struct SyncOne {
    bool updated = false;
    double gmp = 0;
    std::string message;
};
SyncOne syncGmp(IpoCatalog& catalog, GmpFeed& feed, const std::string& id, std::chrono::sys_seconds now);

struct AllotmentOut {
    std::int64_t ipoId = 0;
    std::string name;
    bool changedToOut = false;  // true when this call published the allotment
};
AllotmentOut setAllotmentOut(IpoCatalog& catalog, const std::string& id, bool out,
                             const std::string& registrarId, const std::string& registrar,
                             std::chrono::sys_seconds now);

// The stored record for an id or symbol; 404 when none.
Json findIpo(IpoCatalog& catalog, const std::string& id);
std::int64_t ipoIdOf(IpoCatalog& catalog, const std::string& id);
// The same lookup in a snapshot the caller holds, without a copy.
const Json& findIpoIn(const std::vector<Json>& records, const std::string& id);

}  // namespace vellora::svc
