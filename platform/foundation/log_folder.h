#pragma once

// Where the room's programs write their process logs: $ROOM_LOG_DIR when set (tests, the whole-room
// start), else the user's state folder.

#include <cstdlib>
#include <string>

#include "platform/foundation/files.h"

namespace platform {

inline std::string processLogFolder() {
  if (const char* dir = std::getenv("ROOM_LOG_DIR"); dir && *dir) return dir;
  return homeFolder() + "/.local/state/zeduzad-rooms/logs";
}

}  // namespace platform
