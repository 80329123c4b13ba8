/*
 * Turns the engine's numeric device statuses into the room's notifications, and looks up the names
 * of the selected speaker and microphone. The status handlers keep nothing between calls: each
 * code leads straight to its notification, and codes without a case are merely logged. The name
 * getters ask the engine for its device list each time, so they follow a changed selection without
 * being told.
 */
#include "room/devices/device_status_helper.h"

#include <vector>

#include "engine/api/conf_api.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/util/pt_util_helper.h"

namespace room {

void JPDeviceStatusHelper::onMicStatusChanged(int32_t status) {
  LOG_INFO_LINE << "[JPDeviceStatusHelper onMicStatusChanged], value = " << status;
  switch (status) {
    case 0:
      showNoMicErrorNotification();
      break;
    case 1:
      showNewMicFoundNotification();
      break;
    case 2:
      showMicErrorNotification();
      break;
    case 7:
      showNoVoiceErrorNotification();
      break;
    default:
      break;
  }
}

void JPDeviceStatusHelper::onSpeakerStatusChanged(int32_t status) {
  LOG_INFO_LINE << "[JPDeviceStatusHelper onSpeakerStatusChanged], value = " << status;
  switch (status) {
    case 0:
      showNoSpeakerErrorNotification();
      break;
    case 1:
      showNewSpeakerFoundNotification();
      break;
    case 2:
      showSpeakerErrorNotification();
      break;
    default:
      break;
  }
}

void JPDeviceStatusHelper::onCameraStatusChanged(int32_t status) {
  LOG_INFO_LINE << "[JPDeviceStatusHelper onCameraStatusChanged]";
  // Other camera statuses are dropped here without a notification.
  if (status == 2) notifyConfToStopMyVideo();
}

void JPDeviceStatusHelper::notifyConfToStopMyVideo() {
  platform::NotificationCenter::defaultCenter().post("Noti_Device_cam", nullptr,
                                                     platform::Dictionary{{"Param_Device_Info_Ret", 2}});
}

void JPDeviceStatusHelper::onAudioChanged(uint32_t, uint32_t) {
  LOG_INFO_LINE << "[JPDeviceStatusHelper onAudioChanged]";
}

void JPDeviceStatusHelper::notifyConferenceDeviceChanged(int32_t type, const std::optional<std::string>& deviceID) {
  // A missing ID posts nothing, but an empty string is still posted as the value.
  if (!deviceID) return;
  JPPTUtilHelper::sharedHelper()->postMessage(
      "Noti_SettingsChangedForConference",
      platform::Dictionary{{"Param_SettingsChangedForConferenceType", type},
                           {"Param_SettingsChangedForConferenceValue", *deviceID}});
}

// The first device marked as selected decides: with A unselected and B and C selected, the answer
// is B. If B's name is empty the search ends with nothing and does not go on to C. Callers cannot
// tell this from a missing audio interface, a failed listing or a list with no selection, as all
// of them give nullopt.
std::optional<std::string> JPDeviceStatusHelper::selectedName(bool speaker) {
  IKitAudioAPI* a = audio_ ? audio_() : nullptr;
  if (!a) return std::nullopt;
  std::vector<MediaDevice> devices;
  const bool listed = speaker ? a->GetSpeakerList(devices) : a->GetMicrophoneList(devices);
  if (!listed) return std::nullopt;
  for (const auto& d : devices) {
    if (d.isSelected == 0) continue;
    if (d.deviceName.empty()) return std::nullopt;
    return std::string(d.deviceName.c_str());
  }
  return std::nullopt;
}

std::optional<std::string> JPDeviceStatusHelper::getDefaultSpeakerName() {
  LOG_INFO_LINE << "[JPDeviceStatusHelper getDefaultSpeakerName]";
  return selectedName(true);
}

std::optional<std::string> JPDeviceStatusHelper::getDefaultMicrophoneName() {
  LOG_INFO_LINE << "[JPDeviceStatusHelper getDefaultMicrophoneName]";
  return selectedName(false);
}

}  // namespace room
