// The composer's media-device notifications that travel outside the room-level composers.

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/devices/devices_host.h"
#include "room/devices/room_device_helper.h"

namespace pb = us::dova::virodizazare;

// The selected camera's automatic framing state with its presets, in and out of meetings.
void JPComposeCmdHelper::notifyCameraIntelligentDodu(bool on) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyCameraIntelligentDodu], on = " << on;
  if (!ready()) return;
  pb::MeetingNotificationProto body;
  body.set_meetingevent(pb::MeetingRequestProto::MT_CAMERA_INTELLIGENT_DODU);
  pb::CameraIntelligentDoduNOT* out = body.mutable_intelligentdodustatus();
  out->set_cameraintelligentdoduon(on);
  JPRoomDeviceHelper* devices = link_ && link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr;
  out->set_cancontrolcamera(devices && devices->host().canControlMyCamera());
  pb::CameraPresetUpdateInfo* presets = out->mutable_presetinfo();
  if (devices) {
    devices->updateCameraPresetInfos(presets);
  } else {
    presets->set_supportedpresetcount(0);
  }
  sendConfNotify(body);
}
