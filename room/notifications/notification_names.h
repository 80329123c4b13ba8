#pragma once

// Every notification name and user-info key of the room module, plus a listing of them for tests and
// diagnostics. Code that only posts or observes a few names may include room_app_notifications.h or
// conference_notifications.h directly.

#include <span>

#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"

namespace room {

// One constant as declared: its spelling in code and the value that travels.
struct NotificationConstant {
  const char* constantName;
  const char* value;
};

// The constants of room_app_notifications.h, in declaration order.
std::span<const NotificationConstant> roomAppNotificationConstants();

// The constants of conference_notifications.h, in declaration order.
std::span<const NotificationConstant> conferenceNotificationConstants();

}  // namespace room
