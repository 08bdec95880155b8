#include "app/app.h"
#include "domain/ipo_catalog.h"
#include "ipo/ipo_api.h"
#include "seed/demo.h"

namespace vellora::svc {

bool seedDemoIpos(App& app) {
    const auto today = ipo::indiaDate(app.clock().nowSeconds());
    app.ipos().upsert(ipo::demoIpos(today), app.clock().nowUnix());
    return true;
}

}  // namespace vellora::svc
