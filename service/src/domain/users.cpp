/*
 * Keeps user accounts in the database, together with their pending e-mail codes and registered
 * devices. Reads pair one shared column list with one row reader. Saving a profile with an
 * unproven address stores a hashed code and mails the plain one; verification later rebuilds the
 * hash, compares it and marks the address verified. Changes that span several tables run in one
 * transaction, and a refusal that must leave a trace, such as a counted wrong try, commits before
 * it throws. The validation functions touch no database, and the saving functions do not call
 * them, so callers must validate first.
 */
#include "domain/users.h"

#include <chrono>
#include <functional>
#include <regex>

#include "app/app.h"
#include "app/crypto.h"
#include "domain/applicants.h"
#include "domain/codes.h"
#include "domain/limits.h"
#include "http/api.h"
#include "store/db.h"
#include "text/ascii.h"

namespace vellora::svc {

namespace {

// In seconds, 900 in all. The message in updateProfile spells out 15 minutes, so the two must
// change together.
constexpr std::int64_t kEmailCodeLifetime = std::int64_t{15} * 60;
// A device token not registered again for this long has lapsed: apps renew theirs on every start, so its
// owner is gone, and another account may take it.
constexpr std::int64_t kDeviceTokenLifetime = std::int64_t{30} * 24 * 3600;
// Handed to checkCode with the row's failed_attempts, which a newly issued code sets back to 0.
constexpr int kEmailCodeAttempts = 5;

// readUser fetches these by position, so adding, removing or moving a column here needs the same
// change there.
constexpr const char* kUserColumns =
    "id, mobile, name, email, email_verified, dob, status, deleted_at, delete_reason, created_at, updated_at";

User readUser(const Statement& s) {
    User u;
    u.id = s.integer(0);
    u.mobile = s.text(1);
    u.name = s.text(2);
    u.email = s.text(3);
    u.emailVerified = s.integer(4) != 0;
    u.dob = s.optionalText(5);
    u.status = s.text(6);
    if (!s.isNull(7)) u.deletedAt = s.integer(7);
    u.deleteReason = s.optionalText(8);
    u.createdAt = s.integer(9);
    u.updatedAt = s.integer(10);
    return u;
}

// `where` is pasted into the SQL, so it must be fixed text from the code; values go in through
// `bind`, which runs before the row is fetched. Only the first matching row is read.
std::optional<User> selectUser(Connection& conn, const char* where,
                               const std::function<void(Statement&)>& bind) {
    Statement s(conn, std::string("SELECT ") + kUserColumns + " FROM users WHERE " + where);
    bind(s);
    if (!s.step()) return std::nullopt;
    return readUser(s);
}

// Works on the caller's connection, so inside a transaction it sees that transaction's own earlier
// writes.
std::optional<User> byIdLocked(Connection& conn, std::int64_t id) {
    return selectUser(conn, "id = ?1", [&](Statement& s) { s.bind(1, id); });
}

// The hash covers account, address and code together, so a code issued for one address does not
// match for another address or account. Lower-casing makes two spellings of one address hash
// alike. A changed JWT secret makes codes already pending stop matching.
std::string emailCodeHash(App& app, std::int64_t userId, const std::string& email, const std::string& code) {
    return hmacSha256Hex(app.jwtSecret(),
                         "email:" + std::to_string(userId) + ":" + text::asciiLower(email) + ":" + code);
}

// True when another live account already owns this address as verified.
bool emailTakenElsewhere(Connection& conn, std::int64_t userId, const std::string& email) {
    Statement s(conn,
                "SELECT 1 FROM users WHERE id <> ?1 AND status <> 'deleted' AND email_verified = 1 AND "
                "lower(email) = lower(?2) LIMIT 1");
    s.bind(1, userId).bind(2, email);
    return s.step();
}

}  // namespace

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank or empty text has no first kept character; without this return, substr would be given
    // npos and throw.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// An empty optional name passes before the length rule is reached, so the 2-byte minimum applies
// only to a name that was given.
std::optional<std::string> checkName(const std::string& name, bool required) {
    if (name.empty()) {
        if (required) return "Name is required";
        return std::nullopt;
    }
    for (char c : name) {
        if (c >= '0' && c <= '9') return "Name cannot contain numbers";
        // The cast matters where char is signed: bytes of UTF-8 letters would be negative there
        // and be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20) return "Name cannot contain control characters";
    }
    // Counted in bytes; a two-byte letter is still a real name.
    if (name.size() < 2) return "Name must be at least 2 characters long";
    if (name.size() > 100) return "Name must be at most 100 characters long";
    return std::nullopt;
}

// An empty address fails the pattern, so a caller that allows none must skip this check. The
// length is tested first, which keeps text over 254 bytes away from the regex.
std::optional<std::string> checkEmail(const std::string& email) {
    static const std::regex kPattern(R"(^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}$)");
    if (email.size() > 254 || !std::regex_match(email, kPattern)) return "Enter a valid email";
    return std::nullopt;
}

// The time part is matched but dropped without any zone conversion: 1990-05-01T23:30:00-05:00
// gives 1990-05-01, although that moment is already 2 May in UTC.
std::optional<std::string> parseDob(const std::string& text, std::int64_t nowUnix) {
    static const std::regex kPattern(R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ][0-9:.]+(?:Z|[+-]\d{2}:?\d{2})?)?$)");
    std::smatch m;
    if (!std::regex_match(text, m, kPattern)) return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year{std::stoi(m[1].str())}, month{static_cast<unsigned>(std::stoi(m[2].str()))},
                             day{static_cast<unsigned>(std::stoi(m[3].str()))}};
    // The pattern only proves that there are digits; ok() rejects dates the calendar lacks, such
    // as 2023-02-29. 1900-01-01 is the earliest date accepted.
    if (!ymd.ok() || ymd.year() < year{1900}) return std::nullopt;
    // Today is the UTC date of `nowUnix`. A birth date equal to it passes, and the next day is
    // refused.
    const auto today = floor<days>(sys_seconds{seconds{nowUnix}});
    if (sys_days{ymd} > today) return std::nullopt;
    return m[1].str() + "-" + m[2].str() + "-" + m[3].str();
}

