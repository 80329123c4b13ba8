#include "room/module/hub/room_conference_events_host.h"

#include <type_traits>

#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_protocols.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hdmi_device_plugin_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/hub/room_meetings_host.h"
#include "room/operations/operations_placeholders.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/meeting_list_view_controller.h"
#include "room/screens/touch/touch_warning.h"
#include "room/screens/touch/touch_window_controller.h"
#include "room/telephony/telephony_objects.h"

namespace {

#define HOST_LOG LOG_INFO_LINE << "[JMRoomConferenceEventsHost "

// The controller link's composer, as the shared UI bridge holds it while the link exists (null: none).
JMPRemoteControlPTNotifyProtocol* composer() {
  return static_cast<JMPRemoteControlPTNotifyProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCPTNotify());
}

const char* flag(bool v) { return v ? "1" : "0"; }

// Calls `call` on the object when its class has the operation (`call` names it in its return type)
// and the object exists; runs `missing` when the class does not have it yet.
template <typename T, typename Call, typename Missing>
void callIfBuilt(T* object, Call call, Missing missing) {
  if constexpr (std::is_invocable_v<Call, T&>) {
    if (object) call(*object);
  } else {
    missing();
  }
}

#define CALL_IF_BUILT(object, operation, missing) \
  callIfBuilt(                                    \
      object, [&](auto& o) -> decltype(o.operation) { return o.operation; }, [&] { missing; })

}  // namespace

JMRoomConferenceEventsHost& JMRoomConferenceEventsHost::shared() {
  static auto* host = new JMRoomConferenceEventsHost();
  return *host;
}

JMRoomControlHelper* JMRoomConferenceEventsHost::hub() const { return JMRoomMeetingsHost::shared().hub(); }

// ---- The controller link ----

namespace {

JPRoomDeviceHelper* deviceHelper(JMRoomControlHelper* hub) {
  JMRemoteControlHelper* link = hub ? hub->remoteControlHelper() : nullptr;
  JPRemoteControlUtilHelper* util = link ? link->utilHelper() : nullptr;
  return util ? util->deviceHelper() : nullptr;
}

}  // namespace

void JMRoomConferenceEventsHost::deviceNotifyOnConfReady() {
  CALL_IF_BUILT(deviceHelper(hub()), notifyOnConfReady(), HOST_LOG << "deviceNotifyOnConfReady]");
}

void JMRoomConferenceEventsHost::deviceNotifyOnConfLeave() {
  CALL_IF_BUILT(deviceHelper(hub()), notifyOnConfLeave(), HOST_LOG << "deviceNotifyOnConfLeave]");
}

void JMRoomConferenceEventsHost::notifyPTGenericSettings() {
  if (auto* c = composer()) c->notifyPTGenericSettings();
}

void JMRoomConferenceEventsHost::notifyMeetingErrorInfo(int32_t code, const std::string& text) {
  if (auto* c = composer()) c->notifyMeetingErrorInfo(code, text);
}

void JMRoomConferenceEventsHost::notifyMeetingEndInfo(int32_t reason, const std::optional<std::string>& text) {
  if (auto* c = composer()) c->notifyMeetingEndInfo(reason, text);
}

void JMRoomConferenceEventsHost::disableScreenSaver() {
  if (JMRemoteControlHelper* link = hub() ? hub()->remoteControlHelper() : nullptr) link->disableScreenSaver();
}

void JMRoomConferenceEventsHost::enableScreenSaver() {
  if (JMRemoteControlHelper* link = hub() ? hub()->remoteControlHelper() : nullptr) link->enableScreenSaver();
}

void JMRoomConferenceEventsHost::roomDataNotifyOnConfLeave() {
  JMRemoteControlHelper* link = hub() ? hub()->remoteControlHelper() : nullptr;
  if (JPRoomDataHelper* data = link ? link->roomDataHelpler() : nullptr) data->notifyOnConfLeave();
}

// ---- Devices ----

void JMRoomConferenceEventsHost::setDeviceCallState(int32_t state) {
  CALL_IF_BUILT(hub() ? hub()->extentionHelper() : nullptr, setDeviceCallState(state),
                HOST_LOG << "setDeviceCallState], state = " << state);
}

void JMRoomConferenceEventsHost::muteCallControlDevice(bool mute) {
  CALL_IF_BUILT(hub() ? hub()->extentionHelper() : nullptr, onMuteAudio(mute),
                HOST_LOG << "muteCallControlDevice], mute = " << flag(mute));
}

void JMRoomConferenceEventsHost::hdmiNotifyOnConfLeave() {
  CALL_IF_BUILT(hub() ? hub()->hdmiPluginHelper() : nullptr, notifyOnConfLeave(), HOST_LOG << "hdmiNotifyOnConfLeave]");
}

// ---- Telephony, operations, messaging, meetings ----

bool JMRoomConferenceEventsHost::isInSIPCall() const {
  JRSIPCallHelper* phone = hub() ? hub()->sipCallHelper() : nullptr;
  return phone && phone->isInSIPCall();
}

void JMRoomConferenceEventsHost::hideSelfVideoForMeeting(bool hide) {
  CALL_IF_BUILT(hub() ? hub()->remoteManagementHelper() : nullptr, hideSelfVideoForMeeting(hide),
                HOST_LOG << "hideSelfVideoForMeeting], hide = " << flag(hide));
}

bool JMRoomConferenceEventsHost::isJRDigitalSignageOnly() const { return hub() && hub()->isJRDigitalSignageOnly(); }

void JMRoomConferenceEventsHost::imUINotifyOnConfLeave() {
  CALL_IF_BUILT(hub() ? hub()->imUIHelper() : nullptr, notifyOnConfLeave(), HOST_LOG << "imUINotifyOnConfLeave]");
}

void JMRoomConferenceEventsHost::autoLauncherNotifyOnConfLeave() {
  if (JRMeetingAutoLauncher* launcher = hub() ? hub()->meetingAutoLauncher() : nullptr) launcher->notifyOnConfLeave();
}

// ---- Room screens ----

void JMRoomConferenceEventsHost::showMeetingListView(bool show) {
  JMRoomMainVideoController* tv = hub() ? hub()->mainVideoController() : nullptr;
  if (MeetingListViewController* list = tv ? tv->meetingListViewController() : nullptr) list->wantsToShow(show);
}

void JMRoomConferenceEventsHost::showTouchMeetingFailure(int32_t errorCode, int32_t maxParticipantCount,
                                                         int32_t errorNumber) {
  callIfBuilt(
      hub() ? hub()->touchController() : nullptr,
      [&](auto& touch) -> decltype(touch.warningController()->showWithErrorCode(errorCode, maxParticipantCount,
                                                                                errorNumber)) {
        if (auto* warning = touch.warningController()) {
          warning->showWithErrorCode(errorCode, maxParticipantCount, errorNumber);
        }
      },
      [&] {
        HOST_LOG << "showTouchMeetingFailure], errorCode = " << errorCode
                 << ", maxParticipantCount = " << maxParticipantCount << ", errorNumber = " << errorNumber;
      });
}
