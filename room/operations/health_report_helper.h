#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/dictionary.h"
#include "room/core/room_events.h"
#include "room/operations/health_data_helper.h"
#include "room/operations/health_report_holder.h"

// The numbers of media devices the engine knows.
struct JRMediaDeviceCounts {
  int32_t microphones = 0;
  int32_t speakers = 0;
  int32_t cameras = 0;
};

// What the health report reads of the room. Every call arrives on the main thread; an object of the
// room that does not exist answers as a message to nil would.
class JRHealthReportHost : public JRHealthDataHost {
 public:
  // The media layer: the engine's conference, audio and video interfaces are there; the selected
  // device names (0 microphone, 1 speaker, 2 camera); the device counts when the engine gives them.
  virtual bool isReadyToCheckDevice() const = 0;
  virtual std::optional<std::string> selectedDeviceName(int32_t device) const = 0;
  virtual std::optional<JRMediaDeviceCounts> deviceCounts() const = 0;
  // The computer: whole seconds since it started, automatic sign-in to the system, the system's
  // audio in an error state.
  virtual int64_t osUptimeSeconds() const = 0;
  virtual bool isOSAutoLoginEnabled() const = 0;
  virtual bool isAudioIssueDetected() const = 0;
  // The display object: the unplugged flag to report at sign-in (NO when it has none to report),
  // and what was reported.
  virtual bool displayUnpluggedToReport() const = 0;
  virtual void setDisplayUnplugReportedValue(bool value) = 0;
  // The controller link: connected controllers and their device IDs.
  virtual bool hasControllerConnected() const = 0;
  virtual bool hasEventBoardConnected() const = 0;
  virtual std::string controllerDeviceId() const = 0;
  virtual std::string eventBoardDeviceId() const = 0;
  // The web option "jrc_power_level_for_alerts" as its text.
  virtual std::optional<std::string> jrcPowerAlertLevelSetting() const = 0;
};

// Passes health reports to the engine's web-service room interface through the room-application
// adapter, flags as 0 or 1. Sends nothing while the engine is not there.
class JMRHealthReportWrapper {
 public:
  void reportStatusWithKey(int32_t key, int32_t value, int32_t appType, const std::string& deviceId);
  void reportStatusWithKey(int32_t key, const std::string& value);
  void reportEventWithKey(int32_t key, int32_t value);
  void batchReportDovaAlerts(const platform::List& alerts);
  void cleanup();
};

