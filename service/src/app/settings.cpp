/*
 * Turns the environment and the command line into one Settings value and prints the help from the
 * same flag table. parseSettings starts from defaults, applies environment variables, then
 * arguments, so an argument overrides its variable, and last derives the paths that were not
 * given. Both sources go through apply, which checks the text and stores it; a bad value throws
 * SettingsError, so no partly filled Settings is returned. Nothing here keeps changing state, and
 * parseSettings reaches the environment only through the lookup passed in.
 */
#include "app/settings.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

namespace vellora::svc {

namespace {

// One row of the option table. A new row also needs a branch in apply, because a flag that apply
// does not know is accepted and has no effect.
struct FlagInfo {
    const char* flag;
    // Null when the option can be given on the command line only.
    const char* env;
    // When false, the parser leaves the following argument alone. An environment variable still
    // hands its text to apply.
    bool takesValue;
    // May hold {port}, {admins} or {origins}, which helpText replaces with the real defaults.
    const char* help;
};

// One table drives parsing, environment names and --help, so they cannot drift apart.
const FlagInfo kFlags[] = {
    {"--port", "VELLORA_SERVICE_PORT", true,
     "TCP port on 127.0.0.1 (default {port}, from config/vellora.json). 0 lets the system choose; the "
     "chosen\n"
     "      port is printed as \"listening on http://127.0.0.1:PORT\" on standard output."},
    {"--data-dir", "VELLORA_SERVICE_DATA_DIR", true,
     "Folder for the database, the generated token secret and the SMS outbox (default\n"
     "      $XDG_DATA_HOME/com.northlake.vellora/service, else "
     "~/.local/share/com.northlake.vellora/service)."},
    {"--jwt-secret", "VELLORA_JWT_SECRET", true,
     "Secret for signing session tokens, at least 32 characters. Prefer the environment variable.\n"
     "      Without it a random secret is generated once into <data-dir>/jwt-secret (mode 0600)."},
    {"--data-key", "VELLORA_DATA_KEY", true,
     "Secret (at least 32 characters) from which the keys that encrypt PAN, demat, UPI and bank numbers\n"
     "      at rest are derived. Prefer the environment variable. Without it a random key is generated once\n"
     "      into <data-dir>/data-key (mode 0600). Losing it makes the stored numbers unreadable."},
    {"--database-url", "VELLORA_DATABASE_URL", true,
     "PostgreSQL connection string (postgresql://user@host:port/dbname or key=value form) of the database\n"
     "      that several service nodes share. Prefer the environment variable, or a password file\n"
     "      (PGPASSFILE), as the string may hold a password. Without it the store is SQLite in the data "
     "folder."},
    {"--database-pool", "VELLORA_DATABASE_POOL", true,
     "Connections this node keeps to PostgreSQL at most (default 10); requests wait for a free one."},
    {"--admin-mobiles", "VELLORA_ADMIN_MOBILES", true,
     "Comma-separated 10-digit mobile numbers with administrator rights (default {admins}, from\n"
     "      config/vellora.json like the portal build's default list)."},
    {"--allowed-origins", "VELLORA_ALLOWED_ORIGINS", true,
     "Comma-separated browser origins allowed to call the service (CORS). Default: {origins}."},
    {"--sms-outbox", "VELLORA_SMS_OUTBOX", true,
     "File that stands in for the SMS and e-mail gateway: one line per code sent (mode 0600;\n"
     "      default <data-dir>/sms-outbox.txt)."},
    {"--gmp-feed", "VELLORA_GMP_FEED", true,
     "File that stands in for the market's GMP feeds: a JSON array of objects with symbol, gmp and time,\n"
     "      or CSV with the header symbol,gmp,time (default <data-dir>/gmp-feed.json, laid out with the "
     "demo\n"
     "      data)."},
    {"--clock-offset-ms", "VELLORA_CLOCK_OFFSET_MS", true,
     "Milliseconds added to the system clock to give the service's \"now\" (tests; may be negative)."},
    {"--demo-seed", "VELLORA_DEMO_SEED", true,
     "on|off: create the demo users, notifications, app versions and IPO records on first start\n"
     "      (default on)."},
    {"--no-demo-seed", nullptr, false, "Same as --demo-seed off."},
    {"--print-demo-users", nullptr, false, "Print the demo users' mobile numbers and roles at start."},
    {"--enable-test-clock", "VELLORA_ENABLE_TEST_CLOCK", false,
     "Tests only: expose GET/PUT /__test/clock to read and move the clock offset while running.\n"
     "      Never enable in a normal run."},
    {"--max-body-bytes", "VELLORA_MAX_BODY_BYTES", true, "Largest accepted request body (default 1048576)."},
    {"--threads", "VELLORA_SERVICE_THREADS", true, "Worker threads for requests (default 64)."},
    {"--otp-send-limit", "VELLORA_OTP_SEND_LIMIT", true,
     "Sign-in codes one number may be sent per 15 minutes (default 10; raise it for long test runs)."},
    {"--client-code-limit", "VELLORA_CLIENT_CODE_LIMIT", true,
     "Sign-in codes one client address may ask for, and codes it may check, per hour across all\n"
     "      numbers (default 30; raise it for test runs that sign in many numbers)."},
    {"--daily-code-failures", "VELLORA_DAILY_CODE_FAILURES", true,
     "Wrong codes one number (sign-in) or account (e-mail) may enter per day; then its code checks are\n"
     "      locked until midnight India time (default 20)."},
    {"--code-failure-alarm", "VELLORA_CODE_FAILURE_ALARM", true,
     "Wrong codes across the service within one minute that write an \"alarm:\" line to standard error\n"
     "      (default 100)."},
    {"--allowed-hosts", "VELLORA_ALLOWED_HOSTS", true,
     "Comma-separated host names the service answers for, as the Host header names them, alone or with\n"
     "      the service's port (default localhost, 127.0.0.1, [::1]). Other hosts get 421, which keeps "
     "pages\n"
     "      of other sites out through DNS rebinding."},
    {"--request-timeout-ms", "VELLORA_REQUEST_TIMEOUT_MS", true,
     "Milliseconds a client has to send a whole request, head and body (default 10000); slower\n"
     "      clients get 408 and are disconnected."},
    {"--max-connections", "VELLORA_MAX_CONNECTIONS", true,
     "Open client connections at most (default 4096); more get 503 at once."},
    {"--generated-ipos", "VELLORA_GENERATED_IPOS", true,
     "Benchmarks: seed this many generated IPO records (a third each open, upcoming, closed) in place\n"
     "      of the demo IPO set on a fresh data folder (default 0: the demo set)."},
    {"--help", nullptr, false, "Show this text and exit."},
};

// Matches the whole name, so abbreviations are unknown options. Returns null when there is no such
// flag; the pointer refers to the static table.
const FlagInfo* findFlag(const std::string& name) {
    for (const auto& f : kFlags) {
        if (name == f.flag) return &f;
    }
    return nullptr;
}

// Splits at commas, trims spaces and tabs and drops blank items: " a , ,b" gives "a" and "b".
// Empty text gives an empty list, and each caller decides whether that is allowed.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) {
        const auto first = item.find_first_not_of(" \t");
        const auto last = item.find_last_not_of(" \t");
        if (first == std::string::npos) continue;
        out.push_back(item.substr(first, last - first + 1));
    }
    return out;
}

