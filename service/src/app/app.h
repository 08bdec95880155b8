#pragma once

#include <memory>
#include <string>

#include "app/clock.h"
#include "app/field_cipher.h"
#include "app/outbox.h"
#include "app/settings.h"
#include "domain/stamped_answer_cache.h"
#include "store/db.h"

namespace vellora::svc {

class IpoCatalog;
class GmpFeed;
class Registrar;

// Everything a request handler may need, built once at start from the settings.
class App {
public:
    explicit App(Settings settings);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const Settings& settings() const { return settings_; }
    Clock& clock() { return clock_; }
    Database& db() { return *db_; }
    Outbox& outbox() { return *outbox_; }
    IpoCatalog& ipos() { return *ipos_; }
    GmpFeed& gmpFeed() { return *gmpFeed_; }
    Registrar& registrar() { return *registrar_; }
    const std::string& jwtSecret() const { return jwtSecret_; }
    const FieldCipher& cipher() const { return *cipher_; }
    // Account list answers of this process, checked against the database on every read.
    StampedAnswerCache& applicantAnswers() { return *applicantAnswers_; }

    bool isAdminMobile(const std::string& mobile) const;
    bool isOriginAllowed(const std::string& origin) const;
    // Failures only; request lines are written by the HTTP layer. Never pass a token, code or PAN.
    void logError(const std::string& line);

private:
    Settings settings_;
    Clock clock_;
    std::string jwtSecret_;
    std::unique_ptr<FieldCipher> cipher_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Outbox> outbox_;
    std::unique_ptr<IpoCatalog> ipos_;
    std::unique_ptr<GmpFeed> gmpFeed_;
    std::unique_ptr<Registrar> registrar_;
    std::unique_ptr<StampedAnswerCache> applicantAnswers_;
};

}  // namespace vellora::svc
