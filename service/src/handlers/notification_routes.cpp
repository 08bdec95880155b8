/*
 * Registers the endpoints for reading and marking a user's notifications, sending a single one,
 * and broadcasting to many. The reading and marking handlers pass the caller's own id to the
 * domain, so a request cannot name another user. The two sending handlers build a NewNotification
 * from the body and settle who receives it: a device token picks the single recipient, and a
 * filter picks the broadcast's. Only administrators may broadcast.
 */
#include "app/app.h"
#include "domain/notifications.h"
#include "domain/users.h"
#include "handlers/handlers.h"
#include "http/api.h"

namespace vellora::svc {

namespace {

// The length limit is given to reqString before trimming, so surrounding spaces count towards it.
// Text made only of spaces becomes empty and is refused.
std::string requiredText(const Json& body, const char* field, std::size_t maxLength) {
    std::string value = trim(reqString(body, field, maxLength));
    if (value.empty()) throw badRequest(std::string("Field '") + field + "' must not be empty");
    return value;
}

}  // namespace

void registerNotificationRoutes(Router& router) {
    router.get("/api/Notifications", Access::User, [](Context& ctx) {
        const auto page = ctx.queryInt("pageNumber", 1, 1, 1'000'000);
        const auto size = ctx.queryInt("pageSize", 20, 1, 100);
        // Has three states: true, false, or unset for an absent or empty parameter, which asks for
        // no particular read state.
        std::optional<bool> isRead;
        if (const auto text = ctx.query("isRead"); text && !text->empty()) {
            if (*text == "true") {
                isRead = true;
            } else if (*text == "false") {
                isRead = false;
            } else {
                throw badRequest("Query parameter 'isRead' must be true or false");
            }
        }
        ctx.ok(listNotifications(ctx.app(), ctx.user().id, page, size, isRead));
    });

    router.get("/api/Notifications/unread-count", Access::User, [](Context& ctx) {
        ctx.ok({{"unreadCount", unreadCount(ctx.app(), ctx.user().id)}});
    });

    router.put(R"(/api/Notifications/(\d+)/read)", Access::User, [](Context& ctx) {
        markRead(ctx.app(), ctx.user().id, ctx.captureId(1, "Notification id"));
        ctx.ok(nullptr, "Notification marked as read");
    });

    router.patch("/api/Notifications/read-all", Access::User, [](Context& ctx) {
        ctx.ok({{"updated", markAllRead(ctx.app(), ctx.user().id)}}, "All notifications marked as read");
    });

    router.post("/api/Notifications/send", Access::User, [](Context& ctx) {
        const Json& body = ctx.body();
        NewNotification n;
        n.title = requiredText(body, "title", 200);
        // `body` takes precedence, and `message` is used only when `body` is absent. An empty
        // `body` still wins, and the handler accepts the resulting empty message.
        n.message =
            trim(optString(body, "body", 4000).value_or(optString(body, "message", 4000).value_or("")));
        n.type = "CUSTOM";
        if (const auto it = body.find("data"); it != body.end()) n.data = *it;
        // Without a usable device token the notification goes to the caller; a blank token counts
        // as none.
        std::int64_t target = ctx.user().id;
        if (const auto token = optString(body, "deviceToken", 4096); token && !trim(*token).empty()) {
            const auto owner = deviceOwner(ctx.app(), trim(*token));
            // This check comes before `*owner` is read below, since an unknown token yields no
            // value to dereference.
            if (!owner) throw notFound("No device is registered with this token");
            // Pushing to someone else's device is an administrator's right.
            if (*owner != ctx.user().id && !ctx.user().isAdmin) {
                throw ApiError(403, "You do not have permission to notify another user");
            }
            target = *owner;
        }
        const auto id = addNotification(ctx.app(), target, n);
        ctx.ok({{"notificationId", id}, {"userId", target}}, "Notification sent");
    });

    router.post("/api/admin/Notifications/broadcast", Access::Admin, [](Context& ctx) {
        const Json& body = ctx.body();
        NewNotification n;
        n.title = requiredText(body, "title", 200);
        n.message = trim(optString(body, "message", 4000).value_or(""));
        // Unlike the single send, a broadcast never goes on with an empty message: the title,
        // already known to be non-empty, takes its place.
        if (n.message.empty()) n.message = n.title;
        n.type = optString(body, "notificationType", 40).value_or("CUSTOM");
        const std::string channel = optString(body, "channel", 20).value_or("PUSH");
        const bool dryRun = optBool(body, "dryRun").value_or(false);

        BroadcastFilter filter;
        // When `filter` is absent or null, the defaults of BroadcastFilter itself apply. The
        // fallbacks inside the block apply only to an object that leaves a field out, so `{}`
        // means send to all with active devices only.
        if (const auto it = body.find("filter"); it != body.end() && !it->is_null()) {
            if (!it->is_object()) throw badRequest("Field 'filter' must be an object");
            filter.sendToAll = optBool(*it, "sendToAll").value_or(true);
            filter.onlyWithActiveDevices = optBool(*it, "onlyWithActiveDevices").value_or(true);
            if (const auto ids = it->find("userIds"); ids != it->end() && !ids->is_null()) {
                if (!ids->is_array()) throw badRequest("Field 'filter.userIds' must be a list of user ids");
                for (const auto& id : *ids) {
                    if (!id.is_number_integer())
                        throw badRequest("Field 'filter.userIds' must be a list of user ids");
                    // The ids are collected even when `sendToAll` is true; both then go to
                    // broadcastTargets.
                    filter.userIds.push_back(id.get<std::int64_t>());
                }
            }
            // `{"sendToAll": false}` with no ids, or with an empty list, would name no recipients,
            // so it is refused.
            if (!filter.sendToAll && filter.userIds.empty()) {
                throw badRequest("Field 'filter.userIds' is required when sendToAll is false");
            }
        }

        Json data = {{"channel", channel}};
        if (const auto it = body.find("ipoId"); it != body.end() && !it->is_null()) {
            if (!it->is_number_integer() && !it->is_string()) throw badRequest("Field 'ipoId' must be an id");
            // Keeps the id as it was sent, number or text, without looking the IPO up.
            data["ipoId"] = *it;
        }
        // Optional entries are added only when sent, so readers of the data must expect these keys
        // to be missing.
        if (auto cta = optString(body, "callToAction", 500)) data["callToAction"] = *cta;
        if (auto reason = optString(body, "broadcastReason", 500)) data["broadcastReason"] = *reason;
        n.data = data;

        // Targets are resolved the same way for a dry run, and broadcast gets the flag, so the
        // reported count comes from the same path in both modes.
        const auto targets = broadcastTargets(ctx.app(), filter);
        const auto reached = broadcast(ctx.app(), n, targets, dryRun);
        const std::string count = std::to_string(reached) + (reached == 1 ? " user" : " users");
        ctx.ok({{"recipients", reached},
                {"dryRun", dryRun},
                {"notificationType", *n.type},
                {"channel", channel}},
               dryRun ? "Dry run: the notification would reach " + count : "Notification sent to " + count);
    });
}

}  // namespace vellora::svc