// The room's health reports to the web portal: numbered alerts (the key table below), each a status
// (the current state of a condition, possibly of one controller) or an event, and once after every
// sign-in a batch that gives the portal the whole picture. Every part of the room reports through one
// of its operations, each of which fixes the key, the kind and the form of the value. Controller
// connections pass through one holder per controller kind, which keeps brief drops away from the
// portal. Delayed work (the sign-in batch, the connection check after it) is delayed calls on the main
// run loop, which cleanup() cancels. Main thread only.
class JMRHealthReportHelper final : public JMRHealthReportProtocol,
                                    public room::JRSignInObserver,
                                    public room::JRControllerConnectedObserver,
                                    public room::JRControllerDisconnectedObserver {
 public:
  // The health alert keys.
  enum Key : int32_t {
    kNoMicrophone = 3,
    kNoSpeaker = 4,
    kNoCamera = 5,
    kControllerNotCharging = 7,
    kControllerBatteryLevel = 8,
    kNetworkWarning = 9,
    kSelectedMicrophoneRemoved = 10,
    kSelectedSpeakerRemoved = 11,
    kSelectedCameraRemoved = 12,
    kHighCPUUsage = 13,
    kControllerBatteryLow = 14,
    kSystemAudioFailed = 15,
    kOSAudioInErrorStatus = 16,
    kOSAutoLoginEnabled = 17,
    kOSUpTime = 18,
    kSelectedMicrophoneName = 19,
    kSelectedSpeakerName = 20,
    kSelectedCameraName = 21,
    kRunningStatus = 22,
    kControllerConnection = 23,
    kAudioDiagTestResult = 25,
    kOSAutoLoginUserName = 26,
    kOSAutoLoginSupportSet = 27,
    kAudioEchoTest = 29,
    kMicrophoneUnauthorized = 30,
    kCameraUnauthorized = 31,
    kDisplayUnplugged = 32,
    kMicNoCallback = 36,
    // The controller listener is to listen and cannot (its port is taken): no controller can reach the
    // room. Flag; status when it changes; batch item.
    kControllerPortUnavailable = 37,
  };
  static constexpr double kLoginBatchDelaySeconds = 5;
  static constexpr double kConnectionCheckDelaySeconds = 150;

  explicit JMRHealthReportHelper(JRHealthReportHost& host);
  ~JMRHealthReportHelper() override;
  JMRHealthReportHelper(const JMRHealthReportHelper&) = delete;
  JMRHealthReportHelper& operator=(const JMRHealthReportHelper&) = delete;

  // ---- Media devices ----
  void reportNoMicrophone(bool none);
  void reportNoSpeaker(bool none);
  void reportNoCamera(bool none);
  void reportSelectedMicrophoneRemoved(bool removed);
  void reportSelectedSpeakerRemoved(bool removed);
  void reportSelectedCameraRemoved(bool removed);
  void reportMicrophoneAuthorization(bool unauthorized);
  void reportCameraAuthorization(bool unauthorized);
  void reportSelectedMicrophoneName(const std::string& name);
  void reportSelectedSpeakerName(const std::string& name);
  void reportSelectedCameraName(const std::string& name);
  void reportMicNoCallBack(bool noCallback);
  void reportJRAudioDiagTestResult(int32_t result);
  void reportJRAudioEchoTest(int32_t level);
  // ---- The meeting window, controllers and the computer ----
  void reportNetworkStatus(int32_t level);
  void ReportHighCPUUsage();
  void reportControllerPowerLevel(int32_t level, bool isCharging, int32_t deviceType, const std::string& deviceId);
  void onSysteAudioFailedReportNeedsSetAutoRestart(bool autoRestart, bool autoLogin, bool manualRestart);
  void reportOSAudioInErrorStatus(bool error);
  void reportOSAutoLoginEnable(bool enabled);
  void reportOSUpTime(int64_t seconds);
  void reportJRProcessStatus(int32_t value);
  void reportOSAutoLoginUserName(const std::string& name);
  void reportOSAutoLoginSupportSet(int32_t value);
  void reportDisplayUnplugged(bool unplugged);
  // The controller listener cannot open its port (it keeps trying), or no longer fails.
  void reportControllerPortUnavailable(bool unavailable);
  // ---- Connections (key 23) ----
  void onControllerConnected() override;
  void onControllerDisconnected() override;
  void onEventBoardConnected();
  void onEventBoardDisconnected();
  void onAutomationControllerConnected();
  void onAutomationControllerDisconnected();
  void onAutomationControllerOnline();
  void onAutomationControllerRegisterDevice(const std::string& appVersion, const std::string& deviceOS);
  // ---- The daemon and updates ----
  void onDaemonConnected();
  void onDaemonDisconnected();
  void onUpdateStartedWithDaemon(bool byDaemon);
  // ---- Sign-in, sign-out and the messenger ----
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed();
  void onXmppConnectionStatus(int32_t error);
  void cleanup();

  // The controller low-power threshold: 20 without the web option, else its value within 10 to 90.
  int32_t getJRCPowerAlertLevel() const;

  // JMRHealthReportProtocol: statuses and events as they are.
  void reportStatusWithKey(int32_t key, bool value, int32_t appType, const std::string& deviceId) override;
  void reportStatusWithKey(int32_t key, int32_t value, int32_t appType, const std::string& deviceId) override;
  void reportEventWithKey(int32_t key, bool value) override;
  void reportEventWithKey(int32_t key, int32_t value) override;
  // A status of the room itself: app type -1 and no device ID.
  void reportStatusWithKey(int32_t key, int32_t value);
  void reportStatusWithKey(int32_t key, const std::string& value);

  JRHealthReportHolder& controllerHolder() { return *jrcConnectionDelegate_; }
  JRHealthReportHolder& eventBoardHolder() { return *jrpConnectionDelegate_; }
  JRHealthReportHolder& automationControllerHolder() { return *jraConnectionDelegate_; }
  JRHealthDataHelper& healthDataHelper() { return *healthDataHelper_; }

 private:
  void reportInitialAlertItems();
  void reportInitialJRCConnectionStatus();

  JRHealthReportHost& host_;
  std::unique_ptr<JMRHealthReportWrapper> wrapper_;
  std::unique_ptr<JRHealthReportHolder> jrcConnectionDelegate_;
  std::unique_ptr<JRHealthReportHolder> jrpConnectionDelegate_;
  std::unique_ptr<JRHealthReportHolder> jraConnectionDelegate_;
  std::unique_ptr<JRHealthDataHelper> healthDataHelper_;
  bool micNoCallBackReportValue_ = false;
  bool controllerPortUnavailable_ = false;
};
