#pragma once

#include <cstdint>
#include <string>

#include "room/core/room_protocols.h"

namespace appkit {
class View;
}

// The room-screen object the hub already holds whose screen is not built yet: the touch panel's idle
// view. It answers what a missing object answers and does nothing else; building the touch panel
// replaces this declaration with the real class. Everything runs on the main thread.

class JMRoomIdleHelper {
 public:
  void cleanup() {}
  appkit::View* getIdleView() const { return nullptr; }
};
