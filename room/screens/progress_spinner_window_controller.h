#pragma once

#include <memory>

#include "platform/appkit/screen.h"
#include "platform/appkit/window_controller.h"

namespace appkit {
class View;
}

// A window covering one display at level 105 with a centred spinner and a text, shown while the
// room rejoins a webinar in a new role.
class ProgressSpinnerWindowController : public appkit::WindowController {
 public:
  static constexpr double kSpinnerSize = 64;

  explicit ProgressSpinnerWindowController(const appkit::Screen& screen);
  ~ProgressSpinnerWindowController() override;

  // Starts the spinner; the flag picks the text (rejoining as attendee when set, else as panelist).
  void startAnimation(bool asAttendee);
  // Moves a loaded, visible window over the display and centres the spinner again.
  void relayoutWithScreen(const appkit::Screen& screen);
  bool isAnimating() const { return animating_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void placeSpinner();

  appkit::Screen screen_;
  std::unique_ptr<appkit::View> spinner_;
  bool animating_ = false;
};
