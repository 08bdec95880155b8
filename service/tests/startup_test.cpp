#include <gtest/gtest.h>

#include <filesystem>

#include "service_harness.h"

namespace vellora::svc::testing {
namespace {

TEST(Startup, ADatabaseThatCannotBeOpenedIsNamed) {
    // The tests run as any user, root included, so an unopenable database is made with a folder in its place
    // rather than with permissions.
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "vellora.db");
    try {
        TestService svc({}, dir.path());
        FAIL() << "the service started on a database it cannot open";
    } catch (const std::exception& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find((dir.path() / "vellora.db").string()), std::string::npos) << message;
        EXPECT_NE(message.find("unable to open database file"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace vellora::svc::testing
