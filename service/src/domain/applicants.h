#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/actor.h"
#include "domain/applicant_rules.h"
#include "domain/stamped_answer_cache.h"

namespace vellora::svc {

using Json = nlohmann::json;
class Clock;
class Connection;
class Database;
class FieldCipher;
struct ApplicantRow;

// One investor account with its identifiers opened.
struct Applicant {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    ApplicantFields fields;
    bool isDefault = false;
    bool panVerified = false;
    bool upiVerified = false;
    std::optional<std::string> dpVerFlag;
    std::optional<std::string> dpVerCode;
    std::optional<std::string> dpVerReason;
    std::optional<std::int64_t> dpVerAt;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

// The Applicant record of the answers.
Json applicantJson(const Applicant& a);
Applicant openApplicant(const ApplicantRow& row, const FieldCipher& cipher);

// The keyed hashes of the stored columns, for every family that looks accounts up by value.
std::string panLookupHash(const FieldCipher& cipher, std::string_view pan);
std::string dematLookupHash(const FieldCipher& cipher, const ApplicantFields& fields);
std::string upiLookupHash(const FieldCipher& cipher, std::string_view upi);

struct ApplicantPage {
    std::vector<Applicant> applicants;
    std::int64_t count = 0;  // every account in scope
};

// `owner`: the accounts of that user; none: an administrator's view of every user's, an ordinary user's own.
ApplicantPage listApplicants(Database& db, const FieldCipher& cipher, const Actor& actor,
                             std::optional<std::int64_t> owner, std::int64_t page, std::int64_t pageSize);
// The same page serialised by `render`, built again only when an account in scope was added, changed or
// removed since the answer was last built (by any service node).
StampedAnswerCache::Body listApplicantsAnswer(Database& db, const FieldCipher& cipher,
                                              StampedAnswerCache& cache, const Actor& actor,
                                              std::optional<std::int64_t> owner, std::int64_t page,
                                              std::int64_t pageSize,
                                              const std::function<std::string(const ApplicantPage&)>& render);
Applicant getApplicant(Database& db, const FieldCipher& cipher, const Actor& actor, std::int64_t id);

// `userId`: the owner the request names (an administrator acting for someone), if any.
Applicant createApplicant(Database& db, const Clock& clock, const FieldCipher& cipher, const Actor& actor,
                          std::optional<std::int64_t> userId, const Json& body);
// Every write field may change, the depository included; demat verification runs again.
Applicant updateApplicant(Database& db, const Clock& clock, const FieldCipher& cipher, const Actor& actor,
                          std::int64_t id, std::optional<std::int64_t> userId, const Json& body);
Applicant changeApplicantUpi(Database& db, const Clock& clock, const FieldCipher& cipher, const Actor& actor,
                             std::int64_t id, std::optional<std::int64_t> userId, const Json& body);
// Soft delete with its reason.
void deleteApplicant(Database& db, const Clock& clock, const Actor& actor, std::int64_t id,
                     std::optional<std::int64_t> userId, const std::string& reason);
// One UPI ID for many accounts: every id must be in scope, or nothing changes. Returns how many changed.
std::int64_t bulkChangeUpi(Database& db, const Clock& clock, const FieldCipher& cipher, const Actor& actor,
                           std::optional<std::int64_t> userId, const Json& body);

inline constexpr std::size_t kMaxBulkItems = 2000;

struct BulkCreateResult {
    int status = 200;
    bool success = true;
    std::string message;
    Json data;  // {created, skipped, skippedItems, failed: [{index, reason}]}
};
// Each item judged and cleaned like a single create; duplicates (stored or earlier in the batch) skipped. A
// `clientRequestId` seen before from the same user answers as the first time and writes nothing.
BulkCreateResult bulkCreateApplicants(Database& db, const Clock& clock, const FieldCipher& cipher,
                                      const Actor& actor, std::optional<std::int64_t> userId,
                                      const Json& body);

// The owner's UPI IDs, most recently written first, each once.
std::vector<std::string> recentUpiIds(Database& db, const FieldCipher& cipher, const Actor& actor,
                                      std::optional<std::int64_t> userId, std::int64_t limit);

// Permanent deletion of a user: every account of theirs, live or deleted, and their stored bulk answers.
void eraseApplicantsOf(Connection& conn, std::int64_t userId);

}  // namespace vellora::svc
