/*
 * Builds the touch window and the idle page, owns both, and passes what they ask of the room on to
 * the context it was given. The touch window is also entered in the room's event lists, so its
 * release has two steps: leave the lists, then be destroyed. Questions go straight to the context,
 * while actions first fetch the object they need and do nothing when it is null.
 */
#include "room/module/hub/room_touch_assembler.h"

#include "room/meetings/calendar_util_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/room_event_lists.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/touch/idle_view.h"
#include "room/screens/touch/touch_window_controller.h"

JMRoomTouchAssembler::JMRoomTouchAssembler(JMRoomTouchContext& room) : room_(room) {}

// Destroying the members alone would leave the touch window's pointer in the event lists, so the
// releases run here first. The context must outlive this object, since releasing calls
// roomEvents() on it.
JMRoomTouchAssembler::~JMRoomTouchAssembler() { releaseAll(); }

void JMRoomTouchAssembler::releaseAll() {
  releaseIdleView();
  releaseTouchController();
}

void JMRoomTouchAssembler::createTouchController() {
  room::hub::makeOnce(touchController_, *this);
  room_.roomEvents().add(JMRoomMember::touchController, touchController_.get());
}

void JMRoomTouchAssembler::releaseTouchController() {
  // The lists were given a raw pointer, so the entry goes while the window still exists. After an
  // earlier release, the destructor comes here again and remove() is given null.
  room_.roomEvents().remove(touchController_.get());
  touchController_.reset();
}

void JMRoomTouchAssembler::createIdleView() { room::hub::makeOnce(idleView_, this); }

void JMRoomTouchAssembler::releaseIdleView() { idleView_.reset(); }

bool JMRoomTouchAssembler::isInMeeting() const { return room_.isEnteringOrEnteredMeeting(); }

bool JMRoomTouchAssembler::dovaHasGoogleCalendar() const { return room_.dovaHasGoogleCalendar(); }

bool JMRoomTouchAssembler::dovaHasOutlookCalendar() const { return room_.dovaHasOutlookCalendar(); }

void JMRoomTouchAssembler::setCalendarType(int32_t type) {
  if (JMCalendarUtilHelper* calendars = room_.calendarUtilHelper()) calendars->setCalendarType(type);
}

void JMRoomTouchAssembler::reconnectRoom() {
  if (JMRoomMainVideoController* tv = room_.mainVideoController()) tv->reconnectRoom();
}

void JMRoomTouchAssembler::regLoginDelegate(const void* delegate) {
  if (JMRoomMainVideoController* tv = room_.mainVideoController()) tv->regLoginDelegate(delegate);
}

void JMRoomTouchAssembler::unregLoginDelegate() {
  if (JMRoomMainVideoController* tv = room_.mainVideoController()) tv->unregLoginDelegate();
}

void JMRoomTouchAssembler::detachIdleView() { room_.detachIdleView(); }
