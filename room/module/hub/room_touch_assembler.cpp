#include "room/module/hub/room_touch_assembler.h"

#include "room/meetings/calendar_util_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/room_control_helper.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/touch/idle_view.h"
#include "room/screens/touch/touch_window_controller.h"

JMRoomTouchAssembler::JMRoomTouchAssembler(JMRoomControlHelper& hub) : hub_(hub) {}

JMRoomTouchAssembler::~JMRoomTouchAssembler() { releaseAll(); }

void JMRoomTouchAssembler::releaseAll() {
  releaseIdleView();
  releaseTouchController();
}

void JMRoomTouchAssembler::createTouchController() { room::hub::makeOnce(touchController_, *this); }

void JMRoomTouchAssembler::releaseTouchController() { touchController_.reset(); }

void JMRoomTouchAssembler::createIdleView() { room::hub::makeOnce(idleView_, this); }

void JMRoomTouchAssembler::releaseIdleView() { idleView_.reset(); }

bool JMRoomTouchAssembler::isInMeeting() const { return hub_.isEnteringOrEnteredMeeting(); }

bool JMRoomTouchAssembler::dovaHasGoogleCalendar() const { return hub_.dovaHasGoogleCalendar(); }

bool JMRoomTouchAssembler::dovaHasOutlookCalendar() const { return hub_.dovaHasOutlookCalendar(); }

void JMRoomTouchAssembler::setCalendarType(int32_t type) {
  if (JMCalendarUtilHelper* calendars = hub_.calendarUtilHelper()) calendars->setCalendarType(type);
}

void JMRoomTouchAssembler::reconnectRoom() {
  if (JMRoomMainVideoController* tv = hub_.mainVideoController()) tv->reconnectRoom();
}

void JMRoomTouchAssembler::detachIdleView() { hub_.detachIdleView(); }
