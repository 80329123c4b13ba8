/*
 * Carries conference events to the room's devices, controller link, telephony, messaging and
 * screens. Most calls start at room_, follow the chain of objects to the target and stop quietly
 * at the first null, so without a room commands do nothing and questions answer false. The PT and
 * meeting notices take another path, through the composer in the shared UI bridge, and don't
 * depend on room_. Each leave notice reaches one object only, so the caller must send all those it
 * needs, in the order it needs; none is enforced here.
 */
#include "room/module/hub/room_conference_events_host.h"
#include "room/module/hub/controller_link_parts.h"

#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_protocols.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hdmi_device_plugin_helper.h"
#include "room/devices/room_device_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/messaging/im_ui_helper.h"
#include "room/operations/remote_management.h"
#include "room/screens/television/code_views.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/meeting_list_view_controller.h"
#include "room/screens/touch/touch_warning.h"
#include "room/screens/touch/touch_window_controller.h"
#include "room/telephony/telephony_objects.h"

namespace {

// The controller link's composer, as the shared UI bridge holds it while the link exists (null: none).
JMPRemoteControlPTNotifyProtocol* composer() {
  // The cast is unchecked, so the bridge's slot must hold an object of this type; a null slot
  // stays null. Callers ask each time and keep no pointer, since the link may go away.
  return static_cast<JMPRemoteControlPTNotifyProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmpRCPTNotify());
}

}  // namespace

// The instance is made on the first call and never deleted, so the reference stays valid even
// while static objects are destroyed at exit.
JMRoomConferenceEventsHost& JMRoomConferenceEventsHost::shared() {
  static auto* host = new JMRoomConferenceEventsHost();
  return *host;
}

// ---- The controller link ----

namespace {

// A null room becomes a null link, and deviceManagerOf handles the rest of the chain, so the
// result is null if the room, link, utility object or device manager is absent.
JPRoomDeviceHelper* deviceHelper(JMRoomConferenceEventsContext* room) {
  return room::hub::deviceManagerOf(room ? room->remoteControlHelper() : nullptr);
}

}  // namespace

void JMRoomConferenceEventsHost::deviceNotifyOnConfReady() {
  if (JPRoomDeviceHelper* devices = deviceHelper(room_)) devices->notifyOnConfReady();
}

void JMRoomConferenceEventsHost::deviceNotifyOnConfLeave() {
  if (JPRoomDeviceHelper* devices = deviceHelper(room_)) devices->notifyOnConfLeave();
}

void JMRoomConferenceEventsHost::notifyPTGenericSettings() {
  if (auto* c = composer()) c->notifyPTGenericSettings();
}

void JMRoomConferenceEventsHost::notifyMeetingErrorInfo(int32_t code, const std::string& text) {
  if (auto* c = composer()) c->notifyMeetingErrorInfo(code, text);
}

// The text stays optional all the way, so the composer can tell a missing text from an empty one.
void JMRoomConferenceEventsHost::notifyMeetingEndInfo(int32_t reason, const std::optional<std::string>& text) {
  if (auto* c = composer()) c->notifyMeetingEndInfo(reason, text);
}

// The conditional inside the if covers a null room and a null link with one test.
void JMRoomConferenceEventsHost::disableScreenSaver() {
  if (JMRemoteControlHelper* link = room_ ? room_->remoteControlHelper() : nullptr) link->disableScreenSaver();
}

void JMRoomConferenceEventsHost::enableScreenSaver() {
  if (JMRemoteControlHelper* link = room_ ? room_->remoteControlHelper() : nullptr) link->enableScreenSaver();
}

void JMRoomConferenceEventsHost::roomDataNotifyOnConfLeave() {
  JMRemoteControlHelper* link = room_ ? room_->remoteControlHelper() : nullptr;
  // roomDataOf accepts a null link, so the link needs no test of its own.
  if (JPRoomDataHelper* data = room::hub::roomDataOf(link)) data->notifyOnConfLeave();
}

// ---- Devices ----

void JMRoomConferenceEventsHost::setDeviceCallState(int32_t state) {
  if (JRExtentionHelper* peripheral = room_ ? room_->extentionHelper() : nullptr) peripheral->setDeviceCallState(state);
}

// Arrives at the peripheral object as onMuteAudio, with the same meaning of true.
void JMRoomConferenceEventsHost::muteCallControlDevice(bool mute) {
  if (JRExtentionHelper* peripheral = room_ ? room_->extentionHelper() : nullptr) peripheral->onMuteAudio(mute);
}

void JMRoomConferenceEventsHost::hdmiNotifyOnConfLeave() {
  if (JRHdmiDevicePluginHelper* card = room_ ? room_->hdmiPluginHelper() : nullptr) card->notifyOnConfLeave();
}

// ---- Telephony, operations, messaging, meetings ----

bool JMRoomConferenceEventsHost::isInSIPCall() const {
  JRSIPCallHelper* phone = room_ ? room_->sipCallHelper() : nullptr;
  return phone && phone->isInSIPCall();
}

// The wish isn't remembered here, so it is lost if there is no remote management object at the
// time.
void JMRoomConferenceEventsHost::hideSelfVideoForMeeting(bool hide) {
  if (JRRemoteManagementHelper* remote = room_ ? room_->remoteManagementHelper() : nullptr) {
    remote->hideSelfVideoForMeeting(hide);
  }
}

bool JMRoomConferenceEventsHost::isJRDigitalSignageOnly() const { return room_ && room_->isJRDigitalSignageOnly(); }

void JMRoomConferenceEventsHost::imUINotifyOnConfLeave() {
  if (JMIMUIHelper* im = room_ ? room_->imUIHelper() : nullptr) im->notifyOnConfLeave();
}

void JMRoomConferenceEventsHost::autoLauncherNotifyOnConfLeave() {
  if (JRMeetingAutoLauncher* launcher = room_ ? room_->meetingAutoLauncher() : nullptr) launcher->notifyOnConfLeave();
}

// ---- Room screens ----

void JMRoomConferenceEventsHost::showMeetingListView(bool show) {
  JMRoomMainVideoController* tv = room_ ? room_->mainVideoController() : nullptr;
  // The list has its own test because the television controller can exist without it.
  if (MeetingListViewController* list = tv ? tv->meetingListViewController() : nullptr) list->wantsToShow(show);
}

// Passes a constant true, so this can ask for the passcode view to appear but never to hide.
void JMRoomConferenceEventsHost::decideCodeView() {
  JMRoomMainVideoController* tv = room_ ? room_->mainVideoController() : nullptr;
  if (DirectPresentationPasscodeViewController* code = tv ? tv->directPresentationPasscodeViewController() : nullptr) {
    code->wantsToShow(true);
  }
}

// The three numbers share one type, so swapped arguments would compile; they must keep this order,
// error code, participant limit, error number, down to the warning view.
void JMRoomConferenceEventsHost::showTouchMeetingFailure(int32_t errorCode, int32_t maxParticipantCount,
                                                         int32_t errorNumber) {
  JMTouchWindowController* touch = room_ ? room_->touchController() : nullptr;
  if (JMPTWarningViewController* warning = touch ? touch->warningController() : nullptr) {
    warning->showWithErrorCode(errorCode, maxParticipantCount, errorNumber);
  }
}
