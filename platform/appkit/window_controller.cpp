#include "platform/appkit/window_controller.h"

#include "platform/appkit/window.h"

namespace appkit {

WindowController::WindowController() = default;

// The window is closed before it goes, so a window never disappears from the screen list while it is
// still shown.
WindowController::~WindowController() { close(); }

Window* WindowController::window() {
  if (!window_) {
    window_ = loadWindow();
    if (window_) windowDidLoad();
  }
  return window_.get();
}

void WindowController::showWindow() {
  if (Window* w = window()) w->orderFront();
}

void WindowController::close() {
  if (window_) window_->close();
}

}  // namespace appkit
