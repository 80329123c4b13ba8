#include "platform/jcommonui/tick_sources.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/clock.h"

namespace {

// Calls each receiver still registered whose interval came round since the previous tick; a receiver
// may remove itself or others during the call.
void deliver(platform::ObserverList<JRCommonTimerSinkProtocol>& sinks, int64_t previous, int64_t tick,
             bool byInterval) {
  sinks.forEach([&](JRCommonTimerSinkProtocol* sink) {
    const int64_t every = byInterval ? std::max<int64_t>(1, sink->checkTimeIntervalInSeconds()) : 1;
    if (tick / every > previous / every) sink->onTimerFired(tick);
  });
}

}  // namespace

JRSecondBasedTimerHelper* JRSecondBasedTimerHelper::sharedInstance() {
  static auto* instance = new JRSecondBasedTimerHelper();
  return instance;
}

void JRSecondBasedTimerHelper::initJRSecondBasedTimerHelper() { sharedInstance()->start(); }

void JRSecondBasedTimerHelper::unInitJRSecondBasedTimerHelper() { sharedInstance()->stop(); }

void JRSecondBasedTimerHelper::start() {
  if (timer_.active()) return;
  // Receivers that check every N seconds are called on the ticks counted from this start, so a tick source
  // started again (a room started again in one process) checks at the same times after its start.
  ticks_ = 0;
  started_ = platform::clock().monotonic();
  timer_ = platform::mainQueue().scheduleRepeating(std::chrono::seconds(1), std::chrono::seconds(1),
                                                   std::chrono::milliseconds(10), [this] { tick(); });
}

void JRSecondBasedTimerHelper::stop() { timer_.cancel(); }

void JRSecondBasedTimerHelper::tick() {
  // The count is of the seconds since the start, not of the ticks that ran: after a span in which the
  // source could not tick (a stalled queue, a machine asleep) each receiver due on the way is called
  // once, as a timer of its own would have been.
  const int64_t previous = ticks_;
  const auto elapsed = platform::clock().monotonic() - started_ + std::chrono::milliseconds(500);
  ticks_ =
      std::max(previous + 1, static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()));
  deliver(sinks_, previous, ticks_, true);
}

void JRSecondBasedTimerHelper::addSink(JRCommonTimerSinkProtocol* sink) { sinks_.add(sink); }

void JRSecondBasedTimerHelper::removeSink(JRCommonTimerSinkProtocol* sink) { sinks_.remove(sink); }

JRMinuteClockTimerHelper* JRMinuteClockTimerHelper::sharedInstance() {
  static auto* instance = new JRMinuteClockTimerHelper();
  return instance;
}

void JRMinuteClockTimerHelper::initJRMinuteClockTimerHelper() { sharedInstance()->start(); }

void JRMinuteClockTimerHelper::unInitJRMinuteClockTimerHelper() { sharedInstance()->stop(); }

void JRMinuteClockTimerHelper::start() {
  if (!timer_.active()) scheduleNext();
}

void JRMinuteClockTimerHelper::stop() { timer_.cancel(); }

void JRMinuteClockTimerHelper::scheduleNext() {
  using namespace std::chrono;
  auto now = platform::clock().wallNow();
  auto sinceMinute = now.time_since_epoch() % minutes(1);
  auto wait = duration_cast<platform::Duration>(minutes(1) - sinceMinute);
  timer_ = platform::mainQueue().scheduleAfter(wait, [this] {
    ++minutes_;
    deliver(sinks_, minutes_ - 1, minutes_, false);
    scheduleNext();
  });
}

void JRMinuteClockTimerHelper::addSink(JRCommonTimerSinkProtocol* sink) { sinks_.add(sink); }

void JRMinuteClockTimerHelper::removeSink(JRCommonTimerSinkProtocol* sink) { sinks_.remove(sink); }
