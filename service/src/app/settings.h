#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/shared_defaults.h"

namespace vellora::svc {

struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The administrator mobiles of config/vellora.json.
std::vector<std::string> defaultAdminMobiles();

struct Settings {
    int port = shared::kServicePort;
    std::filesystem::path dataDir;
    // Empty means: read or create `jwt-secret` in the data folder.
    std::string jwtSecret;
    // Empty means: read or create `data-key` in the data folder. Several nodes must share one value.
    std::string dataKey;
    // Empty means: SQLite in the data folder. Otherwise a PostgreSQL connection string shared by every node.
    std::string databaseUrl;
    int databasePool = 10;  // connections each node keeps to PostgreSQL at most
    std::vector<std::string> adminMobiles = defaultAdminMobiles();
    std::vector<std::string> allowedOrigins;
    std::filesystem::path smsOutbox;  // empty means <dataDir>/sms-outbox.txt
    std::filesystem::path gmpFeed;    // empty means <dataDir>/gmp-feed.json
    std::int64_t clockOffsetMs = 0;
    bool demoSeed = true;
    bool printDemoUsers = false;
    bool testClockEndpoint = false;
    bool showHelp = false;
    std::size_t maxBodyBytes = std::size_t{1024} * 1024;
    int threads = 64;
    int otpSendLimit = 10;  // sign-in codes per number, and e-mail codes per account, per 15 minutes
    // Sign-in codes one client address may ask for, and codes it may check, per hour across all numbers.
    int clientCodeLimit = 30;
    // Wrong codes per number (sign-in) or account (e-mail) per day before checks lock until the next day.
    int dailyCodeFailures = 20;
    // Wrong codes across the whole service within one minute that raise the alarm line.
    int codeFailureAlarm = 100;
    // Host header values answered (with or without the service's port); others get 421.
    std::vector<std::string> allowedHosts;
    // Time for a whole request, head and body, to arrive.
    int requestTimeoutMs = 10'000;
    std::size_t maxConnections = 4096;
    int generatedIpos = 0;  // above 0: that many generated IPO records in place of the demo set
};

// Environment lookup, injectable so tests need not touch the process environment.
using EnvLookup = std::optional<std::string> (*)(const char* name);
std::optional<std::string> processEnv(const char* name);

// Flags win over environment variables, which win over defaults. Every value is validated; a bad one throws
// SettingsError with a message that names the flag.
Settings parseSettings(const std::vector<std::string>& args, EnvLookup env = processEnv);

std::vector<std::string> defaultAllowedOrigins();
std::vector<std::string> defaultAllowedHosts();
std::string helpText();

}  // namespace vellora::svc
