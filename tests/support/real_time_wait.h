#pragma once

// Waiting on a real other process (a host, a daemon, a child program), which runs on the machine's
// clock and not on the test's manual one: poll for a positive condition until a limit passes. Never a
// fixed wait before an assertion.

#include <algorithm>
#include <chrono>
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

// The bound a wait on another process gets for the `limit` its caller wrote: at least
// kLeastRealTimeLimit, and longer in a slower build.
inline std::chrono::milliseconds realTimeLimit(std::chrono::milliseconds limit) {
  return std::max<std::chrono::milliseconds>(limit, kLeastRealTimeLimit) * kSlowBuildFactor;
}

// Polls every 20 ms until done() holds or the limit (as realTimeLimit widens it) passes; answers done().
inline bool waitInRealTime(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + realTimeLimit(limit);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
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
