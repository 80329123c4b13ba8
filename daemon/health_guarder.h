#pragma once

// JRHealthGurader (spelled so): the watchdog of the room application. While a verified connection
// is watched it expects a heartbeat at least every 30 s: it warns every 30 s of silence, asks for
// one freeze sample after 60 s and kills the application family after 120 s (the broken connection
// then starts the application again). It also starts the application after an update or a restart
// of the computer that the daemon performed, and repairs an automatic update that failed.
//
// Times are the system uptime of platform::clock(); tests drive them with a ManualClock.

#include <sys/types.h>

#include <optional>
#include <string>

#include "daemon/daemon_util_helper.h"
#include "platform/foundation/main_queue.h"

namespace roomd {

class JRDaemonCacheDumpLogHelper;

class JRHealthGurader {
 public:
  // Schedules startJrIfNeeded after 30 s and restartJRAfterRestartOS after 180 s.
  JRHealthGurader(JRDaemonUtilHelper* util, JRDaemonCacheDumpLogHelper* collector);
  ~JRHealthGurader();
  JRHealthGurader(const JRHealthGurader&) = delete;
  JRHealthGurader& operator=(const JRHealthGurader&) = delete;

  void cleanup();

  // `room` is the verified room whose application is watched (a freeze sample and a freeze kill
  // reach only that room's processes).
  void startKeepingJRAlive(const RoomScope& room = {});
  void stopKeepingJRAlive();
  void jrHeartbeat(double timestamp);
  // Called every 100 ms by the listener's timer.
  void daemonHeartbeat();

  void reinstallJRIfAutoUpdateFailed();
  void startJrIfNeeded();
  void restartJRAfterRestartOS();

  bool needCheckHealth() const { return needCheckHealth_; }
  // Uptime in seconds of the last heartbeat (or of the start of watching, or of the last kill).
  double lastAliveTime() const { return jrLastAliveTime_; }
  int checkUpdateRecordCount() const { return checkUpdateRecordCount_; }

 private:
  static double now();

  JRDaemonUtilHelper* util_;
  JRDaemonCacheDumpLogHelper* collector_;
  int checkUpdateRecordCount_ = 1;
  bool needCheckHealth_ = false;
  RoomScope watched_;
  std::optional<uid_t> watchedUid_;
  double jrLastAliveTime_ = 0;
  double jrLastJRTimestamp_ = 0;
  double jrLastWarningTime_ = 0;
  double jrLastSpindumpTime_ = 0;
  platform::TimerHandle startJrIfNeededCall_;
  platform::TimerHandle restartAfterRestartOSCall_;
};

}  // namespace roomd
