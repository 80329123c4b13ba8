#include "room/devices/extention_helper.h"

#include <algorithm>
#include <cctype>

#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"
#include "room/devices/peripherals_host.h"

namespace {

#define BRIDGE_LOG(op) LOG_INFO_LINE << "[JRExtentionHelper " << op << "] "

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Meeting mute statuses of the in-meeting action.
constexpr int32_t kMeetingMute = 1;
constexpr int32_t kMeetingUnmute = 2;

}  // namespace

JRExtentionHelper::JRExtentionHelper(room::JRPeripheralsHost& host, platform::UserDefaults& defaults)
    : host_(host), wrapper_(std::make_unique<JRAudioExtentionWrapper>(this)) {
  const bool testMode = defaults.boolFor(kTestingExternalMicFlag);
  BRIDGE_LOG("init") << "TestingExternalMicFlag = " << (testMode ? 1 : 0);
  if (testMode) {
    deviceDictionary_ = {{"Built-in", kTestPluginID}};
  } else if (auto map = wrapper_->getDeviceMapDictionary()) {
    deviceDictionary_ = std::move(*map);
  }
}

JRExtentionHelper::~JRExtentionHelper() { cleanup(); }

void JRExtentionHelper::updateDefaultMicName(const std::string& micName) {
  BRIDGE_LOG("updateDefaultMicName:") << "micName = " << micName;
  if (deviceDictionary_.empty()) return;
  const std::string mic = lowered(micName);
  std::string pluginID;
  for (const auto& [name, id] : deviceDictionary_) {
    if (!name.empty() && mic.find(lowered(name)) != std::string::npos) {
      pluginID = id;
      break;
    }
  }
  // Every device report names the selected microphone again; the controllers hear of its peripheral
  // only when another microphone or another device came into use.
  const bool changed = !externalDeviceID_ || *externalDeviceID_ != pluginID || micName != selectedMicName_;
  externalDeviceID_ = pluginID;
  selectedMicName_ = micName;
  applyTargetPluginID(changed);
}

void JRExtentionHelper::setTargetPluginID() { applyTargetPluginID(true); }

void JRExtentionHelper::applyTargetPluginID(bool tellControllers) {
  const std::string id = externalDeviceID_.value_or("");
  BRIDGE_LOG("setTargetPluginID") << "externalDeviceID = " << id;
  if (wrapper_) wrapper_->setTargetPluginID(id.c_str());
  if (host_.isInSIPCall()) {
    syncSIPCallAudioStatus2Device();
  } else if (host_.isMeetingInProgress()) {
    syncMeetingAudioStatus2Device();
  } else if (tellControllers) {
    syncDeviceStatus2JRC();
  }
}

void JRExtentionHelper::onMuteAudio(bool mute) { showMute(mute, true); }

void JRExtentionHelper::showMute(bool mute, bool tellControllers) {
  BRIDGE_LOG("onMuteAudio:") << "mute = " << (mute ? 1 : 0);
  if (wrapper_) wrapper_->onMuteAudio(mute);
  // The library reports only the device's own buttons, never a state the room writes to it: a mute the
  // room gives the device outside calls and meetings (a controller's, a microphone test's) reaches the
  // controllers from here, as a button's does from onAudioMuted.
  if (tellControllers && isUsingExternalDevice() && !host_.isInSIPCall() && !host_.isMeetingInProgress()) {
    notifyPeripheralAudioStatus();
  }
}

void JRExtentionHelper::onControllerMuteAudio(bool mute) {
  BRIDGE_LOG("onControllerMuteAudio:") << "mute = " << (mute ? 1 : 0);
  if (isUsingExternalDevice() && host_.isInSIPCall()) {
    // The device's mute silences the call, so it is the call's: muted on the line, its result shows
    // it on the device and tells every controller the call's audio status, as after the device's own
    // button or the call's mute. Written on the device alone, the call, its screens and the other
    // controllers would go on showing the room open.
    host_.muteSIPCall(mute);
    return;
  }
  // A mute the device already shows, of which the controllers were last told, changes nothing: shown
  // once more (the light kept in step), it is not told again.
  showMute(mute, toldMuted_ != mute || isDeviceMicMuted() != mute);
}

void JRExtentionHelper::setDeviceCallState(int32_t state) {
  BRIDGE_LOG("setDeviceCallState:") << "state = " << state;
  if (wrapper_) wrapper_->setDeviceCallState(state);
}

