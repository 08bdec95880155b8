/*
 * Checks the rules that turn a JSON account body into stored fields, calling them directly without
 * a service. readApplicantWrite takes the body plus the stored fields of an update, or null for a
 * create, and gives back cleaned fields together with a list of problems; the first tests read
 * both halves of that result. Later tests take the smaller rules one by one: DP ID, UPI ID and tag
 * forms, the two verified flags, and the verdict on a demat account. The sample bodies are valid
 * as they stand, so a test sees the effect of its own change.
 */
#include "domain/applicant_rules.h"

#include <gtest/gtest.h>

#include "domain/upi_handles.h"
#include "outside/demat_verification.h"

namespace vellora::svc {
namespace {

// A CDSL client id is 16 digits and carries the DP ID in its first eight, so the separate DP ID
// goes out empty. The keys end in _Base64, but the values are plain text.
Json goodCdsl() {
    return {{"fullName", "Rohan Mehta"},
            {"depositoryType", "CDSL"},
            {"paN_Base64", "AKRPM4821K"},
            {"dpId_Base64", ""},
            {"clientId_Base64", "1208160012345678"},
            {"upI_Base64", "rohan@okhdfcbank"}};
}

// An NSDL account needs both parts: a DP ID of "IN" with six digits, and a client id of eight
// digits.
Json goodNsdl() {
    return {{"fullName", "Leela Mehta"}, {"depositoryType", "NSDL"},      {"paN_Base64", "AGWPM5519H"},
            {"dpId_Base64", "IN300476"}, {"clientId_Base64", "20456789"}, {"upI_Base64", "leela@hdfcbank"}};
}

// Keeps the order and any repeats of the problems, so comparing the result with a list also checks
// that a field is reported once and in the expected place.
std::vector<std::string> fieldsOf(const ApplicantWrite& w) {
    std::vector<std::string> out;
    for (const auto& p : w.problems) out.push_back(p.field);
    return out;
}

// A case must produce exactly its listed fields: an extra problem fails the test as much as a
// missing one. The two cases with an empty list show that the sample bodies raise no problem, on
// which the other expectations rest.
TEST(ApplicantRules, EachBadValueIsNamedByItsField) {
    struct Case {
        const char* what;
        Json base;
        Json change;  // merged into the base body; null removes the key
        std::vector<std::string> fields;
    };
    // Several bad values sit one step from a good one: the CDSL client id of 15 digits is the
    // sample's without its last digit, and "IN30047" is the sample DP ID one digit short.
    const std::vector<Case> cases = {
        {"a good CDSL account", goodCdsl(), Json::object(), {}},
        {"a good NSDL account", goodNsdl(), Json::object(), {}},
        {"name with digits", goodCdsl(), {{"fullName", "R0han"}}, {"fullName"}},
        {"name with a dot", goodCdsl(), {{"fullName", "R. Mehta"}}, {"fullName"}},
        {"name blank", goodCdsl(), {{"fullName", "   "}}, {"fullName"}},
        {"name of 101 letters", goodCdsl(), {{"fullName", std::string(101, 'a')}}, {"fullName"}},
        {"PAN of ten alphanumerics in no PAN pattern",
         goodCdsl(),
         {{"paN_Base64", "ab12cd34ef"}},
         {"paN_Base64"}},
        {"PAN too short", goodCdsl(), {{"paN_Base64", "ABCDE1234"}}, {"paN_Base64"}},
        {"PAN missing", goodCdsl(), {{"paN_Base64", nullptr}}, {"paN_Base64"}},
        {"PAN as a number", goodCdsl(), {{"paN_Base64", 1234567890}}, {"paN_Base64"}},
        {"UPI without @", goodCdsl(), {{"upI_Base64", "rohan.okaxis"}}, {"upI_Base64"}},
        {"UPI with a one-letter user", goodCdsl(), {{"upI_Base64", "r@okaxis"}}, {"upI_Base64"}},
        {"UPI handle starting with a digit", goodCdsl(), {{"upI_Base64", "rohan@811kotak"}}, {"upI_Base64"}},
        {"UPI handle with a dot", goodCdsl(), {{"upI_Base64", "rohan@ok.axis"}}, {"upI_Base64"}},
        {"UPI with two @", goodCdsl(), {{"upI_Base64", "ro@han@okaxis"}}, {"upI_Base64"}},
        {"CDSL client id of 15 digits",
         goodCdsl(),
         {{"clientId_Base64", "120816001234567"}},
         {"clientId_Base64"}},
        {"CDSL client id with a letter",
         goodCdsl(),
         {{"clientId_Base64", "120816001234567A"}},
         {"clientId_Base64"}},
        {"CDSL client id as a number",
         goodCdsl(),
         {{"clientId_Base64", 1208160012345678}},
         {"clientId_Base64"}},
        {"NSDL client id of 16 digits",
         goodNsdl(),
         {{"clientId_Base64", "2045678920456789"}},
         {"clientId_Base64"}},
        {"NSDL without DP ID", goodNsdl(), {{"dpId_Base64", ""}}, {"dpId_Base64"}},
        {"NSDL DP ID of five digits", goodNsdl(), {{"dpId_Base64", "IN30047"}}, {"dpId_Base64"}},
        {"NSDL DP ID of letters", goodNsdl(), {{"dpId_Base64", "INABCDEF"}}, {"dpId_Base64"}},
        {"type unknown", goodCdsl(), {{"depositoryType", "NSE"}}, {"depositoryType"}},
        {"type missing", goodCdsl(), {{"depositoryType", nullptr}}, {"depositoryType"}},
        {"IFSC without the zero", goodCdsl(), {{"bankIFSC", "SBIN1000001"}}, {"bankIFSC"}},
        {"IFSC of ten characters", goodCdsl(), {{"bankIFSC", "SBIN000001"}}, {"bankIFSC"}},
        {"bank account of 8 digits", goodCdsl(), {{"bankAccountNumber", "12345678"}}, {"bankAccountNumber"}},
        {"bank account of 19 digits",
         goodCdsl(),
         {{"bankAccountNumber", std::string(19, '1')}},
         {"bankAccountNumber"}},
        {"bank account with a dash",
         goodCdsl(),
         {{"bankAccountNumber", "1234-567890"}},
         {"bankAccountNumber"}},
        {"nickname with a line break", goodCdsl(), {{"nickname", "Dad\nZerodha"}}, {"nickname"}},
        {"nickname too long", goodCdsl(), {{"nickname", std::string(101, 'n')}}, {"nickname"}},
        {"isDefault as a word", goodCdsl(), {{"isDefault", "yes"}}, {"isDefault"}},
        {"tags as a list", goodCdsl(), {{"tags", Json::array({"a"})}}, {"tags"}},
        {"everything wrong at once",
         goodNsdl(),
         {{"fullName", "1"},
          {"paN_Base64", "x"},
          {"upI_Base64", "y"},
          {"dpId_Base64", "z"},
          {"clientId_Base64", "1"}},
         {"fullName", "paN_Base64", "upI_Base64", "dpId_Base64", "clientId_Base64"}},
    };
    for (const auto& c : cases) {
        Json body = c.base;
        // Because null erases the key, this table can test a missing key but not a key that is
        // sent as null.
        for (const auto& [key, value] : c.change.items()) {
            if (value.is_null()) {
                body.erase(key);
            } else {
                body[key] = value;
            }
        }
        // The null pointer means there are no stored fields to fall back on, so a key erased above
        // counts as missing.
        const ApplicantWrite w = readApplicantWrite(body, nullptr);
        // The comparison is ordered. In the last case the UPI ID must be reported before the DP ID
        // and the client id, so a change in the order of the problems fails here.
        EXPECT_EQ(fieldsOf(w), c.fields) << c.what << ": " << problemsText(w.problems);
    }
}

// Untidy spacing, letter case and a DP ID without its prefix are no errors: they are brought to
// one form, so two spellings of an account end up with equal fields.
TEST(ApplicantRules, ValuesAreStoredInOneForm) {
    Json body = {{"fullName", "  rohan   Mehta "},
                 {"depositoryType", "nsdl"},
                 {"paN_Base64", " akrpm4821k "},
                 {"dpId_Base64", "301348"},
                 {"clientId_Base64", " 10234567 "},
                 {"upI_Base64", " Rohan.M@Kotak811 "},
                 {"bankIFSC", "hdfc0000408"},
                 {"bankAccountNumber", " 50100234567812 "},
                 {"nickname", "  Dad's ICICI  "},
                 {"tags", " Family, family ,, MySelf ,"},
                 {"bankName", ""}};
    const ApplicantWrite w = readApplicantWrite(body, nullptr);
    ASSERT_TRUE(w.problems.empty()) << problemsText(w.problems);
    const ApplicantFields& f = w.fields;
    // Outer spaces go and an inner run shrinks to one, but a name keeps its letter case. The PAN,
    // depository and IFSC become upper case, the UPI ID lower case.
    EXPECT_EQ(f.fullName, "rohan Mehta");
    EXPECT_EQ(f.depository, "NSDL");
    EXPECT_EQ(f.pan, "AKRPM4821K");
    EXPECT_EQ(f.dpId, "IN301348");
    EXPECT_EQ(f.clientId, "10234567");
    EXPECT_EQ(f.upi, "rohan.m@kotak811");
    EXPECT_EQ(f.bankIfsc, "HDFC0000408");
    EXPECT_EQ(f.bankAccount, "50100234567812");
    EXPECT_EQ(f.nickname, "Dad's ICICI");
    // The text is split at commas, parts are trimmed and empty ones dropped. "family" repeats
    // "Family" when case is ignored, so the first spelling stays and the second goes.
    EXPECT_EQ(f.tags, "Family,MySelf");
    // An empty string in this optional field is stored as no value, not as empty text.
    EXPECT_EQ(f.bankName, std::nullopt);

    // A CDSL account keeps no DP ID, whatever was sent; "--" is the portal's placeholder for none.
    body = goodCdsl();
    body["dpId_Base64"] = "IN300476";
    EXPECT_EQ(readApplicantWrite(body, nullptr).fields.dpId, "");
    body = goodNsdl();
    body["dpId_Base64"] = "--";
    EXPECT_EQ(fieldsOf(readApplicantWrite(body, nullptr)), std::vector<std::string>{"dpId_Base64"});
}

// The second argument supplies the stored fields. A key absent from the body keeps its stored
// value, while a key sent as null clears it, so the two must not be treated alike.
TEST(ApplicantRules, AnUpdateKeepsAbsentFieldsAndClearsNullOnes) {
    ApplicantWrite stored = readApplicantWrite({{"fullName", "Leela Mehta"},
                                                {"depositoryType", "NSDL"},
                                                {"paN_Base64", "AGWPM5519H"},
                                                {"dpId_Base64", "IN300476"},
                                                {"clientId_Base64", "20456789"},
                                                {"upI_Base64", "leela@hdfcbank"},
                                                {"nickname", "Mum"},
                                                {"bankName", "HDFC Bank"}},
                                               nullptr);
    ASSERT_TRUE(stored.problems.empty());
    // The edit page sends the DP ID without "IN": the stored form stays the same.
    ApplicantWrite w = readApplicantWrite({{"dpId_Base64", "300476"}, {"nickname", nullptr}}, &stored.fields);
    EXPECT_TRUE(w.problems.empty());
    EXPECT_EQ(w.fields.dpId, "IN300476");
    // The key identifies the demat account, so "300476" and "IN300476" have to give the same one.
    EXPECT_EQ(dematKey(w.fields), dematKey(stored.fields));
    EXPECT_EQ(w.fields.nickname, std::nullopt);
    EXPECT_EQ(w.fields.bankName, "HDFC Bank");
    // A change of depository in the update itself: to CDSL the DP ID goes and the client id must be 16
    // digits.
    w = readApplicantWrite({{"depositoryType", "CDSL"}}, &stored.fields);
    // The rules run on the merged result, not just on the keys that were sent: the stored client
    // id 20456789 was fine for NSDL, but its eight digits fail as soon as the depository becomes
    // CDSL.
    EXPECT_EQ(fieldsOf(w), std::vector<std::string>{"clientId_Base64"});
    w = readApplicantWrite({{"depositoryType", "CDSL"}, {"clientId_Base64", "1208160012345678"}},
                           &stored.fields);
    EXPECT_TRUE(w.problems.empty());
    EXPECT_EQ(w.fields.dpId, "");
    // The key joins depository, DP ID and client id with bars. With the DP ID empty the two bars
    // stand side by side; name and PAN play no part.
    EXPECT_EQ(dematKey(w.fields), "CDSL||1208160012345678");
}

TEST(ApplicantRules, SingleRules) {
    // Accepted are six digits with or without "IN", in either case and with spaces around them.
    // Seven digits, five digits, letters and the eight digits of a CDSL DP ID give no value.
    for (const auto& [text, expected] :
         std::vector<std::pair<std::string, std::optional<std::string>>>{{"IN301348", "IN301348"},
                                                                         {"in301348", "IN301348"},
                                                                         {" 301348 ", "IN301348"},
                                                                         {"IN30134", std::nullopt},
                                                                         {"IN3013489", std::nullopt},
                                                                         {"3013489", std::nullopt},
                                                                         {"INABCDEF", std::nullopt},
                                                                         {"12081600", std::nullopt},
                                                                         {"", std::nullopt}}) {
        EXPECT_EQ(canonicalNsdlDpId(text), expected) << text;
    }
    // The part before the @ may have 2 to 256 characters and the handle 2 to 64; both limits are
    // tried on either side at the top. Capitals are refused here because this check does no
    // cleaning: readApplicantWrite lowers the case of what it stores.
    for (const auto& [upi, valid] :
         std::vector<std::pair<std::string, bool>>{{"name@upi", true},
                                                   {"priya.nair-1_x@kotak811", true},
                                                   {"ab@cd", true},
                                                   {"a@upi", false},
                                                   {"name@u", false},
                                                   {"name@", false},
                                                   {"@upi", false},
                                                   {"name@UPI", false},
                                                   {"na me@upi", false},
                                                   {"name@" + std::string(64, 'a'), true},
                                                   {"name@" + std::string(65, 'a'), false},
                                                   {std::string(256, 'a') + "@upi", true},
                                                   {std::string(257, 'a') + "@upi", false}}) {
        EXPECT_EQ(isValidUpi(upi), valid) << upi;
    }
    // Nothing but separators leaves no tag, which is reported as no value instead of an empty
    // string.
    EXPECT_EQ(normaliseTags(" , ,"), std::nullopt);
    EXPECT_EQ(normaliseTags("Club,  Office  Team ,club"), "Club,Office Team");
}

TEST(ApplicantRules, VerifiedFlagsFollowHolderTypeAndKnownHandles) {
    // The fourth character decides: P, H and C pass in these three PANs, D fails below. A PAN cut
    // to nine characters fails too.
    EXPECT_TRUE(panVerified("AKRPM4821K"));   // person
    EXPECT_TRUE(panVerified("AAJHS4410C"));   // Hindu undivided family
    EXPECT_TRUE(panVerified("AAACR1234Z"));   // company
    EXPECT_FALSE(panVerified("ABCDE1234F"));  // D is no holder type
    EXPECT_FALSE(panVerified("AKRPM4821"));
    EXPECT_TRUE(upiVerified("rohan@okhdfcbank"));
    EXPECT_TRUE(upiVerified("rohan@kotak811"));
    // A UPI ID can be well formed and still not count as verified, since the flag also needs a
    // known handle after the @. Handles are compared in lower case, so "YBL" is unknown while
    // "ybl" is known.
    EXPECT_FALSE(upiVerified("rohan@examplebank"));
    EXPECT_FALSE(upiVerified("rohan@"));
    EXPECT_TRUE(isKnownUpiHandle("ybl"));
    EXPECT_FALSE(isKnownUpiHandle(""));
    EXPECT_FALSE(isKnownUpiHandle("YBL"));
}

TEST(DematVerificationRule, FailsUnknownAccountsAndClearsOnceCorrected) {
    const auto& rule = dematVerification();
    struct Case {
        DematIdentity account;
        const char* flag;
        const char* code;
    };
    // The account fields are depository, DP ID, client id and PAN. A client id ending in 0000
    // gives BO_NOT_FOUND in either depository. The third row differs from the first in the leading
    // digit alone, 9 for 1, and gives DP_NOT_FOUND.
    for (const auto& c : std::vector<Case>{
             {{"CDSL", "", "1208160012345678", "AKRPM4821K"}, "S", nullptr},
             {{"CDSL", "", "1208940011110000", "AKRPM4821K"}, "F", "BO_NOT_FOUND"},
             {{"CDSL", "", "9208160012345678", "AKRPM4821K"}, "F", "DP_NOT_FOUND"},
             {{"NSDL", "IN302902", "60890000", "AKRPM4821K"}, "F", "BO_NOT_FOUND"},
             {{"NSDL", "IN123456", "12345678", "AKRPM4821K"}, "S", nullptr},
         }) {
        const DematVerdict v = rule.verify(c.account);
        EXPECT_EQ(v.flag, c.flag) << c.account.clientId;
        // The null test must come first, because a std::string cannot be built from a null
        // pointer. A reason is expected exactly when there is a code.
        EXPECT_EQ(v.code, c.code ? std::optional<std::string>(c.code) : std::nullopt) << c.account.clientId;
        EXPECT_EQ(v.reason.has_value(), c.code != nullptr);
    }
}

}  // namespace
}  // namespace vellora::svc
