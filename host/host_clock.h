#pragma once

#include "platform/foundation/clock.h"

namespace host {

// The host's clock: the system clock, except that the simulated computer can be put to sleep for a
// while (a scenario's "systemSleep" event). As on a computer that was suspended, the uptime and the
// wall clock have moved on when it wakes while the monotonic clock has not, so the room's timers keep
// their places and anything that measures uptime (how long the room has been idle) sees the sleep.
class HostClock final : public platform::Clock {
 public:
  platform::Duration monotonic() const override { return system_.monotonic(); }
  platform::WallTime wallNow() const override { return system_.wallNow() + slept_; }
  std::string timeZone() const override { return system_.timeZone(); }
  platform::Duration uptime() const override { return system_.uptime() + slept_; }
  std::unique_ptr<platform::Alarm> createAlarm(asio::io_context& loop, std::function<void()> wake) override {
    return system_.createAlarm(loop, std::move(wake));
  }

  void sleptFor(platform::Duration d) {
    if (d > platform::Duration::zero()) slept_ += d;
  }

 private:
  platform::SystemClock system_;
  platform::Duration slept_{};
};

}  // namespace host