// Finds accounts of any status, deactivated and deleted ones included; findActiveUser is the one
// that filters.
std::optional<User> findUserById(App& app, std::int64_t id) {
    auto conn = app.db().connect();
    return byIdLocked(*conn, id);
}

std::optional<User> findActiveUser(App& app, std::int64_t id) {
    auto user = findUserById(app, id);
    if (!user || user->status != "active") return std::nullopt;
    return user;
}

// Also returns deactivated and deleted accounts, since a removed account keeps its number; callers
// must look at the status.
std::optional<User> findUserByMobile(App& app, const std::string& mobile) {
    auto conn = app.db().connect();
    return selectUser(*conn, "mobile = ?1", [&](Statement& s) { s.bind(1, mobile); });
}

// Insert first, then read: if two sign-ins for a new number run together, one insert does nothing
// and both read the same row. An existing account comes back unchanged, whatever its status.
User findOrCreateUser(App& app, const std::string& mobile) {
    auto conn = app.db().connect();
    const std::int64_t now = app.clock().nowUnix();
    Statement insert(*conn,
                     "INSERT INTO users (mobile, created_at, updated_at) VALUES (?1, ?2, ?2) ON "
                     "CONFLICT(mobile) DO NOTHING");
    insert.bind(1, mobile).bind(2, now).run();
    // Dereferenced without a check because the row was either just inserted or was the cause of
    // the conflict.
    return *selectUser(*conn, "mobile = ?1", [&](Statement& s) { s.bind(1, mobile); });
}

