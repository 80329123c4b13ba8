#include "platform/foundation/clock.h"

#include <algorithm>
#include <ctime>

namespace platform {

Duration SystemClock::monotonic() const {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

WallTime SystemClock::wallNow() const { return std::chrono::system_clock::now(); }

std::string SystemClock::timeZone() const { return {}; }

Duration SystemClock::uptime() const {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

ManualClock::ManualClock()
    // A fixed, readable start: 2026-01-05 09:00:00 UTC, a Monday.
    : wall_(std::chrono::sys_days{std::chrono::year{2026} / 1 / 5} + std::chrono::hours{9}),
      uptime_(std::chrono::hours{1}) {}

void ManualClock::step(Duration d) {
  monotonic_ += d;
  wall_ += std::chrono::duration_cast<WallTime::duration>(d);
  uptime_ += d;
}

namespace {

// The whole-second range a WallTime can hold, with a margin.
constexpr int64_t kWallLimitSeconds =
    std::chrono::duration_cast<std::chrono::seconds>(WallTime::duration::max()).count() - 1;

}  // namespace

WallTime wallTimeFromSeconds(int64_t seconds) {
  seconds = std::clamp(seconds, -kWallLimitSeconds, kWallLimitSeconds);
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::seconds(seconds)));
}

WallTime wallTimeFromMilliseconds(double milliseconds) {
  constexpr double limit = static_cast<double>(kWallLimitSeconds) * 1000.0;
  if (!(milliseconds == milliseconds)) milliseconds = 0;  // NaN
  milliseconds = std::clamp(milliseconds, -limit, limit);
  return WallTime(
      std::chrono::duration_cast<WallTime::duration>(std::chrono::milliseconds(static_cast<int64_t>(milliseconds))));
}

namespace {
SystemClock& systemClock() {
  static SystemClock instance;
  return instance;
}
Clock* g_clock = nullptr;
}  // namespace

Clock& clock() { return g_clock ? *g_clock : systemClock(); }

void setClock(Clock* c) { g_clock = c; }

}  // namespace platform
