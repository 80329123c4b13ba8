#include "room/module/hub/room_touch_host.h"

#include "platform/commonkit/logging.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/devices/media_event_hub.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/module/hub/room_control_helper.h"
#include "room/screens/television/main_video_controller.h"
#include "room/telephony/call_items.h"
#include "room/telephony/incoming_call_controller.h"

bool JMRoomTouchHubHost::isInMeeting() const { return hub_.isEnteringOrEnteredMeeting(); }

bool JMRoomTouchHubHost::dovaHasGoogleCalendar() const { return hub_.dovaHasGoogleCalendar(); }

bool JMRoomTouchHubHost::dovaHasOutlookCalendar() const { return hub_.dovaHasOutlookCalendar(); }

void JMRoomTouchHubHost::setCalendarType(int32_t type) {
  if (JMCalendarUtilHelper* calendars = hub_.calendarUtilHelper()) calendars->setCalendarType(type);
}

void JMRoomTouchHubHost::reconnectRoom() {
  if (JMRoomMainVideoController* tv = hub_.mainVideoController()) tv->reconnectRoom();
}

void JMRoomTouchHubHost::detachIdleView() { hub_.detachIdleView(); }

std::optional<std::string> JMRoomTouchHubHost::signedInUserJID() const {
  JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  return messenger ? messenger->getMySelfJID() : std::nullopt;
}

void JMRoomTouchHubHost::incomesAnInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  JMIncomingCallViewController* calls = hub_.incomingCallController();
  if (!calls) {
    LOG_INFO_LINE << "[JMRoomTouchHubHost incomesAnInvitation] no incoming-call screens";
    return;
  }
  calls->incomesACall(JMIncomingCallItem::callItemWithInvitation(invitation));
}

void JMRoomTouchHubHost::cancelInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  JMIncomingCallViewController* calls = hub_.incomingCallController();
  if (!calls) return;
  const std::shared_ptr<JMIncomingCallItem> item = JMIncomingCallItem::callItemWithInvitation(invitation);
  calls->cancelInvitationItem(*item);
}

void JMRoomTouchHubHost::stopRinging() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->stopRinging();
}
