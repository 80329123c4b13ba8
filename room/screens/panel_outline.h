#pragma once

#include "platform/appkit/canvas.h"
#include "platform/appkit/graphics.h"

namespace room::screens {

// A see-through dark panel takes the colour of what lies under it: over the black margin beside a
// meeting's video it vanishes, and the part over the video looks cut off at the video's edge. A
// hairline just inside its rounded edge keeps its whole shape visible over black as over a picture.
inline void outlineDarkPanel(appkit::Canvas& canvas, const appkit::Rect& bounds, double radius) {
  constexpr double kLine = 1;
  canvas.strokePath(appkit::Path::roundedRect(bounds.insetBy(kLine / 2, kLine / 2), radius - kLine / 2),
                    appkit::Color::white(1, 0.35), kLine);
}

}  // namespace room::screens
