// Allotment: which IPOs have their allotment out, whose PANs a user checks, and each PAN's result as the
// registrar published it. Results are computed once, when first asked for after the allotment is out, and
// stored; they never change afterwards. Knows nothing of HTTP; throws ApiError.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "domain/actor.h"

namespace vellora::svc {

using Json = nlohmann::json;
class App;

// A PAN as typed: five capital letters, four digits, a capital letter; a masked one ("XXXXX") is refused.
// Throws ApiError 400 naming `field`.
std::string checkedPan(std::string_view text, const char* field);
// "AB*****34F": how a PAN appears in a log line or an error text.
std::string maskedPan(std::string_view pan);

// The IPOs whose allotment is out, newest allotment first: [{id, symbol, name, registrar, allotmentDate}].
Json iposWithAllotmentOut(App& app);

// The distinct PANs of the scope's live accounts: [{pan, fullName, nickname}], in account order.
Json allotmentPans(App& app, std::optional<std::int64_t> userId);

// Computes and stores the IPO's results from its bids when its allotment is out and nothing is stored yet.
// Answers the number of applications the run covered (0 when it was already stored or is not out).
std::int64_t computeAllotment(App& app, std::int64_t ipoId);

// {allotments, registrar} for one PAN, or, for an administrator without a PAN, every result of the IPO. A
// PAN that none of the caller's live accounts carries gets status and quantities only, its name and demat id
// masked. 403 for an ordinary user without a PAN; 404 for an unknown IPO; 409 while the allotment is not
// out; 503 when the registrar does not answer for the PAN. The whole answer as sent, {success, data:
// {allotments, registrar}, message}, serialised.
std::shared_ptr<const std::string> fetchAllotment(App& app, const Actor& actor, const std::string& ipo,
                                                  const std::optional<std::string>& pan);

}  // namespace vellora::svc
