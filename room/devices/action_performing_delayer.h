#pragma once

// A restartable one-shot delay that performs one action: each delayPerforming() drops the pending
// run and waits the whole delay again, so a burst of requests gives one action, one full delay after
// the last request. The device manager releases the selected microphone and speaker this way.
//
//   JRActionPerformingDelayer release([this] { delayCleaningupSelectedSpeaker(); }, 5);
//   release.delayPerforming();   // again and again
//   release.cleanup();           // before the target goes: nothing runs any more
//
// The action is the target's; the delayer does not keep the target alive, so the target cleans the
// delayer up (or destroys it) before it goes. Destroying the delayer cancels the pending run.

#include <cstdint>
#include <functional>

#include "platform/foundation/main_queue.h"

namespace room {

class JRActionPerformingDelayer {
 public:
  JRActionPerformingDelayer(std::function<void()> action, uint32_t delayInSeconds);

  void delayPerforming();
  void performActionAfterDelay();
  void cleanup();
  bool isPending() const { return pending_.active(); }

 private:
  std::function<void()> action_;
  uint32_t delayInSeconds_;
  platform::TimerHandle pending_;
};

}  // namespace room
