/*
 * Keeps one action and the handle of one main-queue timer; restarting and cleaning up both work by
 * cancelling that handle.
 */
#include "room/devices/action_performing_delayer.h"

#include <chrono>

#include "platform/commonkit/logging.h"

namespace room {

JRActionPerformingDelayer::JRActionPerformingDelayer(std::function<void()> action, uint32_t delayInSeconds)
    : action_(std::move(action)), delayInSeconds_(delayInSeconds) {
  LOG_INFO_LINE << "[JRActionPerformingDelayer initWithTargit], delayInSeconds = " << delayInSeconds;
}

void JRActionPerformingDelayer::delayPerforming() {
  LOG_INFO_LINE << "[JRActionPerformingDelayer delayPerforming]";
  // With a delay of 5 seconds, requests at 0 and 3 seconds give one run at 8.
  pending_.cancel();
  pending_ =
      platform::mainQueue().scheduleAfter(std::chrono::seconds(delayInSeconds_), [this] { performActionAfterDelay(); });
}

void JRActionPerformingDelayer::performActionAfterDelay() {
  LOG_INFO_LINE << "[JRActionPerformingDelayer performActionAfterDelay], _delayInSeconds = " << delayInSeconds_;
  if (action_) action_();
}

void JRActionPerformingDelayer::cleanup() {
  LOG_INFO_LINE << "[JRActionPerformingDelayer cleanup]";
  pending_.cancel();
  // An empty action makes performActionAfterDelay() do nothing, even if delayPerforming() is
  // called later.
  action_ = nullptr;
  delayInSeconds_ = 0;
}

}  // namespace room
