#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window_controller.h"

// The content of a role-change spinner window: the background picture filling the view and a white
// label in its middle.
class ProgressContainerView : public appkit::View {
 public:
  ProgressContainerView();
  const std::string& labelText() const { return labelText_; }
  void setLabelText(std::string text);
  void draw(appkit::Canvas& canvas) override;

 private:
  std::string labelText_ = "Rejoining as Panelist";
};

// A window covering one display at level 105 with a spinning picture and a label, shown while the
// room rejoins a webinar in a new role (0 promotion to panelist, 1 change to attendee). The picture
// turns once a second for up to 1000 seconds on a screen; the headless layer draws it still.
class ProgressSpinnerWindowController : public appkit::WindowController {
 public:
  explicit ProgressSpinnerWindowController(const appkit::Screen& screen);
  ~ProgressSpinnerWindowController() override;

  // Shows the window with the type's picture and label; the label is spoken.
  void startAnimation(int32_t type);
  // Moves a loaded, visible window over the display.
  void relayoutWithScreen(const appkit::Screen& screen);
  bool isAnimating() const { return animating_; }
  int32_t direction() const { return direction_; }
  // The turning direction of the picture: clockwise (-1) for a promotion, else counter-clockwise.
  int32_t rotationSense() const { return direction_ == 0 ? -1 : 1; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void placeSpinner();

  appkit::Screen parentScreen_;
  int32_t direction_ = 0;
  ProgressContainerView containerView_;
  // The spinning picture; its text is the label, as the screen reader reads it.
  appkit::ImageView spinner_;
  bool animating_ = false;
};
