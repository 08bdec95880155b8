#pragma once

#include <string>
#include <vector>

namespace vellora::svc {

class App;

struct DemoUser {
    std::string mobile;
    std::string role;
    std::string name;
};

// Creates the demo users, their notifications and devices, the app versions and the IPO records, once per
// data folder. Later starts leave everything as the users left it.
void seedDemoData(App& app);
std::vector<DemoUser> demoUsers(const App& app);

// Investor accounts for each demo user, once per data folder (service/README.md lists them).
void seedDemoAccounts(App& app);

// Bids of the demo users on the demo IPOs (after the accounts and the IPOs), once per data folder.
void seedDemoBids(App& app);

// Stores the demo IPO records (or the generated set the settings ask for).
void seedDemoIpos(App& app);
// Lays out the demo GMP feed file beside the demo IPOs when the settings' feed file does not exist yet.
void writeDemoGmpFeed(App& app);

}  // namespace vellora::svc
