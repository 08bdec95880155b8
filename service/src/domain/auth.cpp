/*
 * Signs a user in by mobile number with a six-digit one-time code. Asking for a code stores its
 * keyed hash and hands the plain code to the outbox; checking one compares hashes, spends the code
 * and returns a signed session token. Both steps turn away accounts that are not active before
 * anything else. They share one otp_codes row per number, which holds the current code, its wrong
 * tries and the send window. The number is both the row's key and part of the hash, so both steps
 * must receive it in the same normalised form.
 */
#include "domain/auth.h"

#include "app/app.h"
#include "app/crypto.h"
#include "app/jwt.h"
#include "domain/codes.h"
#include "domain/limits.h"
#include "domain/users.h"
#include "http/api.h"
#include "store/db.h"

namespace vellora::svc {

namespace {

// The number is part of the hashed text, so a code issued to one number does not match another's
// row. Changing this format makes codes already stored unusable.
std::string otpHash(App& app, const std::string& mobile, const std::string& code) {
    // Keyed, so a copy of the database does not give the codes away to a 10^6 brute force.
    return hmacSha256Hex(app.jwtSecret(), "otp:" + mobile + ":" + code);
}

// The answer the portal recognises as "this account is gone": data with message, deletedAt and deletedReason.
ApiError deletedAccount(const User& user) {
    // Callers pass only accounts that are not active, so every status other than "deleted" gets
    // the deactivated wording.
    const bool deleted = user.status == "deleted";
    const std::string message = deleted ? "This account has been deleted."
                                        : "This account has been deactivated. Contact support to restore it.";
    // Missing values are sent as JSON null rather than left out, so the four keys are present in
    // each answer.
    Json data = {{"message", message},
                 {"deletedAt", user.deletedAt ? Json(isoUtc(*user.deletedAt)) : Json(nullptr)},
                 {"deletedReason", user.deleteReason ? Json(*user.deleteReason) : Json(nullptr)},
                 {"status", user.status}};
    return {403, message, nullptr, std::move(data)};
}

// A number without an account passes, because verifyOtp creates the user after the code is proven.
void refuseRemovedAccount(App& app, const std::string& mobile) {
    if (auto user = findUserByMobile(app, mobile); user && user->status != "active")
        throw deletedAccount(*user);
}

}  // namespace

std::string normaliseMobile(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        } else if (c != ' ' && c != '-' && c != '+') {
            throw badRequest("Mobile number must contain only digits");
        }
    }
    // The prefix goes only when twelve digits were given, so a ten-digit number that itself begins
    // with 91 stays whole. Eleven digits with a leading zero are refused below.
    if (digits.size() == 12 && digits.compare(0, 2, "91") == 0) digits.erase(0, 2);
    if (digits.size() != 10) throw badRequest("Mobile number must be exactly 10 digits");
    return digits;
}

void requestOtp(App& app, const std::string& mobile, const std::string& client) {
    refuseRemovedAccount(app, mobile);
    const std::int64_t now = app.clock().nowUnix();
    const std::string code = randomDigits(6);
    {
        auto conn = app.db().connect();
        Transaction tx(*conn);
        // These defaults serve a number with no row yet: the window starts now with no sends.
        std::int64_t windowStart = now;
        std::int64_t sends = 0;
        {
            Statement s(*conn, "SELECT window_start, sends_in_window FROM otp_codes WHERE mobile = ?1");
            s.bind(1, mobile);
            if (s.step()) {
                windowStart = s.integer(0);
                sends = s.integer(1);
            }
        }
        // A clock moved backwards (tests) also starts a new window.
        if (now - windowStart >= kOtpSendWindowSeconds || now < windowStart) {
            windowStart = now;
            sends = 0;
        }
        // The count excludes the send being asked for, so a limit of 3 admits three sends in a
        // window and refuses the fourth.
        if (sends >= app.settings().otpSendLimit) {
            throw ApiError(429, "Too many OTP requests for this number. Please try again later.");
        }
        // Runs on the same connection and inside the transaction, before the new code is written.
        // A returned text is the refusal shown to the user.
        if (auto refusal = admitCodeSend(app, *conn, CodeKind::SignIn, mobile, client, now)) {
            throw ApiError(429, *refusal);
        }
        // A new code overwrites the previous one and clears its wrong tries, so only the latest
        // code sent can match.
        Statement up(
            *conn,
            "INSERT INTO otp_codes (mobile, code_hash, expires_at, failed_attempts, window_start, "
            "sends_in_window) "
            "VALUES (?1, ?2, ?3, 0, ?4, ?5) ON CONFLICT(mobile) DO UPDATE SET code_hash = "
            "excluded.code_hash, "
            "expires_at = excluded.expires_at, failed_attempts = 0, window_start = excluded.window_start, "
            "sends_in_window = excluded.sends_in_window");
        up.bind(1, mobile)
            .bind(2, otpHash(app, mobile, code))
            .bind(3, now + kOtpLifetimeSeconds)
            .bind(4, windowStart);
        up.bind(5, sends + 1).run();
        tx.commit();
    }
    // Sent after the commit, so no message goes out for a code that was not stored. The five
    // minutes in the text are written by hand and must follow kOtpLifetimeSeconds.
    app.outbox().send(isoUtc(now) + " SMS to +91 " + mobile + ": " + code +
                      " is your Vellora sign-in code. It expires in 5 minutes. Do not share it.");
}

