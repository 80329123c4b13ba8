#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/engine_records_fwd.h"
#include "platform/foundation/dictionary.h"

// The room-operations objects the room already holds or calls, until room operations are built: the
// loader's launch-at-login controller, the hub's passcode warning, room warnings, display object,
// screen-order calibration, health reporting, remote management, operation hours, idle status,
// digital signage, privacy notice and face counting, the signage content downloader and the room's
// device inventory. Each answers what a missing object answers and
// does nothing else; the signage switch is a plain public field a test steers. Building the
// subsystem replaces these declarations with the real classes. Everything runs on the main thread.

class JMRoomAutoLaunchController {
 public:
  void setLaunchAtLogin(bool) {}
  void cleanUp() {}
};

class JMPPasscodeWarning {
 public:
  void cleanup() {}
};

class JRRoomWarningsHelper {
 public:
  void cleanup() {}
  void relayoutForScreenChange() {}
  void displayScreenChangedOnPT() {}
  void onMainScreenButtonsVisibilityChanged() {}
  void onRoomUIAvailabilityUpdated() {}
  void reportWarningUntrustedCertificate() {}
};

class JMPDisplayUtilHelper {
 public:
  void initDisplaySetting() {}
  void cleanup() {}
  void updateScreensMirrorState() {}
  void onDovaBoxLogoutFinshed() {}
  void notifyOnSipCallTerminated() {}
  bool didScreensSleep() const { return false; }
};

class JRDovaScreensHelper {
 public:
  void cleanup() {}
  void handleRoomScreens(int32_t, int32_t, int32_t, int32_t) {}
  void onDovaBoxLogoutFinshed() {}
  void notifyOnConfReady() {}
  void onControllerConnected() {}
  void onDisplayScreenCountsChange() {}
};

class JMRHealthReportHelper {
 public:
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
};

class JRRemoteManagementHelper {
 public:
  void onSetOSAutoLoginResponse(int32_t) {}
  void onDisableOSAutoLoginResponse(int32_t) {}
  void cleanup() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  void onUpdateInfo2WebFinished(uint32_t) {}
  void onWebProfileAmendment(const std::string&, const MX_webservice::ProfileAmendment_s&) {}
  void onWebRemoteControlRequest(const std::string&, const MX_webservice::RemoteControlRequest_s&) {}
  void onWebPhoneIntegration(const std::string&, const MX_webservice::SipPhoneIntegration_s&,
                             const MX_webservice::CloudPBX&) {}
  void onWebRoomProfileTemplates(const std::vector<MX_webservice::RoomProfileTemplate>&) {}
};

class JROperationTimeHelper {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void onUserOptionUpdated() {}
  void relayoutForScreenChange() {}
  bool isJRIdleOutOfOperationTime() const { return false; }
};

class JRRoomIdleStatusHelper {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void onCommandReceived() {}
  void onMouseStartMoving() {}
};

class JRDigitalSignageManager {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void onUserOptionUpdated() {}
  void notifyOnConfReady() {}
  void onScreenSettingUpdated() {}
  void onRoomInfoUpdated() {}
  void onDigitalSignageOptionUpdatedWithSettings(const platform::Value&) {}
  void onDigitalSignageOptionUpdatedWithPlaylist(const platform::Value&) {}
  void onDigitalSignageOptionUpdatedWithSchedulelist(const platform::Value&) {}
  void onOperationTimeStartTime() {}
  void onOperationTimeEndTime() {}
  bool enabled() const { return signageEnabled; }
  bool signageEnabled = false;
};

class JRGDPRHelper {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
};

class JRFaceCountHelper {
 public:
  void cleanUp() {}
  void onDovaBoxLoginFinshed() {}
  void onUserOptionUpdated() {}
  void onDovaBoxLogoutFinished() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
};

// The process-wide signage content downloader, reached through its shared accessor, which answers
// null until room operations exist (a test may install an instance).
class JRDigitalSignageContentDownloader {
 public:
  static JRDigitalSignageContentDownloader* sharedDownloader() { return sharedSlot(); }
  static void setSharedForTesting(JRDigitalSignageContentDownloader* downloader) { sharedSlot() = downloader; }
  void onDownloadDigitalSignage(const std::string&, const std::string&, int32_t) {}

 private:
  static JRDigitalSignageContentDownloader*& sharedSlot() {
    static JRDigitalSignageContentDownloader* downloader = nullptr;
    return downloader;
  }
};

// The room's inventory (computer, system, displays, application): fills nothing until room
// operations exist.
class JRMyDeviceInfo {
 public:
  bool getJRDeviceInfo(MX_webservice::JRDeviceInfo_s*) { return false; }
};
