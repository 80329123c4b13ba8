/*
 * Turns conditions met by other parts of the room into numbered alerts and hands them to the
 * web-service adapter through one wrapper, which drops them while there is no adapter. The
 * silent-microphone and controller-port flags are remembered and sent only on a change, while
 * connection values first pass through the holder of their controller kind, which calls back into
 * this object. Sign-in updates the running-status helper and then sends a batch of current values,
 * at once or after five seconds; the batch plans a connection check 150 seconds later. These
 * delayed calls capture this object, so cleanup and destruction cancel them.
 */
#include "room/operations/health_report_helper.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/operations/operations_time.h"

namespace {

#define HEALTH_LOG(op) LOG_INFO_LINE << "[JMRHealthReportHelper " << op << "]"

constexpr int32_t kNoAppType = -1;
constexpr int32_t kAlertValueNumber = 1;
constexpr int32_t kAlertValueText = 2;
constexpr int32_t kDeviceController = 1;
constexpr int32_t kDeviceEventBoard = 2;
constexpr int32_t kDeviceAutomationController = 3;
// The holders test for these literal values: 0 goes out at once and 1 is held back, so swapping
// the two would delay connections and let brief drops through.
constexpr int32_t kConnected = 0;
constexpr int32_t kDisconnected = 1;
constexpr int32_t kDefaultPowerAlertLevel = 20;
constexpr int32_t kMinPowerAlertLevel = 10;
constexpr int32_t kMaxPowerAlertLevel = 90;
constexpr const char* kLoginBatch = "reportInitialAlertItems";
constexpr const char* kConnectionCheck = "reportInitialJRCConnectionStatus";

// May return null, so callers test the result. It is asked again for each report, which therefore
// sees the adapter as it stands at that moment.
JPPTAppHelperAdapter* adapter() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

using room::operations::seconds;

// Builds one batch item as a list of key, kind and value, in that order; the kind tells a number
// from a text. The value is 64 bits wide, so the uptime enters the batch without the cap that
// reportOSUpTime applies.
platform::Value numberItem(int32_t key, int64_t value) {
  return platform::Value(platform::List{platform::Value(key), platform::Value(kAlertValueNumber), platform::Value(value)});
}

platform::Value textItem(int32_t key, const std::optional<std::string>& value) {
  return platform::Value(
      platform::List{platform::Value(key), platform::Value(kAlertValueText), platform::Value(value.value_or(""))});
}

}  // namespace

// ---- The wrapper ----

void JMRHealthReportWrapper::reportStatusWithKey(int32_t key, int32_t value, int32_t appType,
                                                 const std::string& deviceId) {
  LOG_INFO_LINE << "[JMRHealthReportWrapper reportStatusWithKey:intValue:appType:deviceId:], key = " << key
                << ", value = " << value;
  if (JPPTAppHelperAdapter* a = adapter()) a->logDovaAlertStatusName(key, value, appType, deviceId);
}

void JMRHealthReportWrapper::reportStatusWithKey(int32_t key, const std::string& value) {
  LOG_INFO_LINE << "[JMRHealthReportWrapper reportStatusWithKey:stringValue:], key = " << key
                << ", value = " << value;
  if (JPPTAppHelperAdapter* a = adapter()) a->logDovaAlertStatusNameStringValue(key, value);
}

void JMRHealthReportWrapper::reportEventWithKey(int32_t key, int32_t value) {
  LOG_INFO_LINE << "[JMRHealthReportWrapper reportEventWithKey:intValue:], key = " << key << ", value = " << value;
  if (JPPTAppHelperAdapter* a = adapter()) a->logDovaAlertEventName(key, value);
}

void JMRHealthReportWrapper::batchReportDovaAlerts(const platform::List& alerts) {
  LOG_INFO_LINE << "[JMRHealthReportWrapper batchReportDovaAlerts:], count = " << alerts.size();
  if (JPPTAppHelperAdapter* a = adapter()) a->batchReportDovaAlerts(alerts);
}

void JMRHealthReportWrapper::cleanup() { LOG_INFO_LINE << "[JMRHealthReportWrapper cleanup]"; }

// ---- The health report ----

