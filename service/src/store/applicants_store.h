#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "store/db.h"

namespace vellora::svc {

// One row of `applicants` as stored: people's identifiers only in sealed form (`*_enc`, see FieldCipher) with
// the keyed hashes that equality lookups use: pan_hash = lookupHash(PAN), demat_hash =
// lookupHash(depository|dpId|clientId), upi_hash = lookupHash(UPI ID), each of the normalised value.
struct ApplicantRow {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::string fullName;
    std::string depository;
    std::string panEnc;
    std::string panHash;
    std::string dpIdEnc;
    std::string clientIdEnc;
    std::string dematHash;
    std::string upiEnc;
    std::string upiHash;
    bool isDefault = false;
    bool panVerified = false;
    bool upiVerified = false;
    std::optional<std::string> nickname;
    std::optional<std::string> tags;
    std::optional<std::string> bankName;
    std::optional<std::string> bankIfsc;
    std::optional<std::string> bankAccountEnc;
    std::optional<std::string> dpVerFlag;
    std::optional<std::string> dpVerCode;
    std::optional<std::string> dpVerReason;
    std::optional<std::int64_t> dpVerAt;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

// Live accounts only (not soft-deleted). `owner` nullopt: every owner's.
std::optional<ApplicantRow> findLiveApplicant(Connection& conn, std::int64_t id);
// Newest first by id, an order that never changes between pages.
std::vector<ApplicantRow> listLiveApplicants(Connection& conn, std::optional<std::int64_t> owner,
                                             std::int64_t offset, std::int64_t limit);
std::int64_t countLiveApplicants(Connection& conn, std::optional<std::int64_t> owner);

// Changes with every account that joins, changes or leaves the scope. One owner's: the owner's revision,
// which every write below moves on in its transaction. Every owner's: every update adds one to the row's
// version, a deletion lowers the count, and ids are never handed out twice. Every write to `applicants` goes
// through this module and keeps that true.
struct ApplicantsStamp {
    std::int64_t count = 0;
    std::int64_t versions = 0;
    std::int64_t newest = 0;
    bool operator==(const ApplicantsStamp&) const = default;
};
ApplicantsStamp liveApplicantsStamp(Connection& conn, std::optional<std::int64_t> owner);

// Inserts `row` (its id is ignored); returns the new id. A second live account of the owner with the same
// demat_hash, or a second default of one PAN, throws UniqueViolation.
std::int64_t insertApplicant(Connection& conn, const ApplicantRow& row);
// Writes every column of the live account `row.id` except its owner, creation time and deletion.
void updateApplicantRow(Connection& conn, const ApplicantRow& row);
void updateApplicantUpi(Connection& conn, std::int64_t id, const std::string& upiEnc,
                        const std::string& upiHash, bool upiVerified, std::int64_t now);
// Soft delete; false when the account was not live.
bool softDeleteApplicant(Connection& conn, std::int64_t id, const std::string& reason, std::int64_t now);

// Whether another live account of the owner (not `exceptId`) has this demat.
bool dematTaken(Connection& conn, std::int64_t owner, const std::string& dematHash, std::int64_t exceptId);
std::unordered_set<std::string> liveDematHashes(Connection& conn, std::int64_t owner);
// PAN hashes of the owner's live accounts, and of those that are the PAN's default.
std::unordered_set<std::string> livePanHashes(Connection& conn, std::int64_t owner, bool defaultsOnly);
bool panHeld(Connection& conn, std::int64_t owner, const std::string& panHash, std::int64_t exceptId);
bool panHasDefault(Connection& conn, std::int64_t owner, const std::string& panHash, std::int64_t exceptId);
void clearPanDefault(Connection& conn, std::int64_t owner, const std::string& panHash, std::int64_t exceptId,
                     std::int64_t now);

// Sealed UPI IDs of the owner's live accounts, one per UPI ID, most recently written first.
std::vector<std::string> recentSealedUpis(Connection& conn, std::int64_t owner, std::int64_t limit);

// Every account of the owner, live or deleted, removed for good. Returns the number removed.
int deleteApplicantRows(Connection& conn, std::int64_t owner);

// Whether the user exists and is not permanently deleted.
bool userIsLive(Connection& conn, std::int64_t userId);

// Stored answers of requests sent again with the same client key (scope names the operation).
std::optional<std::string> findIdempotentAnswer(Connection& conn, std::int64_t userId,
                                                const std::string& scope, const std::string& key);
// Throws UniqueViolation when another request stored an answer for the key first.
void storeIdempotentAnswer(Connection& conn, std::int64_t userId, const std::string& scope,
                           const std::string& key, const std::string& answer, std::int64_t now);
void purgeIdempotentAnswers(Connection& conn, const std::string& scope, std::int64_t olderThan);
void deleteIdempotentAnswersOf(Connection& conn, std::int64_t userId, const std::string& scope);

}  // namespace vellora::svc