bool JRExtentionHelper::isDeviceMicMuted() {
  if (!isUsingExternalDevice() || !wrapper_) return false;
  const bool muted = wrapper_->isDeviceMicMuted();
  BRIDGE_LOG("isDeviceMicMuted") << "muted = " << (muted ? 1 : 0);
  return muted;
}

bool JRExtentionHelper::onRestartDevice() {
  const bool restarted = wrapper_ && wrapper_->onRestartDevice();
  BRIDGE_LOG("onRestartDevice") << "result = " << (restarted ? 1 : 0);
  return restarted;
}

void JRExtentionHelper::onAudioReady() { BRIDGE_LOG("onAudioReady"); }

void JRExtentionHelper::syncSIPCallAudioStatus2Device() {
  if (!isUsingExternalDevice()) return;
  const bool muted = host_.isSIPCallMuted();
  BRIDGE_LOG("syncSIPCallAudioStatus2Device") << "muted = " << (muted ? 1 : 0);
  onMuteAudio(muted);
}

void JRExtentionHelper::syncMeetingAudioStatus2Device() {
  if (!isUsingExternalDevice()) return;
  const bool muted = host_.isMeetingAudioMuted();
  BRIDGE_LOG("syncMeetingAudioStatus2Device") << "muted = " << (muted ? 1 : 0);
  onMuteAudio(muted);
}

void JRExtentionHelper::delaySyncMeetingAudioStatus2Device() {
  BRIDGE_LOG("delaySyncMeetingAudioStatus2Device");
  meetingResync_.cancel();
  meetingResync_ =
      platform::mainQueue().scheduleAfter(kMeetingResyncDelay, [this] { syncMeetingAudioStatus2Device(); });
}

void JRExtentionHelper::syncDeviceStatus2JRC() {
  BRIDGE_LOG("syncDeviceStatus2JRC");
  tellPeripheralStatus();
}

void JRExtentionHelper::notifyPeripheralAudioStatus() {
  BRIDGE_LOG("notifyPeripheralAudioStatus");
  tellPeripheralStatus();
}

void JRExtentionHelper::tellPeripheralStatus() {
  toldMuted_ = isDeviceMicMuted();
  host_.notifyPeripheralAudioStatus();
}

void JRExtentionHelper::onAudioMuted(bool muted) {
  BRIDGE_LOG("onAudioMuted:") << "muted = " << (muted ? 1 : 0);
  if (host_.isInSIPCall()) {
    host_.muteSIPCall(muted);
  } else if (host_.isMeetingInProgress()) {
    if (!host_.requestUpdateMyAudioFromPeripheral(muted ? kMeetingMute : kMeetingUnmute)) {
      // The meeting kept its state: show it on the device again, once this event has returned.
      refusedMute_ = platform::mainQueue().scheduleAfter(platform::Duration::zero(),
                                                         [this] { delaySyncMeetingAudioStatus2Device(); });
    }
  } else {
    idleNotify_ =
        platform::mainQueue().scheduleAfter(platform::Duration::zero(), [this] { notifyPeripheralAudioStatus(); });
  }
}

void JRExtentionHelper::onCallAccepted() {
  BRIDGE_LOG("onCallAccepted");
  host_.acceptsFirstCall();
}

void JRExtentionHelper::onCallDeclined() {
  BRIDGE_LOG("onCallDeclined");
  host_.declinesFirstCall();
}

void JRExtentionHelper::onDeviceArrived() {
  BRIDGE_LOG("onDeviceArrived");
  // A device plugged back in comes with its own mute (unmuted, as a rule), not the one the controllers
  // were last told; in calls and meetings the library has just shown it the room's.
  if (host_.isInSIPCall() || host_.isMeetingInProgress()) return;
  idleNotify_ =
      platform::mainQueue().scheduleAfter(platform::Duration::zero(), [this] { notifyPeripheralAudioStatus(); });
}

void JRExtentionHelper::cleanup() {
  meetingResync_.cancel();
  refusedMute_.cancel();
  idleNotify_.cancel();
  if (!wrapper_ && !externalDeviceID_ && deviceDictionary_.empty()) return;
  BRIDGE_LOG("cleanup");
  if (wrapper_) wrapper_->cleanup();
  wrapper_.reset();
  externalDeviceID_.reset();
  toldMuted_.reset();
  selectedMicName_.clear();
  deviceDictionary_.clear();
}
