/*
 * Picks the screen that a rectangle overlaps most, and positions a window from the main screen's
 * size, reading the screens afresh on each call.
 */
#include "room/shell/shell_windows.h"

#include <optional>

#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"

namespace room::shell {

appkit::Rect screenFrameOf(const appkit::Rect& frame) {
  appkit::Rect best{};
  double bestArea = 0;
  for (const appkit::Screen& screen : appkit::Screen::screens()) {
    const appkit::Rect common = screen.frame().intersection(frame);
    const double area = common.isEmpty() ? 0 : common.width() * common.height();
    // On a tie the screen listed first stays, since only a larger area replaces it.
    if (area > bestArea) {
      bestArea = area;
      best = screen.frame();
    }
  }
  return best;
}

void placeAtHalfScreenDifference(appkit::Window& window) {
  const std::optional<appkit::Screen> screen = appkit::Screen::mainScreen();
  const appkit::Size room = screen ? screen->frame().size : appkit::Size{};
  const appkit::Size size = window.frame().size;
  // A 420 by 150 window on a 1440 by 900 screen goes to (510, 375).
  window.setFrame(appkit::Rect{{(room.width - size.width) / 2, (room.height - size.height) / 2}, size});
}

}  // namespace room::shell
