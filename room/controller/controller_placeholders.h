#pragma once

#include <optional>
#include <string>

// The controller-link objects the room already holds or calls, until the controller link is built:
// the link owner and the helpers it hands out (room data, the link's utility and device objects,
// the connected controllers' capabilities). Each answers what a missing object answers and does
// nothing else. The few values a test steers are plain public fields. Building the controller link
// replaces these declarations with the real classes. Everything runs on the main thread.

class JPRoomDataHelper {
 public:
  void updateTokenIfChanged() {}
  bool voduzoCanAccessGoogleCalendar() const { return false; }
  bool voduzoCanAccessOutlookCalendar() const { return false; }
  std::optional<std::string> getRoomAbbreviatedName() const { return std::nullopt; }
  std::optional<std::string> getRoomName() const { return std::nullopt; }
  std::optional<std::string> getDovaShareURL() const { return std::nullopt; }
  std::optional<std::string> controllerDevicePlatform() const { return std::nullopt; }
};

class JPRoomDeviceHelper {
 public:
  std::optional<std::string> getSelectedCameraID() const { return std::nullopt; }
  bool getCameraIntelligentDoduSupported(bool*, bool*) const { return false; }
};

class JPRemoteControlUtilHelper {
 public:
  void onCommandReceived() {}
  JPRoomDeviceHelper* deviceHelper() const { return nullptr; }
};

// What the connected touch controller says it supports.
class JRCFeatureListHelper {
 public:
  bool supportsClosedCaption() const { return false; }
  bool supportsMuteVideoByOther() const { return false; }
  bool initiativeMeetingParticipantList() const { return true; }
  bool supportsMultiShare() const { return supportsMultiShareForTesting; }
  bool supportsSilentMode() const { return false; }
  bool supportsRecordingConsent() const { return false; }
  bool supportsMeetingViewChat() const { return false; }
  bool supportsMeetingAudioTroubleshooting() const { return false; }
  bool supportsMultiShareForTesting = false;
};

// Owner of the controller link.
class JMRemoteControlHelper {
 public:
  void cleanup() {}
  void startListen() {}
  void stopListen() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void onScreenConfigurationChanged() {}
  void dismissScreenSaver() {}
  void disableScreenSaver() {}
  void enableScreenSaver() {}
  void onConfObjectsWillDestroy() {}
  bool hasAutomationControllerConnected() const { return false; }
  JPRoomDataHelper* roomDataHelpler() const { return roomDataForTesting; }
  JPRemoteControlUtilHelper* utilHelper() const { return utilForTesting; }
  JRCFeatureListHelper* jrcFeatureListHelper() const { return featureListForTesting; }
  JRCFeatureListHelper* featureListForTesting = nullptr;
  JPRoomDataHelper* roomDataForTesting = nullptr;
  JPRemoteControlUtilHelper* utilForTesting = nullptr;
};
