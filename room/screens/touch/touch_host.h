#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the touch window and its pages need of the rest of the room. The room control hub implements
// it (room/module/hub/room_touch_assembler.h) and hands it to the touch window and the idle page it
// creates:
//
//   touchController_ = std::make_unique<JMTouchWindowController>(*touchHost_);
//
// Every call is made on the main thread. Where the object that answers is missing, the host answers
// as a room without it (no meeting, no calendar) and operations on it do nothing.
class JMTouchWindowHost {
 public:
  virtual ~JMTouchWindowHost() = default;

  // ---- Meetings and calendars ----
  // A meeting is being entered or is in progress: the toolbar's items then send nothing.
  virtual bool isInMeeting() const = 0;
  // The signed-in account reaches a Google / an Outlook calendar.
  virtual bool dovaHasGoogleCalendar() const = 0;
  virtual bool dovaHasOutlookCalendar() const = 0;
  // Hands the calendar type (0 none, 1 Google, 3 Outlook) to the room's calendar facade.
  virtual void setCalendarType(int32_t type) = 0;

  // ---- Sign-in ----
  // Asks the main television window to sign the room in again.
  virtual void reconnectRoom() = 0;
  // The content manager registers itself as the sign-in controller's delegate after each sign-in
  // and removes itself after each sign-out (through the main television window).
  virtual void regLoginDelegate(const void* delegate) = 0;
  virtual void unregLoginDelegate() = 0;

  // ---- The idle page ----
  // Takes the idle page out of the touch window and brings the touch panel back.
  virtual void detachIdleView() = 0;
};