JMRHealthReportHelper::JMRHealthReportHelper(JRHealthReportHost& host)
    : host_(host),
      wrapper_(std::make_unique<JMRHealthReportWrapper>()),
      jrcConnectionDelegate_(std::make_unique<JRHealthReportHolder>(kControllerConnection, kDeviceController, this)),
      jrpConnectionDelegate_(std::make_unique<JRHealthReportHolder>(kControllerConnection, kDeviceEventBoard, this)),
      jraConnectionDelegate_(
          std::make_unique<JRHealthReportHolder>(kControllerConnection, kDeviceAutomationController, this)),
      healthDataHelper_(std::make_unique<JRHealthDataHelper>(host, *this)) {
  // The three holders share key 23 and differ in the device type, which goes out as the app type.
  // Their constructors only store the pointer to this object, which is still being built at that
  // point.
  HEALTH_LOG("init");
}

// Pending calls hold a raw pointer to this object, so one that ran after destruction would use
// freed memory. The holders cancel their own calls in their destructors.
JMRHealthReportHelper::~JMRHealthReportHelper() { platform::DelayedCalls::shared().cancelPrevious(this); }

void JMRHealthReportHelper::cleanup() {
  HEALTH_LOG("cleanup");
  // Cancels only the calls registered under this object. A held-back disconnection is registered
  // under its holder, whose cleanup cancels it and clears the delegate, so later connection values
  // no longer reach this object.
  platform::DelayedCalls::shared().cancelPrevious(this);
  wrapper_->cleanup();
  jrcConnectionDelegate_->cleanup();
  jrpConnectionDelegate_->cleanup();
  jraConnectionDelegate_->cleanup();
  healthDataHelper_->cleanup();
}

// ---- Generic reports ----

void JMRHealthReportHelper::reportStatusWithKey(int32_t key, bool value, int32_t appType,
                                                const std::string& deviceId) {
  wrapper_->reportStatusWithKey(key, value ? 1 : 0, appType, deviceId);
}

void JMRHealthReportHelper::reportStatusWithKey(int32_t key, int32_t value, int32_t appType,
                                                const std::string& deviceId) {
  wrapper_->reportStatusWithKey(key, value, appType, deviceId);
}

void JMRHealthReportHelper::reportEventWithKey(int32_t key, bool value) { wrapper_->reportEventWithKey(key, value ? 1 : 0); }

void JMRHealthReportHelper::reportEventWithKey(int32_t key, int32_t value) { wrapper_->reportEventWithKey(key, value); }

void JMRHealthReportHelper::reportStatusWithKey(int32_t key, int32_t value) {
  wrapper_->reportStatusWithKey(key, value, kNoAppType, {});
}

void JMRHealthReportHelper::reportStatusWithKey(int32_t key, const std::string& value) {
  wrapper_->reportStatusWithKey(key, value);
}

// ---- Media devices ----

