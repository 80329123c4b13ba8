// The media-device rows of the controller request parser: a device setting, a camera preset and the
// camera's automatic framing. The device manager the link's utility object owns carries them out
// and answers through the composer; a setting or preset handed to it is also a usage event of the
// requesting controller.

#include <optional>
#include <string>

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/message_parser.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/request_limits.h"
#include "room/devices/room_device_helper.h"
#include "room/usage/usage_event_center.h"
#include "room/usage/usage_tracking_helper.h"

namespace pb = us::dova::virodizazare;

namespace {

// The engine's volume scale: the highest level the room sets is 255.
constexpr int32_t kMaxDeviceVolume = 255;
// Preset slots are small numbers; a larger index is no slot of any camera.
constexpr uint32_t kMaxPresetIndex = 255;

// Absent or empty reads as not given.
std::optional<std::string> given(bool has, const std::string& text) {
  if (!has || text.empty()) return std::nullopt;
  return room::limits::cutText(text, room::limits::kMaxTitleBytes);
}

}  // namespace

bool JPMessageParser::parsePTRequestProtoSetDevice(const pb::MediaDeviceSetting& s) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestProtoSetDevice()";
  if (!s.has_devicetype() || !s.has_operationtype()) return false;
  const int32_t op = s.operationtype();
  if (op == pb::MediaDeviceSetting::SET_VOLUME && !s.has_volume()) return false;
  if (op == pb::MediaDeviceSetting::DISABLE_AEC && !s.has_isaecdisabled()) return false;
  JPRoomDeviceHelper* devices = link_ && link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr;
  JPComposeCmdHelper* composer = link_ ? link_->cmdComposer() : nullptr;
  if (op == pb::MediaDeviceSetting::SET_VOLUME && (s.volume() < 0 || s.volume() > kMaxDeviceVolume)) {
    LOG_WARNING_LINE << "JPMessageParser::parsePTRequestProtoSetDevice(), refused a volume outside the engine's scale: "
                     << s.volume();
    if (composer) composer->responseAdjustMediaDevice(false);
    return true;
  }
  if (!devices) {
    // No device manager: the controller hears that nothing was done.
    if (composer) composer->responseAdjustMediaDevice(false);
    return true;
  }
  // Absent counts as true, against the wire default.
  const bool persistent = !s.has_ispersistentvalue() || s.ispersistentvalue();
  const std::optional<std::string> id = given(s.has_deviceid(), s.deviceid());
  const std::optional<std::string> name = given(s.has_devicename(), s.devicename());
  const std::optional<std::string> alias = given(s.has_devicealiasname(), s.devicealiasname());
  const std::optional<std::string> displayName = given(s.has_devicedisplayname(), s.devicedisplayname());
  // Each value goes on only with its own operation, whatever else the request carries: the echo
  // cancellation flag passes YES for every other operation, the rest NO or 0.
  const float volume = op == pb::MediaDeviceSetting::SET_VOLUME ? static_cast<float>(s.volume()) : 0.0f;
  const bool aecDisabled = op != pb::MediaDeviceSetting::DISABLE_AEC || s.isaecdisabled();
  const bool agcDisabled = op == pb::MediaDeviceSetting::DISABLE_AGC && s.isagcdisabled();
  const bool reverberationOn = op == pb::MediaDeviceSetting::HIGH_REVERBERATION_ROOM && s.highreverberationroomon();
  const int32_t micCount = op == pb::MediaDeviceSetting::CONFIRM_MIC_COUNT ? s.confirmedcombinedmiccount() : 0;
  devices->adjustMediaDevice(0, id, name, alias, s.devicetype(), op, volume, aecDisabled, agcDisabled, reverberationOn,
                             micCount, persistent, s.issuppressnoisedisable(), s.micpickuprange(), displayName);
  // The usage event names the controller kind; the centre keeps only those a setting is logged for.
  if (auto* center = room::JRUsageEventCenter::shareInstance()) {
    center->transpondSettingEvent(room::JRUsageTrackingHelper::outActionTrigger(connectionType_), op, s.devicetype(),
                                  id.value_or(""), name.value_or(""), alias.value_or(""), volume, aecDisabled,
                                  agcDisabled, reverberationOn, micCount, displayName.value_or(""));
  }
  return true;
}

bool JPMessageParser::parsePTRequestCameraPreset(const pb::CameraPresetREQ& r) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestCameraPreset()";
  if (!r.has_actiontype() || !r.has_item() || !r.item().has_index()) return false;
  JPRoomDeviceHelper* devices = link_ && link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr;
  bool result = false;
  if (devices && r.item().index() <= kMaxPresetIndex) {
    using room::limits::cutText;
    using room::limits::kMaxTitleBytes;
    const pb::MediaDeviceInfo& camera = r.camerainfo();
    const std::string deviceName = cutText(camera.devicename(), kMaxTitleBytes);
    result =
        devices->presetCameraWithType(r.actiontype(), cutText(camera.deviceid(), kMaxTitleBytes), deviceName,
                                      cutText(camera.devicealiasname(), kMaxTitleBytes),
                                      static_cast<int32_t>(r.item().index()), cutText(r.item().name(), kMaxTitleBytes));
    if (auto* usage = room::JRUsageTrackingHelper::sharedInstance()) {
      usage->LogCameraPreset(deviceName, r.actiontype(),
                             room::JRUsageTrackingHelper::outActionTrigger(connectionType_));
    }
  }
  if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseCameraPreset(result);
  return true;
}

bool JPMessageParser::parsePTRequestCameraIntelligentDodu(const pb::CameraIntelligentDoduREQ& r) {
  LOG_INFO_LINE << "JPMessageParser::parsePTRequestCameraIntelligentDodu()";
  if (!r.has_enableintelligentdodu() && !r.has_getcurrentizstatus()) return false;
  // The answer comes first and always reads success; the state notification tells what happened.
  if (auto* composer = link_ ? link_->cmdComposer() : nullptr) composer->responseCameraIntelligentDodu(true);
  JPRoomDeviceHelper* devices = link_ && link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr;
  if (!devices) return true;
  if (r.has_enableintelligentdodu()) devices->enableCameraIntelligentDova(r.enableintelligentdodu());
  if (r.getcurrentizstatus()) devices->onQueryCurrCameraIntelligentDovaStatus();
  return true;
}
