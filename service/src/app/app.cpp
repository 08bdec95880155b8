/*
 * Builds the objects that request handlers share in one constructor, in dependency order: data
 * folder, secrets, field cipher, database, then the parts that use them. An exception from a step
 * leaves no App behind. Afterwards the accessors hand out references that stay valid as long as
 * the App lives.
 */
#include "app/app.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "domain/ipo_catalog.h"
#include "domain/stamped_answer_cache.h"
#include "outside/gmp_feed.h"
#include "outside/registrar.h"

namespace vellora::svc {

// The clock reads the offset from settings_, not from the moved-from parameter; this relies on
// settings_ being declared before clock_.
App::App(Settings settings) : settings_(std::move(settings)), clock_(settings_.clockOffsetMs) {
    std::filesystem::create_directories(settings_.dataDir);
    ::chmod(settings_.dataDir.c_str(), 0700);
    jwtSecret_ = settings_.jwtSecret.empty() ? readOrCreateSecretFile(settings_.dataDir / "jwt-secret")
                                             : settings_.jwtSecret;
    cipher_ = std::make_unique<FieldCipher>(settings_.dataKey.empty()
                                                ? readOrCreateSecretFile(settings_.dataDir / "data-key")
                                                : settings_.dataKey);
    db_ = settings_.databaseUrl.empty()
              ? openSqlite((settings_.dataDir / "vellora.db").string())
              : openPostgres(settings_.databaseUrl, static_cast<std::size_t>(settings_.databasePool));
    // The catalog below is built on this database and loads at once, so the migration comes first.
    db_->migrate();
    outbox_ = std::make_unique<Outbox>(settings_.smsOutbox);
    ipos_ = std::make_unique<IpoCatalog>(*db_);
    ipos_->load();
    gmpFeed_ = std::make_unique<FileGmpFeed>(settings_.gmpFeed);
    registrar_ = std::make_unique<SimulatedRegistrar>();
    applicantAnswers_ = std::make_unique<StampedAnswerCache>();
}

// Defined here because the header only forward-declares three of the owned types, and unique_ptr
// needs them complete to delete them.
App::~App() = default;

bool App::isAdminMobile(const std::string& mobile) const {
    return std::find(settings_.adminMobiles.begin(), settings_.adminMobiles.end(), mobile) !=
           settings_.adminMobiles.end();
}

bool App::isOriginAllowed(const std::string& origin) const {
    return std::find(settings_.allowedOrigins.begin(), settings_.allowedOrigins.end(), origin) !=
           settings_.allowedOrigins.end();
}

void App::logError(const std::string& line) {
    static std::mutex logMutex;
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "error: %s\n", line.c_str());
}

}  // namespace vellora::svc
