#pragma once

#include <cstdint>

namespace vellora::svc {

// Who asks: the signed-in user, and whether they act as an administrator.
struct Actor {
    std::int64_t userId = 0;
    bool isAdmin = false;
};

}  // namespace vellora::svc
