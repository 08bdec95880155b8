#pragma once

#include <cstdint>
#include <string>

namespace vellora::svc {

class App;

inline constexpr std::int64_t kOtpLifetimeSeconds = std::int64_t{5} * 60;
inline constexpr int kOtpMaxWrongAttempts = 5;
inline constexpr std::int64_t kOtpSendWindowSeconds = std::int64_t{15} * 60;
inline constexpr std::int64_t kTokenLifetimeSeconds = std::int64_t{7} * 24 * 60 * 60;

// Normalises a mobile number from a request: digits only, a leading 91 country code dropped. Throws 400
// unless ten digits remain.
std::string normaliseMobile(const std::string& text);

// Sends a fresh sign-in code to the outbox. A deactivated or deleted account gets the deleted-account answer
// (403); the number's and the client's (`client`: the caller's address) send limits give 429.
void requestOtp(App& app, const std::string& mobile, const std::string& client);

// Checks the code and returns a session token; signs the number up on its first sign-in. Wrong codes count
// against the number's day and the client's hour (429 once spent).
std::string verifyOtp(App& app, const std::string& mobile, const std::string& otp,
                      const std::string& deviceInfo, const std::string& client);

}  // namespace vellora::svc
