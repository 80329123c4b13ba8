#pragma once

// Where the room's programs write their process logs: $ROOM_LOG_DIR when set (tests, the whole-room
// start), else the user's state folder.

#include <cstdlib>
#include <string>

#include "platform/foundation/files.h"

namespace platform {

// The user's log folder below the home folder (the daemon, as root, finds a user's logs there).
inline constexpr const char* kUserLogFolder = "~/.local/state/zeduzad-rooms/logs";

inline std::string processLogFolder() {
  if (const char* dir = std::getenv("ROOM_LOG_DIR"); dir && *dir) return dir;
  return homeFolder() + std::string(kUserLogFolder).substr(1);
}

}  // namespace platform
