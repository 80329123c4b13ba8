/*
 * Routes device events, audio levels and room requests to a host and to helper objects. A status
 * event enters onDeviceStatusChanged, runs at once through onDefaultDeviceChanged into the handler
 * for its device type, which reports to host_, and is then announced again from the main queue.
 * host_ may be null, and the device helper is fetched through it on each use, so without a host
 * the reports are dropped. The ring and test helpers live from the constructor to cleanUp, while
 * alive_ and bluetoothCheck_ keep deferred work from running after a teardown.
 */
#include "room/devices/media_event_hub.h"

#include "engine/api/conf_api.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/devices/audio_device_tests.h"
#include "room/devices/audio_diag_test_helper.h"
#include "room/devices/audio_aec_status_helper.h"
#include "room/devices/audio_ring_helper.h"
#include "room/devices/device_volume_helpers.h"
#include "room/devices/devices_host.h"
#include "room/devices/room_device_helper.h"

namespace room {

namespace {

constexpr int32_t kMicrophone = JPRoomDeviceHelper::kMicrophone;
constexpr int32_t kSpeaker = JPRoomDeviceHelper::kSpeaker;
constexpr int32_t kCamera = JPRoomDeviceHelper::kCamera;
const char* const kNotiDeviceCam = "Noti_Device_cam";
const char* const kParamDeviceInfoRet = "Param_Device_Info_Ret";

JPPTMediaHelper*& sharedSlot() {
  static JPPTMediaHelper* helper = nullptr;
  return helper;
}

}  // namespace

JPPTMediaHelper* JPPTMediaHelper::sharedMediaHelper() {
  // Created once and kept for the life of the module, as every caller expects.
  if (!sharedSlot()) sharedSlot() = new JPPTMediaHelper();
  return sharedSlot();
}

// Swaps the pointer without deleting the old helper, which stays with whoever owns it. Passing
// null makes the next sharedMediaHelper call create a new one.
void JPPTMediaHelper::setSharedForTesting(JPPTMediaHelper* helper) { sharedSlot() = helper; }

JPPTMediaHelper::JPPTMediaHelper() {
  LOG_INFO_LINE << "[JPPTMediaHelper init]";
  handleEventDeviceNoCallback_ = 0;
  // The ring helper gets a lookup and not a pointer, since no host is set yet at this point; each
  // call sees the current host_ and gives null while there is no host or no conference API.
  ringHelper_ = std::make_unique<JPPTAudioRingHelper>([this]() -> IKitAudioAPI* {
    IKitConfMgrAPI* conf = host_ ? host_->confApi() : nullptr;
    return conf ? conf->GetAudioAPI() : nullptr;
  });
  audioIssueHelper_ = std::make_unique<JRAudioIssueTestingHelper>(*this);
  audioDiagTestHelper_ = std::make_unique<JRAudioDiagTestHelper>(*this);
}

JPPTMediaHelper::~JPPTMediaHelper() { cleanUp(); }

// Runs on request and again from the destructor, so each helper is tested before use and a second
// run finds them empty. The helpers are not created again: afterwards the ring and audio test
// calls on this object do nothing or return false.
void JPPTMediaHelper::cleanUp() {
  LOG_INFO_LINE << "[JPPTMediaHelper cleanUp]";
  ringHelper_.reset();
  if (audioIssueHelper_) audioIssueHelper_->cleanup();
  audioIssueHelper_.reset();
  if (audioDiagTestHelper_) audioDiagTestHelper_->cleanup();
  audioDiagTestHelper_.reset();
  handleEventDeviceNoCallback_ = 0;
  bluetoothCheck_.cancel();
  *alive_ = false;
  // Letting go of the old flag expires the weak pointers held by tasks already queued, and they
  // return without acting. The new flag serves tasks posted from now on.
  alive_ = std::make_shared<bool>(true);
}

// Keeps the pointer without owning it. Passing null cancels what is pending; going straight from
// one host to another does not, and a queued task then reports to the new host, because it reads
// host_ when it runs.
void JPPTMediaHelper::setHost(JRDevicesHost* host) {
  host_ = host;
  if (!host_) {
    // Nothing queued for the old receivers may reach them once they are gone.
    bluetoothCheck_.cancel();
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
  }
}

// The helper is asked for anew each time and can be null, so callers test the result before they
// use it.
JPRoomDeviceHelper* JPPTMediaHelper::devices() const { return host_ ? host_->deviceHelper() : nullptr; }

// --- Hooks ---

void JPPTMediaHelper::notifyOnConfReady() {
  // The status below is reported whether or not there was a test to cancel.
  cancelAudioDiagTest();
  if (host_) host_->reportAudioDiagTestStatus(true);
}

void JPPTMediaHelper::onDovaBoxLoginFinshed() { LOG_INFO_LINE << "[JPPTMediaHelper onDovaBoxLoginFinshed]"; }

void JPPTMediaHelper::onDovaBoxLogoutFinshed() { cancelAudioDiagTest(); }

void JPPTMediaHelper::onMainScreenButtonsVisibilityChanged() {
  if (audioDiagTestHelper_) audioDiagTestHelper_->onMainScreenButtonsVisibilityChanged();
}

void JPPTMediaHelper::relayoutForScreenChange() {
  if (audioDiagTestHelper_) audioDiagTestHelper_->relayoutForScreenChange();
}

// --- Engine events ---

void JPPTMediaHelper::onDeviceStatusChanged(uint32_t command, uint32_t value, uint32_t handle) {
  LOG_INFO_LINE << "[JPPTMediaHelper onDeviceStatusChanged:param:handle:] deviceCmd = " << command;
  // Voice detection and sound status return early: they are not changes to the device list, so
  // they bring no announcement and no Bluetooth check.
  if (command == kVoiceDetected) {
    if (JPRoomDeviceHelper* d = devices(); d && d->micRecordingTestHelper()) {
      d->micRecordingTestHelper()->onMicHasVoice(value);
    }
    return;
  }
  if (command == kSoundStatus) {
    if (ringHelper_) ringHelper_->onAudioChanged(value, handle);
    if (JPRoomDeviceHelper* d = devices()) d->onTestAudioDevice(0, value, handle);
    if (host_) host_->onSoundStatusChanged(value, handle);
    return;
  }
  // The handlers run within this call, so their reports reach the host before the queued
  // announcement below.
  onDefaultDeviceChanged(command, value);
  if (command != kNoCallback && command != kCallbackBack) {
    // Queued, so the engine's callback returns before the controllers and profiles are told.
    std::weak_ptr<bool> alive = alive_;
    // The expiry test has to come before host_ is read, since host_ is reached through this and
    // the object may be gone when the task runs.
    platform::mainQueue().post([this, alive, command, value] {
      if (alive.expired() || !host_) return;
      host_->notifyMediaDeviceUpdate();
      // Relies on the microphone, speaker and camera statuses being consecutive values.
      // Subtracting 1 turns the command into the number the host is given for the device list, so
      // a command of 1 becomes 0.
      if (command >= kMicStatus && command <= kCameraStatus) {
        host_->onDeviceListUpdate(static_cast<int32_t>(command) - 1);
        host_->onDeviceStatusChanged(command, value);
      }
    });
  }
  // A microphone or speaker status leads to the Bluetooth check in any case; a new microphone
  // selection or a speaker volume change does so only while a controller is connected.
  const bool controller = host_ && host_->hasControllerConnected();
  if (command == kMicStatus || command == kSpeakerStatus ||
      ((command == kSelectedMicChanged || command == kSpeakerVolumeChanged) && controller)) {
    scheduleBluetoothCheck();
  }
}

// Each call replaces the pending check, so a burst of events ends in one check,
// kBluetoothCheckDelay after the last of them. The task holds a bare this and no alive_ token,
// which is why cleanUp and setHost(nullptr) must cancel it.
void JPPTMediaHelper::scheduleBluetoothCheck() {
  bluetoothCheck_.cancel();
  bluetoothCheck_ =
      platform::mainQueue().scheduleAfter(kBluetoothCheckDelay, [this] { checkForBluetoothAudioDevice(); });
}

void JPPTMediaHelper::onDefaultDeviceChanged(uint32_t command, uint32_t value) {
  LOG_INFO_LINE << "[JPPTMediaHelper onDefaultDeviceChanged:param:] cmd = " << command << ", value = " << value;
  JPRoomDeviceHelper* d = devices();
  switch (command) {
    case kMicStatus:
      // 1 and 3 are the values under which onMicStatusChanged can report a microphone as present,
      // so the saved volume is put back for them and not for a loss or an error.
      if ((value == 1 || value == 3) && d && d->micVolumeHelper())
        d->micVolumeHelper()->updateDeviceVolumeBySavedValue();
      onMicStatusChanged(value);
      if (d && d->aecStatusHelper()) d->aecStatusHelper()->onMicStatusChanged(static_cast<int32_t>(value));
      break;
    case kSpeakerStatus:
      onSpeakerStatusChanged(value);
      if (d && d->aecStatusHelper()) d->aecStatusHelper()->onSpeakerStatusChanged(static_cast<int32_t>(value));
      break;
    case kCameraStatus:
      onCameraStatusChanged(value);
      break;
    case kNoCallback:
      // The engine codes the device 0 speaker, 1 microphone, 2 camera.
      if (value == 0) {
        shouldKillAudioForDevice(kSpeaker);
      } else if (value == 1) {
        shouldKillAudioForDevice(kMicrophone);
      } else if (value == 2 && host_) {
        // A silent camera is only reported; the device restart in shouldKillAudioForDevice is kept
        // for the two audio devices.
        host_->reportNoCallbackOfDevice(kCamera);
      }
      break;
    // Uses the engine's codes as above, 0 for the speaker and 1 for the microphone. Either one
    // coming back clears the shared flag, so the next silent audio device can cause a restart
    // again.
    case kCallbackBack:
      if (value == 1) {
        handleEventDeviceNoCallback_ = 0;
        if (host_) host_->reportMicNoCallBack(false);
        if (host_) host_->clearNoCallBackWarning(kMicrophone);
      } else if (value == 0) {
        handleEventDeviceNoCallback_ = 0;
        if (host_) host_->clearNoCallBackWarning(kSpeaker);
      } else if (host_) {
        host_->clearNoCallBackWarning(static_cast<int32_t>(value));
      }
      break;
    case kSelectedMicChanged:
      if (d && d->micRecordingTestHelper()) d->micRecordingTestHelper()->onSelectedMicChange();
      break;
    case kSpeakerVolumeChanged:
      if (d && d->speakerVolumeHelper()) d->speakerVolumeHelper()->updateDeviceVolumeBySavedValue();
      break;
    default:
      break;
  }
}

// A missing selection is sent as an empty name, so the host also learns that a device is gone and
// does not keep showing the old name.
void JPPTMediaHelper::reportNameOf(int32_t type) {
  if (!host_) return;
  if (type == kMicrophone) host_->reportSelectedMicrophoneName(getSelectedMicrophoneName().value_or(""));
  if (type == kSpeaker) host_->reportSelectedSpeakerName(getSelectedSpeakerName().value_or(""));
  if (type == kCamera) host_->reportSelectedCameraName(getSelectedCameraName().value_or(""));
}

// Can only take a removal warning back. While the selection differs from the default nothing is
// sent, and a warning raised earlier under value 12 stays up.
void JPPTMediaHelper::defaultCheckOf(int32_t type) {
  JPRoomDeviceHelper* d = devices();
  if (!host_ || !d || !d->isSelectedDeviceSameAsDefault(type)) return;
  if (type == kMicrophone) host_->reportSelectedMicrophoneRemoved(false);
  if (type == kSpeaker) host_->reportSelectedSpeakerRemoved(false);
  if (type == kCamera) host_->reportSelectedCameraRemoved(false);
}

void JPPTMediaHelper::onMicStatusChanged(uint32_t value) {
  LOG_INFO_LINE << "[JPPTMediaHelper onMicStatusChanged:] value = " << value;
  if (!host_) return;
  JPRoomDeviceHelper* d = devices();
  switch (value) {
    case 0:
      cancelAudioDiagTest();
      host_->reportNoMicrophone(true);
      host_->reportDeviceNotFound(kMicrophone, true);
      reportNameOf(kMicrophone);
      // With no microphone left the selection has changed too, so a recording test is told just as
      // it is for kSelectedMicChanged.
      if (d && d->micRecordingTestHelper()) d->micRecordingTestHelper()->onSelectedMicChange();
      break;
    case 1:
      host_->reportNoMicrophone(false);
      host_->reportDeviceNotFound(kMicrophone, false);
      reportNameOf(kMicrophone);
      defaultCheckOf(kMicrophone);
      break;
    case 2:
      host_->reportErrorOfDevice(kMicrophone, 2);
      break;
    case 3: {
      // Value 3 does not say whether a device remains, so the count decides: 2 microphones clear
      // the warnings, 0 raises them and cancels a running test. Without a device helper the count
      // is taken as 0.
      const bool none = (d ? d->getMicrophoneCount() : 0) < 1;
      if (none) cancelAudioDiagTest();
      host_->reportNoMicrophone(none);
      host_->reportDeviceNotFound(kMicrophone, none);
      reportNameOf(kMicrophone);
      defaultCheckOf(kMicrophone);
      break;
    }
    case 12:
      reportNameOf(kMicrophone);
      // Warns only if a default is on record and the selection has moved away from it. Losing some
      // other microphone while the default is still selected just refreshes the name.
      if (d && d->getDefaultMicrophoneID() && !d->isSelectedDeviceSameAsDefault(kMicrophone)) {
        host_->reportSelectedMicrophoneRemoved(true);
        if (d->micRecordingTestHelper()) d->micRecordingTestHelper()->onSelectedMicChange();
        host_->reportDeviceSelectedRemoved(kMicrophone, d->getDefaultMicrophoneName().value_or(""));
      }
      break;
    case 13:
      host_->onAudioTimestampIssue(kMicrophone);
      host_->reportRoboticAudioIssueOfDevice(kMicrophone);
      break;
    default:
      break;
  }
}

void JPPTMediaHelper::onSpeakerStatusChanged(uint32_t value) {
  LOG_INFO_LINE << "[JPPTMediaHelper onSpeakerStatusChanged:] value = " << value;
  if (!host_) return;
  JPRoomDeviceHelper* d = devices();
  // True when the speaker last removed belonged to a TV. It holds back reportNoSpeaker(true) and
  // reportSelectedSpeakerRemoved(true), while reportDeviceNotFound and reportDeviceSelectedRemoved
  // still go out. Without a device helper it is false and nothing is held back.
  const auto displaySpeaker = [d] { return d && d->isLastRemovedSpeakerFromTV(); };
  switch (value) {
    case 0:
      cancelAudioDiagTest();
      if (!displaySpeaker()) host_->reportNoSpeaker(true);
      host_->reportDeviceNotFound(kSpeaker, true);
      reportNameOf(kSpeaker);
      break;
    case 1:
      host_->reportNoSpeaker(false);
      host_->reportDeviceNotFound(kSpeaker, false);
      reportNameOf(kSpeaker);
      defaultCheckOf(kSpeaker);
      break;
    case 2:
      host_->reportErrorOfDevice(kSpeaker, 2);
      break;
    case 3: {
      const bool none = (d ? d->getSpeakerCount() : 0) < 1;
      if (none) {
        cancelAudioDiagTest();
        if (!displaySpeaker()) host_->reportNoSpeaker(true);
      } else {
        host_->reportNoSpeaker(false);
      }
      host_->reportDeviceNotFound(kSpeaker, none);
      reportNameOf(kSpeaker);
      defaultCheckOf(kSpeaker);
      break;
    }
    case 12:
      reportNameOf(kSpeaker);
      if (d && d->getDefaultSpeakerID() && !d->isSelectedDeviceSameAsDefault(kSpeaker)) {
        if (!displaySpeaker()) host_->reportSelectedSpeakerRemoved(true);
        host_->reportDeviceSelectedRemoved(kSpeaker, d->getDefaultSpeakerName().value_or(""));
      }
      break;
    case 13:
      host_->onAudioTimestampIssue(kSpeaker);
      host_->reportRoboticAudioIssueOfDevice(kSpeaker);
      break;
    default:
      break;
  }
}

void JPPTMediaHelper::onCameraStatusChanged(uint32_t value) {
  LOG_INFO_LINE << "[JPPTMediaHelper onCameraStatusChanged:] value = " << value;
  if (!host_) return;
  // The raw value is passed on before the switch, so the host also hears of values that have no
  // case below.
  host_->onCameraChangedWithResult(static_cast<int32_t>(value));
  JPRoomDeviceHelper* d = devices();
  switch (value) {
    case 0:
      reportNameOf(kCamera);
      break;
    case 1:
    case 3: {
      // The default is checked again before the count and the name are read, because
      // defaultCheckOf below compares the selection with that default. Unlike the audio handlers,
      // value 1 is counted here as well and not taken as proof that a device is present.
      if (d) d->recheckDefaultCamera();
      const bool none = (d ? d->getCameraCount() : 0) < 1;
      host_->reportNoCamera(none);
      host_->reportDeviceNotFound(kCamera, none);
      reportNameOf(kCamera);
      defaultCheckOf(kCamera);
      break;
    }
    case 2:
      // The error goes out as a notification and not through reportErrorOfDevice, so a receiver
      // has to observe kNotiDeviceCam to learn of it.
      platform::NotificationCenter::defaultCenter().post(kNotiDeviceCam, nullptr,
                                                         platform::Dictionary{{kParamDeviceInfoRet, 2}});
      break;
    case 12:
      reportNameOf(kCamera);
      // The question here is about the camera just removed, where the microphone and speaker
      // handlers compare the current selection with the default.
      if (d && d->isCurrentRemovedDeviceSameAsDefault(kCamera)) {
        host_->reportSelectedCameraRemoved(true);
        host_->reportDeviceSelectedRemoved(kCamera, d->getDefaultCameraName().value_or(""));
      }
      // Tested apart from the default, so losing the last camera is reported even if it was not
      // the default one.
      if (d && d->getCameraCount() == 0) {
        host_->reportNoCamera(true);
        host_->reportDeviceNotFound(kCamera, true);
      }
      break;
    default:
      break;
  }
}

void JPPTMediaHelper::shouldKillAudioForDevice(int32_t type) {
  LOG_INFO_LINE << "[JPPTMediaHelper shouldKillAudioForDevice:] _handleEventDeviceNoCallback = "
                << handleEventDeviceNoCallback_;
  if (!host_) return;
  // One restart serves both audio devices: if the microphone falls silent and then the speaker,
  // the first event restarts and the second is only reported. The flag stays at 1 until
  // kCallbackBack for either of them, or cleanUp, resets it.
  if (handleEventDeviceNoCallback_ == 0) {
    host_->onRestartDevice();
    handleEventDeviceNoCallback_ = 1;
  }
  host_->reportNoCallbackOfDevice(type);
  if (type == kMicrophone) host_->reportMicNoCallBack(true);
}

// Zero stands for the speaker and any other kind for the microphone. This is not the numbering of
// typeName, where 0 is the microphone.
void JPPTMediaHelper::showMyAudioLevel(int32_t level, int32_t kind) {
  if (kind != 0) {
    onMicLevelChanged(level);
  } else {
    onSpeakerLevelChanged(level);
  }
}

void JPPTMediaHelper::onMicLevelChanged(int32_t level) {
  if (!host_) return;
  host_->onMicLevelChanged(level);
  // The host gets each level, but the test notification is sent only while the device helper says
  // a microphone test is running.
  if (JPRoomDeviceHelper* d = devices(); d && d->isTestingMicrophone()) host_->notifyTestMicVolume(level);
}

void JPPTMediaHelper::onSpeakerLevelChanged(int32_t level) {
  if (!host_) return;
  host_->onSpeakerLevelChanged(level);
  if (JPRoomDeviceHelper* d = devices(); d && d->isTestingSpeaker()) host_->notifyTestSpeakerEnded(false, level);
}

void JPPTMediaHelper::onSentProblemReport(const std::optional<std::string>& report, int32_t result) {
  if (audioDiagTestHelper_) audioDiagTestHelper_->onSentProblemReport(report, result);
}

// --- Ringing ---

void JPPTMediaHelper::startRinging() {
  LOG_INFO_LINE << "[JPPTMediaHelper startRinging]";
  if (ringHelper_) ringHelper_->startRinging();
}

void JPPTMediaHelper::startPSTNRinging() {
  LOG_INFO_LINE << "[JPPTMediaHelper startPSTNRinging]";
  if (ringHelper_) ringHelper_->startPSTNRinging();
}

void JPPTMediaHelper::stopRinging() {
  if (ringHelper_) ringHelper_->stopRinging();
  // Runs even when the ring helper is already gone, since the selected speaker is held by the
  // device helper.
  if (JPRoomDeviceHelper* d = devices()) d->cleanupSelectedSpeaker();
}

bool JPPTMediaHelper::isRinging() const { return ringHelper_ && ringHelper_->isRinging(); }

void JPPTMediaHelper::onAudioDiagTestStopped() {
  if (ringHelper_) ringHelper_->onAudioDiagTestStopped();
}

// --- Audio tests ---

bool JPPTMediaHelper::isTestingMicrophone() const {
  return audioIssueHelper_ && audioIssueHelper_->isTestingMicrophone();
}

bool JPPTMediaHelper::isTestingSpeaker() const { return audioIssueHelper_ && audioIssueHelper_->isTestingSpeaker(); }

// Asks the device helper, while isTestingMicrophone asks audioIssueHelper_, so the two answers
// come from different objects and need not agree.
bool JPPTMediaHelper::isManualTestMicrophone() {
  JPRoomDeviceHelper* d = devices();
  return d && d->isManualTestMicrophone();
}

bool JPPTMediaHelper::isRunningAudioDiagTest() const {
  return audioDiagTestHelper_ && audioDiagTestHelper_->isRunningAudioDiagTest();
}

// False can mean that the helper is gone or that it cancelled nothing, so callers cannot tell the
// two apart.
bool JPPTMediaHelper::cancelAudioDiagTest() {
  LOG_INFO_LINE << "[JPPTMediaHelper cancelAudioDiagTest]";
  return audioDiagTestHelper_ && audioDiagTestHelper_->cancelAudioDiagTest();
}

// --- Device questions ---

std::optional<std::string> JPPTMediaHelper::getSelectedMicrophoneName() {
  JPRoomDeviceHelper* d = devices();
  // No device helper and no selected device both give nullopt, and the log line shows an empty
  // name for either.
  auto name = d ? d->getSelectedMicrophoneName() : std::nullopt;
  LOG_INFO_LINE << "[JPPTMediaHelper getSelectedMicrophoneName] deviceName = " << name.value_or("");
  return name;
}

std::optional<std::string> JPPTMediaHelper::getSelectedSpeakerName() {
  JPRoomDeviceHelper* d = devices();
  auto name = d ? d->getSelectedSpeakerName() : std::nullopt;
  LOG_INFO_LINE << "[JPPTMediaHelper getSelectedSpeakerName] deviceName = " << name.value_or("");
  return name;
}

std::optional<std::string> JPPTMediaHelper::getSelectedCameraName() {
  JPRoomDeviceHelper* d = devices();
  auto name = d ? d->getSelectedCameraName() : std::nullopt;
  LOG_INFO_LINE << "[JPPTMediaHelper getSelectedCameraName] deviceName = " << name.value_or("");
  return name;
}

// Without a device helper the three outputs are left unwritten, so a caller must test the result
// before it reads them.
bool JPPTMediaHelper::getMicCount(int32_t* micCount, int32_t* speakerCount, int32_t* cameraCount) {
  JPRoomDeviceHelper* d = devices();
  return d && d->getMicCount(micCount, speakerCount, cameraCount);
}

bool JPPTMediaHelper::isReadyToCheckDevice() {
  JPRoomDeviceHelper* d = devices();
  return d && d->isReadyToCheckDevice();
}

std::optional<std::string> JPPTMediaHelper::getExclusiveCameraName4Video() {
  JPRoomDeviceHelper* d = devices();
  return d ? d->getNameOfCameraRunningAsCaptureCard() : std::nullopt;
}

// --- Warnings ---

namespace {

// The names the warning checks log each device type under.
const char* typeName(int32_t type) { return type == 0 ? "Microphone" : type == 1 ? "Speaker" : "Camera"; }

}  // namespace

// Sorts each device type into one of three cases. With no default on record it is reported as not
// found; with the default present its warnings are cleared; with the default on record but absent
// it is reported as removed, under the recorded name. Needs both a host and a device helper.
void JPPTMediaHelper::checkAndShowWarningForAllDefaultDevices() {
  JPRoomDeviceHelper* d = devices();
  if (!host_ || !d) return;
  for (int32_t type : {kMicrophone, kSpeaker, kCamera}) {
    const std::string name = typeName(type);
    const auto defaults = d->getIDAndNameOfDefaultDevice(type);
    LOG_INFO_LINE << "[JPPTMediaHelper checkAndShowWarningForAllDefaultDevices] defaultIsExisted" << name << " = "
                  << defaults.has_value();
    if (!defaults) {
      host_->reportDeviceNotFound(type, true);
      continue;
    }
    const bool exists = d->existsDefaultDeviceByType(type);
    LOG_INFO_LINE << "[JPPTMediaHelper checkAndShowWarningForAllDefaultDevices] existsDefault" << name << " = "
                  << exists;
    if (exists) {
      host_->reportDeviceNotFound(type, false);
      if (type == kMicrophone) host_->reportSelectedMicrophoneRemoved(false);
      if (type == kSpeaker) host_->reportSelectedSpeakerRemoved(false);
      if (type == kCamera) host_->reportSelectedCameraRemoved(false);
      continue;
    }
    host_->reportDeviceSelectedRemoved(type, defaults->name);
    const auto selected = type == kMicrophone ? d->getSelectedMicrophoneID()
                          : type == kSpeaker  ? d->getSelectedSpeakerID()
                                              : d->getSelectedCameraID();
    LOG_INFO_LINE << "[JPPTMediaHelper checkAndShowWarningForAllDefaultDevices] selected" << name
                  << "ID = " << selected.value_or("");
    // In the third case a substitute may have been selected, and then the removal warning is
    // enough. Only when nothing is selected is the type reported as not found too.
    if (!selected) host_->reportDeviceNotFound(type, true);
  }
  // Done once after the loop, because the check compares microphone and speaker with each other.
  // It runs directly here, without the delay used for engine events.
  if (host_->hasControllerConnected()) checkForBluetoothAudioDevice();
}

// Goes by the count alone and ignores defaults and selection. The report is sent for either
// outcome, so a count of 1 takes back a warning that a count of 0 raised.
void JPPTMediaHelper::updateWarnings(int32_t type) {
  JPRoomDeviceHelper* d = devices();
  if (!host_ || !d) return;
  // A type that is neither microphone nor speaker is counted as a camera.
  const int32_t count = type == kMicrophone ? d->getMicrophoneCount()
                        : type == kSpeaker  ? d->getSpeakerCount()
                                            : d->getCameraCount();
  const char* flag = type == kMicrophone ? "hasNoMic" : type == kSpeaker ? "hasNoSpeaker" : "hasNoCamera";
  LOG_INFO_LINE << "[JPPTMediaHelper updateWarnings] " << flag << " = " << (count < 1);
  host_->reportDeviceNotFound(type, count < 1);
}

void JPPTMediaHelper::updateMicrophoneWarnings() { updateWarnings(kMicrophone); }
void JPPTMediaHelper::updateSpeakerWarnings() { updateWarnings(kSpeaker); }
void JPPTMediaHelper::updateCameraWarnings() { updateWarnings(kCamera); }

void JPPTMediaHelper::checkForBluetoothAudioDevice() {
  JPRoomDeviceHelper* d = devices();
  if (!host_ || !d) return;
  // A type with nothing selected counts as not being on Bluetooth, so a Bluetooth speaker without
  // a selected microphone still gets a warning.
  const bool mic = d->getSelectedMicrophoneID() && d->isMicConnectedWithBlueTooth();
  const bool speaker = d->getSelectedSpeakerID() && d->isSpeakerConnectedWithBlueTooth();
  LOG_INFO_LINE << "[JPPTMediaHelper checkForBluetoothAudioDevice] mic = " << mic << ", speaker = " << speaker;
  // Warn only about a Bluetooth device whose partner is not on Bluetooth.
  host_->reportDeviceHasBluetoothIssue(kMicrophone, mic != speaker && mic);
  // Both reports are sent on each run, which also clears old warnings. With only the microphone on
  // Bluetooth they are true and false; with both on it, or neither, they are false and false.
  host_->reportDeviceHasBluetoothIssue(kSpeaker, mic != speaker && speaker);
}

// --- Audio test requests ---

bool JPPTMediaHelper::automaticallyStartAudioDiagTest() {
  // False means either that the helper is gone after cleanUp or that the helper itself returned
  // false; the manual start and the restart request below answer in the same way.
  return audioDiagTestHelper_ && audioDiagTestHelper_->automaticallyStartAudioDiagTest();
}

bool JPPTMediaHelper::manuallyStartAudioDiagTest() {
  return audioDiagTestHelper_ && audioDiagTestHelper_->manuallyStartAudioDiagTest();
}

bool JPPTMediaHelper::restartOnAudioDiagTestRequest(const std::string& requester) {
  return audioDiagTestHelper_ && audioDiagTestHelper_->restartOnControllerRequest(requester);
}

bool JPPTMediaHelper::isShowingAudioDiagTestUI() const {
  return audioDiagTestHelper_ && audioDiagTestHelper_->isShowingUI();
}

// This and the three requests after it return nothing, and they do nothing once cleanUp has
// dropped the helper. A caller that needs to know whether a test is under way has to ask
// isTestingMicrophone or isTestingSpeaker, which read the same helper.
void JPPTMediaHelper::startTestingMicrophone() {
  if (audioIssueHelper_) audioIssueHelper_->startTestingMicrophone();
}

void JPPTMediaHelper::stopTestingMicrophone() {
  if (audioIssueHelper_) audioIssueHelper_->stopTestingMicrophone();
}

void JPPTMediaHelper::startTestingSpeaker() {
  if (audioIssueHelper_) audioIssueHelper_->startTestingSpeaker();
}

void JPPTMediaHelper::stopTestingSpeaker() {
  if (audioIssueHelper_) audioIssueHelper_->stopTestingSpeaker();
}

}  // namespace room
