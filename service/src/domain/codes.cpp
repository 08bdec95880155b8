/*
 * Judges a one-time code from the stored record, the offered hash and the clock, changing nothing:
 * counting a wrong try or using the code up is left to the caller.
 */
#include "domain/codes.h"

#include "app/crypto.h"

namespace vellora::svc {

CodeVerdict checkCode(const std::optional<StoredCode>& stored, std::string_view offeredHash, std::int64_t now,
                      int maxWrongTries) {
    if (!stored || stored->hash.empty()) return CodeVerdict::Missing;
    if (stored->expiresAt <= now) return CodeVerdict::Expired;
    // Checked before the hashes, so even the right code is refused once the limit is reached.
    if (stored->wrongTries >= maxWrongTries) return CodeVerdict::TooManyWrongTries;
    if (!constantTimeEquals(offeredHash, stored->hash)) return CodeVerdict::Wrong;
    return CodeVerdict::Right;
}

bool isSixDigitCode(std::string_view code) {
    return code.size() == 6 && code.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace vellora::svc
