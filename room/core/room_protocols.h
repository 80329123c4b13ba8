#pragma once

#include <vector>

namespace appkit {
class View;
}

// The protocols of the room control hub, as abstract classes: the meeting and idle views it places
// in the windows, the mouse movement monitor's sink, and the sign-in sink of the windows.

// Meeting video views and the idle view.
class JMRoomMgrProtocol {
 public:
  virtual ~JMRoomMgrProtocol() = default;
  // One video view per screen in geographic order (view 1 first).
  virtual void addMeetingTouchView(const std::vector<appkit::View*>& views) = 0;
  virtual void removeMeetingTouchAndVideoView() = 0;
  virtual void attachIdleView() = 0;
  virtual void detachIdleView() = 0;
};

// The sink of the mouse movement monitor.
class JMPMouseMoveEvnentProtocol {
 public:
  virtual ~JMPMouseMoveEvnentProtocol() = default;
  virtual void onMouseStartMoving() = 0;
  virtual void onMouseStopMoving() = 0;
};

// Sign-in and sign-out of the room; objects implement the operations they need.
class JMRSinkLoginProtocol {
 public:
  virtual ~JMRSinkLoginProtocol() = default;
  virtual void onDovaBoxLoginFinshed() {}
  virtual void onDovaBoxLogoutFinshed() {}
};
