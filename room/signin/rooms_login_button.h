#pragma once

// JMRoomsLoginButton: the text button of the sign-in screens.

#include <algorithm>
#include <string>

#include "platform/appkit/canvas.h"
#include "platform/appkit/controls.h"

// The text button of the sign-in screens, drawn as a capsule in the partner's blue: the main
// television's sign-out (sign in, cancel) and exit buttons. While it stands on an alert it sits on
// a 90 % black rectangle.
class JMRoomsLoginButton : public appkit::Button {
 public:
  explicit JMRoomsLoginButton(std::string name, appkit::Rect frame = {}) : Button(std::move(name), frame) {
    setFont(appkit::Font::system(24));
  }

  // The button's shape in a frame: the capsule it is drawn as (an overlay that keeps the button in
  // sight cuts its hole in this shape, so nothing of the television shows around the capsule).
  static appkit::Path shape(const appkit::Rect& frame) { return appkit::Path::capsule(frame); }

  bool isInAlert() const { return isInAlert_; }
  void setIsInAlert(bool inAlert) { isInAlert_ = inAlert; }

  // The width the title needs plus 100 (100 without a title), at most the given width.
  appkit::Size calcButtonSize(appkit::Size maximum) const {
    const double width = title().empty() ? 100 : appkit::measureText(title(), titleAttributes()).width + 100;
    return {std::min(maximum.width, width), maximum.height};
  }

  appkit::TextStyle titleAttributes() const {
    appkit::TextStyle style;
    style.font = font();
    style.color = !isEnabled()      ? appkit::Color::white(1.0, 0.25)
                  : isHighlighted() ? appkit::Color::rgb255(140, 180, 255)
                                    : appkit::Color::whiteColor();
    style.alignment = appkit::TextAlignment::Center;
    style.lineBreak = appkit::LineBreak::TruncateTail;
    return style;
  }

  void draw(appkit::Canvas& canvas) override {
    const auto b = bounds();
    if (isInAlert_) canvas.fillRect(b, appkit::Color::black().withAlpha(0.9));
    const auto capsule = shape(b.insetBy(0.5, 0.5));
    const appkit::Color blue = appkit::Color::rgb255(6, 132, 189);
    if (!isEnabled()) {
      canvas.fillPath(capsule, blue.withAlpha(0.4));
    } else if (isHighlighted()) {
      canvas.fillPath(capsule, blue.withAlpha(0.4));
      canvas.strokePath(capsule, blue.withAlpha(0.4));
    } else {
      canvas.fillGradient(capsule, appkit::Gradient{blue, blue, 90});
      canvas.strokePath(capsule, blue);
    }
    if (title().empty()) return;
    appkit::TextStyle style = titleAttributes();
    style.color = appkit::Color::whiteColor();
    const appkit::AttributedText text(title(), style);
    const appkit::Size size = appkit::measureText(text);
    canvas.drawText(text, appkit::Rect::make((b.width() - size.width) / 2, (b.height() - size.height) / 2 - 1,
                                             size.width, size.height));
  }

 private:
  bool isInAlert_ = false;
};