void JMRHealthReportHelper::reportNoMicrophone(bool none) {
  HEALTH_LOG("reportNoMicrophone:") << ", none = " << none;
  reportStatusWithKey(kNoMicrophone, none ? 1 : 0);
}
void JMRHealthReportHelper::reportNoSpeaker(bool none) {
  HEALTH_LOG("reportNoSpeaker:") << ", none = " << none;
  reportStatusWithKey(kNoSpeaker, none ? 1 : 0);
}
void JMRHealthReportHelper::reportNoCamera(bool none) {
  HEALTH_LOG("reportNoCamera:") << ", none = " << none;
  reportStatusWithKey(kNoCamera, none ? 1 : 0);
}
void JMRHealthReportHelper::reportSelectedMicrophoneRemoved(bool removed) {
  HEALTH_LOG("reportSelectedMicrophoneRemoved:") << ", removed = " << removed;
  reportEventWithKey(kSelectedMicrophoneRemoved, removed);
}
void JMRHealthReportHelper::reportSelectedSpeakerRemoved(bool removed) {
  HEALTH_LOG("reportSelectedSpeakerRemoved:") << ", removed = " << removed;
  reportEventWithKey(kSelectedSpeakerRemoved, removed);
}
void JMRHealthReportHelper::reportSelectedCameraRemoved(bool removed) {
  HEALTH_LOG("reportSelectedCameraRemoved:") << ", removed = " << removed;
  reportEventWithKey(kSelectedCameraRemoved, removed);
}
// The flag has the opposite sense to the method's name: true says that access is missing and is
// sent as 1.
void JMRHealthReportHelper::reportMicrophoneAuthorization(bool unauthorized) {
  HEALTH_LOG("reportMicrophoneAuthorization:") << ", unauthorized = " << unauthorized;
  reportEventWithKey(kMicrophoneUnauthorized, unauthorized);
}
void JMRHealthReportHelper::reportCameraAuthorization(bool unauthorized) {
  HEALTH_LOG("reportCameraAuthorization:") << ", unauthorized = " << unauthorized;
  reportEventWithKey(kCameraUnauthorized, unauthorized);
}
void JMRHealthReportHelper::reportSelectedMicrophoneName(const std::string& name) {
  HEALTH_LOG("reportSelectedMicrophoneName:") << ", name = " << name;
  reportStatusWithKey(kSelectedMicrophoneName, name);
}
void JMRHealthReportHelper::reportSelectedSpeakerName(const std::string& name) {
  HEALTH_LOG("reportSelectedSpeakerName:") << ", name = " << name;
  reportStatusWithKey(kSelectedSpeakerName, name);
}
void JMRHealthReportHelper::reportSelectedCameraName(const std::string& name) {
  HEALTH_LOG("reportSelectedCameraName:") << ", name = " << name;
  reportStatusWithKey(kSelectedCameraName, name);
}

void JMRHealthReportHelper::reportMicNoCallBack(bool noCallback) {
  HEALTH_LOG("reportMicNoCallBack:") << ", noCallback = " << noCallback;
  // Sent only on a change: a silent microphone keeps saying so on every check.
  if (noCallback == micNoCallBackReportValue_) return;
  // With the flag starting at false, the calls true, true, false send 1, nothing, then 0. A
  // sign-in batch with device counts sends 0 and sets the flag back to false, so a microphone that
  // is still silent is reported again.
  micNoCallBackReportValue_ = noCallback;
  reportEventWithKey(kMicNoCallback, noCallback);
}

void JMRHealthReportHelper::reportJRAudioDiagTestResult(int32_t result) {
  HEALTH_LOG("reportJRAudioDiagTestResult:") << ", result = " << result;
  reportStatusWithKey(kAudioDiagTestResult, result);
}

void JMRHealthReportHelper::reportJRAudioEchoTest(int32_t level) {
  HEALTH_LOG("reportJRAudioEchoTest:") << ", level = " << level;
  reportStatusWithKey(kAudioEchoTest, level);
}

// ---- The meeting window, controllers and the computer ----

void JMRHealthReportHelper::reportNetworkStatus(int32_t level) {
  HEALTH_LOG("reportNetworkStatus:") << ", level = " << level;
  reportEventWithKey(kNetworkWarning, int32_t{1});
}

void JMRHealthReportHelper::ReportHighCPUUsage() {
  HEALTH_LOG("ReportHighCPUUsage");
  reportEventWithKey(kHighCPUUsage, int32_t{1});
}

int32_t JMRHealthReportHelper::getJRCPowerAlertLevel() const {
  const std::optional<std::string> setting = host_.jrcPowerAlertLevelSetting();
  if (!setting || setting->empty()) return kDefaultPowerAlertLevel;
  // The option is a text of the web portal's: leading digits count, anything else reads as 0 and is
  // then raised to the lowest threshold.
  int64_t value = 0;
  const char* begin = setting->data();
  while (begin < setting->data() + setting->size() && *begin == ' ') ++begin;
  // Stops at the first character that cannot belong to the number, so "35%" gives 35. On failure,
  // including a number too large for 64 bits, value stays 0 and the result is 10, not the default
  // of 20.
  std::from_chars(begin, setting->data() + setting->size(), value);
  // Clamped while still 64 bits wide, so the narrowing cannot overflow: 5 becomes 10, 45 stays 45
  // and 500 becomes 90.
  return static_cast<int32_t>(std::clamp<int64_t>(value, kMinPowerAlertLevel, kMaxPowerAlertLevel));
}

