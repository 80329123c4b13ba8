#pragma once

#include <memory>

#include "platform/appkit/window_controller.h"

// The front information window, used for incoming calls: a centred window on the main television
// display at the front-information level, hidden until something is shown in it.
class JRFrontInfoWindowController : public appkit::WindowController {
 public:
  JRFrontInfoWindowController();
  void cleanup();

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
};
