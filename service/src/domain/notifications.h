#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vellora::svc {

using Json = nlohmann::json;
class App;

struct NewNotification {
    std::string title;
    std::string message;
    std::optional<std::string> type;
    Json data;  // null or any JSON value, stored as given
    std::optional<std::string> logoUrl;
};

// One page of the user's notifications, newest first, in the shape the portal normalises.
Json listNotifications(App& app, std::int64_t userId, std::int64_t pageNumber, std::int64_t pageSize,
                       std::optional<bool> isRead);
std::int64_t unreadCount(App& app, std::int64_t userId);
// Only the owner can mark a notification; someone else's id reads as unknown.
void markRead(App& app, std::int64_t userId, std::int64_t notificationId);
std::int64_t markAllRead(App& app, std::int64_t userId);
std::int64_t addNotification(App& app, std::int64_t userId, const NewNotification& n);
// Stores the notification for every targeted user in one transaction; returns how many were (or would be)
// reached.
std::int64_t broadcast(App& app, const NewNotification& n, const std::vector<std::int64_t>& userIds,
                       bool dryRun);

struct BroadcastFilter {
    bool sendToAll = true;
    bool onlyWithActiveDevices = true;
    std::vector<std::int64_t> userIds;
};
std::vector<std::int64_t> broadcastTargets(App& app, const BroadcastFilter& filter);
// The user that registered `token` as a device, if any.
std::optional<std::int64_t> deviceOwner(App& app, const std::string& token);

}  // namespace vellora::svc