std::string joinList(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Parses a decimal number and checks it against an inclusive range. Errors name the flag and quote
// the text, so the user can see which option to correct.
std::int64_t parseInteger(const std::string& flag, const std::string& text, std::int64_t min,
                          std::int64_t max) {
    std::size_t used = 0;
    std::int64_t value = 0;
    try {
        value = std::stoll(text, &used, 10);
    } catch (const std::exception&) {
        // Reached for text without a leading number and also for numbers too large for 64 bits.
        throw SettingsError(flag + ": expected a whole number, got \"" + text + "\"");
    }
    // stoll accepts a numeric start: "12abc" gives 12 with used 2 of 5, so the rest has to be
    // refused here.
    if (used != text.size()) throw SettingsError(flag + ": expected a whole number, got \"" + text + "\"");
    if (value < min || value > max) {
        throw SettingsError(flag + ": " + text + " is out of range " + std::to_string(min) + ".." +
                            std::to_string(max));
    }
    return value;
}

// The words are case-sensitive, so "ON" is an error and not a silent off.
bool parseSwitch(const std::string& flag, const std::string& text) {
    if (text == "on" || text == "1" || text == "true" || text == "yes") return true;
    if (text == "off" || text == "0" || text == "false" || text == "no") return false;
    throw SettingsError(flag + ": expected on or off, got \"" + text + "\"");
}

// Ten ASCII digits with no country code, spaces or dashes; App compares these numbers as exact
// text.
bool isMobile(const std::string& text) {
    if (text.size() != 10) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool isOrigin(const std::string& text) {
    // scheme://host[:port], nothing after the authority: browsers send origins in exactly this form.
    const auto sep = text.find("://");
    // Needs a non-empty scheme, so "localhost:5173" and "://host" are both refused.
    if (sep == std::string::npos || sep == 0) return false;
    const std::string rest = text.substr(sep + 3);
    if (rest.empty() || rest.find_first_of("/?#@ ") != std::string::npos) return false;
    for (std::size_t i = 0; i < sep; ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return true;
}

// A DNS name, an IPv4 address or a bracketed IPv6 address, optionally with a port.
bool isHostName(const std::string& text) {
    // 253 characters is the longest a DNS name can be in text form.
    if (text.empty() || text.size() > 253) return false;
    for (char c : text) {
        // Colons and brackets are let through for ports and IPv6 addresses such as [::1].
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

// Checks one option's text and stores it in the settings. Environment values and arguments both
// come through here, so the same limits hold for both. Each call overwrites the field, so the last
// one wins, and a value that fails its check throws before the field is touched.
void apply(Settings& s, const FlagInfo& f, const std::string& value) {
    const std::string flag = f.flag;
    if (flag == "--port") {
        // The upper bounds given to parseInteger in this function all fit the field they are cast
        // to, so the casts lose nothing. Keep that in mind when raising a limit.
        s.port = static_cast<int>(parseInteger(flag, value, 0, 65535));
    } else if (flag == "--data-dir") {
        // An empty value can come only from the command line, as in --data-dir=, because empty
        // environment variables are skipped before this call.
        if (value.empty()) throw SettingsError("--data-dir: must not be empty");
        s.dataDir = value;
    } else if (flag == "--jwt-secret") {
        // Unlike the number options, the message does not repeat the value, which is a secret. The
        // minimum equals the one readOrCreateSecretFile applies to a secret read from disk.
        if (value.size() < 32) throw SettingsError("--jwt-secret: must be at least 32 characters");
        s.jwtSecret = value;
    } else if (flag == "--data-key") {
        if (value.size() < 32) throw SettingsError("--data-key: must be at least 32 characters");
        s.dataKey = value;
    } else if (flag == "--database-url") {
        // Checked for shape only: whether the server answers is found out at start, with libpq's reason.
        if (value.find_first_not_of(" \t") == std::string::npos)
            throw SettingsError("--database-url: must not be empty");
        if (value.find('\n') != std::string::npos) throw SettingsError("--database-url: must be one line");
        s.databaseUrl = value;
    } else if (flag == "--database-pool") {
        s.databasePool = static_cast<int>(parseInteger(flag, value, 1, 500));
    } else if (flag == "--admin-mobiles") {
        auto list = splitList(value);
        for (const auto& m : list) {
            if (!isMobile(m))
                throw SettingsError("--admin-mobiles: \"" + m + "\" is not a 10-digit mobile number");
        }
        // Replaces the whole list and does not add to it. An empty list is valid: --admin-mobiles=
        // leaves no administrators.
        s.adminMobiles = std::move(list);
    } else if (flag == "--allowed-origins") {
        auto list = splitList(value);
        for (const auto& o : list) {
            if (!isOrigin(o)) {
                throw SettingsError("--allowed-origins: \"" + o +
                                    "\" is not an origin such as http://localhost:5173");
            }
        }
        // An empty list is accepted here too and leaves no allowed origin, the defaults included.
        s.allowedOrigins = std::move(list);
    } else if (flag == "--sms-outbox") {
        if (value.empty()) throw SettingsError("--sms-outbox: must not be empty");
        s.smsOutbox = value;
    } else if (flag == "--gmp-feed") {
        if (value.empty()) throw SettingsError("--gmp-feed: must not be empty");
        s.gmpFeed = value;
    } else if (flag == "--clock-offset-ms") {
        // About ±100 years: enough for any test, far from overflow when added to the clock.
        s.clockOffsetMs = parseInteger(flag, value, -3'153'600'000'000, 3'153'600'000'000);
    } else if (flag == "--demo-seed") {
        s.demoSeed = parseSwitch(flag, value);
    } else if (flag == "--no-demo-seed") {
        // Shares its field with --demo-seed, so when both are given the later argument decides.
        s.demoSeed = false;
    } else if (flag == "--print-demo-users") {
        s.printDemoUsers = true;
    } else if (flag == "--enable-test-clock") {
        // The bare flag arrives with empty text and means on. With text it acts as a switch, so
        // --enable-test-clock=off undoes a variable that turned it on.
        s.testClockEndpoint = value.empty() || parseSwitch(flag, value);
    } else if (flag == "--max-body-bytes") {
        // From 1 KiB to 64 MiB.
        s.maxBodyBytes = static_cast<std::size_t>(parseInteger(flag, value, 1024, 64LL * 1024 * 1024));
    } else if (flag == "--threads") {
        s.threads = static_cast<int>(parseInteger(flag, value, 2, 1024));
    } else if (flag == "--otp-send-limit") {
        s.otpSendLimit = static_cast<int>(parseInteger(flag, value, 1, 1'000'000));
    } else if (flag == "--client-code-limit") {
        s.clientCodeLimit = static_cast<int>(parseInteger(flag, value, 1, 1'000'000));
    } else if (flag == "--daily-code-failures") {
        s.dailyCodeFailures = static_cast<int>(parseInteger(flag, value, 1, 1'000'000));
    } else if (flag == "--code-failure-alarm") {
        s.codeFailureAlarm = static_cast<int>(parseInteger(flag, value, 1, 1'000'000'000));
    } else if (flag == "--allowed-hosts") {
        auto list = splitList(value);
        // Unlike the two lists above, this one may not be empty; a value such as "," ends here.
        if (list.empty()) throw SettingsError("--allowed-hosts: needs at least one host name");
        for (const auto& h : list) {
            if (!isHostName(h)) {
                throw SettingsError("--allowed-hosts: \"" + h +
                                    "\" is not a host name such as localhost or 127.0.0.1");
            }
        }
        s.allowedHosts = std::move(list);
    } else if (flag == "--request-timeout-ms") {
        s.requestTimeoutMs = static_cast<int>(parseInteger(flag, value, 100, 600'000));
    } else if (flag == "--max-connections") {
        s.maxConnections = static_cast<std::size_t>(parseInteger(flag, value, 16, 1'000'000));
    } else if (flag == "--generated-ipos") {
        s.generatedIpos = static_cast<int>(parseInteger(flag, value, 0, 5000));
    } else if (flag == "--help") {
        // Only records the request: the remaining arguments are still parsed, and a bad one still
        // throws.
        s.showHelp = true;
    }
}

}  // namespace

// Keeps unset (nullopt) apart from set but empty, and copies the text so the result does not
// depend on later changes to the environment.
std::optional<std::string> processEnv(const char* name) {
    const char* value =
        std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read once at start, single-threaded
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::vector<std::string> defaultAllowedOrigins() {
    // The shell's asset origin, and the portal's development and preview servers.
    return {std::string(shared::kAssetOrigin), "http://localhost:5173", "http://127.0.0.1:5173",
            "http://localhost:4173", "http://127.0.0.1:4173"};
}

// The shared constant is one comma-separated text, split by the same rules as the option.
std::vector<std::string> defaultAdminMobiles() {
    return splitList(std::string(shared::kAdminMobiles));
}

std::vector<std::string> defaultAllowedHosts() {
    return {"localhost", "127.0.0.1", "[::1]"};
}

// Later steps override earlier ones: defaults, environment, arguments in order, then derived
// paths. With VELLORA_SERVICE_PORT=9000 and --port 9001 the port is 9001.
Settings parseSettings(const std::vector<std::string>& args, EnvLookup env) {
    Settings s;
    s.allowedOrigins = defaultAllowedOrigins();
    s.allowedHosts = defaultAllowedHosts();

    for (const auto& f : kFlags) {
        if (f.env == nullptr) continue;
        // A variable that is set but empty counts as not given, so it cannot clear a default.
        if (auto value = env(f.env); value && !value->empty()) {
            try {
                apply(s, f, *value);
            } catch (const SettingsError& e) {
                // Puts the variable's name around the flag's message, as in: VELLORA_SERVICE_PORT
                // (--port: expected a whole number, got "x"). Otherwise the user would look for a
                // flag they never typed.
                throw SettingsError(std::string(f.env) + " (" + e.what() + ")");
            }
        }
    }

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign only, so --database-url=host=db port=5432 keeps "host=db
        // port=5432" as its value. An argument without leading dashes is not split.
        if (const auto eq = name.find('='); eq != std::string::npos && name.rfind("--", 0) == 0) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const FlagInfo* f = findFlag(name);
        if (f == nullptr) throw SettingsError("unknown option \"" + args[i] + "\" (see --help)");
        std::string value;
        if (f->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else {
                if (i + 1 >= args.size()) throw SettingsError(name + ": needs a value");
                // Takes the next argument whatever it starts with, so --clock-offset-ms -5000
                // works, and moves the index on so that it is not read as an option itself.
                value = args[++i];
            }
        } else if (inlineValue) {
            value = *inlineValue;
            // The test clock flag is the one switch that accepts inline text; for the others
            // something like --help=1 is an error.
            if (name != "--enable-test-clock") throw SettingsError(name + ": takes no value");
        }
        apply(s, *f, value);
    }

    // Runs after all options are read, so HOME and XDG_DATA_HOME matter only when neither the flag
    // nor its variable gave a folder.
    if (s.dataDir.empty()) {
        const auto xdg = env("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask, and HOME is
        // used in its place.
        if (xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
            s.dataDir = std::filesystem::path(*xdg) / "com.northlake.vellora" / "service";
        } else {
            const auto home = env("HOME");
            if (!home || home->empty()) throw SettingsError("--data-dir: not given, and HOME is not set");
            s.dataDir =
                std::filesystem::path(*home) / ".local" / "share" / "com.northlake.vellora" / "service";
        }
    }
    // Must follow the choice of data folder, on which both default paths rest: --data-dir /tmp/v
    // gives /tmp/v/sms-outbox.txt. Paths given explicitly stay as they are.
    if (s.smsOutbox.empty()) s.smsOutbox = s.dataDir / "sms-outbox.txt";
    if (s.gmpFeed.empty()) s.gmpFeed = s.dataDir / "gmp-feed.json";
    return s;
}

// Builds the text from the flag table in table order, so a new row shows up without a change here.
std::string helpText() {
    std::ostringstream out;
    out << "vellora-service: the local Vellora service (API under /api, /cdn-cgi/trace, /ifsc/<CODE>).\n\n"
        << "Usage: vellora-service [options]   (options also as --name=value)\n\nOptions:\n";
    // These come from the same functions and constants as the real defaults, so the help follows
    // when they change.
    const std::pair<std::string, std::string> defaults[] = {
        {"{port}", std::to_string(shared::kServicePort)},
        {"{admins}", joinList(defaultAdminMobiles())},
        {"{origins}", joinList(defaultAllowedOrigins())},
    };
    for (const auto& f : kFlags) {
        std::string help = f.help;
        for (const auto& [placeholder, value] : defaults) {
            // Replaces the first occurrence only, so a help text can use each placeholder once.
            // Texts without one pass through unchanged.
            if (const auto at = help.find(placeholder); at != std::string::npos)
                help.replace(at, placeholder.size(), value);
        }
        out << "  " << f.flag << (f.takesValue ? " VALUE" : "");
        if (f.env != nullptr) out << "   [env " << f.env << "]";
        out << "\n      " << help << "\n";
    }
    out << "\nSign-in codes and e-mail codes are appended to the SMS outbox file, never logged.\n"
        << "Sign-in limits: a code lives 5 minutes and allows 5 wrong tries; at most --otp-send-limit codes "
           "per number per 15 minutes.\n"
        << "E-mail codes: at most --otp-send-limit per account and per address per 15 minutes, and 5 wrong "
           "tries per account per 15 minutes however often a new code is sent.\n"
        << "Both kinds: --daily-code-failures per number or account per day, --client-code-limit per client "
           "address per hour. These limits live in the database, so they hold across service nodes.\n";
    return out.str();
}

}  // namespace vellora::svc
