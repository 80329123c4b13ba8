#pragma once

#include "platform/appkit/geometry.h"

namespace appkit {
class Window;
}

// Placement rules the shell's windows share.
namespace room::shell {

// The frame of the screen that holds most of the rectangle (the zero rectangle when it is on none).
appkit::Rect screenFrameOf(const appkit::Rect& frame);
// Moves the window to half of the difference between the main screen's size and its own size on
// each axis: centred on a main screen that starts at the origin (the screen's own origin is not
// added).
void placeAtHalfScreenDifference(appkit::Window& window);

}  // namespace room::shell
