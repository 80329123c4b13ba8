#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/foundation/clock.h"

namespace asio {
class io_context;
}

namespace platform {

namespace detail {
struct TimerEntry;
}

// A scheduled call on the main queue. Destroying or cancelling the handle cancels the call, so an
// object that owns its handles cannot leave a callback aimed at freed memory.
class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<detail::TimerEntry> entry) : entry_(std::move(entry)) {}
  TimerHandle(TimerHandle&&) noexcept = default;
  TimerHandle& operator=(TimerHandle&& other) noexcept;
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;
  ~TimerHandle() { cancel(); }

  void cancel();
  // True while the call is still due (a repeating timer stays active until cancelled).
  bool active() const;
  // Lets the call run even after the handle is gone (a fire-and-forget delayed call).
  void detach() { entry_.reset(); }

 private:
  std::shared_ptr<detail::TimerEntry> entry_;
};

// The one event loop of a process. Socket callbacks, timers, delayed calls, notifications and
// engine sinks all run on it; other threads only post() to it.
//
// Timers are kept in one deadline-ordered list read against platform::clock(). With the system
// clock an Asio timer wakes the loop at the earliest deadline; with a ManualClock nothing fires
// until a test calls advance(), which moves the clock and runs every due call in deadline order.
class MainQueue {
 public:
  // The process's main queue.
  static MainQueue& main();

  MainQueue();
  ~MainQueue();
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  asio::io_context& io();

  // Runs fn on the main queue soon. Safe from any thread.
  void post(std::function<void()> fn);

  // Runs fn once after delay.
  [[nodiscard]] TimerHandle scheduleAfter(Duration delay, std::function<void()> fn);
  // Runs fn first after `first`, then every `interval`. The leeway is how late a tick may come;
  // it is kept for the record only, as ticks are never batched here.
  [[nodiscard]] TimerHandle scheduleRepeating(Duration first, Duration interval, Duration leeway,
                                              std::function<void()> fn);

  // Runs until stop() is called.
  void run();
  void stop();
  bool stopped() const;

  // Runs the work that is ready now (posted calls, socket completions, due timers) without
  // blocking. Returns the number of handlers run.
  size_t poll();
  // Runs ready work for up to `limit` of real time, stopping early once done() is true. For tests
  // that wait on real sockets or processes. Returns done().
  bool runUntil(const std::function<bool()>& done, Duration limit);

  // Manual clock only: moves the clock forward by d, firing every timer that falls due, in
  // deadline order, with the clock set to each timer's deadline while it runs, and running
  // posted work after each.
  void advance(Duration d);

  // Number of live timers (for leak checks in tests).
  size_t pendingTimers() const;
  // Drops every timer and restarts the loop; for test fixtures between cases.
  void reset();

 private:
  std::shared_ptr<detail::TimerEntry> addTimer(Duration first, Duration interval, std::function<void()> fn);
  void fireDue();
  void armWakeup();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Shorthands for the process's main queue.
inline MainQueue& mainQueue() { return MainQueue::main(); }

}  // namespace platform
