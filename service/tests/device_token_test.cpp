/*
 * Checks who may hold a push token when several users present the same one. The first user to
 * register it keeps it while it is renewed, others get a conflict, and notifications sent to it
 * resolve to that owner. Once it has gone unrenewed for long enough on the service clock, another
 * user can take it.
 */
#include <gtest/gtest.h>

#include "service_harness.h"

namespace vellora::svc::testing {
namespace {

constexpr std::int64_t kDayMs = std::int64_t{24} * 3600 * 1000;

TEST(DeviceToken, BelongsToItsFirstOwnerUntilItLapses) {
    TestService svc;
    const std::string owner = svc.signIn(kUser);
    const std::string other = svc.signIn(kOtherUser);
    const std::string admin = svc.signIn(kAdmin);
    const auto ownerId = svc.get("/api/Users/me/profile", owner).body["id"].get<std::int64_t>();
    const Json token = {{"deviceToken", "fcm-shared-token"}, {"platform", "android"}};

    ASSERT_EQ(svc.post("/api/Users/me/device-token", token, owner).status, 200);
    const Reply taken = svc.post("/api/Users/me/device-token", token, other);
    EXPECT_EQ(taken.status, 409) << taken.text;
    EXPECT_EQ(svc.post("/api/Users/me/device-token", token, owner).status, 200) << "its owner renews it";

    // Notifications for the token still reach its owner, whoever asked last.
    const Reply sent =
        svc.post("/api/Notifications/send", {{"title", "Hi"}, {"deviceToken", "fcm-shared-token"}}, admin);
    ASSERT_EQ(sent.status, 200) << sent.text;
    // The refused registration came later than the owner's first one, so this also shows that it
    // left no trace on the token.
    EXPECT_EQ(sent.body["data"]["userId"], ownerId);
    EXPECT_EQ(
        svc.post("/api/Notifications/send", {{"title", "Hi"}, {"deviceToken", "fcm-shared-token"}}, other)
            .status,
        403);

    // Thirty days without renewal and the token is free again.
    svc.app().clock().setOffsetMs(31 * kDayMs);
    // A new sign-in gives the second user a session that starts at the moved clock.
    const std::string otherLater = svc.signIn(kOtherUser);
    EXPECT_EQ(svc.post("/api/Users/me/device-token", token, otherLater).status, 200);
}

TEST(DeviceToken, PeopleSigningInFromTheSameKindOfBrowserAreTwoDevices) {
    TestService svc;
    const std::string first = svc.signIn(kUser);
    const std::string second = svc.signIn(kOtherUser);  // the harness sends the same deviceInfo for everyone
    // A token from both sign-ins shows that matching device details do not make the second user's
    // sign-in fail.
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
}

}  // namespace
}  // namespace vellora::svc::testing
