#pragma once

// A sleeper for tests: records each pause and returns at once. When the process clock is a
// ManualClock, the pause also moves that clock forward (without firing timers, as a blocked thread
// would not), so code that reads the uptime after a pause sees the time pass.

#include <functional>
#include <mutex>
#include <vector>

#include "platform/system/sleeper.h"

namespace platform::sys {

class RecordingSleeper final : public Sleeper {
 public:
  void sleepFor(platform::Duration d) override;

  std::vector<platform::Duration> pauses() const;
  // The pauses in whole seconds (rounded down).
  std::vector<long> pausesInSeconds() const;
  void clear();
  // Called after each pause is recorded.
  void setObserver(std::function<void(platform::Duration)> observer);

 private:
  mutable std::mutex mutex_;
  std::vector<platform::Duration> pauses_;
  std::function<void(platform::Duration)> observer_;
};

}  // namespace platform::sys
