#pragma once

#include "platform/appkit/events.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/core/room_events.h"

namespace room::operations {
class JROperationsHost;
}

// Whether the room is idle now (no meeting entered or held, no phone call, no screen-share client,
// no incoming call on screen) and for how long it has been idle. Signage, operation hours and face
// counting read the interval; the audio self-test and the check-in alert read the idle state.
//
// The interval counts from the last of: creation, sign-in, sign-out, a controller command, the start
// of a mouse movement, a key pressed (in the room's windows or another application's: a person typing
// a passcode is as present as one moving the mouse), and the last one-second tick or query that
// found the room in use. Between
// sign-in and sign-out the object listens to the shared one-second tick source, so the interval
// follows the room's state even when nobody asks. Time is the system uptime of the process clock.
class JRRoomIdleStatusHelper : public JRCommonTimerSinkProtocol,
                               public room::JRSignInObserver,
                               public room::JRSignOutObserver {
 public:
  explicit JRRoomIdleStatusHelper(room::operations::JROperationsHost& host);
  ~JRRoomIdleStatusHelper() override;
  JRRoomIdleStatusHelper(const JRRoomIdleStatusHelper&) = delete;
  JRRoomIdleStatusHelper& operator=(const JRRoomIdleStatusHelper&) = delete;

  void cleanup();
  bool isJRIdleNow() const;
  // Seconds idle; 0 (and the count restarts) while the room is in use.
  double getJRIdleInterval();

  void onCommandReceived();
  void onMouseStartMoving();
  void onKeyPressed();
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;

  void onTimerFired(int64_t tick) override;
  int64_t checkTimeIntervalInSeconds() override { return 1; }

  double lastNotIdleTime() const { return lastNotIdleTime_; }

 private:
  static double uptimeSeconds();
  void registerTicks(bool on);

  room::operations::JROperationsHost& host_;
  double lastNotIdleTime_;
  bool registered_ = false;
  appkit::EventMonitors::Token keyMonitor_ = 0;
  appkit::EventMonitors::Token otherApplicationsKeyMonitor_ = 0;
};
