/*
 * Judges request bodies field by field and turns accepted values into one canonical form.
 * readApplicantWrite pulls values through requiredText or optionalText, both built on rawField,
 * then adjusts case or spacing and applies the format rule, so a rule sees the cleaned text rather
 * than what was typed. Refusals are appended to one FieldProblems list and reading goes on, so a
 * caller gets them together and must look at that list before using the fields. A refused value
 * does not throw, and nothing is kept between calls.
 */
#include "domain/applicant_rules.h"

#include "domain/upi_handles.h"

namespace vellora::svc {

namespace {

// Plain ASCII ranges, independent of the locale: the bytes of an accented UTF-8 letter count as
// neither digit nor letter.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
// True for an empty text too, so callers test the length or emptiness first.
bool allDigits(std::string_view s) {
    for (char c : s) {
        if (!isDigit(c)) return false;
    }
    return true;
}

// Changes a to z and leaves other bytes alone, so a bad character is still there for the format
// rule to refuse.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (isLower(c)) c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (isUpper(c)) c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The result is a view into the argument's own text, which must outlive it. A text of blanks alone
// gives an empty view.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

bool hasControl(std::string_view s) {
    for (char c : s) {
        // Where char is signed, the bytes of UTF-8 letters are negative; without the cast they
        // would compare below 0x20 and be refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

constexpr std::size_t kNameMax = 100;
constexpr std::size_t kTextMax = 100;
constexpr std::size_t kTagsMax = 500;
// Far above any real value; keeps a hostile body from making the rules walk megabytes.
constexpr std::size_t kRawMax = 1000;

// One field of the body: absent, null, a string, or of the wrong type (reported once).
struct Raw {
    bool present = false;
    std::optional<std::string> text;  // present and a string
};

// Separates "absent" from "present without usable text", which updates depend on: absent keeps the
// stored value, null does not. Null is no problem at this level. A wrong type or an oversized text
// adds one problem and leaves `text` empty, with `present` still true, so the stored value cannot
// slip in for a refused one.
Raw rawField(const Json& body, const char* field, const char* label, FieldProblems& problems) {
    Raw raw;
    const auto it = body.find(field);
    if (it == body.end()) return raw;
    raw.present = true;
    if (it->is_null()) return raw;
    if (!it->is_string()) {
        problems.push_back({field, std::string(label) + " must be text"});
        return raw;
    }
    const auto& value = it->get_ref<const std::string&>();
    if (value.size() > kRawMax) {
        problems.push_back({field, std::string(label) + " is too long"});
        return raw;
    }
    raw.text = value;
    return raw;
}

// A required text: the body's value when present, else the stored one on an update.
std::string requiredText(const Json& body, const char* field, const char* label, const std::string* stored,
                         FieldProblems& problems, bool& wrongType) {
    // `wrongType` is worked out from the growth of the problem list, so it is also set for an
    // oversized text. Callers skip their own rules when it is set; otherwise the empty result
    // would add "is required" to the problem already reported.
    const std::size_t before = problems.size();
    const Raw raw = rawField(body, field, label, problems);
    wrongType = problems.size() != before;
    // Null in an update does not fall back to the stored value: it gives an empty text, which the
    // caller then refuses if the field is required.
    if (!raw.present && stored != nullptr) return *stored;
    return raw.text ? std::string(trimmed(*raw.text)) : std::string();
}

// An optional text: trimmed, empty means none.
std::optional<std::string> optionalText(const Json& body, const char* field, const char* label,
                                        const std::optional<std::string>* stored, FieldProblems& problems) {
    const Raw raw = rawField(body, field, label, problems);
    // Absent on a create means none, absent on an update means the stored value. Null, blanks and
    // a refused value all end as none below, the last with its problem already on the list.
    if (!raw.present) return stored != nullptr ? *stored : std::nullopt;
    if (!raw.text) return std::nullopt;
    std::string value(trimmed(*raw.text));
    if (value.empty()) return std::nullopt;
    return value;
}

// Reports at most one problem per value, length before content, and does not alter the value.
void checkFreeText(const std::optional<std::string>& value, const char* field, const char* label,
                   std::size_t max, FieldProblems& problems) {
    if (!value) return;
    if (value->size() > max) {
        problems.push_back(
            {field, std::string(label) + " must be at most " + std::to_string(max) + " characters"});
    } else if (hasControl(*value)) {
        problems.push_back({field, std::string(label) + " must not contain control characters"});
    }
}

}  // namespace

std::string collapseSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool space = false;
    // A run of blanks is held back as one pending space and written when the next visible
    // character comes. Trimming first means there is none to write at the start, so " Asha \t Rao
    // " becomes "Asha Rao".
    for (char c : trimmed(text)) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            space = true;
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

std::optional<std::string> canonicalNsdlDpId(std::string_view text) {
    const std::string value = upper(trimmed(text));
    // The length is tested first, so the prefix comparison and the cut after "IN" stay within the
    // text.
    if (value.size() == 8 && value.compare(0, 2, "IN") == 0 && allDigits(std::string_view(value).substr(2))) {
        return value;
    }
    if (value.size() == 6 && allDigits(value)) return "IN" + value;
    return std::nullopt;
}

// Expects upper case already; "abcde1234f" fails here and passes in readApplicantWrite because
// that raises the case first. Counted from zero, positions 5 to 8 are the digits, as in
// ABCDE1234F.
bool isValidPan(std::string_view pan) {
    if (pan.size() != 10) return false;
    for (std::size_t i = 0; i < 10; ++i) {
        const bool digit = i >= 5 && i <= 8;
        if (digit ? !isDigit(pan[i]) : !isUpper(pan[i])) return false;
    }
    return true;
}

// Expects lower case already. The split is at the first "@", so a second one lands in the handle
// and fails its letters-and-digits check. The length test also guarantees that the handle has a
// first character to look at.
bool isValidUpi(std::string_view upi) {
    const auto at = upi.find('@');
    if (at == std::string_view::npos) return false;
    const auto user = upi.substr(0, at);
    const auto handle = upi.substr(at + 1);
    if (user.size() < 2 || user.size() > 256 || handle.size() < 2 || handle.size() > 64) return false;
    for (char c : user) {
        if (!isLower(c) && !isDigit(c) && c != '.' && c != '_' && c != '-') return false;
    }
    if (!isLower(handle.front())) return false;
    for (char c : handle) {
        if (!isLower(c) && !isDigit(c)) return false;
    }
    return true;
}

// Four capitals, a zero, then six capitals or digits, as in SBIN0001234. The size test comes first
// so that index 4 exists.
bool isValidIfsc(std::string_view ifsc) {
    if (ifsc.size() != 11 || ifsc[4] != '0') return false;
    for (std::size_t i = 0; i < 11; ++i) {
        if (i < 4 ? !isUpper(ifsc[i]) : !(isUpper(ifsc[i]) || isDigit(ifsc[i]))) return false;
    }
    return true;
}

std::optional<std::string> normaliseTags(std::string_view text) {
    std::string out;
    std::vector<std::string> seen;
    std::size_t start = 0;
    // `<=` lets a text that ends in a comma give one last empty piece, which is dropped. After the
    // final piece `end` is the text's size, so `start` becomes size + 1 and the loop stops.
    while (start <= text.size()) {
        auto end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string tag = collapseSpaces(text.substr(start, end - start));
        if (!tag.empty()) {
            // Repeats are compared in lower case but the first spelling is what is kept: "Family,
            // IPO,family" gives "Family,IPO".
            const std::string key = lower(tag);
            bool repeated = false;
            for (const auto& s : seen) repeated = repeated || s == key;
            if (!repeated) {
                seen.push_back(key);
                if (!out.empty()) out.push_back(',');
                out += tag;
            }
        }
        start = end + 1;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::string upiHandle(std::string_view upi) {
    const auto at = upi.find('@');
    return at == std::string_view::npos ? std::string() : std::string(upi.substr(at + 1));
}

bool panVerified(std::string_view pan) {
    // The fourth letter names the holder: person, HUF, company, firm, association, trust, body of
    // individuals, local authority, artificial juridical person, government.
    static constexpr std::string_view kHolderTypes = "PHCFATBLJG";
    // isValidPan goes first because it guarantees that index 3 exists. A valid form is not enough:
    // ABCPE1234F passes with its "P", while ABCDE1234F is valid but unverified, since "D" is not a
    // holder type.
    return isValidPan(pan) && kHolderTypes.find(pan[3]) != std::string_view::npos;
}

bool upiVerified(std::string_view upi) {
    return isValidUpi(upi) && isKnownUpiHandle(upiHandle(upi));
}

// Needs fields as readApplicantWrite leaves them: the DP ID is then canonical, so "123456" and
// "in123456" give the same key. A CDSL account leaves the middle part empty, as in
// "CDSL||1234567812345678".
std::string dematKey(const ApplicantFields& f) {
    return f.depository + "|" + f.dpId + "|" + f.clientId;
}

std::string readUpiField(const Json& body, FieldProblems& problems) {
    bool wrongType = false;
    // No stored value is passed, so leaving the UPI ID out is a problem here even though the
    // account already has one.
    std::string upi = lower(requiredText(body, "upI_Base64", "UPI ID", nullptr, problems, wrongType));
    if (wrongType) return upi;
    if (upi.empty()) {
        problems.push_back({"upI_Base64", "UPI ID is required"});
    } else if (!isValidUpi(upi)) {
        problems.push_back({"upI_Base64", "Invalid UPI ID format"});
    }
    return upi;
}

// On an update the stored values that fill the gaps go through the same rules as new ones, so the
// result is judged as a whole. Changing the account type alone can therefore be refused: CDSL to
// NSDL without a DP ID in the body fails, as the stored one is empty. `wrongType` is overwritten
// by each requiredText call and must be tested before the next.
ApplicantWrite readApplicantWrite(const Json& body, const ApplicantFields* current) {
    ApplicantWrite w;
    FieldProblems& p = w.problems;
    ApplicantFields& f = w.fields;
    bool wrongType = false;

    // Account type first: the DP ID and client id rules depend on it.
    f.depository = upper(requiredText(body, "depositoryType", "Account type",
                                      current ? &current->depository : nullptr, p, wrongType));
    const bool typeKnown = f.depository == "CDSL" || f.depository == "NSDL";
    if (!wrongType) {
        if (f.depository.empty()) {
            p.push_back({"depositoryType", "Account type is required"});
        } else if (!typeKnown) {
            p.push_back({"depositoryType", "Account type must be CDSL or NSDL"});
        }
    }

    f.fullName = collapseSpaces(requiredText(body, "fullName", "Applicant name",
                                             current ? &current->fullName : nullptr, p, wrongType));
    if (!wrongType) {
        bool lettersOnly = true;
        for (char c : f.fullName) lettersOnly = lettersOnly && (isUpper(c) || isLower(c) || c == ' ');
        if (f.fullName.empty()) {
            p.push_back({"fullName", "Applicant name is required"});
        } else if (!lettersOnly) {
            p.push_back({"fullName", "Only letters and spaces are allowed"});
        } else if (f.fullName.size() > kNameMax) {
            p.push_back({"fullName", "Applicant name must be at most 100 characters"});
        }
    }

    f.pan = upper(
        requiredText(body, "paN_Base64", "PAN number", current ? &current->pan : nullptr, p, wrongType));
    if (!wrongType) {
        if (f.pan.empty()) {
            p.push_back({"paN_Base64", "PAN number is required"});
        } else if (!isValidPan(f.pan)) {
            p.push_back({"paN_Base64", "Invalid PAN format. Should be like ABCDE1234F"});
        }
    }

    f.upi =
        lower(requiredText(body, "upI_Base64", "UPI ID", current ? &current->upi : nullptr, p, wrongType));
    if (!wrongType) {
        if (f.upi.empty()) {
            p.push_back({"upI_Base64", "UPI ID is required"});
        } else if (!isValidUpi(f.upi)) {
            p.push_back({"upI_Base64", "Invalid UPI ID format"});
        }
    }

    // The DP ID is read whatever the type, so a wrong type of value is reported, but only NSDL keeps one.
    std::string dpId =
        requiredText(body, "dpId_Base64", "DP ID", current ? &current->dpId : nullptr, p, wrongType);
    // "--" counts as no DP ID: ignored for CDSL, reported as missing for NSDL.
    if (dpId == "--") dpId.clear();
    // For other types `f.dpId` stays empty, so an account changed from NSDL to CDSL drops its
    // stored DP ID.
    if (f.depository == "NSDL" && !wrongType) {
        if (dpId.empty()) {
            p.push_back({"dpId_Base64", "DP ID is required for NSDL accounts"});
        } else if (auto canonical = canonicalNsdlDpId(dpId)) {
            f.dpId = *canonical;
        } else {
            p.push_back({"dpId_Base64", "Invalid DP ID format. Should be like IN123456"});
        }
    }

    f.clientId = requiredText(body, "clientId_Base64", "Client ID", current ? &current->clientId : nullptr, p,
                              wrongType);
    if (!wrongType) {
        if (f.clientId.empty()) {
            p.push_back({"clientId_Base64", "Client ID is required"});
        } else if (f.depository == "CDSL" && (f.clientId.size() != 16 || !allDigits(f.clientId))) {
            p.push_back({"clientId_Base64", "Client ID must be exactly 16 digits for CDSL accounts"});
        } else if (f.depository == "NSDL" && (f.clientId.size() != 8 || !allDigits(f.clientId))) {
            // With an unknown type there is no length to hold the client id to, so the last branch
            // checks the digits alone.
            p.push_back({"clientId_Base64", "Client ID must be exactly 8 digits for NSDL accounts"});
        } else if (!typeKnown && !allDigits(f.clientId)) {
            p.push_back({"clientId_Base64", "Client ID must contain digits only"});
        }
    }

    // Absent and null both leave the choice open, which differs from false: the service then picks
    // the default itself. The texts "true" and "false" are accepted in exactly that spelling.
    if (const auto it = body.find("isDefault"); it != body.end() && !it->is_null()) {
        if (it->is_boolean()) {
            w.isDefault = it->get<bool>();
        } else if (it->is_string() && (*it == "true" || *it == "false")) {
            w.isDefault = *it == "true";
        } else {
            p.push_back({"isDefault", "isDefault must be true or false"});
        }
    }

    f.nickname = optionalText(body, "nickname", "Nickname", current ? &current->nickname : nullptr, p);
    checkFreeText(f.nickname, "nickname", "Nickname", kTextMax, p);

    if (const auto tags = optionalText(body, "tags", "Tags", current ? &current->tags : nullptr, p)) {
        // Length and control characters are judged before the list is normalised, so a tab between
        // two tags is refused rather than turned into a space. Tags made of commas alone end as
        // none, without a problem.
        if (tags->size() > kTagsMax) {
            p.push_back({"tags", "Tags must be at most 500 characters"});
        } else if (hasControl(*tags)) {
            p.push_back({"tags", "Tags must not contain control characters"});
        } else {
            f.tags = normaliseTags(*tags);
        }
    }

    f.bankName = optionalText(body, "bankName", "Bank name", current ? &current->bankName : nullptr, p);
    checkFreeText(f.bankName, "bankName", "Bank name", kTextMax, p);

    f.bankIfsc = optionalText(body, "bankIFSC", "Bank IFSC", current ? &current->bankIfsc : nullptr, p);
    if (f.bankIfsc) {
        f.bankIfsc = upper(*f.bankIfsc);
        if (!isValidIfsc(*f.bankIfsc)) {
            p.push_back({"bankIFSC", "Invalid IFSC code. Should be like SBIN0001234"});
        }
    }

    f.bankAccount = optionalText(body, "bankAccountNumber", "Bank account number",
                                 current ? &current->bankAccount : nullptr, p);
    if (f.bankAccount &&
        (f.bankAccount->size() < 9 || f.bankAccount->size() > 18 || !allDigits(*f.bankAccount))) {
        p.push_back({"bankAccountNumber", "Bank account number must be 9 to 18 digits"});
    }
    return w;
}

Json problemsJson(const FieldProblems& problems) {
    Json out = Json::object();
    // Indexing a new field creates a null, which push_back turns into a list, so several messages
    // for one field collect under it. Starting from an object makes an empty list of problems give
    // {} rather than null.
    for (const auto& problem : problems) out[problem.field].push_back(problem.message);
    return out;
}

std::string problemsText(const FieldProblems& problems) {
    std::string out;
    for (const auto& problem : problems) {
        if (!out.empty()) out += "; ";
        out += problem.message;
    }
    return out;
}

}  // namespace vellora::svc