void JMRHealthReportHelper::reportControllerPowerLevel(int32_t level, bool isCharging, int32_t deviceType,
                                                       const std::string& deviceId) {
  HEALTH_LOG("reportControllerPowerLevel:isCharging:deviceType:deviceID:")
      << ", level = " << level << ", charging = " << isCharging << ", type = " << deviceType;
  const int32_t threshold = getJRCPowerAlertLevel();
  reportStatusWithKey(kControllerBatteryLevel, level, deviceType, deviceId);
  // The threshold itself counts as low: at threshold 20, level 20 without charging sends 1 and
  // level 21 sends 0, while a charging controller sends 0 at any level.
  reportStatusWithKey(kControllerBatteryLow, threshold >= level && !isCharging, deviceType, deviceId);
  reportStatusWithKey(kControllerNotCharging, !isCharging, deviceType, deviceId);
}

void JMRHealthReportHelper::onSysteAudioFailedReportNeedsSetAutoRestart(bool autoRestart, bool autoLogin,
                                                                        bool manualRestart) {
  HEALTH_LOG("onSysteAudioFailedReportNeedsSetAutoRestart:needsSetAutoLogin:needsManualRestart:")
      << ", " << autoRestart << ", " << autoLogin << ", " << manualRestart;
  // Packs three independent flags into one number, so that any combination can be told apart:
  // autoRestart with manualRestart gives 2 + 8 = 10, and none of them gives 0.
  reportStatusWithKey(kSystemAudioFailed, (autoRestart ? 2 : 0) + (autoLogin ? 4 : 0) + (manualRestart ? 8 : 0));
}

void JMRHealthReportHelper::reportOSAudioInErrorStatus(bool error) {
  HEALTH_LOG("reportOSAudioInErrorStatus:") << ", error = " << error;
  reportStatusWithKey(kOSAudioInErrorStatus, error ? 1 : 0);
}

void JMRHealthReportHelper::reportOSAutoLoginEnable(bool enabled) {
  HEALTH_LOG("reportOSAutoLoginEnable:") << ", enabled = " << enabled;
  reportStatusWithKey(kOSAutoLoginEnabled, enabled ? 1 : 0);
}

void JMRHealthReportHelper::reportOSUpTime(int64_t seconds) {
  HEALTH_LOG("reportOSUpTime:") << ", seconds = " << seconds;
  // A status value has 32 bits, so a larger count is capped instead of wrapping to a negative
  // number: 3000000000 goes out as 2147483647.
  reportStatusWithKey(kOSUpTime, static_cast<int32_t>(std::min<int64_t>(seconds, INT32_MAX)));
}

void JMRHealthReportHelper::reportJRProcessStatus(int32_t value) {
  HEALTH_LOG("reportJRProcessStatus:") << ", value = " << value;
  reportStatusWithKey(kRunningStatus, value);
}

void JMRHealthReportHelper::reportOSAutoLoginUserName(const std::string& name) {
  HEALTH_LOG("reportOSAutoLoginUserName:") << ", name = " << name;
  reportStatusWithKey(kOSAutoLoginUserName, name);
}

void JMRHealthReportHelper::reportOSAutoLoginSupportSet(int32_t value) {
  HEALTH_LOG("reportOSAutoLoginSupportSet:") << ", value = " << value;
  reportStatusWithKey(kOSAutoLoginSupportSet, value);
}

void JMRHealthReportHelper::reportDisplayUnplugged(bool unplugged) {
  HEALTH_LOG("reportDisplayUnplugged:") << ", unplugged = " << unplugged;
  reportEventWithKey(kDisplayUnplugged, unplugged);
}

void JMRHealthReportHelper::reportControllerPortUnavailable(bool unavailable) {
  HEALTH_LOG("reportControllerPortUnavailable:") << ", unavailable = " << unavailable;
  // A repeated state is not sent again. The stored flag also feeds the sign-in batch, so a change
  // that was dropped for want of an adapter is repeated there.
  if (controllerPortUnavailable_ == unavailable) return;
  controllerPortUnavailable_ = unavailable;
  reportStatusWithKey(kControllerPortUnavailable, unavailable ? 1 : 0);
}

// ---- Connections ----

