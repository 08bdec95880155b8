#include "seed/demo.h"

namespace vellora::svc {

// Built only while the IPO library is missing: nothing to seed, and the flag stays unset so a later build
// seeds.
bool seedDemoIpos(App& /*app*/) {
    return false;
}

}  // namespace vellora::svc
