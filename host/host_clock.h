#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/foundation/clock.h"

namespace host {

// The host's clock: the system clock, except that a scenario can make time pass for the simulated
// computer faster than it does outside.
//
// - "systemSleep": the computer was suspended for a while. As on a real one, the uptime and the wall
//   clock have moved on when it wakes while the monotonic clock has not, so the room's timers keep
//   their places and anything that measures uptime (how long the room has been idle) sees the sleep.
// - "timePasses": the computer ran on for a while at once, as a room left alone for hours does. Every
//   reading moves on together (monotonic, wall and uptime), and each alarm whose time falls within
//   that span rings at once, so the room's long timers (a fifteen-minute expiry, a three-hour wait,
//   the nightly hour) come due without the wait. Timers that fall due several times on the way ring
//   once, as after a busy spell.
//
// Readings may come from any thread; sleptFor and timePassed come from the main thread.
class HostClock final : public platform::Clock {
 public:
  HostClock();
  ~HostClock() override;
  HostClock(const HostClock&) = delete;
  HostClock& operator=(const HostClock&) = delete;

  platform::Duration monotonic() const override { return system_.monotonic() + passed(); }
  platform::WallTime wallNow() const override {
    return system_.wallNow() + std::chrono::duration_cast<platform::WallTime::duration>(passed() + slept());
  }
  std::string timeZone() const override { return system_.timeZone(); }
  platform::Duration uptime() const override { return system_.uptime() + passed() + slept(); }
  std::unique_ptr<platform::Alarm> createAlarm(asio::io_context& loop, std::function<void()> wake) override;

  void sleptFor(platform::Duration d);
  void timePassed(platform::Duration d);

 private:
  class HostAlarm;
  platform::Duration passed() const { return platform::Duration(passedNs_.load(std::memory_order_acquire)); }
  platform::Duration slept() const { return platform::Duration(sleptNs_.load(std::memory_order_acquire)); }

  platform::SystemClock system_;
  std::atomic<int64_t> passedNs_{0};
  std::atomic<int64_t> sleptNs_{0};
  std::mutex alarmsMutex_;
  std::vector<HostAlarm*> alarms_;
};

}  // namespace host
