// The room's reactions to the conference events the host's meeting window reports through the
// controller link's command composer: the calendar facade first, then the hub's fan-out to its
// feature objects. Objects the room does not have yet keep the interface's default (nothing).

#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/hub/room_controller_link_host.h"
#include "room/telephony/telephony_placeholders.h"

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

bool JMRoomControllerLinkHost::isMessengerConnectionGood() const {
  const JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  return messenger && messenger->isConnectionGood();
}

void JMRoomControllerLinkHost::inviteContactToMeeting(const std::string& contactId) {
  if (JMDovaIMDataMgr* im = hub_.dovaIMDataMgr()) im->startVideoWithUserById(contactId);
}
