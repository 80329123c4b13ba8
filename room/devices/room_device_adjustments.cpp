// The device manager's adjustments: the device-setting request of controllers, the web portal and
// room profiles, volumes, audio processing, display names, combined microphones, tests and tones,
// camera presets and intelligent framing.
#include <cmath>

#include "engine/api/conf_api.h"
#include "engine/api/video_api.h"
#include "platform/commonkit/logging.h"
#include "room/devices/audio_aec_status_helper.h"
#include "room/devices/audio_device_tests.h"
#include "room/devices/camera_preset_helper.h"
#include "room/devices/device_volume_helpers.h"
#include "room/devices/devices_host.h"
#include "room/devices/multi_microphone_helper.h"
#include "room/devices/room_device_helper.h"

namespace room {

namespace {

// Controllers see pick-up ranges 1 to 3 for the engine's 0 to 2; 0 means "leave it".
constexpr int32_t kMaxControllerPickUpRange = 3;
// Commands of the microphone record test.
constexpr int32_t kRecordTestStart = 3;
constexpr int32_t kRecordTestStop = 4;

// Absent text becomes empty text, so the steps behind the request have one case to test for
// instead of two.
std::string textOf(const std::optional<std::string>& text) { return text.value_or(""); }

}  // namespace

// --- The device-setting request ---

void JPRoomDeviceHelper::adjustMediaDevice(int32_t trigger, const std::optional<std::string>& deviceID,
                                           const std::optional<std::string>& deviceName,
                                           const std::optional<std::string>& deviceAliasName, int32_t devieType,
                                           int32_t operatType, float volume, bool aecDisabled, bool agcDisabled,
                                           bool hrrOn, int32_t multiMicCount, bool isPersistentValue,
                                           bool isSuppressNoiseDisable, int32_t micPickUpRange,
                                           const std::optional<std::string>& deviceDisplayName) {
  // The checkup's test holds the speaker and the microphone until its result: a setting that comes
  // meanwhile is dropped, unanswered; the controller learns the devices' state from the checkup's
  // notices and the device lists sent when it ends.
  if (host_.isRunningAudioDiagTest()) {
    LOG_INFO_LINE << "[JPRoomDeviceHelper adjustMediaDevice] audio diag test is running, so skip this.";
    return;
  }
  const std::string id = textOf(deviceID);
  const std::string name = textOf(deviceName);
  const std::string alias = textOf(deviceAliasName);
  LOG_INFO_LINE << "[JPRoomDeviceHelper adjustMediaDevice] trigger = " << trigger << ", deviceID = " << id
                << ", deviceName = " << name << ", deviceAliasName = " << alias << ", devieType = " << devieType
                << ", operatType = " << operatType << ", volume = " << volume << ", aec = " << aecDisabled
                << ", agc = " << agcDisabled << ", hrr = " << hrrOn << ", multiMicCount = " << multiMicCount
                << ", isPersistentValue = " << isPersistentValue
                << ", isSuppressNoiseDisable = " << isSuppressNoiseDisable << ", micPickUpRange = " << micPickUpRange
                << ", deviceDisplayName = " << textOf(deviceDisplayName);

  // Stays false when no branch takes the request, such as a volume for a device type that is
  // neither speaker nor microphone; the requester then gets a failure answer.
  bool result = false;
  switch (operatType) {
    case SET_VOLUME:
      if (devieType == kSpeaker) {
        result = adjustSpeakerVolume(trigger, id, volume, isPersistentValue);
        // The host hears of the requested volume whatever the engine answered; result carries the
        // engine's answer separately.
        host_.onSpeakerVolumeChanged(volume, isPersistentValue);
      } else if (devieType == kMicrophone) {
        result = adjustMicVolume(trigger, id, volume);
        host_.onMicVolumeChanged(volume, isPersistentValue);
      }
      break;
    case SELECT_DEVICE:
      // The host is told of the selection after the attempt and regardless of its result, so its
      // receivers must not take the call as proof that the device was switched.
      result = setDefaultDevice(devieType, id, name, alias);
      host_.onSelectedDeviceChanged(id, name, alias, devieType);
      break;
    case DISABLE_AEC:
      // The request says "disabled" while the adjust methods take "on", hence the inversion here
      // and for gain control and noise suppression. The reverberation flag already means "on" and
      // passes unchanged.
      result = adjustMicrophoneAEC(!aecDisabled);
      host_.onAECChanged(aecDisabled);
      break;
    case START_TEST_DEVICE:
      // Starting and stopping a device test have their own answer, whose last argument is false
      // for a start and true for a stop. They return at once, so the general answer at the end is
      // not sent as well.
      host_.responseTestDevice(startTestDevice(devieType, id), devieType, false);
      return;
    case STOP_TEST_DEVICE:
      host_.responseTestDevice(stopTestDevice(devieType), devieType, true);
      return;
    case DISABLE_AGC:
      // No host call is needed here for the new state, because adjustMicrphoneAGC makes it itself.
      result = adjustMicrphoneAGC(!agcDisabled);
      break;
    case CONFIRM_MIC_COUNT:
      result = confirmMultiMicCount(multiMicCount, name, id);
      break;
    case HIGH_REVERBERATION_ROOM:
      result = adjustMicrophoneHRR(hrrOn);
      host_.onHRRChanged(hrrOn);
      break;
    case TEST_RECORD_START:
    case TEST_RECORD_END:
      if (devieType == kMicrophone && micRecordingTestHelper_) {
        // The operation code itself goes on as the test command. For another device type, or
        // without the test helper, the request is answered with false.
        result = micRecordingTestHelper_->onReceivedTestCmd(operatType, id);
      }
      break;
    case DISABLE_SUPPRESS_NOISE:
      result = adjustSuppressNoise(!isSuppressNoiseDisable);
      break;
    case SET_MIC_PICKUP_RANGE:
      result = adjustMicPickUpRange(micPickUpRange);
      break;
    case SET_DEVICE_DISPLAY_NAME:
      result = adjustDeviceDisplayName(textOf(deviceDisplayName), id);
      break;
    default:  // SET_PTZ_COM_ID and anything unknown
      break;
  }
  // Operations other than the two device tests all arrive here, failed and unknown ones included,
  // so each gets exactly one answer.
  cleanupSelectedSpeaker();
  host_.responseAdjustMediaDevice(result);
}

// --- Volumes ---

float JPRoomDeviceHelper::getMicVolume() {
  IKitAudioAPI* audio = getAudioApi();
  return audio ? audio->GetMicrophoneVolume(0) : 0;
}

float JPRoomDeviceHelper::getSpeakerVolume() {
  IKitAudioAPI* audio = getAudioApi();
  return audio ? audio->GetSpeakerVolume(0) : 0;
}

float JPRoomDeviceHelper::detectMicVolume() {
  IKitAudioAPI* audio = getAudioApi();
  // Differs from getMicVolume in the argument given to the engine. Both return 0 without an audio
  // interface, so a caller cannot tell that case from a volume of 0.
  return audio ? audio->GetMicrophoneVolume(1) : 0;
}

float JPRoomDeviceHelper::detectSpeakerVolume() {
  IKitAudioAPI* audio = getAudioApi();
  return audio ? audio->GetSpeakerVolume(1) : 0;
}

bool JPRoomDeviceHelper::setMicVolume(float volume) {
  IKitAudioAPI* audio = getAudioApi();
  LOG_INFO_LINE << "[JPRoomDeviceHelper setMicVolume:] volume = " << volume;
  // Only an engine answer of 1 counts as success; a missing audio interface gives the same false
  // as a refusal.
  return audio && audio->SetMicrophoneVolume(volume) == 1;
}

bool JPRoomDeviceHelper::setSpeakerVolume(float volume) {
  IKitAudioAPI* audio = getAudioApi();
  LOG_INFO_LINE << "[JPRoomDeviceHelper setSpeakerVolume:] volume = " << volume;
  return audio && audio->SetSpeakerVolume(volume) == 1;
}

bool JPRoomDeviceHelper::isMicVolumeAvailable() {
  IKitAudioAPI* audio = getAudioApi();
  // The engine's return value is not looked at: if the call leaves adjustable alone, the starting
  // 0 makes the volume count as not adjustable.
  int32_t adjustable = 0;
  if (audio) audio->IsVolumeAdjustable(IKitAudioAPI::kMicrophone, adjustable);
  return adjustable == 1;
}

bool JPRoomDeviceHelper::isSpeakerVolumeAvailable() {
  IKitAudioAPI* audio = getAudioApi();
  int32_t adjustable = 0;
  if (audio) audio->IsVolumeAdjustable(IKitAudioAPI::kSpeaker, adjustable);
  return adjustable == 1;
}

bool JPRoomDeviceHelper::adjustMicVolume(int32_t trigger, const std::string& deviceID, float volume) {
  LOG_INFO_LINE << "[JPRoomDeviceHelper adjustMicVolume:deviceID:volume:] volume = " << volume;
  // The engine is set before the notices go out, so a volume read back from it while they are
  // handled is the one after the change.
  const bool set = setMicVolume(volume);
  host_.onControllerSetMicrophoneVolume(volume);
  saveMicrophoneDeviceID(deviceID, volume);
  // A controller's own change is not echoed back to the controllers.
  if (trigger != 0) {
    host_.notifyMediaDeviceUpdate();
  } else {
    host_.notifyAllExceptJRCMediaDeviceUpdate();
  }
  return set;
}

bool JPRoomDeviceHelper::adjustSpeakerVolume(int32_t trigger, const std::string& deviceID, float volume,
                                             bool isPersistentValue) {
  LOG_INFO_LINE << "[JPRoomDeviceHelper adjustSpeakerVolume:deviceID:volume:isPersistentValue:] volume = " << volume;
  const bool set = setSpeakerVolume(volume);
  // The volume is saved only when the request asks for it and the engine took it, so a temporary
  // or refused volume does not replace the saved one.
  if (isPersistentValue && set) saveSperakerDeviceID(deviceID, volume);
  // Same rule as in adjustMicVolume: trigger 0 is a controller's own change and takes the notice
  // that leaves the controllers out.
  if (trigger != 0) {
    host_.notifyMediaDeviceUpdate();
  } else {
    host_.notifyAllExceptJRCMediaDeviceUpdate();
  }
  return set;
}

void JPRoomDeviceHelper::updateSpeakerVolumeSetting() {
  // During a meeting the saved speaker volume is left as it is, so a volume used in the meeting
  // does not get in by this way.
  if (host_.isMeetingInProgress()) return;
  updateSavedSpeakerVolumeForSelectingDeviceID(getSelectedSpeakerID().value_or(""),
                                               getSelectedSpeakerName().value_or(""));
}

bool JPRoomDeviceHelper::needsSpecialMicrophoneProcess() { return host_.needsSpecialMicrophoneProcess(); }

// --- Audio processing ---

bool JPRoomDeviceHelper::disableMicrophoneAEC(bool disable) {
  // The setting has two possible keepers. When the host says the room keeps it, the status helper
  // alone handles it and the engine is not called from here; a missing helper then means failure.
  if (host_.isAECSettingOnJR()) return aecStatusHelper_ && aecStatusHelper_->enableMicrophoneAEC(!disable);
  IKitAudioAPI* audio = getAudioApi();
  if (!audio) return false;
  // The host decides which of two engine switches applies. Both take "enable", so the disable flag
  // is inverted for either one.
  const bool sap = host_.supportsMicrophoneSAP();
  LOG_INFO_LINE << "[JPRoomDeviceHelper disableMicrophoneAEC:] supportsSAP = " << sap;
  return (sap ? audio->EnableSAPAEC(!disable) : audio->EnableAEC(!disable)) == 1;
}

bool JPRoomDeviceHelper::isMicrophoneAECDisabled() {
  // Must ask the same keeper that disableMicrophoneAEC writes to, or the two would disagree. A
  // missing helper reads as disabled, while a missing audio interface further down reads as not
  // disabled.
  if (host_.isAECSettingOnJR()) return !(aecStatusHelper_ && aecStatusHelper_->isAECEnabled());
  IKitAudioAPI* audio = getAudioApi();
  if (!audio) return false;
  // Starts at 0, so a GetAEC call that writes nothing reads as disabled.
  int32_t enabled = 0;
  audio->GetAEC(enabled);
  return enabled == 0;
}

bool JPRoomDeviceHelper::adjustMicrophoneAEC(bool on) {
  // The flag is inverted twice on its way: on = true calls disableMicrophoneAEC(false), which
  // enables with true.
  const bool result = disableMicrophoneAEC(!on);
  host_.notifyMediaDeviceUpdate();
  return result;
}

bool JPRoomDeviceHelper::enableMicrphoneAGC(bool on) {
  IKitAudioAPI* audio = getAudioApi();
  return audio && audio->EnableAGC(on, 1) == 1;
}

bool JPRoomDeviceHelper::isMicrophoneAGCEnabled() {
  IKitAudioAPI* audio = getAudioApi();
  // Starts as true, so gain control counts as on when the engine leaves the value alone. Without
  // an audio interface the answer is still false. The noise suppression and high-pass checks below
  // work the same way.
  bool enabled = true;
  if (audio) audio->GetAGC(enabled);
  return audio && enabled;
}

bool JPRoomDeviceHelper::adjustMicrphoneAGC(bool on) {
  // The engine's answer is only returned: the host receives the requested state and sends the
  // device update even when the engine refused.
  const bool result = enableMicrphoneAGC(on);
  host_.onControllerEnableMicrophoneAGC(on);
  host_.notifyMediaDeviceUpdate();
  return result;
}

bool JPRoomDeviceHelper::enableMicrphoneHRR(bool on) {
  IKitAudioAPI* audio = getAudioApi();
  return audio && audio->EnableHighReverberation(on) == 1;
}

bool JPRoomDeviceHelper::isMicrophoneHRREnabled() {
  IKitAudioAPI* audio = getAudioApi();
  // Starts as false, unlike the gain control check: a value the engine does not fill in counts as
  // off.
  bool enabled = false;
  if (audio) audio->GetHighReverberation(enabled);
  return enabled;
}

bool JPRoomDeviceHelper::adjustMicrophoneHRR(bool on) {
  const bool result = enableMicrphoneHRR(on);
  host_.notifyMediaDeviceUpdate();
  return result;
}

bool JPRoomDeviceHelper::isMicrophoneNSEnabled() {
  IKitAudioAPI* audio = getAudioApi();
  bool enabled = true;
  if (audio) audio->GetNoiseSuppression(enabled);
  return audio && enabled;
}

bool JPRoomDeviceHelper::isMicrophoneHighPassEnabled() {
  IKitAudioAPI* audio = getAudioApi();
  bool enabled = true;
  if (audio) audio->GetHighPassFilter(enabled);
  return audio && enabled;
}

bool JPRoomDeviceHelper::isAudioParamsAvailable() {
  IKitAudioAPI* audio = getAudioApi();
  bool available = false;
  // A failed query overrides whatever it wrote. Noise suppression and pick-up range both ask this
  // first, for reading and for setting, and do nothing when it says no.
  if (!audio || audio->IsAudioParamsAvailable(available) == 0) available = false;
  LOG_INFO_LINE << "[JPRoomDeviceHelper isAudioParamsAvailable] " << available;
  return available;
}

bool JPRoomDeviceHelper::disableSuppressNoise(bool disable) {
  IKitAudioAPI* audio = getAudioApi();
  if (!audio || !isAudioParamsAvailable()) return false;
  // Here any answer but 0 is success, whereas the volume and echo settings require exactly 1; keep
  // the two conventions apart when changing these calls.
  return audio->SetNoiseSuppressionMode(disable ? IKitAudioAPI::kNoiseSuppressionOff
                                                : IKitAudioAPI::kNoiseSuppressionOn) != 0;
}

bool JPRoomDeviceHelper::getIsSuppressNoiseDisable(bool* disabled) {
  IKitAudioAPI* audio = getAudioApi();
  // On this early return *disabled is not written, so the caller must give it a value first or
  // look at the result before using it.
  if (!audio || !isAudioParamsAvailable()) return false;
  int32_t mode = 0;
  const bool answer = audio->GetNoiseSuppressionMode(mode) != 0;
  // Any mode other than "on" is reported as disabled. The value is written even when the engine's
  // answer is failure, and a null pointer is allowed for a caller that wants only the result.
  if (disabled) *disabled = mode != IKitAudioAPI::kNoiseSuppressionOn;
  LOG_INFO_LINE << "[JPRoomDeviceHelper getIsSuppressNoiseDisable:] mode = " << mode;
  return answer;
}

bool JPRoomDeviceHelper::adjustSuppressNoise(bool on) {
  const bool result = disableSuppressNoise(!on);
  host_.notifyMediaDeviceUpdate();
  return result;
}

bool JPRoomDeviceHelper::setMicPickUpRange(int32_t engineValue) {
  IKitAudioAPI* audio = getAudioApi();
  if (!audio || !isAudioParamsAvailable()) return false;
  // Takes the engine's scale and checks no range; adjustMicPickUpRange does the check and the
  // conversion before calling.
  return audio->SetMicPickUpRange(engineValue) != 0;
}

bool JPRoomDeviceHelper::getMicPickUpRange(int32_t* controllerValue) {
  IKitAudioAPI* audio = getAudioApi();
  if (!audio || !isAudioParamsAvailable()) return false;
  int32_t value = 0;
  const bool answer = audio->GetMicPickUpRange(value) != 0;
  // The engine's 0, 1 and 2 become 1, 2 and 3. Anything else, such as -1 or 3, becomes 0, which a
  // controller can send back without changing the range.
  if (controllerValue) *controllerValue = value >= 0 && value < kMaxControllerPickUpRange ? value + 1 : 0;
  LOG_INFO_LINE << "[JPRoomDeviceHelper getMicPickUpRange:] value = " << value;
  return answer;
}

bool JPRoomDeviceHelper::adjustMicPickUpRange(int32_t controllerValue) {
  LOG_INFO_LINE << "[JPRoomDeviceHelper adjustMicPickUpRange:] value = " << controllerValue;
  // The order of the tests matters: 4 or -1 is refused, 0 succeeds without an engine call or a
  // notice, and 3 goes on as the engine's 2. Without the zero test, 0 would reach the engine as
  // -1.
  if (controllerValue > kMaxControllerPickUpRange || controllerValue < 0) return false;
  if (controllerValue == 0) return true;
  const bool result = setMicPickUpRange(controllerValue - 1);
  host_.notifyMediaDeviceUpdate();
  return result;
}

void JPRoomDeviceHelper::updateMicrophoneSettings2Device() {
  if (aecStatusHelper_) aecStatusHelper_->updateMicrophoneSettings2Device();
}

// --- Display names and combined microphones ---

bool JPRoomDeviceHelper::setDeviceDisplayName(const std::string& displayName, const std::string& deviceID) {
  IKitVideoAPI* video = getVideoApi();
  // The name goes to the video interface as a camera name. The engine takes the id first and the
  // name second, the reverse of this method; both are strings, so the compiler would not notice a
  // swap.
  return video && video->SetCameraDisplayName(deviceID, displayName) == 1;
}

bool JPRoomDeviceHelper::adjustDeviceDisplayName(const std::string& displayName, const std::string& deviceID) {
  const bool result = setDeviceDisplayName(displayName, deviceID);
  if (result) {
    // The update goes out only on success, unlike the audio settings above, which send theirs
    // either way.
    host_.notifyAllExceptSipMediaDeviceUpdate();
  } else {
    LOG_INFO_LINE << "[JPRoomDeviceHelper adjustDeviceDisplayName:deviceID:] setDeviceDisplayName with deviceID = "
                  << deviceID << "; deviceDisplayName = " << displayName << " to db fail!";
  }
  return result;
}

bool JPRoomDeviceHelper::confirmMultiMicCount(int32_t count, const std::string& deviceName,
                                              const std::string& deviceID) {
  LOG_INFO_LINE << "[JPRoomDeviceHelper confirmMultiMicCount:deviceName:deviceID:] deviceName = " << deviceName
                << ", deviceID = " << deviceID << ", count = " << count;
  // A count of -1 means there is nothing to confirm: the request succeeds without touching the
  // stored count or sending an update.
  if (count == -1) return true;
  onConfirmMultiMicrophone(deviceID, count);
  host_.notifyMediaDeviceUpdate();
  return true;
}

bool JPRoomDeviceHelper::onConfirmMultiMicrophone(const std::string& deviceID, int32_t count) {
  // The result is true with or without the helper, so it says that the request was handled, not
  // that a count was stored.
  if (multiMicrophoneHelper_) multiMicrophoneHelper_->onConfirmMultiMicrophone(deviceID, count);
  return true;
}

bool JPRoomDeviceHelper::isSelectedMultiMicrophone() {
  return multiMicrophoneHelper_ && multiMicrophoneHelper_->isSelectedMultiMicrophone();
}

int32_t JPRoomDeviceHelper::getSelectedMultiMicrophoneCount() {
  // This count is the engine's for the selected combined microphone; confirmedMicCount gives the
  // one stored on confirmation. Either is 0 without the helper.
  return multiMicrophoneHelper_ ? multiMicrophoneHelper_->getSelectedMultiMicrophoneCount() : 0;
}

int32_t JPRoomDeviceHelper::confirmedMicCount() {
  return multiMicrophoneHelper_ ? multiMicrophoneHelper_->confirmedMicCount() : 0;
}

// --- Tests and tones ---

bool JPRoomDeviceHelper::startTestDevice(int32_t type, const std::string& deviceID) {
  if (type == kMicrophone) {
    updateSelectedMicVolumeBySavedValue();
    // The microphone test is run by the recording helper, while the speaker test is a sound played
    // by this class; an unknown type fails in both start and stop.
    return micRecordingTestHelper_ && micRecordingTestHelper_->onReceivedTestCmd(kRecordTestStart, deviceID);
  }
  if (type == kSpeaker) return startTestSpeaker(deviceID);
  return false;
}

bool JPRoomDeviceHelper::stopTestDevice(int32_t type) {
  if (type == kMicrophone) {
    return micRecordingTestHelper_ && micRecordingTestHelper_->onReceivedTestCmd(kRecordTestStop, "");
  }
  if (type == kSpeaker) return stopTestSpeaker();
  return false;
}

bool JPRoomDeviceHelper::startTestSpeaker(const std::string& deviceID) {
  IKitAudioAPI* audio = getAudioApi();
  if (!audio) return false;
  // Only one test sound is tracked, so a running one is stopped first. Otherwise its handle would
  // be overwritten and it could no longer be stopped.
  if (ringHandle_ != kNoHandle) stopTestSpeaker();
  uint32_t handle = kNoHandle;
  isTestingSpeaker_ = audio->PlaySound(deviceID, handle, IKitAudioAPI::kPlaySpeakerTest) == 1;
  // The handle is kept only if the sound started, so isTestingSpeaker_ is true exactly when the
  // engine accepted this sound.
  ringHandle_ = isTestingSpeaker_ ? handle : kNoHandle;
  LOG_INFO_LINE << "[JPRoomDeviceHelper startTestSpeaker:] handle = " << ringHandle_
                << ", isTestingSpeaker = " << isTestingSpeaker_;
  return isTestingSpeaker_;
}

bool JPRoomDeviceHelper::stopTestSpeaker() {
  LOG_INFO_LINE << "[JPRoomDeviceHelper stopTestSpeaker] handle = " << ringHandle_;
  IKitAudioAPI* audio = getAudioApi();
  // Without an audio interface the handle is kept, so a later stop can still reach the sound.
  if (!audio) return false;
  // Stopping when nothing plays is a success, which lets callers stop without checking first.
  if (ringHandle_ == kNoHandle) return true;
  const bool stopped = audio->StopSound(ringHandle_) == 1;
  // The state is cleared even if the engine refuses to stop the sound. A late end event for the
  // old handle then matches nothing and is ignored.
  isTestingSpeaker_ = false;
  ringHandle_ = kNoHandle;
  LOG_INFO_LINE << "[JPRoomDeviceHelper stopTestSpeaker] stopped = " << stopped;
  return stopped;
}

bool JPRoomDeviceHelper::startPlayDTMF() {
  IKitAudioAPI* audio = getAudioApi();
  if (!audio) return false;
  // The touch tone follows the same steps as the speaker test but has its own handle, so the two
  // can play together and end separately.
  if (dtmfHandle_ != kNoHandle) stopPlayDTMF();
  uint32_t handle = kNoHandle;
  isPlayingDTMF_ = audio->PlaySound("", handle, IKitAudioAPI::kPlayTouchTone) == 1;
  dtmfHandle_ = isPlayingDTMF_ ? handle : kNoHandle;
  LOG_INFO_LINE << "[JPRoomDeviceHelper startPlayDTMF] handle = " << dtmfHandle_
                << ", isPlayingDTMF = " << isPlayingDTMF_;
  return isPlayingDTMF_;
}

bool JPRoomDeviceHelper::stopPlayDTMF() {
  LOG_INFO_LINE << "[JPRoomDeviceHelper stopPlayDTMF] handle = " << dtmfHandle_;
  IKitAudioAPI* audio = getAudioApi();
  if (!audio) return false;
  if (dtmfHandle_ == kNoHandle) return true;
  const bool stopped = audio->StopSound(dtmfHandle_) == 1;
  // As with the speaker test, a refused stop still clears the state; the caller learns of the
  // refusal from the result.
  isPlayingDTMF_ = false;
  dtmfHandle_ = kNoHandle;
  return stopped;
}

void JPRoomDeviceHelper::onTestAudioDevice(uint32_t command, uint32_t value, uint32_t handle) {
  LOG_INFO_LINE << "[JPRoomDeviceHelper onTestAudioDevice:param:handle:] cmd = " << command << ", value = " << value
                << ", handle = " << handle;
  // Only sound status events matter here; the other device commands are dropped.
  if (command != 0) return;
  // The recording test gets every sound status value, so this must come before the test for value
  // 1 that follows.
  if (micRecordingTestHelper_) micRecordingTestHelper_->onPlayingStatusChange(value);
  if (value != 1) return;
  // Handles tell which sound ended. The second test is needed because ringHandle_ is kNoHandle
  // while idle: an event carrying that value would otherwise report the end of a speaker test that
  // was not running.
  if (handle == ringHandle_ && ringHandle_ != kNoHandle) {
    endTestSpeakerDevice();
  } else if (handle == dtmfHandle_ && dtmfHandle_ != kNoHandle) {
    // A tone that ends by itself only resets its state; no notice goes to the host, unlike the
    // speaker test.
    isPlayingDTMF_ = false;
    dtmfHandle_ = kNoHandle;
  }
}

void JPRoomDeviceHelper::endTestSpeakerDevice() {
  // The sound has already ended, so the engine is not asked to stop it. The state is cleared
  // before the host is told: a new test started from within the notice would otherwise lose its
  // handle. stopTestSpeaker sends no such notice.
  isTestingSpeaker_ = false;
  ringHandle_ = kNoHandle;
  host_.notifyTestSpeakerEnded(true, 0);
}

bool JPRoomDeviceHelper::isTestingMicrophone() {
  return micRecordingTestHelper_ && micRecordingTestHelper_->isTestingMicrophoneRecord();
}

bool JPRoomDeviceHelper::isManualTestMicrophone() {
  // Covers every state of the recording helper except idle, whereas isTestingMicrophone takes the
  // helper's own answer about recording.
  return micRecordingTestHelper_ && micRecordingTestHelper_->testMicStatus() != JRMicRecordingTestHelper::kIdle;
}

// --- Camera presets and intelligent framing ---

bool JPRoomDeviceHelper::presetCameraWithType(int32_t action, const std::string& deviceID, const std::string&,
                                              const std::string&, int32_t index, const std::string& name) {
  LOG_INFO_LINE << "[JPRoomDeviceHelper presetCameraWithType] action = " << action;
  switch (action) {
    case CAMERA_PRESET_GOTO_POSITION: {
      bool supported = false, enabled = false;
      // Intelligent framing is switched off before the camera goes to the preset, so automatic
      // framing is not left on over the chosen position. The camera goes to the preset even if
      // switching off fails, and nothing is switched when framing is unsupported or already off.
      if (getCameraIntelligentDovaSupported(&supported, &enabled) && supported && enabled) {
        enableCameraIntelligentDova(false);
      }
      return gotoCameraPresetAtIndex(index);
    }
    case CAMERA_PRESET_SAVE_POSITION:
    case CAMERA_PRESET_NAME_POSITION: {
      // A saved or named preset is part of the device picture every controller shows, so they are all
      // sent it, not only the one that asked (and that one only on its next look at its settings).
      const bool done = action == CAMERA_PRESET_SAVE_POSITION
                            ? presetCameraAtindex(index)
                            : updateCameraPresetNameWithDeviceID(deviceID, index, name);
      if (done) host_.notifyMediaDeviceUpdate();
      // Saving uses only the index and the engine, while naming also needs the device id and the
      // preset helper, so one can fail where the other works.
      return done;
    }
    default:
      return false;
  }
}

bool JPRoomDeviceHelper::presetCameraAtindex(int32_t index) {
  IKitVideoAPI* video = getVideoApi();
  return video && video->SaveCameraPreset(index) == 1;
}

bool JPRoomDeviceHelper::gotoCameraPresetAtIndex(int32_t index) {
  IKitVideoAPI* video = getVideoApi();
  return video && video->GotoCameraPreset(index) == 1;
}

bool JPRoomDeviceHelper::updateCameraPresetNameWithDeviceID(const std::string& deviceID, int32_t index,
                                                            const std::string& name) {
  // An empty id would give the name no camera to belong to. Past this test the result is true,
  // meaning the name was handed to the helper.
  if (deviceID.empty() || !cameraPresetHelper_) return false;
  cameraPresetHelper_->updateCameraPresetNameWithDeviceID(deviceID, index, name);
  return true;
}

int32_t JPRoomDeviceHelper::getSelectedCameraSupportedPresetCount() {
  IKitVideoAPI* video = getVideoApi();
  int32_t count = 0;
  // An answer of 0 from the engine is a failed query, so its count is ignored and the camera
  // counts as having no presets.
  if (!video || video->GetCameraPresetCount(count) == 0) return 0;
  return count;
}

std::map<std::string, std::string> JPRoomDeviceHelper::getSelectedCameraPresetNames() {
  if (!cameraPresetHelper_) return {};
  // A missing helper and a camera without names both give an empty map, so callers need no
  // separate case.
  return cameraPresetHelper_->getSelectedCameraPresetNames().value_or(std::map<std::string, std::string>{});
}

bool JPRoomDeviceHelper::enableCameraIZ(bool on) {
  IKitVideoAPI* video = getVideoApi();
  return video && video->EnableIntelligentFraming(on);
}

bool JPRoomDeviceHelper::enableCameraIntelligentDova(bool on) {
  const bool result = enableCameraIZ(on);
  // Controllers are told only after the engine accepted the change. Switches made for a preset or
  // for the web setting come through here too, so they are announced in the same way.
  if (result) host_.notifyCameraIntelligentDova(on);
  return result;
}

bool JPRoomDeviceHelper::getCameraIntelligentDovaSupported(bool* supported, bool* enabled) {
  IKitVideoAPI* video = getVideoApi();
  // On this path neither output is written, which is why the callers in this class start both at
  // false. Both pointers are required.
  if (!supported || !enabled || !getConfAPI() || !video) return false;
  int32_t s = 0, e = 0;
  const int32_t answer = video->GetIntelligentFramingStatus(s, e);
  *supported = s == 1;
  *enabled = e == 1;
  // The outputs are filled before the engine's answer is judged, so a false result can come with
  // values that were written.
  return answer == 1;
}

void JPRoomDeviceHelper::onQueryCurrCameraIntelligentDovaStatus() {
  bool supported = false, enabled = false;
  // The result is not needed: if the status cannot be read, enabled keeps its false and the query
  // is still answered, with "off".
  getCameraIntelligentDovaSupported(&supported, &enabled);
  host_.notifyCameraIntelligentDova(enabled);
}

bool JPRoomDeviceHelper::isCurrentCamIZOnAndUseOldFirmware() {
  IKitVideoAPI* video = getVideoApi();
  return video && video->IsIntelligentFramingOnWithOldFirmware() == 1;
}

void JPRoomDeviceHelper::initCameraStatusWithWebSetting() {
  const bool web = host_.isAutoIntelligentDovaEnabled();
  LOG_INFO_LINE << "[JPRoomDeviceHelper initCameraStatusWithWebSetting] isWebAutoIZEnabled = " << web;
  // The web setting only ever turns framing on. When it is off the camera is left as it is, not
  // switched off.
  if (!web) return;
  bool supported = false, enabled = false;
  getCameraIntelligentDovaSupported(&supported, &enabled);
  LOG_INFO_LINE << "[JPRoomDeviceHelper initCameraStatusWithWebSetting] supportsIntelligentDova = " << supported
                << ", enablesIntelligentDova = " << enabled;
  // A camera already framing is left alone, which avoids a needless engine call and a second
  // notice to the controllers.
  if (supported && !enabled) enableCameraIntelligentDova(true);
}

}  // namespace room
