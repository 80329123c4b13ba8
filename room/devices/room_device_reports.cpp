// The device manager's reports: the device record controllers receive, the room information the web
// portal receives (throttled while devices keep changing) and the SIP phone's device notice.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "room/devices/devices_host.h"
#include "room/devices/peripherial_cached_data_helper.h"
#include "room/devices/room_device_helper.h"

namespace room {

namespace pb = us::dova::virodizazare;

namespace {

// Read as fractional seconds so that differences compare directly with the kWebReport constants.
// The throttle treats a stored time of 0 as "not started".
double uptimeSeconds() { return std::chrono::duration<double>(platform::clock().uptime()).count(); }

// The fields every audience gets of a device; the rest depends on the device type.
void fillCommon(pb::MediaDeviceInfo* info, const MediaDevice& device, bool isDefault) {
  info->set_deviceid(device.deviceId);
  info->set_devicename(device.deviceName);
  info->set_selecteddevice(device.isSelected != 0);
  // Selected and default are separate facts: the flag above is the engine's current choice, this
  // one says whether the device is the room's remembered default. The two can name different
  // devices.
  info->set_manuallyselecteddevice(isDefault);
}

// Both camera lists of the controller record are filled through here, so an entry has the same
// fields in either. Alias and display name are set for cameras alone.
void fillCamera(pb::MediaDeviceInfo* info, const MediaDevice& camera, bool isDefault) {
  fillCommon(info, camera, isDefault);
  info->set_devicealiasname(camera.deviceAliasName);
  info->set_devicedisplayname(camera.deviceDisplayName);
}

// Holds what all three device types share. The caller adds the combined-microphone fields or the
// camera names; a speaker is sent as it comes from here.
MX_webservice::MediaDeviceSetting webSetting(const MediaDevice& device, bool isDefault) {
  MX_webservice::MediaDeviceSetting setting;
  setting.deviceId = device.deviceId;
  setting.deviceName = device.deviceName;
  setting.isSelected = device.isSelected != 0;
  setting.isDefault = isDefault;
  return setting;
}

}  // namespace

bool JPRoomDeviceHelper::verifyAndUpdateDeviceInfos(pb::PTSettingsDeviceInfos* infos) {
  host_.checkAndShowWarningForAllDefaultDevices();
  // The result is that of the filling alone; the warning check above has no influence on it.
  return updateDeviceInfos(infos, host_.isMeetingInProgress());
}

// Appends to the record's lists without emptying them, so the caller must pass a fresh record or
// devices appear twice. It returns false only when the record or the cache is missing; a list that
// cannot be read is left out and the rest is still filled. useCachedData governs the three device
// lists and is not handed to the later queries.
bool JPRoomDeviceHelper::updateDeviceInfos(pb::PTSettingsDeviceInfos* infos, bool useCachedData) {
  if (!infos || !cache_) return false;
  static constexpr const char* kName = "[JPRoomDeviceHelper updateDeviceInfos:useCachedData:]";
  std::vector<MediaDevice> list;
  if (cache_->getMicrophoneList(list, useCachedData)) {
    for (const MediaDevice& mic : list) {
      const bool isDefault = isThisDefaultDevice(&mic, kMicrophone);
      pb::MediaDeviceInfo* info = infos->add_microphone();
      fillCommon(info, mic, isDefault);
      info->set_iscombineddevice(mic.isCombinedDevice != 0);
      info->set_combineddevicecount(mic.combinedDeviceCount);
      LOG_INFO_LINE << kName << " Microphne device_name = " << mic.deviceName << ", isDefaultMic = " << isDefault
                    << ", isSelected = " << mic.isSelected << ", IsCombo = " << mic.isCombinedDevice
                    << ", combined_device_count = " << mic.combinedDeviceCount;
      // Building the report also tells the host the name of the selected microphone. An empty name
      // is held back so that it cannot replace one the host already has.
      if (mic.isSelected != 0 && !mic.deviceName.empty()) host_.updateDefaultMicName(mic.deviceName);
    }
  }
  // The vector is reused for the next type; emptying it keeps microphones out of the speaker list
  // whatever the getter does with existing contents.
  list.clear();
  if (cache_->getSpeakerList(list, useCachedData)) {
    for (const MediaDevice& speaker : list) {
      const bool isDefault = isThisDefaultDevice(&speaker, kSpeaker);
      fillCommon(infos->add_speaker(), speaker, isDefault);
      LOG_INFO_LINE << kName << " Speaker device_name = " << speaker.deviceName << ", isDefaultSpeaker = " << isDefault
                    << ", isSelected = " << speaker.isSelected;
    }
  }
  list.clear();
  if (cache_->getCameraList(list, useCachedData)) {
    for (const MediaDevice& camera : list) {
      const bool isDefault = isThisDefaultDevice(&camera, kCamera);
      fillCamera(infos->add_camera(), camera, isDefault);
      LOG_INFO_LINE << kName << " Camera device_name = " << camera.deviceName
                    << ", deviceDisplayName = " << camera.deviceDisplayName << ", isDefaultCamera = " << isDefault
                    << ", isSelected = " << camera.isSelected;
    }
    // A second pass over the same copy builds the list of cameras one can switch to, without those
    // running as a capture card. With three cameras, one of them a capture card, the record has
    // three entries in the camera list and two in this one.
    for (const MediaDevice& camera : list) {
      if (isThisCameraRunningAsCaptureCard(&camera)) continue;
      const bool isDefault = isThisDefaultDevice(&camera, kCamera);
      fillCamera(infos->add_switchcameralist(), camera, isDefault);
      LOG_INFO_LINE << kName << " Switch camera device_name = " << camera.deviceName
                    << ", deviceDisplayName = " << camera.deviceDisplayName << ", isDefaultCamera = " << isDefault
                    << ", isSelected = " << camera.isSelected;
    }
  }

  infos->set_micvolume(getMicVolume());
  infos->set_speakervolume(detectSpeakerVolume());
  infos->set_isaecdisabled(isMicrophoneAECDisabled());
  infos->set_cancontrolcamera(host_.canControlMyCamera());
  infos->set_isselfvideomirrored(host_.isSelfVideoMirrored());
  infos->set_ismicvolumeadjustable(isMicVolumeAvailable());
  infos->set_isspeakervolumeadjustable(isSpeakerVolumeAvailable());
  // The record states that gain control is off while the query states that it is on, hence the
  // negation. The echo cancellation query above already answers in the "disabled" sense.
  infos->set_isagcdisabled(!isMicrophoneAGCEnabled());
  infos->set_canswitchcameraforvideo(canSwitchCameraForVideo());
  // Taking the mutable pointer creates the sub-message, so the record carries preset information
  // even when the supported count is 0.
  updateCameraPresetInfos(infos->mutable_camerapreset());
  // Both start as false and the call's result is not looked at, so a query that writes nothing is
  // reported as unsupported and off.
  bool supported = false;
  bool enabled = false;
  getCameraIntelligentDovaSupported(&supported, &enabled);
  infos->set_cameraintelligentdoduavailable(supported);
  infos->set_cameraintelligentdoduon(enabled);
  infos->set_confirmedcombinedmiccount(confirmedMicCount());
  infos->set_highreverberationroomon(isMicrophoneHRREnabled());
  // An unknown speed, or one of 0 or less, leaves the field unset instead of sending it as a real
  // speed.
  if (const auto speed = host_.cameraMovingSpeedPercentage(); speed && *speed > 0) {
    infos->set_pantiltspeedpercentage(*speed);
  }
  // This field and the pickup range are set only when their query succeeds; otherwise they stay
  // untouched, so a default is not passed off as a reading.
  if (bool disabled = false; getIsSuppressNoiseDisable(&disabled)) infos->set_issuppressnoisedisable(disabled);
  if (int32_t range = 0; getMicPickUpRange(&range)) infos->set_micpickuprange(range);
  infos->set_micpermissionstatus(host_.micAuthorizationStatus());
  LOG_INFO_LINE << kName << " micVolume = " << infos->micvolume() << ", speakerVolume = " << infos->speakervolume()
                << ", aecDisabled = " << infos->isaecdisabled() << ", canControlCamera = " << infos->cancontrolcamera()
                << ", mirrored = " << infos->isselfvideomirrored()
                << ", micAdjustable = " << infos->ismicvolumeadjustable()
                << ", speakerAdjustable = " << infos->isspeakervolumeadjustable()
                << ", agcDisabled = " << infos->isagcdisabled()
                << ", canSwitchCamera = " << infos->canswitchcameraforvideo() << ", framing = " << supported << "/"
                << enabled << ", confirmedMicCount = " << infos->confirmedcombinedmiccount()
                << ", hrr = " << infos->highreverberationroomon()
                << ", micPermission = " << infos->micpermissionstatus();
  // Comes after the speaker's volume and adjustability have been read, so the release request
  // cannot fall between those queries. Keep it behind any speaker query added above.
  cleanupSelectedSpeaker();
  return true;
}

// A camera without presets is a valid answer: the count is sent as 0, no items are added and the
// result is true. Only a null record gives false.
bool JPRoomDeviceHelper::updateCameraPresetInfos(pb::CameraPresetUpdateInfo* info) {
  if (!info) return false;
  int32_t supportedCount = getSelectedCameraSupportedPresetCount();
  // In this framing state the presets are withheld altogether: a camera that supports 3 is
  // reported with 0 and the names below are not read.
  if (supportedCount > 0 && isCurrentCamIZOnAndUseOldFirmware()) supportedCount = 0;
  LOG_INFO_LINE << "[JPRoomDeviceHelper updateCameraPresetInfos:] supportedCount = " << supportedCount;
  // The clamp must come before the cast, since a negative count such as -1 would turn into
  // 4294967295.
  info->set_supportedpresetcount(static_cast<uint32_t>(std::max(supportedCount, 0)));
  if (supportedCount < 1) return true;
  // The map is ordered by index text, so "10" comes before "2"; a reader must go by each item's
  // index, not its place. Entries lacking an index or a name are skipped, so there may be fewer
  // items than the supported count.
  for (const auto& [index, name] : getSelectedCameraPresetNames()) {
    if (index.empty() || name.empty()) continue;
    LOG_INFO_LINE << "[JPRoomDeviceHelper updateCameraPresetInfos:] strIndex = " << index << ", strName = " << name;
    pb::CameraPresetContentItem* item = info->add_presetitem();
    // The stored index texts are written by the preset store; one that is not a number reads as 0.
    item->set_index(static_cast<uint32_t>(std::max(0L, std::strtol(index.c_str(), nullptr, 10))));
    item->set_name(name);
  }
  return true;
}

// The portal's counterpart of updateDeviceInfos. It always asks for fresh lists, even during a
// meeting, and appends to the record's vectors, so it too needs a fresh record.
bool JPRoomDeviceHelper::updateWebDeviceInfos(MX_webservice::JRInfos* infos) {
  if (!infos || !cache_) return false;
  static constexpr const char* kName = "[JPRoomDeviceHelper updateWebDeviceInfos:]";
  infos->has_screenCount = true;
  infos->screenCount = host_.screenCount();
  LOG_INFO_LINE << kName << " screenCount = " << infos->screenCount;
  // Set before any list is read, so the record claims a device section even if all three lists
  // turn out empty.
  infos->has_devices = true;
  std::vector<MediaDevice> list;
  if (cache_->getMicrophoneList(list, false)) {
    for (const MediaDevice& mic : list) {
      const bool isDefault = isThisDefaultDevice(&mic, kMicrophone);
      MX_webservice::MediaDeviceSetting setting = webSetting(mic, isDefault);
      setting.isCombinedDevice = mic.isCombinedDevice != 0;
      setting.combinedDeviceCount = mic.combinedDeviceCount;
      infos->microphones.push_back(std::move(setting));
      LOG_INFO_LINE << kName << " Microphone device_name = " << mic.deviceName << ", isDefaultMic = " << isDefault
                    << ", isSelected = " << mic.isSelected;
      // This report follows sign-in and every device change whether or not a controller is connected,
      // so a room no controller reaches still drives the speakerphone that is its microphone.
      if (mic.isSelected != 0 && !mic.deviceName.empty()) host_.updateDefaultMicName(mic.deviceName);
    }
  }
  list.clear();
  if (cache_->getSpeakerList(list, false)) {
    for (const MediaDevice& speaker : list) {
      const bool isDefault = isThisDefaultDevice(&speaker, kSpeaker);
      infos->speakers.push_back(webSetting(speaker, isDefault));
      LOG_INFO_LINE << kName << " Speaker device_name = " << speaker.deviceName << ", isDefaultSpeaker = " << isDefault
                    << ", isSelected = " << speaker.isSelected;
    }
  }
  list.clear();
  if (cache_->getCameraList(list, false)) {
    for (const MediaDevice& camera : list) {
      const bool isDefault = isThisDefaultDevice(&camera, kCamera);
      MX_webservice::MediaDeviceSetting setting = webSetting(camera, isDefault);
      setting.aliasName = camera.deviceAliasName;
      setting.displayName = camera.deviceDisplayName;
      infos->cameras.push_back(std::move(setting));
      LOG_INFO_LINE << kName << " Camera device_name = " << camera.deviceName
                    << ", display_name = " << camera.deviceDisplayName << ", isDefaultCamera = " << isDefault
                    << ", isSelected = " << camera.isSelected;
    }
  }
  // Each optional field has its own presence flag; setting both in one step keeps a value from
  // being filled in while its flag stays false.
  const auto set = [](bool& has, auto& field, auto value) {
    has = true;
    field = value;
  };
  set(infos->has_micVolume, infos->micVolume, getMicVolume());
  set(infos->has_speakerVolume, infos->speakerVolume, detectSpeakerVolume());
  set(infos->has_echoCancellationDisabled, infos->echoCancellationDisabled, isMicrophoneAECDisabled());
  set(infos->has_agcDisabled, infos->agcDisabled, !isMicrophoneAGCEnabled());
  set(infos->has_micHRRMode, infos->micHRRMode, isMicrophoneHRREnabled());
  set(infos->has_canControlCamera, infos->canControlCamera, host_.canControlMyCamera());
  set(infos->has_videoMirrored, infos->videoMirrored, host_.isSelfVideoMirrored());
  set(infos->has_micVolumeAvailable, infos->micVolumeAvailable, isMicVolumeAvailable());
  set(infos->has_speakerVolumeAvailable, infos->speakerVolumeAvailable, isSpeakerVolumeAvailable());
  set(infos->has_cameraSwitchable, infos->cameraSwitchable, canSwitchCameraForVideo());
  // When the query fails, neither flag nor value is touched, so the portal record does not claim a
  // setting that was not read. The pickup range below follows the same rule.
  if (bool disabled = false; getIsSuppressNoiseDisable(&disabled)) {
    set(infos->has_noiseSuppressionDisabled, infos->noiseSuppressionDisabled, disabled);
  }
  if (int32_t range = 0; getMicPickUpRange(&range)) set(infos->has_micPickupRange, infos->micPickupRange, range);
  LOG_INFO_LINE << kName << " micVolume = " << infos->micVolume << ", speakerVolume = " << infos->speakerVolume
                << ", aecDisabled = " << infos->echoCancellationDisabled << ", agcDisabled = " << infos->agcDisabled
                << ", hrr = " << infos->micHRRMode << ", canControlCamera = " << infos->canControlCamera
                << ", mirrored = " << infos->videoMirrored << ", micAdjustable = " << infos->micVolumeAvailable
                << ", speakerAdjustable = " << infos->speakerVolumeAvailable
                << ", canSwitchCamera = " << infos->cameraSwitchable;
  cleanupSelectedSpeaker();
  return true;
}

// Called for each change. At most one report is scheduled at a time and further changes are merely
// counted; the count decides how long later reports wait. No timer ends the periods: they are
// judged only when another change arrives.
void JPRoomDeviceHelper::notifyWebDeviceUpdate() {
  static constexpr const char* kName = "[JPRoomDeviceHelper notifyWebDeviceUpdate]";
  // Zero means the period has not begun, so the first change after a reset starts it. Both start
  // times are set before the current time is read, which keeps the differences from going
  // negative.
  if (webReportCreateTime_ <= 0) webReportCreateTime_ = uptimeSeconds();
  if (webReportProblemTime_ <= 0) webReportProblemTime_ = uptimeSeconds();
  const double now = uptimeSeconds();
  const double sinceCreate = now - webReportCreateTime_;
  const double sinceProblem = now - webReportProblemTime_;
  // The hour runs from the first change after the last reset or switch to the busy delay, as both
  // zero the start time. Raising the flag lets this change schedule a report even if an earlier
  // one never ran.
  if (sinceCreate >= kWebReportResetPeriod) {
    LOG_INFO_LINE << kName << " reset";
    webReportDelay_ = kWebReportNormalDelay;
    webReportCreateTime_ = 0;
    webReportChangeCount_ = 0;
    webReportShouldNotify_ = true;
    webReportProblemTime_ = 0;
  }
  // The count does not yet include the current change, so with 100 changes counted in the first
  // minute it is the 101st that switches to 30 s. Count and start times are cleared, so the next
  // change opens a new window.
  if (sinceProblem <= kWebReportProblemWindow && webReportChangeCount_ >= kWebReportBusyCount) {
    LOG_INFO_LINE << kName << "  device problem";
    webReportDelay_ = kWebReportBusyDelay;
    webReportCreateTime_ = 0;
    webReportChangeCount_ = 0;
    webReportProblemTime_ = 0;
  }
  if (sinceProblem >= kWebReportProblemWindow) {
    LOG_INFO_LINE << kName << " reset problem time";
    // A window of 20 changes or fewer restores 1.5 s. One with 21 to 99 leaves the delay as it
    // was, so a busy room does not flip back on a slight lull.
    if (webReportChangeCount_ <= kWebReportCalmCount) {
      LOG_INFO_LINE << kName << "  device normal";
      webReportDelay_ = kWebReportNormalDelay;
    }
    webReportChangeCount_ = 0;
    webReportProblemTime_ = 0;
  }
  // The delay is taken when the report is scheduled: one already waiting keeps its old time, and a
  // new delay applies from the next one.
  if (webReportShouldNotify_) {
    webReportCall_ = platform::mainQueue().scheduleAfter(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(webReportDelay_)),
        [this] { delayNotifyWebDeviceUpdate(); });
  }
  webReportShouldNotify_ = false;
  // Counted even when no report was scheduled, since the throttle measures changes, not reports. A
  // change that has just closed a window thus counts as the first of the next.
  ++webReportChangeCount_;
}

void JPRoomDeviceHelper::delayNotifyWebDeviceUpdate() {
  LOG_INFO_LINE << "[JPRoomDeviceHelper delayNotifyWebDeviceUpdate]";
  host_.updateDovaRoomsDeviceInfos();
  // Raised only after the host call, so a change notified from within that call is counted but
  // does not schedule another report.
  webReportShouldNotify_ = true;
}

// Not throttled: each call goes straight to the host, unlike the web report.
void JPRoomDeviceHelper::notifySipDeviceUpdate() {
  LOG_INFO_LINE << "[JPRoomDeviceHelper notifySipDeviceUpdate]";
  host_.onAudioDeviceUpdated();
}

}  // namespace room
