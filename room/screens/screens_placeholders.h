#pragma once

#include <cstdint>
#include <string>

#include "room/core/room_protocols.h"

namespace appkit {
class View;
}

// The room-screen objects the hub already holds whose screens are not built yet: the idle view, the
// mouse movement monitor, the meeting alerts, the muted alert and the in-meeting top banner. Each
// answers what a missing object answers and does nothing else; building the screens replaces these
// declarations with the real classes. Everything runs on the main thread.

class JMRoomIdleHelper {
 public:
  void cleanup() {}
  appkit::View* getIdleView() const { return nullptr; }
};

// The mouse movement monitor reports to its sink (the hub).
class JMPMouseMoveEvnentHelper {
 public:
  explicit JMPMouseMoveEvnentHelper(JMPMouseMoveEvnentProtocol* sink = nullptr) : sink_(sink) {}
  void cleanup() {}
  JMPMouseMoveEvnentProtocol* sink() const { return sink_; }

 private:
  JMPMouseMoveEvnentProtocol* sink_;
};

class JRMeetingAlertHelper {
 public:
  void cleanup() {}
  void onControllerDisconnected() {}
  void relayoutForScreenChange() {}
  void onMainScreenButtonsVisibilityChanged() {}
  // The automatic-start alert: phase 0 hides it, 1 shows it with the title, start time and minutes.
  bool handleAutoStartMeetingAlert(int32_t, const std::string&, const std::string&, int32_t) { return true; }
  void updateAutoStartRemainingMinutes(int32_t) {}
};

class JRUserMutedAlertHelper {
 public:
  void cleanup() {}
  void notifyOnConfLeave() {}
  void relayoutForScreenChange() {}
  void showMuteAlert(bool, bool) {}
  bool isShowingSelfMutedAlert() const { return false; }
};

class JRMeetingTopBannerHelper {
 public:
  void cleanup() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  void onUserOptionUpdated() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void relayoutForScreenChange() {}
  void onMeetingTopBannerInfoUpdated() {}
  float getOffsetBlowTopBannerLeft() const { return 0.0f; }
};
