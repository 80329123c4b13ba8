#include "platform/appkit/window_controller.h"

#include "platform/appkit/window.h"

namespace appkit {

WindowController::WindowController() = default;

WindowController::~WindowController() = default;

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
