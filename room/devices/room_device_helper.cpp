/*
 * Serves a conference room's microphones, speakers and cameras: it lists and counts them, finds
 * the selected and the stored default ones, and switches between them. Counts come from the cached
 * lists, while id lists and selected devices are read straight from the engine, and defaults come
 * from the property store. Choosing an audio device passes through the engine, then through the
 * volume and echo status helpers, and then to the host, which gets the warnings, notices and
 * reports. Some queries also ask for the audio device to be released, which happens later on a
 * delayer and only if nothing still needs the device. The helpers live from the constructor to
 * cleanup(), which leaves them null, so methods test them before use.
 */
#include "room/devices/room_device_helper.h"

#include <chrono>

#include "engine/api/conf_api.h"
#include "engine/api/video_api.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/property_store.h"
#include "platform/foundation/notification_center.h"
#include "room/devices/action_performing_delayer.h"
#include "room/devices/audio_aec_status_helper.h"
#include "room/devices/audio_device_tests.h"
#include "room/devices/audio_setting_notice.h"
#include "room/devices/camera_preset_helper.h"
#include "room/devices/device_volume_helpers.h"
#include "room/devices/devices_host.h"
#include "room/devices/multi_microphone_helper.h"
#include "room/devices/peripherial_cached_data_helper.h"
#include "room/devices/usb_extender_audio_solution_helper.h"
#include "room/notifications/conference_notifications.h"

