#pragma once

// JMConnectPTViewController: the connecting page of the sign-in view, a spinner with the status
// text "LOGIN_STATUS_LOGIN" 30 points below it. Built and animated; this edition shows sign-in
// progress on the partner page instead.

#include "platform/appkit/view.h"

class JMConnectPTViewController {
 public:
  static constexpr const char* kStatusKey = "LOGIN_STATUS_LOGIN";

  JMConnectPTViewController()
      : view_("JMConnectPTViewController"),
        indicator_("loginIndicator", appkit::Rect::make(0, 0, 32, 32)),
        text_("loginText", appkit::Rect::make(0, 0, 300, 24)) {
    view_.addSubview(&indicator_);
    view_.addSubview(&text_);
  }

  appkit::View* view() { return &view_; }
  const appkit::View& indicator() const { return indicator_; }
  const appkit::View& text() const { return text_; }
  bool isAnimating() const { return animating_; }

  void onStartLogin() {
    adjustItemsLayout();
    animating_ = true;
  }
  void onStopLogin() { animating_ = false; }
  // The spinner centred in the view, the text centred horizontally 30 points below its origin.
  void adjustItemsLayout() {
    const appkit::Rect b = view_.bounds();
    const appkit::Size s = indicator_.frame().size;
    const double x = (b.width() - s.width) / 2;
    const double y = (b.height() - s.height) / 2;
    indicator_.setFrame(appkit::Rect::make(x, y, s.width, s.height));
    const appkit::Size t = text_.frame().size;
    text_.setFrame(appkit::Rect::make((b.width() - t.width) / 2, y - 30, t.width, t.height));
  }
  void cleanup() {}

 private:
  appkit::View view_;
  appkit::View indicator_;
  appkit::View text_;
  bool animating_ = false;
};
