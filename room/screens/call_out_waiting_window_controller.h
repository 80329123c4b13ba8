#pragma once

#include <memory>

#include "platform/appkit/window_controller.h"

// The call-out waiting window: shown on the main television display above the screen-share
// receiver while a call-out is being placed; hidden otherwise.
class JRCallOutWaitingWindowController : public appkit::WindowController {
 public:
  JRCallOutWaitingWindowController();
  void cleanup();
  // Moves the window onto the main television display.
  void relayoutWithScreen();

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
};
