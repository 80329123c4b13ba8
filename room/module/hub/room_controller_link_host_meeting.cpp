// The room's reactions to the conference events the host's meeting window reports through the
// controller link's command composer: the calendar facade first, then the hub's fan-out to its
// feature objects. Objects the room does not have yet keep the interface's default (nothing).

#include <type_traits>

#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/devices/extention_helper.h"
#include "room/devices/room_device_helper.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/hub/room_controller_link_host.h"
#include "room/operations/operations_placeholders.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "room/telephony/sip_call_helper.h"
#include "room/telephony/telephony_objects.h"

void JMRoomControllerLinkHost::calendarNotifyOnConfReady() {
  if (auto* calendar = hub_.calendarUtilHelper()) calendar->notifyOnConfReady();
}

void JMRoomControllerLinkHost::calendarNotifyOnConfLeave() {
  if (auto* calendar = hub_.calendarUtilHelper()) calendar->notifyOnConfLeave();
}

void JMRoomControllerLinkHost::hubNotifyOnConfReady() { hub_.notifyOnConfReady(); }

void JMRoomControllerLinkHost::hubNotifyOnConfLeave() { hub_.notifyOnConfLeave(); }

void JMRoomControllerLinkHost::hubNotifyOnConfPreReconnecting() { hub_.notifyOnConfPreReconnecting(); }

void JMRoomControllerLinkHost::hubNotifyHasAutoReconnectingMeeting(bool reconnecting) {
  hub_.notifyHasAutoReconnectingMeeting(reconnecting);
}

bool JMRoomControllerLinkHost::isInSIPCall() const {
  return hub_.sipCallHelper() && hub_.sipCallHelper()->isInSIPCall();
}

// ---- The speakerphone and the camera ----

void JMRoomControllerLinkHost::extensionMuteAudio(bool mute) {
  if (auto* peripheral = hub_.extentionHelper()) peripheral->onMuteAudio(mute);
}

// The room device object of the controller link's utility.
std::optional<std::string> JMRoomControllerLinkHost::defaultCameraID() const {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  JPRemoteControlUtilHelper* util = link ? link->utilHelper() : nullptr;
  JPRoomDeviceHelper* devices = util ? util->deviceHelper() : nullptr;
  return devices ? devices->getDefaultCameraID() : std::nullopt;
}

// ---- The in-meeting top banner ----

bool JMRoomControllerLinkHost::isDisplayTopBannerOption() const {
  return hub_.meetingTopBannerHelpler() && hub_.meetingTopBannerHelpler()->isDisplayTopBannerOption();
}

bool JMRoomControllerLinkHost::isShowTopBanner() const {
  return hub_.meetingTopBannerHelpler() && hub_.meetingTopBannerHelpler()->isShowTopBanner();
}

void JMRoomControllerLinkHost::onTopBannerVisibleChanged(bool show) {
  if (auto* banner = hub_.meetingTopBannerHelpler()) banner->onTopBannerVisibleChanged(show);
}

// A share or phone call-out meeting became a normal video meeting: the room phone shows the
// audio-on-hold alert while it has a call, then the top banner and the face counter follow.
void JMRoomControllerLinkHost::onMeetingUpgradedToNormal(bool) {
  if (auto* phone = hub_.sipCallHelper()) phone->onShareMeetingUpgradedToVideoMeeting();
  if (auto* banner = hub_.meetingTopBannerHelpler()) banner->onTransferToNormalMeeting();
  if (auto* faces = hub_.faceCountHelper()) faces->onTransferToNormalMeeting();
}

bool JMRoomControllerLinkHost::isMessengerConnectionGood() const {
  const JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  return messenger && messenger->isConnectionGood();
}

void JMRoomControllerLinkHost::inviteContactToMeeting(const std::string& contactId) {
  if (JMDovaIMDataMgr* im = hub_.dovaIMDataMgr()) im->startVideoWithUserById(contactId);
}
