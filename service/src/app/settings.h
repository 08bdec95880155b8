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
    int otpSendLimit = 10;  // sign-in codes per number per 15 minutes
    int generatedIpos = 0;  // above 0: that many generated IPO records in place of the demo set
};

// Environment lookup, injectable so tests need not touch the process environment.
using EnvLookup = std::optional<std::string> (*)(const char* name);
std::optional<std::string> processEnv(const char* name);

// Flags win over environment variables, which win over defaults. Every value is validated; a bad one throws
// SettingsError with a message that names the flag.
Settings parseSettings(const std::vector<std::string>& args, EnvLookup env = processEnv);

std::vector<std::string> defaultAllowedOrigins();
std::string helpText();

}  // namespace vellora::svc
