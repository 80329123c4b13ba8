/*
 * Covers one display with a gradient and, when given a positive number, that number in very large
 * type. The window controller first hands the number to its view, then gives the window the
 * display's frame and brings it forward. Showing the background alone takes the same path with -1
 * as the number. The caller chooses the display through the frame; the screen index is just
 * remembered for later queries.
 */
#include "room/screens/overlays/screen_identifier_indicator.h"

#include <string>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/screen_texts.h"

// ---- The content ----

JRScreenIdIndicatorView::JRScreenIdIndicatorView() : View("screenIdIndicator") {}

void JRScreenIdIndicatorView::showIndicatorNumber(int32_t number) {
  number_ = number;
  // The view's text follows the number that is drawn, and is empty when just the background shows.
  setText(number > 0 ? std::to_string(number) : std::string());
  setNeedsDisplay();
}

// The number fills most of the display so it reads from across the room: 700 points, light grey with
// a soft shadow, centred. A display too low for that (below about 840 points) gets the largest size
// whose line still fits, so the number is never cut.
void JRScreenIdIndicatorView::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  canvas.fillGradient(appkit::Path::rect(b),
                      appkit::Gradient{appkit::Color::rgb255(14, 27, 52), appkit::Color::rgb255(18, 78, 104), 90});
  // The gradient is already painted here, so zero or a negative number leaves the plain
  // background.
  if (number_ <= 0) return;
  appkit::TextStyle style =
      room::screens::textStyle(appkit::Font::system(kNumberPointSize), appkit::Color::white(0.9),
                               appkit::TextAlignment::Center, appkit::LineBreak::TruncateMiddle);
  style.shadow = appkit::Shadow{appkit::Color::white(0.5), {0, -2}, 2.0};
  appkit::AttributedText text(std::to_string(number_), style);
  appkit::Size size = appkit::measureText(text);
  if (size.height > b.height() && size.height > 0) {
    // Line height grows in proportion to font size. If 700 points measure 840 high on a 720 point
    // display, the size becomes 700 * 720 / 840 = 600. Text and measurement are then redone, since
    // the centring below needs the new height.
    style.font.size = kNumberPointSize * b.height() / size.height;
    text = appkit::AttributedText(std::to_string(number_), style);
    size = appkit::measureText(text);
  }
  canvas.drawText(text, appkit::Rect::make(0, (b.height() - size.height) / 2, b.width(), size.height));
}

// ---- The window ----

JRScreenIdentifierIndicator::JRScreenIdentifierIndicator() : view_(std::make_unique<JRScreenIdIndicatorView>()) {}

JRScreenIdentifierIndicator::~JRScreenIdentifierIndicator() = default;

std::unique_ptr<appkit::Window> JRScreenIdentifierIndicator::loadWindow() {
  // The empty frame is a placeholder; showAt() sets the real one before ordering the window to the
  // front.
  return std::make_unique<appkit::Window>("Screen identifier", appkit::Rect{});
}

void JRScreenIdentifierIndicator::windowDidLoad() {
  appkit::Window* w = window();
  w->setAlphaValue(1.0);
  w->setOpaque(true);
  w->setLevel(JPPTUtilHelper::sharedHelper()->getFloatingPopUpMenuLevel());
  // The window gets a plain pointer; the controller keeps ownership of the view.
  w->contentView().addSubview(view_.get());
}

void JRScreenIdentifierIndicator::showAt(const appkit::Rect& frame, int32_t nsScreenIndex) {
  screenIndex_ = nsScreenIndex;
  appkit::Window* w = window();
  w->setFrame(frame);
  // The view's frame is relative to the window, so its origin is 0, 0 even when the display begins
  // at, say, x = 1920.
  view_->setFrame(appkit::Rect{{0, 0}, frame.size});
  w->orderFront();
}

void JRScreenIdentifierIndicator::showIndicatorNumber(int32_t number, const appkit::Rect& frame,
                                                      int32_t nsScreenIndex) {
  // The number is set before the window comes forward, so it does not appear with the previous
  // one.
  view_->showIndicatorNumber(number);
  showAt(frame, nsScreenIndex);
}

void JRScreenIdentifierIndicator::justShowWindowFrame(const appkit::Rect& frame, int32_t nsScreenIndex) {
  view_->justShowBackground();
  showAt(frame, nsScreenIndex);
}