namespace room {

namespace {

// Section of the property store that holds the default ids, the default names and the camera
// alias.
const char* const kPropertySection = "DovaChat";
constexpr auto kCheckDevicesAfterMeeting = std::chrono::seconds(3);

// Property keys under which one device type keeps its default id and its default name.
struct DefaultKeys {
  const char* id;
  const char* name;
};

// Other types have no keys, which makes getIDAndNameOfDefaultDevice answer that there is no
// default.
std::optional<DefaultKeys> defaultKeysOf(int32_t type) {
  switch (type) {
    case JPRoomDeviceHelper::kMicrophone:
      return DefaultKeys{"micID", "micName"};
    case JPRoomDeviceHelper::kSpeaker:
      return DefaultKeys{"speakerID", "speakerName"};
    case JPRoomDeviceHelper::kCamera:
      return DefaultKeys{"camID", "cameraName"};
    default:
      return std::nullopt;
  }
}

std::optional<std::string> idOf(const std::optional<JRDeviceIDAndName>& pair) {
  return pair ? std::optional<std::string>(pair->id) : std::nullopt;
}

std::optional<std::string> nameOf(const std::optional<JRDeviceIDAndName>& pair) {
  return pair ? std::optional<std::string>(pair->name) : std::nullopt;
}

// The removed-device getters use this to turn the engine's empty string into "no device", so
// callers test the optional only.
std::optional<std::string> nonEmpty(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

// The host is kept by reference and has to outlive this object. The helpers receive *this while
// construction is still under way, so one that called back from its own constructor would find the
// members created after it still null.
JPRoomDeviceHelper::JPRoomDeviceHelper(JRDevicesHost& host, platform::UserDefaults& defaults) : host_(host) {
  aecStatusHelper_ = std::make_unique<JRAudioAECStatusHelper>(*this, defaults);
  cameraPresetHelper_ = std::make_unique<JRCameraPresetHelper>(*this, defaults);
  multiMicrophoneHelper_ = std::make_unique<JRMultiMicrophoneHelper>(*this, defaults);
  micVolumeHelper_ = std::make_unique<JRMicrophoneVolumeHelper>(*this, defaults);
  speakerVolumeHelper_ = std::make_unique<JRSpeakerVolumeHelper>(*this, defaults);
  usbExtenderHelper_ = std::make_unique<JRUsbExtenderAudioSolutionHelper>(host_);
  // Both delayers call back through a raw this, so they must be gone before this object or its
  // helpers are.
  speakerCleanupDelayer_ =
      std::make_unique<JRActionPerformingDelayer>([this] { delayCleaningupSelectedSpeaker(); }, kReleaseDelaySeconds);
  microphoneCleanupDelayer_ = std::make_unique<JRActionPerformingDelayer>(
      [this] { delayCleaningupSelectedMicrophone(); }, kReleaseDelaySeconds);
  cache_ = std::make_unique<JRPeripherialCachedDataHelper>(host_);
  micRecordingTestHelper_ = std::make_unique<JRMicRecordingTestHelper>(*this);

  // The three observers are registered under this as their key, which lets stopObserving() remove
  // them all with one call.
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_ConferenceUIDidCreate,
                     [this](const platform::Notification&) { onConfInstanceDidCreated(); });
  center.addObserver(this, kNoti_PTAskConfToLeaveBeforeTerm,
                     [this](const platform::Notification&) { onPTAskConfForLeave(); });
  center.addObserver(this, kNotiAudioSettingChangedByPerson,
                     [this](const platform::Notification&) { onAudioSettingChangedElsewhere(); });
}

JPRoomDeviceHelper::~JPRoomDeviceHelper() { cleanup(); }

void JPRoomDeviceHelper::stopObserving() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Runs from the destructor and may also be called earlier. The flags, scheduled calls and
// observers are dealt with before any helper is destroyed, because the callbacks capture this and
// use those helpers.
void JPRoomDeviceHelper::cleanup() {
  LOG_INFO_LINE << "[JPRoomDeviceHelper cleanup]";
  ringHandle_ = dtmfHandle_ = kNoHandle;
  isTestingSpeaker_ = isPlayingDTMF_ = false;
  checkDevicesAfterMeeting_.cancel();
  webReportCall_.cancel();
  stopObserving();
  // The delayers go first: nothing they would run may reach the members dropped below.
  const auto drop = [](auto& member) {
    // A member that is already null is skipped, so a second pass, such as the destructor's, does
    // not touch it.
    if (member) member->cleanup();
    member.reset();
  };
  drop(speakerCleanupDelayer_);
  drop(microphoneCleanupDelayer_);
  drop(aecStatusHelper_);
  drop(cameraPresetHelper_);
  drop(multiMicrophoneHelper_);
  drop(micVolumeHelper_);
  drop(speakerVolumeHelper_);
  drop(usbExtenderHelper_);
  // This destroys the cache helper itself. The cache_->reset() calls at login and logout are a
  // different thing: they call the helper's own reset and keep the object.
  cache_.reset();
  drop(micRecordingTestHelper_);
}

// --- Engine access and life cycle ---

IKitConfMgrAPI* JPRoomDeviceHelper::getConfAPI() { return host_.confApi(); }

// The pointer is fetched through the host's conference API on each call and is null while that API
// is missing, so callers check it each time instead of keeping it.
IKitAudioAPI* JPRoomDeviceHelper::getAudioApi() {
  IKitConfMgrAPI* conf = getConfAPI();
  return conf ? conf->GetAudioAPI() : nullptr;
}

IKitVideoAPI* JPRoomDeviceHelper::getVideoApi() {
  IKitConfMgrAPI* conf = getConfAPI();
  return conf ? conf->GetVideoAPI() : nullptr;
}

// True only when the conference, audio and video interfaces are all available at this moment.
bool JPRoomDeviceHelper::isReadyToCheckDevice() { return getConfAPI() && getAudioApi() && getVideoApi(); }

// Passes the login on to the helpers that take part in it. The null tests turn the call into a
// no-op for helpers that cleanup() has already dropped.
void JPRoomDeviceHelper::onDovaBoxLoginFinshed() {
  if (aecStatusHelper_) aecStatusHelper_->onDovaBoxLoginFinshed();
  if (micVolumeHelper_) micVolumeHelper_->onDovaBoxLoginFinshed();
  if (speakerVolumeHelper_) speakerVolumeHelper_->onDovaBoxLoginFinshed();
  if (usbExtenderHelper_) usbExtenderHelper_->onDovaBoxLoginFinshed();
  notifyWebDeviceUpdate();
  if (cache_) cache_->reset();
}

void JPRoomDeviceHelper::onDovaBoxLogoutFinshed() {
  if (aecStatusHelper_) aecStatusHelper_->onDovaBoxLogoutFinshed();
  if (micVolumeHelper_) micVolumeHelper_->onDovaBoxLogoutFinshed();
  if (usbExtenderHelper_) usbExtenderHelper_->onDovaBoxLogoutFinshed();
  if (cache_) cache_->reset();
}

void JPRoomDeviceHelper::notifyOnConfReady() {
  if (multiMicrophoneHelper_) multiMicrophoneHelper_->notifyOnConfReady();
  if (micVolumeHelper_) micVolumeHelper_->notifyOnConfReady();
  if (speakerVolumeHelper_) speakerVolumeHelper_->notifyOnConfReady();
  initCameraStatusWithWebSetting();
}

// A speaker test still playing when the conference ends is stopped here. Its flag would otherwise
// keep delayCleaningupSelectedSpeaker from releasing the speaker.
void JPRoomDeviceHelper::notifyOnConfLeave() {
  if (isTestingSpeaker_) endTestSpeakerDevice();
}

void JPRoomDeviceHelper::checkAndShowWarningForAllDefaultDevices() { host_.checkAndShowWarningForAllDefaultDevices(); }

void JPRoomDeviceHelper::onConfInstanceDidCreated() {
  // Cancelling first leaves one pending check. If conferences are created at 0 s and 2 s, the
  // check runs once, at 5 s, and not also at 3 s.
  checkDevicesAfterMeeting_.cancel();
  checkDevicesAfterMeeting_ =
      platform::mainQueue().scheduleAfter(kCheckDevicesAfterMeeting, [this] { delayCheckDevicesAfterMeeting(); });
}

void JPRoomDeviceHelper::onPTAskConfForLeave() {
  // The delayed releases run on their delayers and stay.
  checkDevicesAfterMeeting_.cancel();
  webReportCall_.cancel();
}

void JPRoomDeviceHelper::onAudioSettingChangedElsewhere() {
  LOG_INFO_LINE << "[JPRoomDeviceHelper onAudioSettingChangedElsewhere]";
  // The same notice a controller's change gives: the controllers, the SIP line's audio configuration
  // and the web's device record all read the engine afresh.
  host_.notifyMediaDeviceUpdate();
}

// The two steps have separate conditions: the saved speaker volume is restored only with a
// controller connected, and the default device warnings are raised only while the room is logged
// on.
void JPRoomDeviceHelper::delayCheckDevicesAfterMeeting() {
  if (host_.hasControllerConnected() && speakerVolumeHelper_) speakerVolumeHelper_->updateDeviceVolumeBySavedValue();
  if (host_.isRoomLoggedOn()) checkAndShowWarningForAllDefaultDevices();
}

// --- Lists and counts ---

std::optional<std::vector<MediaDevice>> JPRoomDeviceHelper::engineList(ListKind kind) {
  // The engine's own list, read without touching the cached copies.
  std::vector<MediaDevice> list;
  // The enum's number is handed over as the list kind, so the ListKind values must stay in step
  // with what readEngineList expects. A failed read gives nullopt, while an empty vector means the
  // read worked and found no devices.
  if (!JRPeripherialCachedDataHelper::readEngineList(host_, static_cast<int>(kind), list)) return std::nullopt;
  return list;
}

std::optional<std::vector<std::string>> JPRoomDeviceHelper::idListOf(ListKind kind) {
  const auto list = engineList(kind);
  // A failed read and an empty list both give nullopt. A list whose devices all have blank ids
  // still gives a vector, but an empty one, so callers should not assume a first element.
  if (!list || list->empty()) return std::nullopt;
  std::vector<std::string> ids;
  for (const auto& device : *list) {
    if (!device.deviceId.empty()) ids.push_back(device.deviceId);
  }
  return ids;
}

std::optional<std::vector<std::string>> JPRoomDeviceHelper::getMicrophoneIDList() {
  return idListOf(ListKind::Microphones);
}
std::optional<std::vector<std::string>> JPRoomDeviceHelper::getSpeakerIDList() { return idListOf(ListKind::Speakers); }
std::optional<std::vector<std::string>> JPRoomDeviceHelper::getCameraIDList() { return idListOf(ListKind::Cameras); }

// Counts from the cached lists. A result of 0 can mean no devices or a failed read, and the
// optional ok flag tells the two apart. After cleanup() there is no cache, so the count is 0 and
// ok is false.
int32_t JPRoomDeviceHelper::countOf(ListKind kind, bool* ok) {
  std::vector<MediaDevice> list;
  bool read = false;
  if (cache_) {
    switch (kind) {
      case ListKind::Microphones:
        read = cache_->getMicrophoneList(list, false);
        break;
      case ListKind::Speakers:
        read = cache_->getSpeakerList(list, false);
        break;
      case ListKind::Cameras:
        read = cache_->getCameraList(list, false);
        break;
    }
  }
  if (ok) *ok = read;
  return read ? static_cast<int32_t>(list.size()) : 0;
}

int32_t JPRoomDeviceHelper::getMicrophoneCount() { return countOf(ListKind::Microphones); }
int32_t JPRoomDeviceHelper::getCameraCount() { return countOf(ListKind::Cameras); }

int32_t JPRoomDeviceHelper::getSpeakerCount() {
  bool ok = false;
  const int32_t count = countOf(ListKind::Speakers, &ok);
  // Only a successful read asks for the delayed speaker release. The microphone and camera counts
  // have no such side effect.
  if (ok) cleanupSelectedSpeaker();
  return count;
}

// All or nothing: the three outputs are written only after every list was read. If the camera list
// fails, for example, the caller's microphone and speaker values stay as they were too.
bool JPRoomDeviceHelper::getMicCount(int32_t* micCount, int32_t* speakerCount, int32_t* cameraCount) {
  if (!micCount || !speakerCount || !cameraCount) return false;
  bool micOk = false, speakerOk = false, cameraOk = false;
  const int32_t mics = countOf(ListKind::Microphones, &micOk);
  const int32_t speakers = countOf(ListKind::Speakers, &speakerOk);
  const int32_t cameras = countOf(ListKind::Cameras, &cameraOk);
  if (!micOk || !speakerOk || !cameraOk) return false;
  *micCount = mics;
  *speakerCount = speakers;
  *cameraCount = cameras;
  cleanupSelectedSpeaker();
  return true;
}

int32_t JPRoomDeviceHelper::getSwitchableCameraCount() {
  std::vector<MediaDevice> list;
  if (!cache_ || !cache_->getCameraList(list, false)) return 0;
  int32_t count = 0;
  for (const auto& camera : list) {
    // Cameras in use as a capture card are left out. With three cameras and one of them a capture
    // card the count is 2 and switching is offered; with two cameras and one a capture card it is
    // 1 and it is not.
    if (!isThisCameraRunningAsCaptureCard(&camera)) ++count;
  }
  return count;
}

bool JPRoomDeviceHelper::canSwitchCameraForVideo() { return getSwitchableCameraCount() > 1; }

bool JPRoomDeviceHelper::isThisCameraRunningAsCaptureCard(const MediaDevice* camera) {
  IKitConfMgrAPI* conf = getConfAPI();
  IKitCaptureCardAPI* card = conf ? conf->GetCaptureCardAPI() : nullptr;
  // Without a capture card interface, a camera or an id, the camera counts as an ordinary one, so
  // getSwitchableCameraCount includes it.
  if (!card || !camera || camera->deviceId.empty()) return false;
  LOG_INFO_LINE << "[JPRoomDeviceHelper isThisCameraRunningAsCaptureCard:] cameraDevice = " << camera->deviceId;
  return card->IsCameraUsedAsCaptureCard(camera->deviceId.c_str(), static_cast<uint32_t>(camera->deviceId.size())) != 0;
}

std::optional<std::string> JPRoomDeviceHelper::getNameOfCameraRunningAsCaptureCard() {
  std::vector<MediaDevice> list;
  if (!cache_ || !cache_->getCameraList(list, false)) return std::nullopt;
  for (const auto& camera : list) {
    // A capture card camera with a blank name does not end the search; the next one that has a
    // name is returned.
    if (isThisCameraRunningAsCaptureCard(&camera) && !camera.deviceName.empty()) return camera.deviceName;
  }
  return std::nullopt;
}

// --- Selected devices ---

std::optional<JRDeviceIDAndName> JPRoomDeviceHelper::selectedOf(ListKind kind) {
  // Reads the engine's list and not the cache, so a selection made a moment ago is judged by the
  // engine's current flags.
  const auto list = engineList(kind);
  if (!list || list->empty()) return std::nullopt;
  for (const auto& device : *list) {
    if (!device.isSelected) continue;
    // The first entry flagged as selected decides. If its id or name is blank the answer is
    // "none", and later entries are not looked at.
    if (device.deviceId.empty() || device.deviceName.empty()) return std::nullopt;
    return JRDeviceIDAndName{device.deviceId, device.deviceName};
  }
  return std::nullopt;
}

// Id and name come from the same list entry here. The separate id and name getters below each read
// the list again, so use this pair when the two must belong together.
std::optional<JRDeviceIDAndName> JPRoomDeviceHelper::getSelectedMicrophonIDAndName() {
  return selectedOf(ListKind::Microphones);
}
std::optional<JRDeviceIDAndName> JPRoomDeviceHelper::getSelectedSpeakerIDAndName() {
  return selectedOf(ListKind::Speakers);
}
std::optional<JRDeviceIDAndName> JPRoomDeviceHelper::getSelectedCameraIDAndName() {
  return selectedOf(ListKind::Cameras);
}
std::optional<std::string> JPRoomDeviceHelper::getSelectedMicrophoneID() {
  return idOf(getSelectedMicrophonIDAndName());
}
std::optional<std::string> JPRoomDeviceHelper::getSelectedMicrophoneName() {
  return nameOf(getSelectedMicrophonIDAndName());
}
std::optional<std::string> JPRoomDeviceHelper::getSelectedSpeakerID() { return idOf(getSelectedSpeakerIDAndName()); }
std::optional<std::string> JPRoomDeviceHelper::getSelectedSpeakerName() {
  return nameOf(getSelectedSpeakerIDAndName());
}
std::optional<std::string> JPRoomDeviceHelper::getSelectedCameraID() { return idOf(getSelectedCameraIDAndName()); }
std::optional<std::string> JPRoomDeviceHelper::getSelectedCameraName() { return nameOf(getSelectedCameraIDAndName()); }

bool JPRoomDeviceHelper::isSelectedAudioDeviceHealthy(int32_t type) {
  IKitAudioAPI* audio = getAudioApi();
  if (!audio) return false;
  // Any type other than kMicrophone is checked as the speaker, so callers should pass one of the
  // two audio types.
  return audio->IsSelectedDeviceHealthy(type == kMicrophone ? IKitAudioAPI::kMicrophone : IKitAudioAPI::kSpeaker) != 0;
}

bool JPRoomDeviceHelper::isMicConnectedWithBlueTooth() {
  IKitAudioAPI* audio = getAudioApi();
  if (!audio) return false;
  // Only an answer of exactly 1 counts as Bluetooth. The answer is stored before the delayed
  // microphone release is requested.
  const bool bluetooth = audio->IsMicrophoneBluetooth(1) == 1;
  cleanupSelectedMicrophone();
  return bluetooth;
}

bool JPRoomDeviceHelper::isSpeakerConnectedWithBlueTooth() {
  IKitAudioAPI* audio = getAudioApi();
  if (!audio) return false;
  const bool bluetooth = audio->IsSpeakerBluetooth(1) == 1;
  cleanupSelectedSpeaker();
  return bluetooth;
}

// --- Default devices ---

std::optional<JRDeviceIDAndName> JPRoomDeviceHelper::getIDAndNameOfDefaultDevice(int32_t type) {
  const auto keys = defaultKeysOf(type);
  Kit::CDovaAppPropData* store = Kit::GetDovaAppPropData();
  if (!keys || !store) return std::nullopt;
  std::string id, name;
  store->ReadString(keys->id, id, kPropertySection, 0);
  store->ReadString(keys->name, name, kPropertySection, 0);
  // The id decides whether a default exists. A stored id with a blank name is still returned, so
  // callers must be ready for an empty name.
  if (id.empty()) return std::nullopt;
  LOG_INFO_LINE << "[JPRoomDeviceHelper getIDAndNameOfDefaultDevice:] name = " << name << ", id = " << id;
  return JRDeviceIDAndName{id, name};
}

std::optional<std::string> JPRoomDeviceHelper::getDefaultMicrophoneID() {
  return idOf(getIDAndNameOfDefaultDevice(kMicrophone));
}
std::optional<std::string> JPRoomDeviceHelper::getDefaultMicrophoneName() {
  return nameOf(getIDAndNameOfDefaultDevice(kMicrophone));
}
std::optional<std::string> JPRoomDeviceHelper::getDefaultSpeakerID() {
  return idOf(getIDAndNameOfDefaultDevice(kSpeaker));
}
std::optional<std::string> JPRoomDeviceHelper::getDefaultSpeakerName() {
  return nameOf(getIDAndNameOfDefaultDevice(kSpeaker));
}
std::optional<std::string> JPRoomDeviceHelper::getDefaultCameraID() {
  return idOf(getIDAndNameOfDefaultDevice(kCamera));
}
std::optional<std::string> JPRoomDeviceHelper::getDefaultCameraName() {
  return nameOf(getIDAndNameOfDefaultDevice(kCamera));
}

std::optional<std::string> JPRoomDeviceHelper::getDefaultCameraAlias() {
  Kit::CDovaAppPropData* store = Kit::GetDovaAppPropData();
  if (!store) return std::nullopt;
  std::string alias;
  store->ReadString("cameraAlias", alias, kPropertySection, 0);
  // Unlike the getters above, a blank alias comes back as an empty string. The result is nullopt
  // only when the property store is unavailable.
  return alias;
}

bool JPRoomDeviceHelper::isThisDefaultDevice(const MediaDevice* device, int32_t type) {
  const auto defaults = getIDAndNameOfDefaultDevice(type);
  if (!device || !defaults || device->deviceId.empty() || defaults->id.empty()) return false;
  // Devices are matched by id alone, so a device whose name has changed still counts as the
  // default.
  return device->deviceId == defaults->id;
}

bool JPRoomDeviceHelper::isSelectedDeviceSameAsDefault(int32_t type) {
  // The check relies on the three types being numbered from kMicrophone to kCamera with kSpeaker
  // between them, because whatever is neither microphone nor speaker is looked up as a camera
  // below.
  if (type > kCamera || type < kMicrophone) return false;
  const auto selected = selectedOf(type == kMicrophone ? ListKind::Microphones
                                   : type == kSpeaker  ? ListKind::Speakers
                                                       : ListKind::Cameras);
  const auto defaults = getIDAndNameOfDefaultDevice(type);
  if (!selected || !defaults || selected->id.empty()) return false;
  LOG_INFO_LINE << "[JPRoomDeviceHelper isSelectedDeviceSameAsDefault:] selected devide id:" << selected->id
                << ", name:" << selected->name << ",  default device id:" << defaults->id
                << ", name:" << defaults->name;
  return selected->id == defaults->id;
}

// Tells whether the stored default is among the devices the engine lists now. A missing default
// and a failed read both give false.
bool JPRoomDeviceHelper::existsDefault(ListKind kind, int32_t type) {
  const auto defaults = getIDAndNameOfDefaultDevice(type);
  if (!defaults) return false;
  const auto list = engineList(kind);
  if (!list) return false;
  for (const auto& device : *list) {
    if (!device.deviceId.empty() && device.deviceId == defaults->id) return true;
  }
  return false;
}

bool JPRoomDeviceHelper::existsDefaultMicrophone() { return existsDefault(ListKind::Microphones, kMicrophone); }
bool JPRoomDeviceHelper::existsDefaultSpeaker() { return existsDefault(ListKind::Speakers, kSpeaker); }
bool JPRoomDeviceHelper::existsDefaultCamera() { return existsDefault(ListKind::Cameras, kCamera); }

bool JPRoomDeviceHelper::existsDefaultDeviceByType(int32_t type) {
  switch (type) {
    case kMicrophone:
      return existsDefaultMicrophone();
    case kSpeaker:
      return existsDefaultSpeaker();
    case kCamera:
      return existsDefaultCamera();
    default:
      return false;
  }
}

// --- Removed devices ---

std::optional<std::string> JPRoomDeviceHelper::getRemovedMicrophoneID() {
  IKitAudioAPI* audio = getAudioApi();
  return audio ? nonEmpty(audio->GetRemovedMicrophoneID()) : std::nullopt;
}

std::optional<std::string> JPRoomDeviceHelper::getRemovedSpeakerID() {
  IKitAudioAPI* audio = getAudioApi();
  return audio ? nonEmpty(audio->GetRemovedSpeakerID()) : std::nullopt;
}

std::optional<std::string> JPRoomDeviceHelper::getRemovedCameraID() {
  IKitVideoAPI* video = getVideoApi();
  return video ? nonEmpty(video->GetRemovedCameraID()) : std::nullopt;
}

bool JPRoomDeviceHelper::isCurrentRemovedDeviceSameAsDefault(int32_t type) {
  std::optional<std::string> removed;
  switch (type) {
    case kMicrophone:
      // The interfaces are tested first so that a missing engine gives false. Otherwise it would
      // look like an empty removed id, which counts as a match at the end.
      if (!getConfAPI() || !getAudioApi()) return false;
      removed = getRemovedMicrophoneID();
      break;
    case kSpeaker:
      if (!getConfAPI() || !getAudioApi()) return false;
      removed = getRemovedSpeakerID();
      break;
    case kCamera:
      if (!getConfAPI() || !getVideoApi()) return false;
      removed = getRemovedCameraID();
      break;
    default:
      break;
  }
  const auto defaults = getIDAndNameOfDefaultDevice(type);
  if (!defaults) return false;
  LOG_INFO_LINE << "[JPRoomDeviceHelper isCurrentRemovedDeviceSameAsDefault:] removed devide id:"
                << removed.value_or("") << ",default device id:" << defaults->id << ", name:" << defaults->name;
  // With a default stored, "no removed device" gives true, just as a removed id equal to the
  // default does. Only a different removed id gives false.
  return !removed || *removed == defaults->id;
}

bool JPRoomDeviceHelper::isLastRemovedSpeakerFromTV() {
  const auto removed = getRemovedSpeakerID();
  IKitAudioAPI* audio = getAudioApi();
  if (!removed || !audio) return false;
  int32_t value = 0;
  // Both parts are needed: the query has to succeed and the value it fills in has to be 1.
  return audio->QueryDeviceInfo(0, *removed, value) != 0 && value == 1;
}

// --- Selection, verification and release ---

bool JPRoomDeviceHelper::selectAudioDevice(int32_t type, const std::string& id, const std::string& name) {
  // Used without a null test, so the caller must have made sure the audio interface exists, as
  // setDefaultDevice does.
  IKitAudioAPI* audio = getAudioApi();
  if (type == kSpeaker) {
    const bool ok = audio->SelectSpeaker(id, name, 1) != 0;
    // The saved volume is applied only when the engine accepted the speaker. The echo status, the
    // warnings and the media device notice below are refreshed after a refusal as well.
    if (ok) updateSavedSpeakerVolumeForSelectingDeviceID(id, name);
    if (aecStatusHelper_) aecStatusHelper_->onSetDefaultSpeaker();
    host_.updateSpeakerWarnings();
    host_.notifyMediaDeviceUpdate();
    if (!ok) return false;
    host_.reportSelectedSpeakerName(name);
    // The selection is read back from the engine and compared with the stored default. Only when
    // the two agree is the "selected speaker removed" report cleared.
    if (isSelectedDeviceSameAsDefault(kSpeaker)) host_.reportSelectedSpeakerRemoved(false);
    return true;
  }
  const bool ok = audio->SelectMicrophone(id, name, 1) != 0;
  if (aecStatusHelper_) aecStatusHelper_->onSetDefaultMicrophone();
  if (ok) updateSavedMicVolumeForSelectingDeviceID(id, name);
  // The peripheral bridge follows the microphone in use: a refused choice (an id the engine does not
  // list) leaves it on the selected one, whose speakerphone stays open with its mute; a refused name
  // would close it, and the next device report open it again unmuted.
  if (ok) host_.updateDefaultMicName(name);
  host_.updateMicrophoneWarnings();
  host_.notifyMediaDeviceUpdate();
  host_.notifyPeripheralAudioStatus();
  if (!ok) return false;
  // From here on the engine has accepted the microphone. A refused choice has already returned
  // false, so its name is never reported as the selected one.
  host_.reportSelectedMicrophoneName(name);
  if (isSelectedDeviceSameAsDefault(kMicrophone)) host_.reportSelectedMicrophoneRemoved(false);
  return true;
}

// Entry point for changing a device of any type. For the audio types the result tells whether the
// engine accepted the device.
bool JPRoomDeviceHelper::setDefaultDevice(int32_t type, const std::string& deviceID, const std::string& deviceName,
                                          const std::string& deviceAliasName) {
  // All three interfaces are required whatever the type, so even a speaker change returns false
  // while video is unavailable. This test also covers the unchecked audio pointer in
  // selectAudioDevice.
  if (!getConfAPI() || !getAudioApi() || !getVideoApi()) return false;
  LOG_INFO_LINE << "[JPRoomDeviceHelper setDefaultDevice:deviceID:deviceName:deviceAliasName:] type = " << type
                << (deviceID.empty() ? "" : ", deviceID = " + deviceID);
  switch (type) {
    case kCamera:
      // For a camera, true means that the request was passed on and the host was told. The calls
      // after it run in every case.
      getVideoApi()->SelectCamera(deviceID, 1, deviceName, deviceAliasName, 1);
      host_.updateCameraWarnings();
      host_.notifyMediaDeviceUpdate();
      host_.reportSelectedCameraName(deviceName);
      if (isSelectedDeviceSameAsDefault(kCamera)) host_.reportSelectedCameraRemoved(false);
      return true;
    case kSpeaker:
    case kMicrophone:
      return selectAudioDevice(type, deviceID, deviceName);
    default:
      // An unknown type changes nothing and still returns true.
      return true;
  }
}

void JPRoomDeviceHelper::recheckDefaultCamera() {
  if (IKitVideoAPI* video = getVideoApi()) video->RecheckDefaultCamera();
}

// True means that the audio interface was there and both device checks were started. It does not
// tell whether a device was found.
bool JPRoomDeviceHelper::isSelectedDefaultDeviceExist() {
  IKitAudioAPI* audio = getAudioApi();
  if (!audio) return false;
  audio->CheckSelectedDevice(0, "");
  audio->CheckSelectedDevice(1, "");
  cleanupSelectedSpeaker();
  return true;
}

// Only asks for a release. The decision falls in delayCleaningupSelectedMicrophone, once the
// delayer runs it.
void JPRoomDeviceHelper::cleanupSelectedMicrophone() {
  LOG_INFO_LINE << "[JPRoomDeviceHelper cleanupSelectedMicrophone]";
  if (microphoneCleanupDelayer_) microphoneCleanupDelayer_->delayPerforming();
}

void JPRoomDeviceHelper::cleanupSelectedSpeaker() {
  LOG_INFO_LINE << "[JPRoomDeviceHelper cleanupSelectedSpeaker]";
  if (speakerCleanupDelayer_) speakerCleanupDelayer_->delayPerforming();
}

// Runs on the delayer, so the conditions are those at the end of the delay and not those at the
// time of the request.
void JPRoomDeviceHelper::delayCleaningupSelectedMicrophone() {
  const bool airPlay = host_.isAirPlayClientConnected();
  const bool inSettings = host_.isControllerInSettings();
  const bool ringing = host_.isRinging();
  const bool testing = host_.isTestingMicrophone();
  LOG_INFO_LINE << "[JPRoomDeviceHelper delayCleaningupSelectedMicrophone], isAirPlayClientConnected = " << airPlay
                << ", isControllerInSettings = " << inSettings << ", isRinging = " << ringing
                << ", isTestingMicrophone = " << testing;
  IKitAudioAPI* audio = getAudioApi();
  // Ringing and AirPlay are logged but do not hold the microphone, unlike the speaker. A release
  // that is turned down here is not scheduled again; it takes another cleanupSelectedMicrophone()
  // call.
  if (testing || inSettings || !audio || host_.isRunningAudioDiagTest()) return;
  LOG_INFO_LINE << "[JPRoomDeviceHelper delayCleaningupSelectedMicrophone], cleans up!";
  audio->ReleaseSelectedMicrophone();
}

void JPRoomDeviceHelper::delayCleaningupSelectedSpeaker() {
  const bool airPlay = host_.isAirPlayClientConnected();
  const bool inSettings = host_.isControllerInSettings();
  const bool ringing = host_.isRinging();
  const bool testing = host_.isTestingSpeaker();
  LOG_INFO_LINE << "[JPRoomDeviceHelper delayCleaningupSelectedSpeaker], isAirPlayClientConnected = " << airPlay
                << ", isControllerInSettings = " << inSettings << ", isRinging = " << ringing
                << ", isTestingSpeaker = " << testing << ", _isTestingSpeaker = " << isTestingSpeaker_
                << ", _isPlayingDTMF = " << isPlayingDTMF_;
  IKitAudioAPI* audio = getAudioApi();
  // The speaker is also kept while the room rings, while an AirPlay client is connected and while
  // this object plays its own test sound or DTMF tone. The host's testing state and
  // isTestingSpeaker_ are separate, and either one is enough to keep the speaker.
  if (testing || inSettings || ringing || airPlay || !audio || isTestingSpeaker_ || isPlayingDTMF_ ||
      host_.isRunningAudioDiagTest()) {
    return;
  }
  LOG_INFO_LINE << "[JPRoomDeviceHelper delayCleaningupSelectedSpeaker], cleans up!";
  audio->ReleaseSelectedSpeaker();
}

bool JPRoomDeviceHelper::updateSavedMicVolumeForSelectingDeviceID(const std::string& id, const std::string& name) {
  // False covers a blank id, a blank name and a helper already dropped by cleanup(); otherwise the
  // volume helper's own answer is returned.
  if (id.empty() || name.empty() || !micVolumeHelper_) return false;
  return micVolumeHelper_->updateSavedMicVolumeForSelectingDeviceID(id, name);
}

bool JPRoomDeviceHelper::updateSavedSpeakerVolumeForSelectingDeviceID(const std::string& id, const std::string& name) {
  if (id.empty() || name.empty() || !speakerVolumeHelper_) return false;
  return speakerVolumeHelper_->updateSavedSpeakerVolumeForSelectingDeviceID(id, name);
}

// The volume is stored under the device id, so a blank id is ignored.
void JPRoomDeviceHelper::saveMicrophoneDeviceID(const std::string& id, float volume) {
  if (id.empty() || !micVolumeHelper_) return;
  micVolumeHelper_->saveMicrophoneDeviceID(id, volume);
}

void JPRoomDeviceHelper::saveSperakerDeviceID(const std::string& id, float volume) {
  if (id.empty() || !speakerVolumeHelper_) return;
  speakerVolumeHelper_->saveSpeakerDeviceID(id, volume);
}

// Concerns the microphone only; the speaker's counterpart is called from
// delayCheckDevicesAfterMeeting.
void JPRoomDeviceHelper::updateSelectedMicVolumeBySavedValue() {
  if (micVolumeHelper_) micVolumeHelper_->updateDeviceVolumeBySavedValue();
}

}  // namespace room
