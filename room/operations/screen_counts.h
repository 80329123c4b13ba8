#pragma once
// How many screens the room uses and how many the system has, as the screen helpers compare them.

#include <cstdint>

#include "platform/appkit/screen.h"
#include "room/screens/room_util_helper.h"

namespace room::operations {

inline int32_t roomScreenCount() { return JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens(); }

inline int32_t systemScreenCount() { return static_cast<int32_t>(appkit::Screen::screens().size()); }

}  // namespace room::operations
