#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellora::svc {

using Json = nlohmann::json;

// One investor account's own values, plain and in their one stored form: PAN and IFSC upper case, UPI ID
// lower case, an NSDL DP ID always "IN" + six digits, a CDSL account without a DP ID (its participant is the
// first eight digits of the client id).
struct ApplicantFields {
    std::string fullName;
    std::string depository;  // "CDSL" or "NSDL"
    std::string pan;
    std::string dpId;
    std::string clientId;
    std::string upi;
    std::optional<std::string> nickname;
    std::optional<std::string> tags;  // joined by ","
    std::optional<std::string> bankName;
    std::optional<std::string> bankIfsc;
    std::optional<std::string> bankAccount;
};

// A refused value: the request field it came in and a text fit for the screen (never the value itself).
struct FieldProblem {
    std::string field;
    std::string message;
};
using FieldProblems = std::vector<FieldProblem>;

struct ApplicantWrite {
    ApplicantFields fields;
    std::optional<bool> isDefault;  // absent: the service decides
    FieldProblems problems;         // empty when every value passed
};

// Reads the write fields of a create (`current` null) or an update body (`current` = the stored account):
// each value is cleaned and judged. On an update an absent field keeps its stored value; null clears an
// optional one.
ApplicantWrite readApplicantWrite(const Json& body, const ApplicantFields* current);

// Only the UPI ID of a body (UPI changes): the cleaned value, or the problem.
std::string readUpiField(const Json& body, FieldProblems& problems);

// {"field": ["message", ...]} in the order the problems were found; the envelope's `errors`.
Json problemsJson(const FieldProblems& problems);
// Every message, joined by "; ".
std::string problemsText(const FieldProblems& problems);

// Single rules, shared with the bulk import and the seed.
std::string collapseSpaces(std::string_view text);
// "IN123456", "in123456" and "123456" all give "IN123456"; anything else nothing.
std::optional<std::string> canonicalNsdlDpId(std::string_view text);
bool isValidPan(std::string_view pan);
bool isValidUpi(std::string_view upi);
bool isValidIfsc(std::string_view ifsc);
// Tags split at ",", trimmed, empty and repeated (ignoring case) ones dropped; nothing when none remain.
std::optional<std::string> normaliseTags(std::string_view text);
// The text after "@", or empty.
std::string upiHandle(std::string_view upi);

// What the service reports as verified (service/README.md): a PAN of valid form whose fourth letter is a
// known holder type; a UPI ID of valid form whose handle belongs to a known UPI app or bank.
bool panVerified(std::string_view pan);
bool upiVerified(std::string_view upi);

// The duplicate key of an account within one owner: depository, DP ID and client id.
std::string dematKey(const ApplicantFields& fields);

}  // namespace vellora::svc