// Deactivated accounts stay in the list; only deleted ones are left out.
std::vector<User> listUsers(App& app) {
    auto conn = app.db().connect();
    Statement s(*conn,
                std::string("SELECT ") + kUserColumns + " FROM users WHERE status <> 'deleted' ORDER BY id");
    std::vector<User> out;
    while (s.step()) out.push_back(readUser(s));
    return out;
}

// The role is worked out from the mobile number on each call and is not a stored column. The name
// goes out under two keys, and a birth date is sent as midnight UTC, so 1990-05-01 becomes
// 1990-05-01T00:00:00Z.
Json userJson(App& app, const User& u) {
    return {{"id", u.id},
            {"mobile", u.mobile},
            {"name", u.name},
            {"fullName", u.name},
            {"email", u.email},
            {"isEmailVerified", u.emailVerified},
            {"dob", u.dob ? Json(*u.dob + "T00:00:00Z") : Json(nullptr)},
            {"role", app.isAdminMobile(u.mobile) ? "Admin" : "User"},
            {"status", u.status},
            {"isActive", u.status == "active"},
            {"createdAt", isoUtc(u.createdAt)},
            {"updatedAt", isoUtc(u.updatedAt)}};
}

Json profileJson(App& app, const User& u) {
    return userJson(app, u);
}

SavedProfile updateProfile(App& app, std::int64_t userId, const ProfileUpdate& update,
                           const std::string& client) {
    auto conn = app.db().connect();
    Transaction tx(*conn);
    auto user = byIdLocked(*conn, userId);
    if (!user) throw notFound("User not found");
    const std::int64_t now = app.clock().nowUnix();
    const bool sameEmail = text::asciiLower(update.email) == text::asciiLower(user->email);
    // Thrown before anything is written, so a refused address leaves the name and birth date
    // unsaved too.
    if (!update.email.empty() && emailTakenElsewhere(*conn, userId, update.email)) {
        throw ApiError(409, "This email already exists in another account");
    }
    // Clearing the address also clears the flag; without the last test, two empty addresses would
    // compare as the same.
    const bool verified = sameEmail && user->emailVerified && !update.email.empty();
    Statement s(*conn,
                "UPDATE users SET name = ?1, email = ?2, email_verified = ?3, dob = ?4, updated_at = ?5 "
                "WHERE id = ?6");
    s.bind(1, update.name)
        .bind(2, update.email)
        .bind(3, verified)
        .bind(4, update.dob)
        .bind(5, now)
        .bind(6, userId)
        .run();

    std::optional<std::string> codeToSend;
    std::optional<std::string> refusal;
    if (!update.email.empty() && !verified) {
        // A refusal comes back as text instead of an exception, so the profile change above is
        // still committed.
        refusal = admitCodeSend(app, *conn, CodeKind::Email, std::to_string(userId), client, now,
                                text::asciiLower(update.email));
    }
    // A pending code is dropped when none is needed, or when sending was refused and the address
    // is new, since that code belongs to the old one. If sending was refused for an unchanged
    // address, the earlier code stays usable.
    if (update.email.empty() || verified || (refusal && !sameEmail)) {
        Statement del(*conn, "DELETE FROM email_codes WHERE user_id = ?1");
        del.bind(1, userId).run();
    } else if (!refusal) {
        codeToSend = randomDigits(6);
        // There is one row per account, so a new code replaces the old one and starts with no
        // failed tries. Only the hash is stored; the plain code lives on in codeToSend.
        Statement code(
            *conn,
            "INSERT INTO email_codes (user_id, email, code_hash, expires_at, failed_attempts) VALUES "
            "(?1, ?2, ?3, ?4, 0) ON CONFLICT(user_id) DO UPDATE SET email = excluded.email, code_hash = "
            "excluded.code_hash, expires_at = excluded.expires_at, failed_attempts = 0");
        code.bind(1, userId)
            .bind(2, update.email)
            .bind(3, emailCodeHash(app, userId, update.email, *codeToSend))
            .bind(4, now + kEmailCodeLifetime)
            .run();
    }
    // The message goes out only once the change is committed, so no code exists for an address that was not
    // saved.
    tx.commit();
    if (codeToSend) {
        app.outbox().send(isoUtc(now) + " EMAIL to " + update.email + ": " + *codeToSend +
                          " is your Vellora e-mail verification code. It expires in 15 minutes.");
    }
    // Read again so that the caller gets the row as stored, including the new flag and time.
    return {*byIdLocked(*conn, userId), codeToSend.has_value(), refusal};
}

