/*
 * Fills a new data folder with demo content and remembers in the meta table what is done, so a
 * restart does not repeat it. seedDemoData runs the steps in dependency order: users, their
 * accounts, IPOs, then bids. profiles() is the one source of the demo people, both for the rows
 * seedUsers writes and for the list demoUsers returns, so the two agree on the mobile numbers.
 * That list's order matters too, since seedDemoAccounts pairs accounts with users by position.
 */
#include "seed/demo.h"

#include "app/app.h"
#include "domain/ipo_catalog.h"
#include "store/db.h"

namespace vellora::svc {

namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

// A null dob is stored as NULL, while a missing email is an empty string.
struct DemoProfile {
    std::string mobile;
    const char* name;
    const char* email;
    bool emailVerified;
    const char* dob;
    bool admin;
};

std::vector<DemoProfile> profiles(const App& app) {
    // The administrator is the first configured administrator number, so the portal build's default list
    // matches.
    const std::string adminMobile =
        app.settings().adminMobiles.empty() ? "9000000001" : app.settings().adminMobiles.front();
    std::string first = "9000000002";
    std::string second = "9000000003";
    // The three numbers must differ, or the insert in seedUsers would skip one profile as a
    // duplicate. With 9000000002 as administrator, the first user moves to 9000000001; at most one
    // of these two swaps applies.
    if (adminMobile == first) first = "9000000001";
    if (adminMobile == second) second = "9000000001";
    return {{adminMobile, "Meera Iyer", "meera.iyer@example.com", true, "1984-03-18", true},
            {first, "Rohan Mehta", "rohan.mehta@example.com", true, "1991-07-09", false},
            {second, "Priya Nair", "", false, nullptr, false}};
}

// Only the presence of the key counts; its value is not read.
bool flagSet(Connection& conn, const char* key) {
    Statement s(conn, "SELECT 1 FROM meta WHERE key = ?1");
    s.bind(1, key);
    return s.step();
}

void setFlag(Connection& conn, const char* key) {
    Statement s(conn,
                "INSERT INTO meta (key, value) VALUES (?1, '1') ON CONFLICT (key) DO UPDATE SET value = "
                "excluded.value");
    s.bind(1, key).run();
}

struct DemoNote {
    const char* title;
    const char* message;
    const char* type;
    std::int64_t ageSeconds;
    bool read;
};

// Rows and flag are committed in one transaction, so the flag cannot be stored without the users
// it stands for.
void seedUsers(App& app) {
    auto& db = app.db();
    const std::int64_t now = app.clock().nowUnix();
    const DemoNote notes[] = {
        {"Welcome to Vellora", "Track live GMP, apply across accounts and check allotment in one place.",
         "CUSTOM", 3 * kDay, true},
        {"New IPO opens today", "A mainboard IPO opens for bidding today. Check the price band and lot size.",
         "IPO", 5 * kHour, false},
        {"Allotment is out",
         "The registrar has published the allotment of a recent IPO. Check your accounts.", "IPO", 2 * kHour,
         false},
        {"Bid status updated", "Your pending bids were confirmed by the exchange.", "BID", 40 * kMinute,
         false},
    };
    auto conn = db.connect();
    Transaction tx(*conn);
    if (flagSet(*conn, "demo_users_seeded")) return;
    // Sign-up dates are staggered by a week: 30, 23 and 16 days ago for the three profiles.
    std::int64_t age = 30 * kDay;
    for (const auto& p : profiles(app)) {
        // A user who already has this mobile keeps their own details.
        Statement u(
            *conn,
            "INSERT INTO users (mobile, name, email, email_verified, dob, created_at, updated_at) VALUES "
            "(?1, ?2, ?3, ?4, ?5, ?6, ?6) ON CONFLICT(mobile) DO NOTHING");
        u.bind(1, p.mobile).bind(2, p.name).bind(3, p.email).bind(4, p.emailVerified);
        if (p.dob != nullptr) {
            u.bind(5, p.dob);
        } else {
            u.bindNull(5);
        }
        u.bind(6, now - age).run();
        age -= 7 * kDay;
        // The id is looked up by mobile because the insert may have been skipped; this works for
        // new and existing users alike.
        Statement id(*conn, "SELECT id FROM users WHERE mobile = ?1");
        id.bind(1, p.mobile);
        id.step();
        const std::int64_t userId = id.integer(0);

        Statement d(*conn,
                    "INSERT INTO devices (user_id, token, platform, registration, updated_at) VALUES "
                    "(?1, ?2, 'android', '{}', ?3) ON CONFLICT DO NOTHING");
        d.bind(1, userId).bind(2, "demo-device-" + p.mobile).bind(3, now).run();

        for (const auto& n : notes) {
            // This insert has no conflict clause, so the flag checked at the top is what prevents
            // duplicate notifications on later starts.
            Statement s(
                *conn,
                "INSERT INTO notifications (user_id, title, message, type, is_read, created_at, read_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
            s.bind(1, userId).bind(2, n.title).bind(3, n.message).bind(4, n.type).bind(5, n.read);
            s.bind(6, now - n.ageSeconds);
            if (n.read) {
                // Marked as read ten minutes after it was created.
                s.bind(7, now - n.ageSeconds + 600);
            } else {
                s.bindNull(7);
            }
            s.run();
        }
    }
    // In this loop `notes` is the release text and hides the notification array above.
    for (const auto& [platform, version, notes] :
         {std::tuple{"android", "2.0.27", "Faster dashboard and allotment alerts."},
          std::tuple{"ios", "2.0.26", "Bug fixes and performance improvements."}}) {
        Statement v(*conn,
                    "INSERT INTO app_versions (platform, version, release_notes, is_active, updated_at) "
                    "VALUES (?1, ?2, ?3, 1, ?4) ON CONFLICT DO NOTHING");
        v.bind(1, platform).bind(2, version).bind(3, notes).bind(4, now - 5 * kDay).run();
    }
    setFlag(*conn, "demo_users_seeded");
    tx.commit();
}

}  // namespace

void seedDemoData(App& app) {
    // Must come first: the accounts step finds its users by mobile.
    seedUsers(app);
    seedDemoAccounts(app);
    // IPO records are laid out around the service's "today" at the first start and kept from then on, so
    // moving the clock later moves the IPOs between open, upcoming and closed as it would in real life.
    bool iposSeeded = false;
    {
        // The block releases this connection before the IPO step starts.
        auto conn = app.db().connect();
        iposSeeded = flagSet(*conn, "demo_ipos_seeded");
    }
    if (!iposSeeded) {
        seedDemoIpos(app);
        auto conn = app.db().connect();
        // Set only after seedDemoIpos returns, so if that throws, the next start tries again.
        setFlag(*conn, "demo_ipos_seeded");
    }
    seedDemoBids(app);
}

// Worked out from the settings, not read from the database, so later edits to the stored users do
// not show here.
std::vector<DemoUser> demoUsers(const App& app) {
    std::vector<DemoUser> out;
    for (const auto& p : profiles(app)) out.push_back({p.mobile, p.admin ? "administrator" : "user", p.name});
    return out;
}

}  // namespace vellora::svc
