// The registrar of an issue: who publishes its allotment, and the allotment itself. The simulated registrar
// draws its lotteries from a hash of the IPO and the PAN, so the same applications always give the same
// result; a real registrar's feed would plug in behind the same interface.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vellora::svc {

// A registrar as investors meet it: its name, the short name the exchanges list it under, and its public
// web pages (no phone numbers or addresses: a wrong one for a real firm would do harm).
struct RegistrarContact {
    std::string name;
    std::string shortName;
    std::string website;
    std::string statusLink;  // its own allotment status page
};
// The registrar whose name the record carries (any casing, ignoring a trailing bracketed former name).
std::optional<RegistrarContact> knownRegistrar(std::string_view name);

// What the registrar needs of the issue: lots, the upper price and each category's final subscription (times
// the shares reserved; 0 or less when nobody applied).
struct IssueShape {
    bool sme = false;
    std::int64_t lotSize = 1;
    std::int64_t minBidQuantity = 1;
    double upperPrice = 0;
    double retailTimes = 0;
    double shniTimes = 0;
    double bhniTimes = 0;
    double employeeTimes = 0;
    double shareholderTimes = 0;
};

// One application as the exchange handed it over: a valid bid, or one rejected with its reason.
struct AllotmentApplication {
    std::string pan;          // plain, upper case: only the draw reads it
    std::string category;     // RETAIL or HNI
    std::string subCategory;  // IND, SHA or EMP
    std::int64_t quantity = 0;
    std::int64_t price = 0;
    bool rejected = false;
    std::string reason;
};

struct AllotmentOutcome {
    std::string status;  // "allotted", "not allotted" or "rejected"
    std::int64_t allotted = 0;
    std::string reason;
};

// A number in [0, 1) fixed by the IPO and the PAN.
double lotteryDraw(std::int64_t ipoId, std::string_view pan);
// The final subscription of the category the application competes in.
double categoryTimes(const IssueShape& issue, const AllotmentApplication& a);
// The smallest non-institutional application (shares): the fewest lots above 2 lakh at the upper price, or
// above 10 lakh for a big one (`amount` is the application's amount).
std::int64_t minimumNonInstitutional(const IssueShape& issue, std::int64_t amount);
// The registrar's basis of allotment for one application.
AllotmentOutcome allotApplication(std::int64_t ipoId, const IssueShape& issue, const AllotmentApplication& a);

class Registrar {
public:
    virtual ~Registrar() = default;
    // The outcome of each application of one issue, in the order given.
    virtual std::vector<AllotmentOutcome> allot(
        std::int64_t ipoId, const IssueShape& issue,
        const std::vector<AllotmentApplication>& applications) const = 0;
    // Whether the registrar answers a status query for this PAN (its lookup hash) now.
    virtual bool answers(std::string_view panHash) const = 0;
};

class SimulatedRegistrar final : public Registrar {
public:
    std::vector<AllotmentOutcome> allot(std::int64_t ipoId, const IssueShape& issue,
                                        const std::vector<AllotmentApplication>& applications) const override;
    bool answers(std::string_view panHash) const override;
    // Tests only: the registrar stops answering for these PANs (lookup hashes), replacing the previous set.
    void failFor(std::set<std::string> panHashes);

private:
    mutable std::mutex mutex_;
    std::set<std::string> failing_;
};

}  // namespace vellora::svc
