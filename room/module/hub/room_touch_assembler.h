#pragma once

#include <memory>

#include "room/screens/touch/touch_host.h"

class JMTouchWindowController;
class JMRoomIdleHelper;
class JMCalendarUtilHelper;
class JMRoomMainVideoController;

struct JMRoomEvents;

// What the touch-panel assembler needs of the room: meeting state, the calendars the room's account
// reaches, the calendar object, the main television window and the idle-view switch. The room
// control hub is one; a test can give a small one of its own. Objects answer null while absent.
class JMRoomTouchContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  virtual bool dovaHasGoogleCalendar() const = 0;
  virtual bool dovaHasOutlookCalendar() const = 0;
  virtual JMCalendarUtilHelper* calendarUtilHelper() const = 0;
  virtual JMRoomMainVideoController* mainVideoController() const = 0;
  virtual void detachIdleView() = 0;

 protected:
  ~JMRoomTouchContext() = default;
};

// The touch-panel assembler: it makes the touch window and the idle page with this host, owns them,
// and answers what they need of the room from its context at the moment of each call; a missing
// object answers as a room without it.
//
// Links to other subsystems (all read at the moment of the call): meetings (whether a meeting is
// entered, the calendar type chosen after sign-in), the controller link (which calendars the room's
// account reaches) and the screens (the main television's reconnect, the hub's idle-view switch).
//
//   touch_ = std::make_unique<JMRoomTouchAssembler>(room);
//   touch_->createTouchController();   // at the hub's touch-window step; registered in roomEvents()
//   touch_->createIdleView();          // at the hub's idle-page step
//   ...                                // room-wide events reach the touch window through the lists
//   touch_->releaseIdleView();         // after the hub's clean-up of each object
//   touch_->releaseTouchController();  // taken out of the lists, then dropped
class JMRoomTouchAssembler final : public JMTouchWindowHost {
 public:
  explicit JMRoomTouchAssembler(JMRoomTouchContext& room);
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
  void regLoginDelegate(const void* delegate) override;
  void unregLoginDelegate() override;
  void detachIdleView() override;

 private:
  JMRoomTouchContext& room_;
  std::unique_ptr<JMTouchWindowController> touchController_;
  std::unique_ptr<JMRoomIdleHelper> idleView_;
};
