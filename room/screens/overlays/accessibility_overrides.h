#pragma once

#include "platform/appkit/controls.h"
#include "platform/appkit/progress_indicator.h"
#include "platform/appkit/window.h"

// Windows and controls of the room screens that decide for themselves whether the screen reader
// reads them. (ProgressIndicatorNotRead lives with the spinner, controls/progress_indicator.h.)

// A borderless window that can still become the key window, so the screen reader reads it.
class AccessibilityReadWindow : public appkit::Window {
 public:
  using appkit::Window::Window;
  bool canBecomeKeyWindow() const { return true; }
};

// A window that is no accessibility element.
class AccessibilityNotReadWindow : public appkit::Window {
 public:
  using appkit::Window::Window;
  bool isAccessibilityElement() const { return false; }
};

// A text field whose text the screen reader skips. (The headless layer has no cells: the field
// carries the answer its cell gives.)
class TextFieldCellNotRead : public appkit::TextField {
 public:
  using appkit::TextField::TextField;
  bool isAccessibilityElement() const { return false; }
};