// Limits are checked first, then the stored code is judged. The outcomes below commit before they
// throw, because an exception would otherwise leave the function with the deletion or the count
// uncommitted.
User verifyEmail(App& app, std::int64_t userId, const std::string& code, const std::string& client) {
    auto conn = app.db().connect();
    Transaction tx(*conn);
    const std::int64_t now = app.clock().nowUnix();
    const std::string subject = std::to_string(userId);
    admitCodeCheck(app, *conn, CodeKind::Email, subject, client, now);
    std::string email;
    std::optional<StoredCode> stored;
    {
        // The inner block ends this read before the same row is updated or deleted further down.
        Statement s(
            *conn,
            "SELECT email, code_hash, expires_at, failed_attempts FROM email_codes WHERE user_id = ?1");
        s.bind(1, userId);
        if (s.step()) {
            email = s.text(0);
            stored = StoredCode{s.text(1), s.integer(2), s.integer(3)};
        }
    }
    auto removeCode = [&] {
        Statement del(*conn, "DELETE FROM email_codes WHERE user_id = ?1");
        del.bind(1, userId).run();
    };
    // The hash is built from the address stored with the code, not from the profile, so a profile
    // changed meanwhile is caught by the UPDATE below and not here. With no stored row the address
    // is empty and `stored` has no value.
    switch (checkCode(stored, emailCodeHash(app, userId, email, code), now, kEmailCodeAttempts)) {
        case CodeVerdict::Missing:
            tx.commit();
            throw badRequest("No e-mail verification is pending. Save your profile with an e-mail first.");
        case CodeVerdict::Expired:
            removeCode();
            tx.commit();
            throw badRequest("The verification code has expired. Save your profile again to get a new code.");
        case CodeVerdict::TooManyWrongTries:
            removeCode();
            tx.commit();
            throw ApiError(429, "Too many wrong codes. Save your profile again to get a new code.");
        case CodeVerdict::Wrong: {
            // Two counts rise: this one belongs to the current code and restarts with a new one,
            // while countWrongCode counts for the account, so asking for new codes does not reset
            // it.
            Statement bump(*conn,
                           "UPDATE email_codes SET failed_attempts = failed_attempts + 1 WHERE user_id = ?1");
            bump.bind(1, userId).run();
            const bool locked = countWrongCode(app, *conn, CodeKind::Email, subject, now);
            tx.commit();
            if (locked) refuseLockedForToday(CodeKind::Email);
            throw badRequest("Invalid OTP. Please try again.");
        }
        case CodeVerdict::Right:
            break;
    }
    // Checked again because an unverified address is not reserved: two accounts may both hold
    // codes for it, and the first to verify wins.
    if (emailTakenElsewhere(*conn, userId, email)) {
        removeCode();
        tx.commit();
        throw ApiError(409, "This email is already verified in another account");
    }
    // The address in the WHERE ties the flag to what was proven. If the profile now holds another
    // address, no row changes and `matched` is false; the used code is removed either way.
    Statement upd(
        *conn,
        "UPDATE users SET email_verified = 1, updated_at = ?1 WHERE id = ?2 AND lower(email) = lower(?3)");
    const bool matched = upd.bind(1, now).bind(2, userId).bind(3, email).run() > 0;
    removeCode();
    tx.commit();
    if (!matched) throw badRequest("The e-mail changed since the code was sent. Save your profile again.");
    return *byIdLocked(*conn, userId);
}

