#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellora::svc {

// A one-time code as stored: its keyed hash, when it expires, and the wrong tries made against it.
struct StoredCode {
    std::string hash;
    std::int64_t expiresAt = 0;
    std::int64_t wrongTries = 0;
};

enum class CodeVerdict { Right, Missing, Expired, TooManyWrongTries, Wrong };

// The one check of a one-time code, for sign-in and e-mail codes alike: `offeredHash` is the same keyed hash
// of the code the user typed. A used-up code (empty hash) reads as missing; the hashes are compared in
// constant time.
CodeVerdict checkCode(const std::optional<StoredCode>& stored, std::string_view offeredHash, std::int64_t now,
                      int maxWrongTries);

// True when `code` is exactly six ASCII digits.
bool isSixDigitCode(std::string_view code);

}  // namespace vellora::svc
