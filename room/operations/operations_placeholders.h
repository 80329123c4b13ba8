#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records_fwd.h"
#include "platform/foundation/dictionary.h"

#include "platform/foundation/clock.h"

// The room-operations objects the room already holds or calls, until room operations are built: the
// loader's launch-at-login controller, the hub's passcode warning, room warnings, display object,
// screen-order calibration, health reporting, remote management, operation hours with its CEC object,
// idle status, digital signage, privacy notice and face counting, the signage content downloader, the
// room's device inventory, and the controller link's network watcher and screen-saver object. Each
// answers what a missing object answers and does nothing else; the few values a test steers are plain
// public fields. Building the
// subsystem replaces these declarations with the real classes. Everything runs on the main thread.

// What the network watcher reports to.
class JMPNetworkConnectionSinkProtocol {
 public:
  virtual ~JMPNetworkConnectionSinkProtocol() = default;
  virtual void onJMPNetworkAddrUpdated() = 0;
};

// Watches the machine's addresses and internet access (initWithSink:). Until room operations exist
// it reports no change and takes the internet as available.
class JMPNetworkConnectionHelper {
 public:
  explicit JMPNetworkConnectionHelper(JMPNetworkConnectionSinkProtocol* sink) : sink_(sink) {}
  void cleanup() { sink_ = nullptr; }
  bool existsAvailableInternetConnection() const { return internetAvailable; }
  JMPNetworkConnectionSinkProtocol* sink() const { return sink_; }
  bool internetAvailable = true;

 private:
  JMPNetworkConnectionSinkProtocol* sink_;
};

// The screen saver and display sleep.
class JRScreenSaverHelper {
 public:
  void cleanup() {}
  void dismissScreenSaver() { lastDismissed = platform::clock().wallNow(); }
  void disableScreenSaver() {}
  void enableScreenSaver() {}
  std::optional<platform::WallTime> lastDateToDismissScreenSaver() const { return lastDismissed; }
  std::optional<platform::WallTime> lastDismissed;
};

// The televisions attached over HDMI-CEC.
class JRCECHelper {
 public:
  int32_t cecDeviceCounts() const { return 0; }
};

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
  // A controller (re)connected: its screen is dimmed or brightened for the room's state.
  void onControllerReconnected() {}
  JRCECHelper* cecHelper() { return &cec_; }

 private:
  JRCECHelper cec_;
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