void JMRHealthReportHelper::onControllerConnected() {
  HEALTH_LOG("onControllerConnected");
  // Both conditions must hold: before sign-in nothing is passed on, and a connection that has
  // already gone is not reported as up. The check after the sign-in batch makes up for changes
  // skipped here.
  if (!host_.isRoomLoggedOn() || !host_.hasControllerConnected()) return;
  jrcConnectionDelegate_->reportStatusIntValue(kConnected, host_.controllerDeviceId());
}

void JMRHealthReportHelper::onControllerDisconnected() {
  HEALTH_LOG("onControllerDisconnected");
  if (!host_.isRoomLoggedOn()) return;
  jrcConnectionDelegate_->reportStatusIntValue(kDisconnected, host_.controllerDeviceId());
}

void JMRHealthReportHelper::onEventBoardConnected() {
  HEALTH_LOG("onEventBoardConnected");
  if (!host_.hasEventBoardConnected()) return;
  jrpConnectionDelegate_->reportStatusIntValue(kConnected, host_.eventBoardDeviceId());
}

void JMRHealthReportHelper::onEventBoardDisconnected() {
  HEALTH_LOG("onEventBoardDisconnected");
  jrpConnectionDelegate_->reportStatusIntValue(kDisconnected, host_.eventBoardDeviceId());
}

// The automation controller counts as connected only once it is online.
void JMRHealthReportHelper::onAutomationControllerConnected() {
  HEALTH_LOG("onAutomationControllerConnected");
  // With nothing reported yet, this 1 goes out at once and the 0 follows when the controller is
  // online. After a reported 0 it is held for 180 seconds, so coming online within that time
  // cancels it and the portal sees no change.
  jraConnectionDelegate_->reportStatusIntValue(kDisconnected, {});
}

void JMRHealthReportHelper::onAutomationControllerDisconnected() {
  HEALTH_LOG("onAutomationControllerDisconnected");
  jraConnectionDelegate_->reportStatusIntValue(kDisconnected, {});
}

void JMRHealthReportHelper::onAutomationControllerOnline() {
  HEALTH_LOG("onAutomationControllerOnline");
  jraConnectionDelegate_->reportStatusIntValue(kConnected, {});
}

void JMRHealthReportHelper::onAutomationControllerRegisterDevice(const std::string& appVersion,
                                                                 const std::string& deviceOS) {
  HEALTH_LOG("onAutomationControllerRegisterDevice:deviceOS:") << ", version = " << appVersion
                                                               << ", os = " << deviceOS;
  if (appVersion.empty() || deviceOS.empty()) return;
  if (JPPTAppHelperAdapter* a = adapter()) a->notifyWebAutomationControllerDeviceInfo(appVersion, deviceOS);
}

// ---- The daemon and updates ----

void JMRHealthReportHelper::onDaemonConnected() {
  HEALTH_LOG("onDaemonConnected");
  healthDataHelper_->onDaemonConnected();
}

void JMRHealthReportHelper::onDaemonDisconnected() {
  HEALTH_LOG("onDaemonDisconnected");
  healthDataHelper_->onDaemonDisconnected();
}

void JMRHealthReportHelper::onUpdateStartedWithDaemon(bool byDaemon) {
  HEALTH_LOG("onUpdateStartedWithDaemon:") << ", byDaemon = " << byDaemon;
  healthDataHelper_->onUpdateStartedWithDaemon(byDaemon);
}

// ---- Sign-in ----

void JMRHealthReportHelper::onDovaBoxLoginFinshed() {
  HEALTH_LOG("onDovaBoxLoginFinshed");
  // Comes before the batch, which reads its running-status value from this helper.
  healthDataHelper_->onDovaBoxLoginFinshed();
  auto& calls = platform::DelayedCalls::shared();
  // Removes a batch still waiting from an earlier sign-in, which would otherwise go out in
  // addition to the one sent directly below.
  calls.cancelPrevious(this, kLoginBatch);
  if (host_.isReadyToCheckDevice()) {
    reportInitialAlertItems();
    return;
  }
  // Gives the media interfaces five seconds to appear. Readiness is not tested again: the batch
  // then goes out as it is, without the device items if there are still no counts.
  calls.perform(this, kLoginBatch, seconds(kLoginBatchDelaySeconds), [this] { reportInitialAlertItems(); });
}