User updateName(App& app, std::int64_t userId, const std::string& name) {
    auto conn = app.db().connect();
    Statement s(*conn, "UPDATE users SET name = ?1, updated_at = ?2 WHERE id = ?3");
    // An unknown id changes no row, so the missing account shows up only in the read that follows.
    s.bind(1, name).bind(2, app.clock().nowUnix()).bind(3, userId).run();
    auto user = byIdLocked(*conn, userId);
    if (!user) throw notFound("User not found");
    return *user;
}

// Both kinds of removal keep the users row with its id and number, so findOrCreateUser meets the
// old account instead of making a new one.
void removeUser(App& app, std::int64_t userId, bool permanent, const std::string& reason) {
    auto conn = app.db().connect();
    Transaction tx(*conn);
    auto user = byIdLocked(*conn, userId);
    // A deactivated account passes, so it can later be deleted for good; a deleted one is reported
    // as not found.
    if (!user || user->status == "deleted") throw notFound("User not found");
    const std::int64_t now = app.clock().nowUnix();
    if (permanent) {
        // Deleting the device rows also frees their tokens for other accounts at once, without
        // waiting for them to lapse.
        for (const char* sql :
             {"DELETE FROM notifications WHERE user_id = ?1", "DELETE FROM devices WHERE user_id = ?1",
              "DELETE FROM email_codes WHERE user_id = ?1"}) {
            Statement del(*conn, sql);
            del.bind(1, userId).run();
        }
        eraseApplicantsOf(*conn, userId);
        Statement s(
            *conn,
            "UPDATE users SET name = '', email = '', email_verified = 0, dob = NULL, status = 'deleted', "
            "deleted_at = ?1, delete_reason = ?2, updated_at = ?1 WHERE id = ?3");
        s.bind(1, now).bind(2, reason).bind(3, userId).run();
    } else {
        // deleted_at is set here as well, so only the status tells a deactivated account from a
        // deleted one.
        Statement s(
            *conn,
            "UPDATE users SET status = 'deactivated', deleted_at = ?1, delete_reason = ?2, updated_at = ?1 "
            "WHERE id = ?3");
        s.bind(1, now).bind(2, reason).bind(3, userId).run();
    }
    // Sign-in codes are keyed by number, not by account, and are dropped for both kinds of
    // removal, so one issued earlier cannot be used afterwards.
    Statement otp(*conn, "DELETE FROM otp_codes WHERE mobile = ?1");
    otp.bind(1, user->mobile).run();
    tx.commit();
}

void registerDevice(App& app, std::int64_t userId, const std::string& token, const std::string& platform,
                    const Json& registration) {
    const std::int64_t now = app.clock().nowUnix();
    auto conn = app.db().connect();
    // One statement, so two nodes registering the same token at once cannot both win: a token that is new,
    // the caller's own, or someone else's that lapsed becomes the caller's; any other is left alone.
    Statement s(
        *conn,
        "INSERT INTO devices (user_id, token, platform, registration, updated_at) VALUES (?1, ?2, ?3, ?4, "
        "?5) ON CONFLICT (token) DO UPDATE SET user_id = excluded.user_id, platform = excluded.platform, "
        "registration = excluded.registration, updated_at = excluded.updated_at "
        "WHERE devices.user_id = excluded.user_id OR devices.updated_at <= ?6");
    s.bind(1, userId).bind(2, token).bind(3, platform).bind(4, registration.dump()).bind(5, now);
    // No changed row means that the WHERE turned the update down: the token is another account's
    // and was renewed within the last 2,592,000 seconds. A token exactly that old already counts
    // as lapsed.
    if (s.bind(6, now - kDeviceTokenLifetime).run() == 0) {
        throw conflict("This device token is registered to another account");
    }
}

}  // namespace vellora::svc
