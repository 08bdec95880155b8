/*
 * Checks how parseSettings turns arguments and environment variables into Settings, and what it
 * says when it refuses them. A table of cases drives one parameterised test: the case's variables
 * are put into a global map, fakeEnv answers lookups from it, and the outcome goes either to the
 * case's own check or to a search of the error text. Some expected defaults come from the shared
 * settings file, so they follow it when it changes. A separate test searches the help text for a
 * list of flags and variables.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/settings.h"

namespace vellora::svc {
namespace {

// Global because fakeEnv receives nothing but a name. The test replaces the whole map before
// parsing, so no variable carries over from one case to the next.
std::map<std::string, std::string> gEnv;
std::optional<std::string> fakeEnv(const char* name) {
    const auto it = gEnv.find(name);
    // An absent variable gives nullopt, which keeps it distinct from one that is set to an empty
    // string.
    if (it == gEnv.end()) return std::nullopt;
    return it->second;
}

// A case uses either error or check. With an error text, check is not called and may be nullptr;
// with an empty one, check must be callable, as calling an empty std::function throws.
struct SettingsCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string error;  // empty: must parse
    std::function<void(const Settings&)> check;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter by its
// name; without it the struct would be printed as raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsTest, ParsesOrExplains) {
    const auto& c = GetParam();
    gEnv = c.env;
    if (!c.error.empty()) {
        try {
            parseSettings(c.args, fakeEnv);
            // Reached only when parsing succeeded although the case expects a refusal. An
            // exception of another type is not caught here and fails the test as well.
            FAIL() << "expected an error containing " << c.error;
        } catch (const SettingsError& e) {
            // Looks for a fragment, so the rest of the message may be reworded without touching
            // the case.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        return;
    }
    const Settings s = parseSettings(c.args, fakeEnv);
    c.check(s);
}

// The default data folder is built from HOME, so cases about other settings supply it; the case
// without HOME and without a folder expects an error.
const std::map<std::string, std::string> kHome = {{"HOME", "/home/asha"}};

// The file the shell, the portal build and these defaults all read.
nlohmann::json sharedSettings() {
    // A missing or malformed file makes parse throw, which fails the test that asked for it.
    std::ifstream in(VELLORA_SHARED_SETTINGS_FILE);
    return nlohmann::json::parse(in);
}

// The lambda at the end makes each case's name part of its test name, so names must be unique and
// consist of letters, digits and underscores. The error cases pair one bad input with a fragment
// of the message: "80a" shows that trailing letters are refused, and 70000 lies above 65535, the
// highest port. A bad value from the environment must be reported under the variable's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTest,
    ::testing::Values(
        SettingsCase{"Defaults",
                     {},
                     kHome,
                     "",
                     [](const Settings& s) {
                         // The port, the admin numbers and the first origin are compared with the
                         // file instead of with copies here, so the test fails when the defaults
                         // and the file drift apart.
                         const auto shared = sharedSettings();
                         EXPECT_EQ(s.port, shared.at("servicePort").get<int>());
                         EXPECT_EQ(s.dataDir, "/home/asha/.local/share/com.northlake.vellora/service");
                         // The outbox follows the data folder when no path is given for it.
                         EXPECT_EQ(s.smsOutbox, s.dataDir / "sms-outbox.txt");
                         EXPECT_EQ(s.adminMobiles, shared.at("adminMobiles").get<std::vector<std::string>>());
                         EXPECT_EQ(s.allowedOrigins, defaultAllowedOrigins());
                         EXPECT_EQ(s.allowedOrigins.front(), shared.at("assetOrigin").get<std::string>());
                         EXPECT_TRUE(s.jwtSecret.empty());
                         EXPECT_TRUE(s.demoSeed);
                         EXPECT_FALSE(s.testClockEndpoint);
                     }},
        SettingsCase{"XdgDataHome",
                     {},
                     {{"HOME", "/home/asha"}, {"XDG_DATA_HOME", "/data"}},
                     "",
                     [](const Settings& s) { EXPECT_EQ(s.dataDir, "/data/com.northlake.vellora/service"); }},
        SettingsCase{
            "FlagsBeatEnvironment",
            {"--port=0", "--admin-mobiles", "9876543210, 9000000009", "--clock-offset-ms", "-86400000",
             "--no-demo-seed", "--enable-test-clock"},
            {{"HOME", "/h"}, {"VELLORA_SERVICE_PORT", "9000"}, {"VELLORA_ADMIN_MOBILES", "9111111111"}},
            "",
            [](const Settings& s) {
                // The flag's 0 wins over the variable's 9000. It is written as "--port=0", while
                // the other values follow as separate arguments, so both forms are covered.
                EXPECT_EQ(s.port, 0);
                // The blank after the comma is not part of the second number, and the list
                // replaces the one from the environment instead of adding to it.
                EXPECT_EQ(s.adminMobiles, (std::vector<std::string>{"9876543210", "9000000009"}));
                // One day back: 24 * 60 * 60 * 1000 = 86400000 ms. It also shows that an argument
                // starting with a dash is taken as the value of the flag before it.
                EXPECT_EQ(s.clockOffsetMs, -86400000);
                EXPECT_FALSE(s.demoSeed);
                EXPECT_TRUE(s.testClockEndpoint);
            }},
        SettingsCase{"EnvironmentApplies",
                     {},
                     {{"HOME", "/h"},
                      {"VELLORA_SERVICE_PORT", "9000"},
                      {"VELLORA_JWT_SECRET", std::string(40, 'k')},
                      {"VELLORA_DEMO_SEED", "off"},
                      {"VELLORA_ALLOWED_ORIGINS", "http://localhost:3000"}},
                     "",
                     [](const Settings& s) {
                         EXPECT_EQ(s.port, 9000);
                         // 40 characters pass the minimum of 32 that the ShortSecret case runs
                         // into.
                         EXPECT_EQ(s.jwtSecret, std::string(40, 'k'));
                         EXPECT_FALSE(s.demoSeed);
                         // The variable replaces the default origins; none of them is kept beside
                         // it.
                         EXPECT_EQ(s.allowedOrigins, std::vector<std::string>{"http://localhost:3000"});
                     }},
        SettingsCase{"PortNotANumber", {"--port", "80a"}, kHome, "--port: expected a whole number", nullptr},
        SettingsCase{"PortOutOfRange", {"--port", "70000"}, kHome, "out of range", nullptr},
        SettingsCase{"ShortSecret", {"--jwt-secret", "short"}, kHome, "at least 32 characters", nullptr},
        SettingsCase{"BadAdminMobile", {"--admin-mobiles", "12345"}, kHome, "not a 10-digit mobile", nullptr},
        SettingsCase{
            "OriginWithPath", {"--allowed-origins", "http://x.test/app"}, kHome, "is not an origin", nullptr},
        SettingsCase{"BadSwitch", {"--demo-seed", "maybe"}, kHome, "expected on or off", nullptr},
        SettingsCase{"MissingValue", {"--data-dir"}, kHome, "needs a value", nullptr},
        SettingsCase{"UnknownFlag", {"--colour"}, kHome, "unknown option", nullptr},
        SettingsCase{"BadEnvironmentNamesVariable",
                     {},
                     {{"HOME", "/h"}, {"VELLORA_SERVICE_PORT", "x"}},
                     "VELLORA_SERVICE_PORT",
                     nullptr},
        SettingsCase{"NoHomeNoDataDir", {}, {}, "HOME is not set", nullptr},
        SettingsCase{"GeneratedIpos",
                     {"--generated-ipos", "300"},
                     kHome,
                     "",
                     [](const Settings& s) { EXPECT_EQ(s.generatedIpos, 300); }},
        SettingsCase{"GeneratedIposTooMany", {"--generated-ipos", "100000"}, kHome, "out of range", nullptr},
        SettingsCase{"GuardDefaults",
                     {},
                     kHome,
                     "",
                     [](const Settings& s) {
                         EXPECT_EQ(s.allowedHosts, defaultAllowedHosts());
                         // These limits are written out as numbers, so a changed default has to be
                         // changed here too. The timeout is ten seconds.
                         EXPECT_EQ(s.requestTimeoutMs, 10'000);
                         EXPECT_EQ(s.clientCodeLimit, 30);
                         EXPECT_EQ(s.dailyCodeFailures, 20);
                     }},
        SettingsCase{
            "GuardFlags",
            {"--allowed-hosts", "vellora.test, 10.0.0.5:8443", "--request-timeout-ms", "2500",
             "--client-code-limit", "500", "--daily-code-failures", "5", "--code-failure-alarm", "9",
             "--max-connections", "100"},
            kHome,
            "",
            [](const Settings& s) {
                // A host may carry a port, which stays part of the entry, and blanks around the
                // comma are dropped. A path after the host is refused in the HostWithPath case.
                EXPECT_EQ(s.allowedHosts, (std::vector<std::string>{"vellora.test", "10.0.0.5:8443"}));
                // 2500 ms is accepted, while the TimeoutTooShort case has 10 ms refused.
                EXPECT_EQ(s.requestTimeoutMs, 2500);
                EXPECT_EQ(s.clientCodeLimit, 500);
                EXPECT_EQ(s.dailyCodeFailures, 5);
                EXPECT_EQ(s.codeFailureAlarm, 9);
                EXPECT_EQ(s.maxConnections, 100u);
            }},
        SettingsCase{
            "HostWithPath", {"--allowed-hosts", "vellora.test/x"}, kHome, "is not a host name", nullptr},
        SettingsCase{"TimeoutTooShort", {"--request-timeout-ms", "10"}, kHome, "out of range", nullptr},
        SettingsCase{"SqliteUnlessADatabaseIsNamed",
                     {},
                     kHome,
                     "",
                     [](const Settings& s) {
                         // An empty URL stands for SQLite and comes from naming no database at
                         // all; a blank value given on purpose is refused in the BlankDatabaseUrl
                         // case.
                         EXPECT_TRUE(s.databaseUrl.empty());
                         EXPECT_EQ(s.databasePool, 10);
                     }},
        SettingsCase{
            "DatabaseFromEnvironment",
            {"--database-pool", "4"},
            {{"HOME", "/h"}, {"VELLORA_DATABASE_URL", "postgresql://vellora@db.internal:5432/vellora"}},
            "",
            [](const Settings& s) {
                // The URL comes from the environment and the pool size from a flag, so the two
                // sources combine setting by setting.
                EXPECT_EQ(s.databaseUrl, "postgresql://vellora@db.internal:5432/vellora");
                EXPECT_EQ(s.databasePool, 4);
            }},
        SettingsCase{"BlankDatabaseUrl", {"--database-url", "  "}, kHome, "must not be empty", nullptr},
        SettingsCase{"DatabasePoolOutOfRange", {"--database-pool", "0"}, kHome, "out of range", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsHelp, ListsEveryFlagAndItsVariable) {
    const std::string help = helpText();
    // The defaults are named with their values, not as placeholders.
    EXPECT_EQ(help.find('{'), std::string::npos);
    // The port is taken from the shared file, so the help text has to show the default really in
    // force.
    EXPECT_NE(help.find("default " + std::to_string(sharedSettings().at("servicePort").get<int>())),
              std::string::npos);
    // This list is kept by hand: a new flag is not checked until it is added here.
    for (const char* text : {"--port",
                             "--data-dir",
                             "--jwt-secret",
                             "VELLORA_JWT_SECRET",
                             "--admin-mobiles",
                             "--allowed-origins",
                             "--sms-outbox",
                             "--clock-offset-ms",
                             "--demo-seed",
                             "--print-demo-users",
                             "--enable-test-clock",
                             "--otp-send-limit",
                             "--generated-ipos",
                             "--allowed-hosts",
                             "--request-timeout-ms",
                             "--client-code-limit",
                             "--daily-code-failures",
                             "--code-failure-alarm",
                             "--max-connections",
                             "--database-url",
                             "VELLORA_DATABASE_URL",
                             "--database-pool",
                             "--data-key"}) {
        // The search is for a plain substring, and the streamed text names the entry that is
        // missing.
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace vellora::svc
