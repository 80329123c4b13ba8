/*
 * Implements two sleepers: one blocks the thread, the other notes the pause, steps a manual clock
 * and then tells an observer. The recorder's mutex guards both its list and its observer.
 */
#include <thread>

#include "platform/system/recording_sleeper.h"
#include "platform/system/sleeper.h"

namespace platform::sys {

void RealSleeper::sleepFor(platform::Duration d) {
  if (d > platform::Duration::zero()) std::this_thread::sleep_for(d);
}

void RecordingSleeper::sleepFor(platform::Duration d) {
  std::function<void(platform::Duration)> observer;
  {
    std::lock_guard lock(mutex_);
    pauses_.push_back(d);
    // Copied so that the call below runs without the mutex; an observer that called pauses() or
    // clear() under it would lock it twice.
    observer = observer_;
  }
  // Stepped before the observer runs, so an observer reading the clock sees the time after the
  // pause.
  if (auto* manual = dynamic_cast<platform::ManualClock*>(&platform::clock())) manual->step(d);
  if (observer) observer(d);
}

std::vector<platform::Duration> RecordingSleeper::pauses() const {
  std::lock_guard lock(mutex_);
  return pauses_;
}

std::vector<long> RecordingSleeper::pausesInSeconds() const {
  std::lock_guard lock(mutex_);
  std::vector<long> out;
  for (auto d : pauses_) out.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(d).count()));
  return out;
}

void RecordingSleeper::clear() {
  std::lock_guard lock(mutex_);
  pauses_.clear();
}

void RecordingSleeper::setObserver(std::function<void(platform::Duration)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

}  // namespace platform::sys
