#pragma once

#include "platform/appkit/window.h"

// The full-screen window of the main and the auxiliary televisions. The host's meeting window and
// the shared UI framework ask room windows whether they are the control window (the main television)
// and whether they are full screen; in this partner edition the window can also disable every
// control inside it while a sign-in runs.
class JMRoomVideoWindow : public appkit::Window {
 public:
  using appkit::Window::Window;

  bool isControlWindow() const { return isControlWindow_; }
  void setIsControlWindow(bool control) { isControlWindow_ = control; }
  bool acceptsFirstResponder() const { return true; }
  bool canBecomeKeyWindow() const { return true; }
  bool canBecomeMainWindow() const { return true; }
  bool isFullScreen() const { return true; }
  bool isWindowShowingVideo() const { return false; }
  void toggleFullScreen() {}

  // Disabled: every text field and button inside is disabled and every spinner shown and spinning;
  // enabled: the reverse. Hidden views, with everything inside them, are left alone.
  void setEnabled(bool enabled);
  static void setEnabled(bool enabled, appkit::View& view);

 private:
  bool isControlWindow_ = false;
};

// A window of the room screens without a title bar that can still become the key window.
class JMNoneTitleBarWindow : public appkit::Window {
 public:
  using appkit::Window::Window;
  bool canBecomeKeyWindow() const { return true; }
};
