#pragma once

// Waiting on a real other process (a host, a daemon, a child program), which runs on the machine's
// clock and not on the test's manual one: poll for a positive condition until a limit passes. Never a
// fixed wait before an assertion.

#include <chrono>
#include <functional>
#include <thread>

#include "platform/foundation/main_queue.h"

namespace room::test {

// Polls every 20 ms until done() holds or the limit passes; answers done().
inline bool waitInRealTime(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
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
