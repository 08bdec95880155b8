/*
 * Judges a demat account by its identifiers alone: the first rule that matches fails it, and an
 * account matching none is verified.
 */
#include "outside/demat_verification.h"

namespace vellora::svc {

DematVerdict RuleDematVerification::verify(const DematIdentity& account) const {
    const std::string& id = account.clientId;
    if (id.size() >= 4 && id.compare(id.size() - 4, 4, "0000") == 0) {
        return {"F", "BO_NOT_FOUND", "No demat account with this client ID at the depository participant"};
    }
    // The empty test must come first, since front() on an empty string is undefined.
    if (account.depository == "CDSL" && (id.empty() || id.front() != '1')) {
        return {"F", "DP_NOT_FOUND",
                "The depository participant in this demat ID is not registered with CDSL"};
    }
    return {"S", std::nullopt, std::nullopt};
}

const DematVerification& dematVerification() {
    static const RuleDematVerification rule;
    return rule;
}

}  // namespace vellora::svc
