/*
 * Answers what the touch window and the idle page ask about the room by handing each question to
 * the room control hub. Meeting state, calendar reach and the idle-view switch are the hub's own
 * calls; the calendar type and the reconnect go on to an object the hub hands out. Nothing is
 * cached, so an answer is as fresh as the call.
 */
#include "room/module/hub/room_touch_host.h"

#include "room/meetings/calendar_util_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/room_control_helper.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/touch/idle_view.h"
#include "room/screens/touch/touch_window_controller.h"

JMRoomTouchHubHost::JMRoomTouchHubHost(JMRoomControlHelper& hub) : hub_(hub) {}

JMRoomTouchHubHost::~JMRoomTouchHubHost() { releaseAll(); }

void JMRoomTouchHubHost::releaseAll() {
  releaseIdleView();
  releaseTouchController();
}

void JMRoomTouchHubHost::createTouchController() { room::hub::makeOnce(touchController_, *this); }

void JMRoomTouchHubHost::releaseTouchController() { touchController_.reset(); }

void JMRoomTouchHubHost::createIdleView() { room::hub::makeOnce(idleView_, this); }

void JMRoomTouchHubHost::releaseIdleView() { idleView_.reset(); }

bool JMRoomTouchHubHost::isInMeeting() const { return hub_.isEnteringOrEnteredMeeting(); }

bool JMRoomTouchHubHost::dovaHasGoogleCalendar() const { return hub_.dovaHasGoogleCalendar(); }

bool JMRoomTouchHubHost::dovaHasOutlookCalendar() const { return hub_.dovaHasOutlookCalendar(); }

void JMRoomTouchHubHost::setCalendarType(int32_t type) {
  // The calendar object is fetched for this call alone. When the hub has none, the type is dropped
  // and not kept for later.
  if (JMCalendarUtilHelper* calendars = hub_.calendarUtilHelper()) calendars->setCalendarType(type);
}

void JMRoomTouchHubHost::reconnectRoom() {
  if (JMRoomMainVideoController* tv = hub_.mainVideoController()) tv->reconnectRoom();
}

void JMRoomTouchHubHost::detachIdleView() { hub_.detachIdleView(); }
