#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace asio {
class io_context;
}

namespace platform {

using Duration = std::chrono::nanoseconds;
using WallTime = std::chrono::system_clock::time_point;

// "Wake me at": one pending wake-up on an event loop, made by a Clock. Its holder keeps it aimed at
// the next moment it needs and gets one call on the loop when the clock's monotonic time reaches it.
// The main queue holds one and aims it at its next timers, so the loop sleeps until then.
class Alarm {
 public:
  virtual ~Alarm() = default;
  // Aims the alarm at `deadline` (monotonic time), replacing any earlier aim. A deadline already
  // passed rings at the loop's next turn.
  virtual void set(Duration deadline) = 0;
  // Drops the pending wake-up, if any.
  virtual void clear() = 0;
};

// All time in the system goes through a Clock, the one time source that owns both "now" and "wake me
// at": a monotonic clock for intervals, a wall clock with a time zone for calendars and nightly
// windows, the system uptime, and the alarms that wake an event loop. Production code uses the
// system clock, whose alarms are Asio timers; tests install a ManualClock, whose alarms ring as the
// test advances it, so a 120 s watchdog runs in microseconds. Code that schedules work never asks
// which kind of clock it runs on.
class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time since an arbitrary origin; never goes backwards.
  virtual Duration monotonic() const = 0;
  virtual WallTime wallNow() const = 0;
  // IANA time-zone name ("Europe/Berlin"); empty means the system's local zone.
  virtual std::string timeZone() const = 0;
  // Time since the computer started.
  virtual Duration uptime() const = 0;
  // An alarm whose call `wake` runs on `loop` (the alarm keeps neither alive beyond itself; the
  // caller keeps the loop alive while the alarm exists).
  virtual std::unique_ptr<Alarm> createAlarm(asio::io_context& loop, std::function<void()> wake) = 0;
};

class SystemClock final : public Clock {
 public:
  Duration monotonic() const override;
  WallTime wallNow() const override;
  std::string timeZone() const override;
  Duration uptime() const override;
  // An Asio timer on the loop, aimed at the steady clock that monotonic() reads.
  std::unique_ptr<Alarm> createAlarm(asio::io_context& loop, std::function<void()> wake) override;
};

// A clock that moves only when told to. Its alarms ring as it is advanced, so everything scheduled
// on a main queue that runs on it happens at its exact time, in order, in no real time at all.
class ManualClock final : public Clock {
 public:
  ManualClock();
  ~ManualClock() override;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  Duration monotonic() const override { return monotonic_; }
  WallTime wallNow() const override { return wall_; }
  std::string timeZone() const override { return timeZone_; }
  Duration uptime() const override { return uptime_; }
  std::unique_ptr<Alarm> createAlarm(asio::io_context& loop, std::function<void()> wake) override;

  // Lets d pass as it passes for a running program: every alarm that falls due on the way rings in
  // the order of its time, with the clock standing at that time while it rings, and the loops of
  // this clock's alarms run their ready work (posted calls, socket completions) before the first,
  // after each and at the end.
  void advance(Duration d);
  // Moves every reading forward by d (monotonic, wall and uptime together) without ringing any
  // alarm, as time passes for a thread that is blocked.
  void step(Duration d);
  void setWallNow(WallTime t) { wall_ = t; }
  void setTimeZone(std::string zone) { timeZone_ = std::move(zone); }
  void setUptime(Duration d) { uptime_ = d; }

 private:
  class ManualAlarm;
  void runReadyWork();

  Duration monotonic_{};
  WallTime wall_;
  std::string timeZone_ = "UTC";
  // A computer started an hour before (a test about a computer up for days, or just started, sets it).
  Duration uptime_{std::chrono::hours(1)};
  std::vector<ManualAlarm*> alarms_;  // in the order they were made
};

// A wall time from seconds or milliseconds since 1970-01-01 UTC as other components give them. Values
// beyond what a WallTime holds (about the years 1678 to 2262) are clamped to its ends instead of
// overflowing.
WallTime wallTimeFromSeconds(int64_t seconds);
WallTime wallTimeFromMilliseconds(double milliseconds);

// Seconds from 1970-01-01 to 2001-01-01 UTC: the reference date that some stored and logged times
// count from.
inline constexpr int64_t kSecondsFrom1970ToReferenceDate = 978307200;
// A wall time as seconds since the reference date.
double secondsSinceReferenceDate(WallTime t);

// The process's clock: the system clock unless a test installed another one.
Clock& clock();
// Installs c as the process clock (nullptr restores the system clock). For tests.
void setClock(Clock* c);
// Counts the calls of setClock(), so a holder of an alarm can tell that it must make a new one from
// the clock now installed.
uint64_t clockGeneration();

}  // namespace platform
