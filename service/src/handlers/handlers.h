#pragma once

namespace vellora::svc {

class Router;

// One thin registration function per endpoint family: read and check the request, call the domain, shape the
// answer.
void registerAuthRoutes(Router& router);
void registerUserRoutes(Router& router);
void registerNotificationRoutes(Router& router);
void registerVersionRoutes(Router& router);
void registerIpoRoutes(Router& router);
void registerIpoAdminRoutes(Router& router);
void registerBidRoutes(Router& router);
void registerOriginRoutes(Router& router, bool testClock);
void registerApplicantRoutes(Router& router);
// `testHooks`: with the test clock only, a hook that makes the registrar fail for chosen PANs.
void registerAllotmentRoutes(Router& router, bool testHooks);

}  // namespace vellora::svc
