#include "outside/registrar.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace vellora::svc {

namespace {

// The registrars of Indian issues, with their own public pages. KFin Technologies is still listed under its
// former name, Karvy, which is why its application numbers are shown to investors.
const std::array<RegistrarContact, 7>& directory() {
    static const std::array<RegistrarContact, 7> all = {{
        {"KFin Technologies Ltd", "KARVY", "https://www.kfintech.com", "https://ipostatus.kfintech.com"},
        {"MUFG Intime India Pvt Ltd (Link Intime)", "LINKINTIME", "https://in.mpms.mufg.com",
         "https://in.mpms.mufg.com"},
        {"Bigshare Services Pvt Ltd", "BIGSHARE", "https://www.bigshareonline.com",
         "https://ipo.bigshareonline.com"},
        {"Skyline Financial Services Pvt Ltd", "SKYLINE", "https://www.skylinerta.com",
         "https://www.skylinerta.com"},
        {"Maashitla Securities Pvt Ltd", "MAASHITLA", "https://maashitla.com", "https://maashitla.com"},
        {"Purva Sharegistry (India) Pvt Ltd", "PURVA", "https://www.purvashare.com",
         "https://www.purvashare.com"},
        {"Cameo Corporate Services Ltd", "CAMEO", "https://www.cameoindia.com", "https://www.cameoindia.com"},
    }};
    return all;
}

std::string folded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '(') break;
        if (std::isalnum(static_cast<unsigned char>(c)) != 0)
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

constexpr double kSmallNonInstitutional = 200000;  // rupees: above this an individual is non-institutional
constexpr double kBigNonInstitutional = 1000000;   // rupees: above this, the big non-institutional portion

}  // namespace

std::optional<RegistrarContact> knownRegistrar(std::string_view name) {
    const std::string key = folded(name);
    if (key.empty()) return std::nullopt;
    for (const auto& r : directory()) {
        if (folded(r.name) == key) return r;
    }
    return std::nullopt;
}

double lotteryDraw(std::int64_t ipoId, std::string_view pan) {
    // FNV-1a over the PAN, mixed with the IPO: independent draws per issue, the same draw on every rerun.
    std::uint64_t h = 1469598103934665603ULL;
    for (const char c : pan) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    const std::uint64_t r = mix(h ^ mix(static_cast<std::uint64_t>(ipoId)));
    return static_cast<double>(r >> 11) * 0x1.0p-53;
}

double categoryTimes(const IssueShape& issue, const AllotmentApplication& a) {
    if (a.subCategory == "EMP") return issue.employeeTimes;
    if (a.subCategory == "SHA") return issue.shareholderTimes;
    if (a.category == "HNI") {
        const double amount = static_cast<double>(a.quantity) * static_cast<double>(a.price);
        return amount > kBigNonInstitutional ? issue.bhniTimes : issue.shniTimes;
    }
    return issue.retailTimes;
}

std::int64_t minimumNonInstitutional(const IssueShape& issue, std::int64_t amount) {
    const double lotAmount = static_cast<double>(issue.lotSize) * issue.upperPrice;
    if (issue.lotSize < 1 || lotAmount <= 0) return issue.minBidQuantity;
    const double floorAmount =
        static_cast<double>(amount) > kBigNonInstitutional ? kBigNonInstitutional : kSmallNonInstitutional;
    const auto lots = static_cast<std::int64_t>(std::floor(floorAmount / lotAmount)) + 1;
    return std::max(issue.minBidQuantity, lots * issue.lotSize);
}

AllotmentOutcome allotApplication(std::int64_t ipoId, const IssueShape& issue,
                                  const AllotmentApplication& a) {
    if (a.rejected) return {"rejected", 0, a.reason.empty() ? "Application rejected" : a.reason};
    if (a.quantity < 1) return {"rejected", 0, "No shares applied for"};
    const double times = categoryTimes(issue, a);
    // Undersubscribed (or without figures): every valid application is allotted in full.
    if (!(times > 1.0)) return {"allotted", a.quantity, ""};
    // Oversubscribed: a lottery among the applications, each winner getting the category's minimum
    // application, so the winning share of applicants is about one in `times`.
    const std::int64_t minimum = a.category == "HNI" && a.subCategory == "IND"
                                     ? minimumNonInstitutional(issue, a.quantity * a.price)
                                     : issue.minBidQuantity;
    if (lotteryDraw(ipoId, a.pan) < 1.0 / times) return {"allotted", std::min(a.quantity, minimum), ""};
    return {"not allotted", 0, ""};
}

std::vector<AllotmentOutcome> SimulatedRegistrar::allot(
    std::int64_t ipoId, const IssueShape& issue,
    const std::vector<AllotmentApplication>& applications) const {
    std::vector<AllotmentOutcome> out;
    out.reserve(applications.size());
    for (const auto& a : applications) out.push_back(allotApplication(ipoId, issue, a));
    return out;
}

bool SimulatedRegistrar::answers(std::string_view panHash) const {
    const std::lock_guard lock(mutex_);
    return failing_.empty() || failing_.find(std::string(panHash)) == failing_.end();
}

void SimulatedRegistrar::failFor(std::set<std::string> panHashes) {
    const std::lock_guard lock(mutex_);
    failing_ = std::move(panHashes);
}

}  // namespace vellora::svc
