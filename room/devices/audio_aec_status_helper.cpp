/*
 * Turns device and sign-in events into one on/off value. A handler takes a snapshot of the
 * selected microphone and speaker, looks for a stored value in the user defaults, falls back to
 * the HID library and hands the result to the engine. isAECEnabled_ keeps the last decision,
 * whatever the engine answered, so that it can be sent again. Device changes and starts share
 * deviceChangeValue(), while setting a default device follows its own order and rewrites the value
 * stored for the default pair.
 */
#include "room/devices/audio_aec_status_helper.h"

#include "engine/api/conf_api.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/devices/devices_host.h"
#include "room/devices/hid/jj_host_api.h"
#include "room/devices/room_device_helper.h"
#include "room/notifications/conference_notifications.h"

namespace room {

namespace {

#define AEC_LOG(op) LOG_INFO_LINE << "[JRAudioAECStatusHelper " << op << "] "

int flag(bool b) { return b ? 1 : 0; }

}  // namespace

JRAudioAECStatusHelper::JRAudioAECStatusHelper(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults)
    : devices_(devices), defaults_(defaults) {
  AEC_LOG("init");
  // The observer's callback holds a bare this, so cleanup() must remove it before the object goes.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_ConferenceUIDidCreate, [this](const platform::Notification&) { onConfUIDidCreateNotification(); });
  observing_ = true;
}

JRAudioAECStatusHelper::~JRAudioAECStatusHelper() { cleanup(); }

void JRAudioAECStatusHelper::cleanup() {
  // The destructor calls cleanup() as well; the flag makes a second call do nothing.
  if (!observing_) return;
  AEC_LOG("cleanup");
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  observing_ = false;
}

// A missing ID or name becomes an empty text, which the lookups below treat as an incomplete
// selection.
JRAudioAECStatusHelper::SelectedPair JRAudioAECStatusHelper::selected() const {
  return SelectedPair{devices_.getSelectedMicrophoneID().value_or(""), devices_.getSelectedSpeakerID().value_or(""),
                      devices_.getSelectedMicrophoneName().value_or(""),
                      devices_.getSelectedSpeakerName().value_or("")};
}

bool JRAudioAECStatusHelper::enableAECOnDevice(bool enabled) {
  IKitAudioAPI* audio = devices_.getAudioApi();
  if (!audio) {
    AEC_LOG("enableAECOnDevice:") << "no audio interface, value = " << flag(enabled);
    return false;
  }
  const bool sap = devices_.host().supportsMicrophoneSAP();
  const int32_t result = sap ? audio->EnableSAPAEC(enabled) : audio->EnableAEC(enabled);
  AEC_LOG("enableAECOnDevice:") << "value = " << flag(enabled) << ", SAP = " << flag(sap) << ", result = " << result;
  // A result of 1 counts as success; any other result gives false, as does a missing audio
  // interface.
  return result == 1;
}

// An empty optional means that no choice is stored, which differs from a stored false: the callers
// go on to other sources only in the first case. Microphone "m1" with speaker "s1" is looked up as
// "m1::s1", so the same microphone with another speaker has its own entry.
std::optional<bool> JRAudioAECStatusHelper::savedPairValue(const SelectedPair& pair) const {
  if (pair.micID.empty() || pair.speakerID.empty()) return std::nullopt;
  const platform::Value saved = defaults_.get(kSavedAECSettings);
  if (!saved.isDictionary() || saved.asDictionary().empty()) return std::nullopt;
  const auto& entries = saved.asDictionary();
  const auto it = entries.find(pair.micID + "::" + pair.speakerID);
  if (it == entries.end()) return std::nullopt;
  return it->second.asBool();
}

bool JRAudioAECStatusHelper::isSelectedDeviceDefaultAECEnabled(const SelectedPair& pair) const {
  if (pair.micName.empty() || pair.speakerName.empty()) return true;
  // One pair of names is kept at a time. It counts only when all three keys exist and both names
  // match the selection.
  if (defaults_.has(kNonDefaultMicrophoneNameKey) && defaults_.has(kNonDefaultSpeakerNameKey) &&
      defaults_.has(kNonDefaultStatusKey) && defaults_.stringFor(kNonDefaultMicrophoneNameKey) == pair.micName &&
      defaults_.stringFor(kNonDefaultSpeakerNameKey) == pair.speakerName) {
    return defaults_.boolFor(kNonDefaultStatusKey);
  }
  // Starts at 1, so echo cancellation stays on if the library leaves the option untouched.
  unsigned char option = 1;
  JJHost_GetRecommendAecOption(pair.micName.c_str(), pair.speakerName.c_str(), &option);
  return option != 0;
}

bool JRAudioAECStatusHelper::areSelectedAllAudioDevicesDefault() const {
  return devices_.isSelectedDeviceSameAsDefault(JPRoomDeviceHelper::kMicrophone) &&
         devices_.isSelectedDeviceSameAsDefault(JPRoomDeviceHelper::kSpeaker);
}

bool JRAudioAECStatusHelper::deviceChangeValue(const SelectedPair& pair) const {
  if (const auto saved = savedPairValue(pair)) {
    AEC_LOG("deviceChangeValue") << "update with saved SAP value:" << flag(*saved);
    return *saved;
  }
  const bool allDefault = areSelectedAllAudioDevicesDefault();
  const bool hasDefaultSaved = defaults_.has(kDefaultDeviceAECStatusKey);
  // The stored default needs both conditions. With both devices the defaults and false stored, the
  // value is false; with one device not a default, the stored value is passed over and the names
  // decide.
  const bool value = allDefault && hasDefaultSaved ? defaults_.boolFor(kDefaultDeviceAECStatusKey)
                                                   : isSelectedDeviceDefaultAECEnabled(pair);
  AEC_LOG("deviceChangeValue") << "areSelectedAllAudioDevices = " << flag(allDefault)
                               << ", hasDefaultAECEverSaved2DB = " << flag(hasDefaultSaved)
                               << ", current AECValue = " << flag(value);
  return value;
}

void JRAudioAECStatusHelper::write(const char* key, bool value) { defaults_.set(key, value); }

bool JRAudioAECStatusHelper::enableMicrophoneAEC(bool enabled) {
  // Recorded before the engine is asked, so the choice is kept without an audio interface and
  // updateMicrophoneSettings2Device() can apply it later.
  isAECEnabled_ = enabled;
  const bool applied = enableAECOnDevice(enabled);
  const SelectedPair pair = selected();
  AEC_LOG("enableMicrophoneAEC:") << "MicID = " << pair.micID << ", SpeakerID = " << pair.speakerID
                                  << ", AEC value = " << flag(enabled);
  if (!pair.micID.empty() && !pair.speakerID.empty()) {
    // The whole dictionary is read, one entry changed and the result written back, which keeps the
    // choices for other pairs. A stored value of another type is replaced by a new dictionary.
    const platform::Value saved = defaults_.get(kSavedAECSettings);
    platform::Dictionary entries = saved.isDictionary() ? saved.asDictionary() : platform::Dictionary{};
    entries[pair.micID + "::" + pair.speakerID] = enabled;
    defaults_.set(kSavedAECSettings, std::move(entries));
  }
  return applied;
}

void JRAudioAECStatusHelper::updateMicrophoneSettings2Device() { enableAECOnDevice(isAECEnabled_); }

void JRAudioAECStatusHelper::onSetDefaultDevice() {
  const SelectedPair pair = selected();
  // A saved choice for the pair ends the work here, leaving the value stored for the default pair
  // as it was.
  if (const auto saved = savedPairValue(pair)) {
    AEC_LOG("onSetDefaultDevice") << "update with saved SAP value:" << flag(*saved);
    isAECEnabled_ = *saved;
    enableAECOnDevice(isAECEnabled_);
    return;
  }
  // The stored default value is not consulted, because it is written anew or removed below.
  isAECEnabled_ = isSelectedDeviceDefaultAECEnabled(pair);
  enableAECOnDevice(isAECEnabled_);
  const bool allDefault = areSelectedAllAudioDevicesDefault();
  AEC_LOG("onSetDefaultDevice") << "areSelectedAllAudioDevices = " << flag(allDefault)
                                << ", current AECValue = " << flag(isAECEnabled_);
  if (allDefault) {
    write(kDefaultDeviceAECStatusKey, isAECEnabled_);
  } else {
    // Removed so that deviceChangeValue() does not later apply a value from an earlier default
    // pair.
    defaults_.remove(kDefaultDeviceAECStatusKey);
  }
}

void JRAudioAECStatusHelper::onDeviceChanged() {
  const bool value = deviceChangeValue(selected());
  enableAECOnDevice(value);
  // The engine has been given the value even when it is unchanged, but the notification goes out
  // only on a difference: true followed by false notifies, a second false does not.
  if (value == isAECEnabled_) return;
  isAECEnabled_ = value;
  devices_.host().notifyJRCAECStatusUpdate();
}

void JRAudioAECStatusHelper::onStart() {
  isAECEnabled_ = deviceChangeValue(selected());
  enableAECOnDevice(isAECEnabled_);
}

void JRAudioAECStatusHelper::onDovaBoxLogoutFinshed() { AEC_LOG("onDovaBoxLogoutFinshed"); }

void JRAudioAECStatusHelper::saveNonDefaultAECValues2DB(bool enabled) {
  const SelectedPair pair = selected();
  // The default pair has a key of its own, and a pair lacking a name could not be matched again in
  // isSelectedDeviceDefaultAECEnabled().
  if (areSelectedAllAudioDevicesDefault() || pair.micName.empty() || pair.speakerName.empty()) return;
  AEC_LOG("saveNonDefaultAECValues2DB:") << "value = " << flag(enabled);
  defaults_.set(kNonDefaultMicrophoneNameKey, pair.micName);
  defaults_.set(kNonDefaultSpeakerNameKey, pair.speakerName);
  defaults_.set(kNonDefaultStatusKey, enabled);
}

}  // namespace room
