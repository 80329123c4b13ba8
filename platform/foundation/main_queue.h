#pragma once

#include <cstdint>
#include <functional>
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
// Timers wait in one deadline-ordered list; a cancelled timer leaves it at once. The queue keeps one
// alarm of the process clock (platform::clock()) aimed at the moment its timers next need the loop:
// with the system clock that is an Asio timer, with a ManualClock the alarm rings as the test
// advances the clock. A timer's leeway is how late it may run; timers whose windows (deadline to
// deadline + leeway) overlap run together on one wake-up, so the loop wakes no more often than its
// timers need. None runs before its deadline.
class MainQueue {
 public:
  // The process's main queue.
  static MainQueue& main();

  MainQueue();
  ~MainQueue();
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  asio::io_context& io();

  // Runs fn on the main queue soon. Safe from any thread: this is how the IPC, device and worker
  // threads hand their results to the main thread.
  void post(std::function<void()> fn);

  // True on the thread that runs this queue. The queue belongs to the first thread that runs a turn
  // of it or touches its timers (after reset(), to the next such thread); every other thread may only
  // post(). Running a turn or a timer operation on another thread is a mistake of this code base and
  // fails a debug check; main-thread-only code checks the same:
  //   ROOM_DCHECK(platform::mainQueue().calledOnQueueThread());
  bool calledOnQueueThread();

  // Runs fn once after delay.
  [[nodiscard]] TimerHandle scheduleAfter(Duration delay, std::function<void()> fn);
  // Runs fn first after `first`, then every `interval` (counted from each deadline, so late runs do
  // not make the timer drift). The leeway is how late a run may come so that it can share a wake-up
  // with other timers.
  [[nodiscard]] TimerHandle scheduleRepeating(Duration first, Duration interval, Duration leeway,
                                              std::function<void()> fn);

  // Runs until stop() is called.
  void run();
  void stop();
  bool stopped() const;

  // Runs the work that is ready now (posted calls, socket completions, timers whose deadline has
  // passed) without blocking. Returns the number of handlers run.
  size_t poll();
  // Runs ready work for up to `limit` of real time, stopping early once done() is true. For tests
  // that wait on real sockets or processes. Returns done().
  bool runUntil(const std::function<bool()>& done, Duration limit);

  // Number of timers waiting in the queue (for leak checks in tests and benchmarks).
  size_t pendingTimers() const;
  // Drops every timer, restarts the loop and takes a new alarm from the process clock; for test
  // fixtures between cases, after they install their clock.
  void reset();

 private:
  friend class TimerHandle;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What runs at the end of every turn of a main queue (one handler run by run(), one poll(), one
// step of runUntil()) on the thread that ran the turn. One hook per process, set by the log so that
// the lines a turn wrote leave in one write. The hook must be cheap when it has nothing to do.
using TurnEndHook = void (*)();
void setTurnEndHook(TurnEndHook hook);
// True on a thread that is inside a turn of a main queue now; the hook will run on it soon.
bool insideQueueTurn();

// What work left on a main queue takes along from where it was left: a posted call and a call delayed
// once (scheduleAfter) are handed to the hook as they are queued and run as it returns them, so that
// the layers above can carry a context of their own (the log charges the lines of the work a peer's
// request leaves behind to that peer). Repeating timers are not handed over: they outlive what set
// them up and belong to whoever owns them. One hook per process, set by the log; it runs on the
// thread that leaves the work and must be cheap when it has nothing to carry.
using WorkContextHook = std::function<void()> (*)(std::function<void()>&& work);
void setWorkContextHook(WorkContextHook hook);

// Shorthands for the process's main queue.
inline MainQueue& mainQueue() { return MainQueue::main(); }

}  // namespace platform
