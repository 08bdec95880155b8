#pragma once

#include <optional>
#include <string>

namespace vellora::svc {

// What the depository is asked about one demat account.
struct DematIdentity {
    std::string depository;  // "CDSL" or "NSDL"
    std::string dpId;        // NSDL: "IN" + six digits; CDSL: empty (the first eight digits of the client id)
    std::string clientId;    // CDSL: sixteen digits; NSDL: eight digits
    std::string pan;
};

// The depository's answer: flag "S" (verified) or "F" (failed, with a code and a readable reason).
struct DematVerdict {
    std::string flag;
    std::optional<std::string> code;
    std::optional<std::string> reason;
};

// Demat verification, the outside service that confirms an account exists at its depository participant.
// Asked again on every write of an account, so a corrected account clears.
class DematVerification {
public:
    virtual ~DematVerification() = default;
    virtual DematVerdict verify(const DematIdentity& account) const = 0;
};

// The local stand-in: a fixed rule on the identifiers alone, so anyone can predict the answer
// (service/README.md).
//  - a client id ending in "0000": F, BO_NOT_FOUND (no such beneficiary account at the participant);
//  - a CDSL demat id whose participant part does not begin with "1": F, DP_NOT_FOUND;
//  - anything else: S.
class RuleDematVerification final : public DematVerification {
public:
    DematVerdict verify(const DematIdentity& account) const override;
};

// The verification the service uses.
const DematVerification& dematVerification();

}  // namespace vellora::svc
