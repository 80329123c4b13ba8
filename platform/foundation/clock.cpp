#include "platform/foundation/clock.h"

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
SystemClock& systemClock() {
  static SystemClock instance;
  return instance;
}
Clock* g_clock = nullptr;
}  // namespace

Clock& clock() { return g_clock ? *g_clock : systemClock(); }

void setClock(Clock* c) { g_clock = c; }

}  // namespace platform
