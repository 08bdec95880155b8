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
}

}  // namespace vellora::svc
