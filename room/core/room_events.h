#pragma once

// The room-wide events, one small interface each.
//
// A room-wide event is something that happens to the whole room at once (the room signs in or out,
// a conference becomes ready or is left, a controller comes or goes, the options from the web
// change, the displays change) and that many of the room's objects hear, in a fixed order. Each
// event is one interface here with one pure method; an object that hears the event implements the
// interface, and the room control hub keeps the objects that hear it in that event's ordered list
// (room/module/hub/room_event_lists.h), which it calls when the event happens. The method names are
// the names the objects have always used for these events, misspellings included.
//
// An object hears an event by adding the base and marking its method:
//
//   class JRSIPCallHelper : public room::JRSignInObserver, public room::JRSignOutObserver {
//    public:
//     void onDovaBoxLoginFinshed() override;   // opens the SIP registration
//     void onDovaBoxLogoutFinshed() override;  // closes it
//   };
//
// and the hub registers it under its member name when it makes it, and takes it out in its
// clean-up before the object goes:
//
//   events_.add(JMRoomMember::sipCallHelper, sipCallHelper());  // every list that names it
//   events_.remove(JMRoomMember::sipCallHelper);
//
// The lists do not own their observers, and nobody deletes an object through these interfaces (the
// destructors are protected). Everything runs on the main thread.

namespace room {

// The room finished signing in to the web service.
class JRSignInObserver {
 public:
  virtual void onDovaBoxLoginFinshed() = 0;

 protected:
  ~JRSignInObserver() = default;
};

// The room finished signing out.
class JRSignOutObserver {
 public:
  virtual void onDovaBoxLogoutFinshed() = 0;

 protected:
  ~JRSignOutObserver() = default;
};

// The room's conference is ready (joined and running).
class JRConferenceReadyObserver {
 public:
  virtual void notifyOnConfReady() = 0;

 protected:
  ~JRConferenceReadyObserver() = default;
};

// The room left its conference.
class JRConferenceLeaveObserver {
 public:
  virtual void notifyOnConfLeave() = 0;

 protected:
  ~JRConferenceLeaveObserver() = default;
};

// A controller connected to the room.
class JRControllerConnectedObserver {
 public:
  virtual void onControllerConnected() = 0;

 protected:
  ~JRControllerConnectedObserver() = default;
};

// The room's controller disconnected.
class JRControllerDisconnectedObserver {
 public:
  virtual void onControllerDisconnected() = 0;

 protected:
  ~JRControllerDisconnectedObserver() = default;
};

// The room's options from the web changed.
class JRUserOptionsObserver {
 public:
  virtual void onUserOptionUpdated() = 0;

 protected:
  ~JRUserOptionsObserver() = default;
};

// The displays changed and the room's windows are laid out again.
class JRScreenLayoutObserver {
 public:
  virtual void relayoutForScreenChange() = 0;

 protected:
  ~JRScreenLayoutObserver() = default;
};

// The number or arrangement of the displays the room shows on changed.
class JRDisplayScreenObserver {
 public:
  virtual void displayScreenChangedOnPT() = 0;

 protected:
  ~JRDisplayScreenObserver() = default;
};

// The buttons on the main display were shown or hidden.
class JRMainScreenButtonsObserver {
 public:
  virtual void onMainScreenButtonsVisibilityChanged() = 0;

 protected:
  ~JRMainScreenButtonsObserver() = default;
};

// Whether the room's own screens may be shown changed (the host's windows cover them or not).
class JRRoomUIAvailabilityObserver {
 public:
  virtual void onRoomUIAvailabilityUpdated() = 0;

 protected:
  ~JRRoomUIAvailabilityObserver() = default;
};

}  // namespace room
