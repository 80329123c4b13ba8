#pragma once

#include "platform/appkit/events.h"
#include "room/core/room_protocols.h"

// Tells its sink when the mouse is used and when it has stayed still for 3 seconds. Nobody sits at
// the room computer, but a mouse may be plugged in for setup: the room control hub, its only sink,
// counts mouse use as room activity and lets the main television show its buttons while the mouse
// is used and hide them, and the cursor, after the pause.
//
// It watches mouse buttons and movement aimed at this and at other applications (not dragging, not
// the scroll wheel). Every event is reported at once; the pause is reported once, 3 s after the
// last event. Main thread only.
class JMPMouseMoveEvnentHelper {
 public:
  static constexpr double kPauseSeconds = 3.0;

  // Installs the monitors; the sink is not owned.
  explicit JMPMouseMoveEvnentHelper(JMPMouseMoveEvnentProtocol* sink = nullptr);
  ~JMPMouseMoveEvnentHelper();
  JMPMouseMoveEvnentHelper(const JMPMouseMoveEvnentHelper&) = delete;
  JMPMouseMoveEvnentHelper& operator=(const JMPMouseMoveEvnentHelper&) = delete;

  // Forgets the sink, drops a pending pause report and removes the monitors.
  void cleanup();
  JMPMouseMoveEvnentProtocol* sink() const { return sink_; }

  // Left, right and other mouse buttons down and up, and mouse movement (0x600003E).
  static appkit::EventMask watchedEvents();

 private:
  void addEventMonitor();
  void removeEventMonitor();
  void onMouseEvent();
  void onMousePaused();

  JMPMouseMoveEvnentProtocol* sink_;
  appkit::EventMonitors::Token globalEventMonitor_ = 0;
  appkit::EventMonitors::Token localEventMonitor_ = 0;
};
