/*
 * Gives the three demo users their investor accounts by building request bodies and passing them
 * to createApplicant. Two users come from fixed tables through bodyOf; the third user's bodies
 * come from priyasAccounts, which computes most of them from list positions. seedDemoAccounts
 * pairs these lists with demoUsers by index, and addAccounts creates them with back-dated clocks.
 * The done flag is written last, so an interrupted run starts over; because the bodies are the
 * same each time, accounts already stored answer with status 409 and are skipped.
 */
#include <array>
#include <string>
#include <vector>

#include "app/app.h"
#include "domain/applicants.h"
#include "domain/errors.h"
#include "domain/users.h"
#include "seed/demo.h"
#include "store/db.h"

namespace vellora::svc {

namespace {

// One demo account. `dp` is the participant from the broker catalogue: an NSDL DP ID ("IN…") or the eight
// digits that begin a CDSL client id; `client` completes it (eight digits either way).
struct DemoAccount {
    const char* name;
    const char* pan;
    const char* dp;
    const char* client;
    const char* upi;
    // Nickname and tags may be null, which leaves their keys out of the body. Tags are separated
    // by commas.
    const char* nickname;
    const char* tags;
    const char* ifsc;  // bank details when set
    // Must be set whenever ifsc is: bodyOf tests only ifsc and then reads both.
    const char* bankAccount;
};

// Only the first four letters decide, and whatever does not start with SBIN is named HDFC Bank.
// That fits the codes in this file; a code from a third bank needs a branch here.
const char* bankOf(const std::string& ifsc) {
    return ifsc.compare(0, 4, "SBIN") == 0 ? "State Bank of India" : "HDFC Bank";
}

// The administrator's family. Two accounts share her PAN; Vikram Shah's PAN is also kept by Rohan Mehta.
constexpr std::array<DemoAccount, 9> kMeera{{
    {"Meera Iyer", "ALMPI6203E", "12081600", "98765432", "meera.iyer@okicici", "My Zerodha", "MySelf",
     "HDFC0004842", "50100123456789"},
    {"Meera Iyer", "ALMPI6203E", "IN301549", "40678901", "meera.iyer@hdfcbank", "HDFC demat", "MySelf",
     nullptr, nullptr},
    {"Raghav Iyer", "BNRPI1187L", "12088800", "23456789", "raghav.iyer@paytm", nullptr, "Family", nullptr,
     nullptr},
    {"Lakshmi Iyer", "AGKPI3390N", "IN300484", "50789012", "lakshmi.iyer@axisbank", "Amma's Axis account",
     "Family,Parents", "HDFC0004842", "50100987654321"},
    {"Venkat Iyer", "AFTPI7051C", "12047200", "34567890", "venkat.iyer@sbi", nullptr, "Family,Parents",
     "SBIN0000001", "32145678901"},
    {"Divya Iyer", "DHXPI2876G", "12088700", "56789012", "divya.iyer@ybl", nullptr, "Family,Kids", nullptr,
     nullptr},
    {"Arjun Iyer", "EKVPI9413B", "12095300", "67890123", "arjun.iyer@ibl", nullptr, "Family,Kids", nullptr,
     nullptr},
    {"Vikram Shah", "CZLPS6608R", "12091400", "45678901", "vikram.shah@kotak", "Vikram (college)", "Friends",
     nullptr, nullptr},
    // Needs attention: the client id ends in 0000, which the demat verification stand-in does not find.
    {"Sunita Rao", "BWEPR4127J", "IN302902", "60890000", "sunita.rao@oksbi", nullptr, "Friends", nullptr,
     nullptr},
}};

// The HUF entry reuses the UPI id of another family entry under a PAN of its own. The PAN shared
// with the administrator's table is held here at NSDL and there at CDSL, so the two are different
// demat accounts.
constexpr std::array<DemoAccount, 10> kRohan{{
    {"Rohan Mehta", "AKRPM4821K", "12081600", "12345678", "rohan.mehta@okhdfcbank", "My Zerodha", "MySelf",
     "HDFC0000408", "50100234567812"},
    {"Rohan Mehta", "AKRPM4821K", "IN301348", "10234567", "rohanm@icici", "ICICI Direct", "MySelf", nullptr,
     nullptr},
    {"Anjali Mehta", "BQTPM7315D", "12088700", "45678123", "anjali.m@ybl", nullptr, "Family", "HDFC0000408",
     "50100345678923"},
    {"Suresh Mehta", "AFHPM2294Q", "12081800", "33221144", "suresh.mehta@oksbi", "Dad's Upstox",
     "Family,Parents", "SBIN0001707", "30211456789"},
    {"Leela Mehta", "AGWPM5519H", "IN300476", "20456789", "leela.mehta@hdfcbank", nullptr, "Family,Parents",
     "HDFC0000861", "50100456789034"},
    {"Kabir Mehta", "DJMPM8842A", "12033200", "56781234", "kabir.m@paytm", nullptr, "Family", nullptr,
     nullptr},
    {"Suresh Mehta HUF", "AAJHS4410C", "12010900", "78901234", "suresh.mehta@oksbi", "Family HUF",
     "Family,HUF", "SBIN0001707", "30211987654"},
    {"Neha Kapoor", "EPLPK3076M", "12082500", "67812345", "neha.kapoor@axl", nullptr, "Friends", nullptr,
     nullptr},
    {"Vikram Shah", "CZLPS6608R", "IN300214", "30567890", "vikram.shah@kotak", "Vikram (college)", "Friends",
     "HDFC0000332", "50100567890145"},
    // Needs attention (client id ending in 0000).
    {"Ishaan Mehta", "FGRPM1629T", "12089400", "11110000", "ishaan.mehta@upi", nullptr, "Family", nullptr,
     nullptr},
}};

// Priya Nair keeps thirty accounts (her own two and an investment circle), enough to page through.
struct CircleMember {
    // Only the fields that cannot be computed; PAN, client id, UPI id and bank details are derived
    // in priyasAccounts.
    const char* name;
    const char* dp;
    const char* handle;
    const char* tags;
};
// Order matters: each entry's index feeds its generated values, so inserting or moving one changes
// the PANs and client ids of those after it. The array size must equal the number of rows, since a
// larger one would leave entries with null pointers.
constexpr std::array<CircleMember, 28> kCircle{{
    {"Ramesh Nair", "12081600", "oksbi", "Family,Parents"},
    {"Sreedevi Nair", "IN300476", "okhdfcbank", "Family,Parents"},
    {"Arun Nair", "12088700", "ybl", "Family"},
    {"Gayathri Nair", "12033200", "paytm", "Family"},
    {"Anil Menon", "IN301348", "icici", "Family"},
    {"Deepa Menon", "12081800", "okaxis", "Family"},
    {"Karthik Pillai", "12088800", "ibl", "Friends"},
    {"Lakshmi Pillai", "IN300214", "kotak811", "Friends"},
    {"Manoj Kumar", "12082500", "axl", "Friends,Office"},
    {"Nisha Thomas", "12089400", "okicici", "Friends,Office"},
    {"Joseph Thomas", "IN300484", "axisbank", "Friends"},
    {"Fatima Sheikh", "12085300", "apl", "Office"},
    {"Imran Sheikh", "12010600", "ybl", "Office"},
    {"Harpreet Kaur", "IN302902", "icici", "Office"},
    {"Gurvinder Singh", "12086700", "hdfcbank", "Office"},
    {"Sneha Kulkarni", "12047200", "sbi", "Club"},
    {"Aditya Kulkarni", "12049200", "axisbank", "Club"},
    {"Pooja Reddy", "IN300513", "ybl", "Club"},
    {"Srinivas Reddy", "12010900", "paytm", "Club"},
    {"Meenakshi Sundaram", "12036000", "okhdfcbank", "Club"},
    {"Balaji Sundaram", "IN303116", "oksbi", "Club"},
    {"Tanvi Desai", "12044700", "ibl", "Club"},
    {"Rahul Desai", "12095300", "okaxis", "Club"},
    {"Zoya Khan", "IN301637", "upi", "Club"},
    {"Farhan Khan", "12091400", "paytm", "Club"},
    {"Ananya Bose", "IN302201", "okicici", "Club"},
    {"Sourav Bose", "12089400", "ybl", "Club"},
    {"Ritika Jain", "IN300870", "kotak811", "Club"},
}};

// Picked by index modulo 8. Each code must start with SBIN or HDFC for bankOf to name the right
// bank.
constexpr std::array<const char*, 8> kIfscs{"SBIN0000001", "SBIN0001707", "HDFC0000408", "HDFC0000861",
                                            "HDFC0000332", "HDFC0004842", "HDFC0000855", "HDFC0000644"};

// Values go in as plain text, whatever the _Base64 suffix of their keys says. The two depositories
// split the demat number differently: NSDL IN301549 with client 40678901 fills both id fields,
// while CDSL 12081600 with 98765432 leaves dpId empty and sends the 16-digit client id
// 1208160098765432.
Json bodyOf(const DemoAccount& a) {
    const std::string dp = a.dp;
    const bool nsdl = dp.compare(0, 2, "IN") == 0;
    Json body = {{"fullName", a.name},
                 {"depositoryType", nsdl ? "NSDL" : "CDSL"},
                 {"paN_Base64", a.pan},
                 {"dpId_Base64", nsdl ? dp : ""},
                 {"clientId_Base64", nsdl ? std::string(a.client) : dp + a.client},
                 {"upI_Base64", a.upi}};
    if (a.nickname != nullptr) body["nickname"] = a.nickname;
    if (a.tags != nullptr) body["tags"] = a.tags;
    // The three bank keys are added together or not at all.
    if (a.ifsc != nullptr) {
        body["bankIFSC"] = a.ifsc;
        body["bankName"] = bankOf(a.ifsc);
        body["bankAccountNumber"] = a.bankAccount;
    }
    return body;
}

// The circle's values follow from each member's place in the list, so every start builds the same accounts.
std::vector<Json> priyasAccounts() {
    std::vector<Json> out;
    // The user's own two accounts are written out by hand and share one PAN.
    out.push_back(bodyOf({"Priya Nair", "BGNPN5832F", "12081600", "24681357", "priya.nair@okaxis",
                          "My Zerodha", "MySelf", "HDFC0000644", "50100678901256"}));
    out.push_back(bodyOf({"Priya Nair", "BGNPN5832F", "IN300214", "13572468", "priyanair@kotak811",
                          "Kotak 3-in-1", "MySelf", nullptr, nullptr}));
    // Two positions are special: index 4 gets a nickname that mentions its member, and index 13
    // gets the client id that needs attention. Reordering kCircle would attach both to other
    // people.
    for (std::size_t i = 0; i < kCircle.size(); ++i) {
        const auto& m = kCircle[i];
        const std::string name = m.name;
        // Takes the letter after the last space, so names are expected to have a surname.
        const char surname = name[name.rfind(' ') + 1];
        const auto n = static_cast<int>(i);
        // Follows the PAN pattern of five letters, four digits and a letter, with P for an
        // individual in fourth place and the surname's initial in fifth. Index 1 gives C, J, P and
        // N after the A, then 2271 and L: ACJPN2271L.
        std::string pan = {'A', static_cast<char>('B' + n % 24), static_cast<char>('C' + (n * 7) % 23), 'P',
                           surname};
        // The number part differs for each index, which keeps the PANs distinct even where the
        // letters repeat. It runs from 2000 to 9317 for 28 members and would grow to five digits
        // at index 30.
        pan += std::to_string(2000 + n * 271) + static_cast<char>('A' + (n * 11) % 26);
        std::string first = name.substr(0, name.find(' '));
        for (char& c : first) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // The number, 10 to 37, would keep two members with the same first name and handle apart.
        const std::string upi = first + "." + std::to_string(10 + n) + "@" + m.handle;
        // Eight digits that never end in 0000, except for the one account that needs attention.
        const std::string client = i == 13 ? "48150000" : std::to_string(31000000 + n * 104729 + 7);
        // Every third member has bank details, ten of the 28. As 3 and 8 share no factor, their
        // indexes still reach all eight entries of kIfscs.
        const bool bank = i % 3 == 0;
        // Eleven digits throughout, from 20000000000 up to 20206666667, which needs 64-bit
        // arithmetic.
        const std::string account = std::to_string(20000000000LL + static_cast<long long>(n) * 7654321);
        // Holds pointers into the strings built above, so bodyOf has to use it before this turn of
        // the loop ends.
        const DemoAccount a{m.name,
                            pan.c_str(),
                            m.dp,
                            client.c_str(),
                            upi.c_str(),
                            i == 4 ? "Anil's ICICI account" : nullptr,
                            m.tags,
                            bank ? kIfscs[i % kIfscs.size()] : nullptr,
                            bank ? account.c_str() : nullptr};
        out.push_back(bodyOf(a));
    }
    return out;
}

// Creates the accounts as their owner would, one a day apart, the newest today.
void addAccounts(App& app, std::int64_t userId, const std::vector<Json>& bodies) {
    constexpr std::int64_t kDayMs = std::int64_t{24} * 60 * 60 * 1000;
    const auto total = static_cast<std::int64_t>(bodies.size());
    for (std::int64_t i = 0; i < total; ++i) {
        // Each account gets its own clock, shifted back in whole days: with nine bodies the first
        // is nine days behind the service's clock and the last is one day behind.
        const Clock then(app.clock().offsetMs() - (total - i) * kDayMs);
        // Caught per account, so one that exists already does not stop the rest. Another error
        // ends the seeding before the flag is set, and the next start tries again.
        try {
            createApplicant(app.db(), then, app.cipher(), Actor{userId, false}, std::nullopt,
                            bodies[static_cast<std::size_t>(i)]);
        } catch (const ApiError& e) {
            // Already there from an interrupted earlier start.
            if (e.status != 409) throw;
        }
    }
}

}  // namespace

void seedDemoAccounts(App& app) {
    {
        auto conn = app.db().connect();
        Statement done(*conn, "SELECT 1 FROM meta WHERE key = 'demo_accounts_seeded'");
        if (done.step()) return;
    }
    const auto users = demoUsers(app);
    // Same order as demoUsers: administrator, first user, second user. Changing the order in
    // profiles() would hand accounts to the wrong person.
    const std::array<std::vector<Json>, 3> perUser = {
        [] {
            std::vector<Json> v;
            v.reserve(std::size(kMeera));
            for (const auto& a : kMeera) v.push_back(bodyOf(a));
            return v;
        }(),
        [] {
            std::vector<Json> v;
            v.reserve(std::size(kRohan));
            for (const auto& a : kRohan) v.push_back(bodyOf(a));
            return v;
        }(),
        priyasAccounts(),
    };
    for (std::size_t i = 0; i < users.size() && i < perUser.size(); ++i) {
        const auto user = findUserByMobile(app, users[i].mobile);
        // A demo user who is missing or not active gets no accounts. The flag is still set below,
        // so later starts do not return to them.
        if (!user || user->status != "active") continue;
        addAccounts(app, user->id, perUser[i]);
    }
    // Reached only when every list has been handled. The accounts are not in one transaction with
    // this flag, which is why addAccounts has to accept a 409.
    auto conn = app.db().connect();
    Statement mark(*conn,
                   "INSERT INTO meta (key, value) VALUES ('demo_accounts_seeded', '1') ON CONFLICT (key) DO "
                   "NOTHING");
    mark.run();
}

}  // namespace vellora::svc
