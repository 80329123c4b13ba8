/*
 * Draws a still wheel of spokes while animating, sized by the shorter side so it stays round in an
 * oblong frame.
 */
#include "platform/appkit/progress_indicator.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/canvas.h"

ProgressIndicatorNotRead::ProgressIndicatorNotRead(std::string name, appkit::Rect frame)
    : View(std::move(name), frame) {}

void ProgressIndicatorNotRead::draw(appkit::Canvas& canvas) {
  if (!animating_) return;
  // Twelve spokes around the centre, fading behind the leading one.
  const auto b = bounds();
  const double side = std::min(b.width(), b.height());
  const double cx = b.width() / 2;
  const double cy = b.height() / 2;
  const double inner = side * 0.22;
  const double outer = side * 0.46;
  // A side of 10 would give 0.8, so the width is held at 1.
  const double width = std::max(side * 0.08, 1.0);
  constexpr int kSpokes = 12;
  for (int i = 0; i < kSpokes; ++i) {
    // With y upwards, spoke 0 points straight up and the rest follow clockwise: spoke 3 has angle
    // 0, to the right.
    const double angle = M_PI / 2 - i * 2 * M_PI / kSpokes;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The last spoke (i = 11) keeps 0.23 of the colour's alpha.
    canvas.strokeLine({cx + c * inner, cy + s * inner}, {cx + c * outer, cy + s * outer},
                      color_.withAlpha(color_.alpha * (1.0 - 0.07 * i)), width);
  }
}
