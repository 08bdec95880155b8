#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vellora::svc {

using Json = nlohmann::json;
class App;

struct User {
    std::int64_t id = 0;
    std::string mobile;
    std::string name;
    std::string email;
    bool emailVerified = false;
    std::optional<std::string> dob;  // YYYY-MM-DD
    std::string status;              // active | deactivated | deleted
    std::optional<std::int64_t> deletedAt;
    std::optional<std::string> deleteReason;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

std::optional<User> findUserById(App& app, std::int64_t id);
std::optional<User> findActiveUser(App& app, std::int64_t id);
std::optional<User> findUserByMobile(App& app, const std::string& mobile);
// Signs up a number on its first verified sign-in.
User findOrCreateUser(App& app, const std::string& mobile);
std::vector<User> listUsers(App& app);

Json userJson(App& app, const User& user);
Json profileJson(App& app, const User& user);

struct ProfileUpdate {
    std::string name;
    std::string email;
    std::optional<std::string> dob;  // already validated YYYY-MM-DD
};
struct SavedProfile {
    User user;
    bool codeSent = false;
    // Why no code was sent to a new or unverified e-mail (the send limits); the profile is saved anyway.
    std::optional<std::string> codeRefusal;
};
// Saves the profile; a new or still unverified e-mail gets a fresh code through the outbox, within the code
// send limits of the account, the address and `client` (the caller's address).
SavedProfile updateProfile(App& app, std::int64_t userId, const ProfileUpdate& update,
                           const std::string& client);
// Checks the code within the code check limits (wrong tries count per account across re-sent codes).
User verifyEmail(App& app, std::int64_t userId, const std::string& code, const std::string& client);
User updateName(App& app, std::int64_t userId, const std::string& name);
// Deactivation keeps everything for a later restore; permanent deletion erases the personal data and keeps
// only a tombstone of the number, so a later sign-in can be told the account was deleted.
void removeUser(App& app, std::int64_t userId, bool permanent, const std::string& reason);
// A device token belongs to the account that registered it first until it lapses (30 days without being
// registered again) or the account is deleted; another account's registration of it is refused (409).
void registerDevice(App& app, std::int64_t userId, const std::string& token, const std::string& platform,
                    const Json& registration);

// Validation shared by handlers and the seed. Each returns an error text, or nullopt when the value is fine.
std::optional<std::string> checkName(const std::string& name, bool required);
std::optional<std::string> checkEmail(const std::string& email);
// Accepts "YYYY-MM-DD" optionally followed by a time part; returns the date part or nullopt.
std::optional<std::string> parseDob(const std::string& text, std::int64_t nowUnix);
std::string trim(const std::string& text);

}  // namespace vellora::svc