// Not part of the room's sign-out, which leaves the holders and their pending reports as they are;
// for a caller that wants every holder back to "nothing reported".
void JMRHealthReportHelper::onDovaBoxLogoutFinshed() {
  HEALTH_LOG("onDovaBoxLogoutFinshed");
  // Drops the waiting batch and the connection check alike. The resets below also forget the last
  // values, so the next value given to each holder goes out at once, even a disconnection.
  platform::DelayedCalls::shared().cancelPrevious(this);
  jrcConnectionDelegate_->reset();
  jrpConnectionDelegate_->reset();
  jraConnectionDelegate_->reset();
}

// Collects the state of the room as it stands now and sends it in one call. Connections are not
// part of the batch, so it plans a separate check for them.
void JMRHealthReportHelper::reportInitialAlertItems() {
  HEALTH_LOG("reportInitialAlertItems");
  platform::List items;
  items.push_back(textItem(kSelectedCameraName, host_.selectedDeviceName(2)));
  items.push_back(textItem(kSelectedSpeakerName, host_.selectedDeviceName(1)));
  items.push_back(textItem(kSelectedMicrophoneName, host_.selectedDeviceName(0)));
  // Without counts, the three absence flags and the silent-microphone flag are left out, because
  // sending them from zero counts would claim that there are no devices.
  if (const auto counts = host_.deviceCounts()) {
    items.push_back(numberItem(kNoMicrophone, counts->microphones == 0 ? 1 : 0));
    items.push_back(numberItem(kNoSpeaker, counts->speakers == 0 ? 1 : 0));
    items.push_back(numberItem(kNoCamera, counts->cameras == 0 ? 1 : 0));
    items.push_back(numberItem(kMicNoCallback, 0));
    // Matches the 0 just put into the batch; left at true, the next true would be taken for
    // unchanged and not sent.
    micNoCallBackReportValue_ = false;
  }
  items.push_back(numberItem(kOSUpTime, host_.osUptimeSeconds()));
  items.push_back(numberItem(kOSAutoLoginEnabled, host_.isOSAutoLoginEnabled() ? 1 : 0));
  items.push_back(numberItem(kRunningStatus, healthDataHelper_->getOverrallRunningStatusValue()));
  items.push_back(numberItem(kOSAudioInErrorStatus, host_.isAudioIssueDetected() ? 1 : 0));
  // Asked once, so that the value sent and the value handed back as reported are the same.
  const bool unplugged = host_.displayUnpluggedToReport();
  items.push_back(numberItem(kDisplayUnplugged, unplugged ? 1 : 0));
  host_.setDisplayUnplugReportedValue(unplugged);
  items.push_back(numberItem(kControllerPortUnavailable, controllerPortUnavailable_ ? 1 : 0));
  wrapper_->batchReportDovaAlerts(items);

  auto& calls = platform::DelayedCalls::shared();
  // Each batch starts the 150 seconds afresh, so a check planned by an earlier batch does not run
  // as well.
  calls.cancelPrevious(this, kConnectionCheck);
  calls.perform(this, kConnectionCheck, seconds(kConnectionCheckDelaySeconds),
                [this] { reportInitialJRCConnectionStatus(); });
  if (JPPTAppHelperAdapter* a = adapter()) a->sendJRDeviceInfo();
}

// Covers a controller that never connected and so caused no callback. If its holder has reported
// nothing yet, the absence goes out at once; after a reported connection, the holder waits its 180
// seconds first.
void JMRHealthReportHelper::reportInitialJRCConnectionStatus() {
  HEALTH_LOG("reportInitialJRCConnectionStatus");
  if (host_.hasControllerConnected()) {
    onControllerConnected();
  } else {
    onControllerDisconnected();
  }
  // Only absence is reported for the event board here; its connection is reported through
  // onEventBoardConnected.
  if (!host_.hasEventBoardConnected()) onEventBoardDisconnected();
}

void JMRHealthReportHelper::onXmppConnectionStatus(int32_t error) {
  HEALTH_LOG("onXmppConnectionStatus:") << ", error = " << error;
}
