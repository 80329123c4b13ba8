#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records_fwd.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dictionary.h"
#include "room/operations/auto_launch_controller.h"
#include "room/operations/cec_helper.h"
#include "room/operations/digital_signage_content_downloader.h"
#include "room/operations/digital_signage_manager.h"
#include "room/operations/dova_screens_helper.h"
#include "room/operations/face_count_helper.h"
#include "room/operations/network_connection_helper.h"
#include "room/operations/operation_time_helper.h"
#include "room/operations/passcode_warning.h"
#include "room/operations/remote_management.h"
#include "room/operations/room_idle_status_helper.h"
#include "room/operations/screen_saver_helper.h"

// The room-operations objects that are built include their own headers here, so the room's files
// that hold them keep one include. Below them, the placeholders of the objects still to come: room
// warnings, the display object, health reporting and the privacy notice and the device inventory
// (room operations, not built yet). Each answers what a missing object answers and does nothing else;
// the few values a test steers are plain public fields. Everything runs on the main thread.

class JRRoomWarningsHelper {
 public:
  void cleanup() {}
  void relayoutForScreenChange() {}
  void displayScreenChangedOnPT() {}
  void onMainScreenButtonsVisibilityChanged() {}
  void onRoomUIAvailabilityUpdated() {}
  void reportWarningUntrustedCertificate() {}
  // Device warnings (types 0 microphone, 1 speaker, 2 camera).
  void reportDeviceNotFound(int32_t, bool) {}
  void reportDeviceSelectedRemoved(int32_t, const std::string&) {}
  void reportErrorOfDevice(int32_t, int32_t) {}
  void reportNoCallbackOfDevice(int32_t) {}
  void clearNoCallBackWarning(int32_t) {}
  void reportDeviceHasBluetoothIssue(int32_t, bool) {}
  void reportRoboticAudioIssueOfDevice(int32_t) {}
  void reportWarningUnauthorized(int32_t) {}
};

class JMPDisplayUtilHelper {
 public:
  void initDisplaySetting() {}
  void cleanup() {}
  void updateScreensMirrorState() {}
  void onDovaBoxLogoutFinshed() {}
  void notifyOnSipCallTerminated() {}
  bool didScreensSleep() const { return false; }
  void delayToReportDisplayUnplugged() {}
  void adjustScreensAfterCalibartion() {}
};

class JMRHealthReportHelper {
 public:
  void onUpdateStartedWithDaemon(bool) {}
  void onDaemonConnected() {}
  void onDaemonDisconnected() {}
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onControllerConnected() {}
  void onControllerDisconnected() {}
  void onEventBoardConnected() {}
  void onEventBoardDisconnected() {}
  void onAutomationControllerConnected() {}
  void onAutomationControllerDisconnected() {}
  void onAutomationControllerOnline() {}
  void onAutomationControllerRegisterDevice(const std::string&, const std::string&) {}
  void reportNoMicrophone(bool) {}
  void reportNoSpeaker(bool) {}
  void reportNoCamera(bool) {}
  void reportMicNoCallBack(bool) {}
  void reportSelectedMicrophoneName(const std::string&) {}
  void reportSelectedSpeakerName(const std::string&) {}
  void reportSelectedCameraName(const std::string&) {}
  void reportSelectedMicrophoneRemoved(bool) {}
  void reportSelectedSpeakerRemoved(bool) {}
  void reportSelectedCameraRemoved(bool) {}
  void reportCameraAuthorization(bool) {}
  void reportMicrophoneAuthorization(bool) {}
  void reportControllerPowerLevel(int32_t, bool, int32_t, const std::string&) {}
};

};

class JRGDPRHelper {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
};

// The room's inventory (computer, system, displays, application): fills nothing until room
// operations exist.
class JRMyDeviceInfo {
 public:
  bool getJRDeviceInfo(MX_webservice::JRDeviceInfo_s*) { return false; }
};
