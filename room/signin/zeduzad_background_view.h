#pragma once

#include "platform/appkit/canvas.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/view.h"

// A filled background view named by the partner's interface files: it fills its bounds with its
// colour, with rounded corners once it has a fillet.
class JPZeduzadBackgroundView : public appkit::View {
 public:
  static constexpr double kFilletRadius = 16;

  explicit JPZeduzadBackgroundView(std::string name, appkit::Rect frame = {}) : View(std::move(name), frame) {}
  void setColor(const appkit::Color& color) {
    color_ = color;
    setNeedsDisplay();
  }
  const appkit::Color& color() const { return color_; }
  void setHasFillet(bool fillet) {
    hasFillet_ = fillet;
    setNeedsDisplay();
  }
  bool hasFillet() const { return hasFillet_; }
  void draw(appkit::Canvas& canvas) override {
    canvas.fillPath(appkit::Path::roundedRect(bounds(), hasFillet_ ? kFilletRadius : 0), color_);
  }

 private:
  appkit::Color color_ = appkit::Color::black();
  bool hasFillet_ = false;
};

// The words of a busy overlay ("Please wait..."). They say the room is at work and are no control:
// the window that disables its controls meanwhile leaves them in their own colour, where a disabled
// field would draw at half strength.
class JPZeduzadBusyLabel : public appkit::TextField {
 public:
  using appkit::TextField::TextField;
  void draw(appkit::Canvas& canvas) override {
    const appkit::AttributedText text = attributedText();
    if (text.empty()) return;
    canvas.drawText(text, bounds().insetBy(kHorizontalInset, 0));
  }
};
