#pragma once

// Blocking pauses of the daemon (the waits before a restart, between start attempts, around an
// installation) go through a Sleeper, so tests run them in no time.

#include "platform/foundation/clock.h"

namespace platform::sys {

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  // Blocks the calling thread for d.
  virtual void sleepFor(platform::Duration d) = 0;
};

// Really sleeps.
class RealSleeper final : public Sleeper {
 public:
  void sleepFor(platform::Duration d) override;
};

}  // namespace platform::sys
