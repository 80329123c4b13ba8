#pragma once

#include <memory>

#include "room/screens/touch/touch_host.h"

class JMRoomControlHelper;
class JMTouchWindowController;
class JMRoomIdleHelper;

// The touch-panel assembler: it makes the touch window and the idle page with this host, owns them,
// and answers what they need of the room from the hub's objects at the moment of each call; a
// missing object answers as a room without it.
//
// Links to other subsystems (all read at the moment of the call): meetings (whether a meeting is
// entered, the calendar type chosen after sign-in), the controller link (which calendars the room's
// account reaches) and the screens (the main television's reconnect, the hub's idle-view switch).
//
//   touch_ = std::make_unique<JMRoomTouchAssembler>(hub);
//   touch_->createTouchController();   // at the hub's touch-window step
//   touch_->createIdleView();          // at the hub's idle-page step
//   ...                                // the hub passes room-wide events to the objects
//   touch_->releaseIdleView();         // after the hub's clean-up of each object
//   touch_->releaseTouchController();
class JMRoomTouchAssembler final : public JMTouchWindowHost {
 public:
  explicit JMRoomTouchAssembler(JMRoomControlHelper& hub);
  ~JMRoomTouchAssembler() override;
  JMRoomTouchAssembler(const JMRoomTouchAssembler&) = delete;
  JMRoomTouchAssembler& operator=(const JMRoomTouchAssembler&) = delete;

  // Each object is made once; null before its create* call and after its release* call, which
  // drops an object the hub has cleaned up.
  void createTouchController();
  JMTouchWindowController* touchController() const { return touchController_.get(); }
  void releaseTouchController();
  void createIdleView();
  JMRoomIdleHelper* idleView() const { return idleView_.get(); }
  void releaseIdleView();
  // Drops whatever is left, the idle page before the touch window it is shown in.
  void releaseAll();

  bool isInMeeting() const override;
  bool dovaHasGoogleCalendar() const override;
  bool dovaHasOutlookCalendar() const override;
  void setCalendarType(int32_t type) override;
  void reconnectRoom() override;
  void detachIdleView() override;

 private:
  JMRoomControlHelper& hub_;
  std::unique_ptr<JMTouchWindowController> touchController_;
  std::unique_ptr<JMRoomIdleHelper> idleView_;
};
