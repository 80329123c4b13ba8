#pragma once

// The system's notices that its clock was set or its time zone changed, posted on the process's
// default notification centre (on the main queue) for whoever keeps work aligned to the wall clock:
// hourly evaluations, a clock on a display, schedules that start at a given time.
//
// The kernel tells of a set clock through a timer that is cancelled when the real-time clock jumps
// (timerfd with TFD_TIMER_CANCEL_ON_SET); the time zone is the file /etc/localtime, whose folder is
// watched (inotify) so a replaced link is noticed too. Both are the machine's, and speak only for a
// process whose clock reads the machine's: on a clock of its own (a test's platform::ManualClock) a
// set of the machine's clock moves nothing the process reads, so the watch leaves the machine's
// clock and zone alone and the notices come only from whoever posts them. Tests do not change the machine's clock: they
// post the notices themselves, which is the seam every observer is tested through, and point the watch at a zone file
// of their own.
//
//   platform::SystemClockWatch watch;
//   watch.start();   // until stop() or destruction
//   platform::NotificationCenter::defaultCenter().addObserver(
//       this, platform::kSystemClockDidChangeNotification, [this](const auto&) { reevaluate(); });

#include <memory>
#include <string>

namespace platform {

inline constexpr const char* kSystemClockDidChangeNotification = "NSSystemClockDidChangeNotification";
inline constexpr const char* kSystemTimeZoneDidChangeNotification = "NSSystemTimeZoneDidChangeNotification";

class SystemClockWatch {
 public:
  SystemClockWatch();
  ~SystemClockWatch();
  SystemClockWatch(const SystemClockWatch&) = delete;
  SystemClockWatch& operator=(const SystemClockWatch&) = delete;

  // Starts watching (again): the machine's clock, and `zoneFile` (the machine's own zone file when
  // empty), as far as they are the process clock's. False when neither notice can be watched for.
  bool start(const std::string& zoneFile = {});
  void stop();

  // What the pending waits hold (defined with the implementation).
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
