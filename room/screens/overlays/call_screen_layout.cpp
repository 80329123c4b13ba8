/*
 * Turns a view's bounds into the call screens' colours, text style and frames, with heights
 * counted from the bottom edge.
 */
#include "room/screens/overlays/call_screen_layout.h"

#include <algorithm>
#include <cmath>

namespace room::screens {

appkit::Color callScreenBackground() { return appkit::Color{0.12941177, 0.3294117748, 0.4941176474, 1}; }

appkit::TextStyle callScreenLineStyle(double size) {
  appkit::TextStyle style;
  style.font = appkit::Font::system(size).plain();
  style.color = appkit::Color::whiteColor();
  style.alignment = appkit::TextAlignment::Left;
  style.lineBreak = appkit::LineBreak::TruncateTail;
  return style;
}

// The field needs its text and style first, as its own fitting size is used. In a 1920 by 1080
// view with k = 320, a text 2000 wide and 40 high is cut to 1344, with left = 288 and bottom = 20
// + 320 = 340.
void placeCallScreenLine(appkit::TextField& field, const appkit::Rect& viewBounds, double k) {
  const appkit::Size fitting = field.fittingSize();
  double width = fitting.width;
  const double cap = std::floor(0.7 * viewBounds.width());
  // A view that has no width yet gives a cap of 0, which would squeeze the line to nothing.
  if (cap > 0) width = std::min(width, cap);
  const double left = std::max(0.0, (viewBounds.width() - width) / 2);
  const double bottom = fitting.height / 2 + viewBounds.height() * k / 1080;
  field.setFrame(appkit::Rect::make(left, bottom, width, fitting.height));
}

appkit::Rect callScreenAvatarSquare(const appkit::Rect& viewBounds) {
  const double s = viewBounds.height() / 1080;
  return appkit::Rect::make(viewBounds.width() / 2 - 125 * s, viewBounds.height() * 565 / 1080, 250 * s, 250 * s);
}

}  // namespace room::screens
