#pragma once

#include <memory>
#include <optional>

#include "platform/appkit/screen.h"
#include "platform/appkit/window_controller.h"

namespace appkit {
class View;
}

// The front information window: centred on a display at the front-information level (109), it
// carries a view its caller gives it (the incoming-call cards). Hidden until something is shown.
class JRFrontInfoWindowController : public appkit::WindowController {
 public:
  JRFrontInfoWindowController();
  ~JRFrontInfoWindowController() override;

  // Nothing without a view; the window takes the view's size, centred on the display (a zero frame
  // without one), and comes to the front with the view in it.
  void showInfoWindowsOnScreen(const std::optional<appkit::Screen>& screen, appkit::View* content);
  // Orders the window out; the caller removes its view.
  void hideInfoWindow();
  void cleanup();

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;
};
