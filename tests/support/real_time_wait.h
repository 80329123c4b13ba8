#pragma once

// Waiting on a real other process (a host, a daemon, a child program), which runs on the machine's
// clock and not on the test's manual one: poll for a positive condition until a limit passes. Never a
// fixed wait before an assertion.

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/foundation/main_queue.h"

namespace room::test {

// How many times slower than the ordinary build this build runs the room: a sanitizer's build checks
// every memory access and runs it about three times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kSlowBuildFactor = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr int kSlowBuildFactor = 3;
#else
inline constexpr int kSlowBuildFactor = 1;
#endif
#else
inline constexpr int kSlowBuildFactor = 1;
#endif

// The least time a wait on another process allows. The bound only ends a test whose programs have gone
// wrong, and a step that takes a moment on an idle machine takes many seconds on one that runs 24
// tests at once beside other work; a wait ends as soon as its condition holds, so a passing test
// pays nothing for a generous bound.
inline constexpr std::chrono::seconds kLeastRealTimeLimit{30};

// How many times more work the machine has than cores just now: the last minute's load average over
// the cores this test may run on, at least 1 and at most 10. A machine running 60 processes' worth of
// work on 8 cores gives each of a test's programs about an eighth of the time it would have alone, and
// a step takes that much longer; the bounds grow with it, so a wait does not fail only because the
// machine is busy. A run pinned to fewer cores than the machine has (taskset) counts only those: the
// load average is the whole machine's, and its share of the pinned cores is not known, so the bound
// takes the busier reading. (A wait on a program that has gone wrong still ends: at most ten times the
// bound.)
inline double machineLoadFactor() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    cores = std::min<long>(cores, CPU_COUNT(&allowed));
  }
  if (!in || cores < 1) return 1;
  return std::clamp(load / static_cast<double>(cores), 1.0, 10.0);
}

// The bound for the `limit` a caller wrote on an idle machine: at least kLeastRealTimeLimit, longer
// in a slower build.
inline std::chrono::milliseconds idleRealTimeLimit(std::chrono::milliseconds limit) {
  return std::max<std::chrono::milliseconds>(limit, kLeastRealTimeLimit) * kSlowBuildFactor;
}

// The bound a wait on another process gets for the `limit` its caller wrote: idleRealTimeLimit, times
// how busy the machine is now (machineLoadFactor).
inline std::chrono::milliseconds realTimeLimit(std::chrono::milliseconds limit) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(idleRealTimeLimit(limit) * machineLoadFactor());
}

// Polls every 20 ms until done() holds or the limit (as realTimeLimit widens it) passes; answers done().
// The machine's load is looked at again every second, and a wait that began on a quiet machine gets
// the longer bound when the machine grows busy meanwhile.
inline bool waitInRealTime(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto start = std::chrono::steady_clock::now();
  const std::chrono::milliseconds idle = idleRealTimeLimit(limit);
  double factor = machineLoadFactor();
  auto end = start + std::chrono::duration_cast<std::chrono::milliseconds>(idle * factor);
  auto lookedAtLoad = start;
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lookedAtLoad >= std::chrono::seconds(1)) {
      lookedAtLoad = now;
      const double busier = machineLoadFactor();
      if (busier > factor) {
        factor = busier;
        end = start + std::chrono::duration_cast<std::chrono::milliseconds>(idle * factor);
      }
    }
    if (now >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// As waitInRealTime, running what the main queue has been handed (a child's end, a channel's
// message) before each look: for waits on another process whose reports reach this one's main queue.
inline bool waitPumpingMainQueue(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return waitInRealTime(
      [&] {
        platform::mainQueue().poll();
        return done();
      },
      limit);
}

}  // namespace room::test
