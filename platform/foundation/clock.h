#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

using Duration = std::chrono::nanoseconds;
using WallTime = std::chrono::system_clock::time_point;

// All time in the system goes through a Clock: a monotonic clock for intervals, a wall clock with a
// time zone for calendars and nightly windows, and the system uptime. Production code uses the
// system clock; tests install a ManualClock and advance it, so a 120 s watchdog runs in microseconds.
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
};

class SystemClock final : public Clock {
 public:
  Duration monotonic() const override;
  WallTime wallNow() const override;
  std::string timeZone() const override;
  Duration uptime() const override;
};

// A clock that moves only when told to. The main queue fires timers as the clock is advanced
// through MainQueue::advance().
class ManualClock final : public Clock {
 public:
  ManualClock();
  Duration monotonic() const override { return monotonic_; }
  WallTime wallNow() const override { return wall_; }
  std::string timeZone() const override { return timeZone_; }
  Duration uptime() const override { return uptime_; }

  // Moves every reading forward by d (monotonic, wall and uptime together).
  void step(Duration d);
  void setWallNow(WallTime t) { wall_ = t; }
  void setTimeZone(std::string zone) { timeZone_ = std::move(zone); }
  void setUptime(Duration d) { uptime_ = d; }

 private:
  Duration monotonic_{};
  WallTime wall_;
  std::string timeZone_ = "UTC";
  Duration uptime_{};
};

// A wall time from seconds or milliseconds since 1970-01-01 UTC as other components give them. Values
// beyond what a WallTime holds (about the years 1678 to 2262) are clamped to its ends instead of
// overflowing.
WallTime wallTimeFromSeconds(int64_t seconds);
WallTime wallTimeFromMilliseconds(double milliseconds);

// The process's clock: the system clock unless a test installed another one.
Clock& clock();
// Installs c as the process clock (nullptr restores the system clock). For tests.
void setClock(Clock* c);

}  // namespace platform