std::string verifyOtp(App& app, const std::string& mobile, const std::string& otp,
                      const std::string& deviceInfo, const std::string& client) {
    refuseRemovedAccount(app, mobile);
    // Malformed input is refused before the database is touched, so it costs none of the allowed
    // tries.
    if (!isSixDigitCode(otp)) throw badRequest("OTP must be 6 digits");
    const std::int64_t now = app.clock().nowUnix();
    {
        auto conn = app.db().connect();
        Transaction tx(*conn);
        // Comes before the stored code is read, and returns nothing used here, so it can stop the
        // check only by throwing.
        admitCodeCheck(app, *conn, CodeKind::SignIn, mobile, client, now);
        std::optional<StoredCode> stored;
        {
            Statement s(*conn,
                        "SELECT code_hash, expires_at, failed_attempts FROM otp_codes WHERE mobile = ?1");
            s.bind(1, mobile);
            if (s.step()) stored = StoredCode{s.text(0), s.integer(1), s.integer(2)};
        }
        // Spending the code keeps the row, so the send window and its limit survive a successful sign-in.
        auto spend = [&] {
            Statement del(*conn,
                          "UPDATE otp_codes SET code_hash = '', failed_attempts = 0 WHERE mobile = ?1");
            del.bind(1, mobile).run();
        };
        // Each failing case commits before it throws, so that a spent code or a counted try is
        // kept when the exception leaves this block.
        switch (checkCode(stored, otpHash(app, mobile, otp), now, kOtpMaxWrongAttempts)) {
            case CodeVerdict::Missing:
                tx.commit();
                throw badRequest("No OTP was requested for this number. Please request a new OTP.");
            case CodeVerdict::Expired:
                spend();
                tx.commit();
                throw badRequest("OTP has expired. Please request a new OTP.");
            case CodeVerdict::TooManyWrongTries:
                spend();
                tx.commit();
                throw ApiError(429, "Too many wrong attempts. Please request a new OTP.");
            case CodeVerdict::Wrong: {
                Statement bump(
                    *conn, "UPDATE otp_codes SET failed_attempts = failed_attempts + 1 WHERE mobile = ?1");
                bump.bind(1, mobile).run();
                // This count is separate from failed_attempts, which starts again at zero with
                // each new code.
                const bool locked = countWrongCode(app, *conn, CodeKind::SignIn, mobile, now);
                tx.commit();
                if (locked) refuseLockedForToday(CodeKind::SignIn);
                throw badRequest("Invalid OTP. Please try again.");
            }
            case CodeVerdict::Right:
                spend();
                tx.commit();
                break;
        }
    }
    // Reached only with the right code, since each other verdict throws. Signing up here means a
    // number gets an account only after its holder has proven it.
    const User user = findOrCreateUser(app, mobile);
    if (!deviceInfo.empty()) {
        // The signed-in browser or app counts as one of the user's devices for broadcasts that target active
        // devices. Its token names the user as well: two people on the same kind of browser are two devices.
        registerDevice(app, user.id,
                       "session:" + sha256Hex(std::to_string(user.id) + ":" + deviceInfo).substr(0, 16),
                       "web", Json{{"deviceInfo", deviceInfo}});
    }
    // The token's lifetime runs from the time read at the start of the check, and ends seven days
    // (604,800 seconds) later.
    TokenClaims claims{user.id, user.mobile, now, now + kTokenLifetimeSeconds};
    return signToken(claims, app.jwtSecret());
}

}  // namespace vellora::svc
