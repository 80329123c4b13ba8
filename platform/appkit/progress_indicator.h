#pragma once

#include "platform/appkit/graphics.h"
#include "platform/appkit/view.h"

// A spinning progress indicator that the screen reader does not announce (ProgressIndicatorNotRead):
// the spinners of the television's going-to-meeting view, the waiting-for-host window and the
// partner's connecting overlay. It draws its spokes while it spins and nothing while it is stopped;
// the headless layer draws one still frame of the spin.
class ProgressIndicatorNotRead : public appkit::View {
 public:
  explicit ProgressIndicatorNotRead(std::string name, appkit::Rect frame = {});

  void startAnimation() { animating_ = true; }
  void stopAnimation() { animating_ = false; }
  bool isAnimating() const { return animating_; }
  const appkit::Color& color() const { return color_; }
  void setColor(const appkit::Color& color) { color_ = color; }
  bool isAccessibilityElement() const { return false; }

  void draw(appkit::Canvas& canvas) override;

 private:
  bool animating_ = false;
  appkit::Color color_ = appkit::Color::white(0.2);
};
