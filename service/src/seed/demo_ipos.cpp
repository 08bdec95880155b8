#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "domain/ipo_catalog.h"
#include "ipo/ipo_api.h"
#include "seed/demo.h"

namespace vellora::svc {

void seedDemoIpos(App& app) {
    const auto today = ipo::indiaDate(app.clock().nowSeconds());
    // A fixed seed, so every benchmark run draws the same records.
    constexpr unsigned kGeneratedSeed = 1;
    const int generated = app.settings().generatedIpos;
    app.ipos().upsert(
        generated > 0 ? ipo::generatedIpos(generated, today, kGeneratedSeed) : ipo::demoIpos(today),
        app.clock().nowUnix());
    writeDemoGmpFeed(app);
}

void writeDemoGmpFeed(App& app) {
    const auto& path = app.settings().gmpFeed;
    if (std::filesystem::exists(path)) return;
    // The market has moved a little since the stored quotes: every open or upcoming IPO the grey market
    // quotes gets a quote ₹3 above its stored GMP, except the first one, so a sync shows both updated and
    // skipped.
    const auto now = app.clock().nowSeconds();
    nlohmann::json quotes = nlohmann::json::array();
    bool skippedOne = false;
    for (const auto& r : *app.ipos().snapshot()) {
        const auto gmp = r.find("gmp");
        if (ipo::statusAt(r, now) == ipo::Status::Closed || gmp == r.end() ||
            !(*gmp)["gmp_value"].is_number())
            continue;
        if (!skippedOne) {
            skippedOne = true;
            continue;
        }
        quotes.push_back({{"symbol", r.value("symbol", "")},
                          {"gmp", (*gmp)["gmp_value"].get<double>() + 3},
                          {"time", r.value("updatedAt", "")},
                          {"source", "https://gmp-feed.vellora.example/" + r.value("symbol", "")}});
    }
    std::ofstream(path) << quotes.dump(2) << "\n";
}

}  // namespace vellora::svc
