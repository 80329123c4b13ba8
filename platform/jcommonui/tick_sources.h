#pragma once

#include <cstdint>

#include "platform/foundation/main_queue.h"
#include "platform/foundation/observer_list.h"

// Receivers of the shared tick sources.
class JRCommonTimerSinkProtocol {
 public:
  virtual ~JRCommonTimerSinkProtocol() = default;
  virtual void onTimerFired(int64_t tick) = 0;
  // How many seconds apart the receiver wants to be called (the second source calls a receiver on
  // every tick whose count of seconds reached a multiple of this since the tick before; 1 when not
  // overridden).
  virtual int64_t checkTimeIntervalInSeconds() { return 1; }
};

// A shared source of ticks, one per second, that many objects observe instead of running a timer
// each. Receivers are plain pointers removed in their owners' cleanup(); removal during a tick is safe.
class JRSecondBasedTimerHelper {
 public:
  static JRSecondBasedTimerHelper* sharedInstance();
  static void initJRSecondBasedTimerHelper();
  static void unInitJRSecondBasedTimerHelper();

  void addSink(JRCommonTimerSinkProtocol* sink);
  void removeSink(JRCommonTimerSinkProtocol* sink);
  bool running() const { return timer_.active(); }
  size_t sinkCount() const { return sinks_.size(); }

 private:
  void start();
  void stop();
  void tick();
  platform::TimerHandle timer_;
  platform::Duration started_{};
  int64_t ticks_ = 0;
  platform::ObserverList<JRCommonTimerSinkProtocol> sinks_;
};

// The minute clock: calls its receivers at the start of every wall-clock minute.
class JRMinuteClockTimerHelper {
 public:
  static JRMinuteClockTimerHelper* sharedInstance();
  static void initJRMinuteClockTimerHelper();
  static void unInitJRMinuteClockTimerHelper();

  void addSink(JRCommonTimerSinkProtocol* sink);
  void removeSink(JRCommonTimerSinkProtocol* sink);
  bool running() const { return timer_.active(); }

 private:
  void start();
  void stop();
  void scheduleNext();
  platform::TimerHandle timer_;
  int64_t minutes_ = 0;
  platform::ObserverList<JRCommonTimerSinkProtocol> sinks_;
};
