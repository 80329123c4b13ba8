/*
 * Builds the 640 x 360 front-information window while the controller is being constructed, centred
 * on the main video screen, and closes it on cleanup.
 */
#include "room/screens/front_info_window_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/room_util_helper.h"

namespace {

constexpr double kWidth = 640;
constexpr double kHeight = 360;

}  // namespace

JRFrontInfoWindowController::JRFrontInfoWindowController() {
  LOG_INFO_LINE << "[JRFrontInfoWindowController init]";
  window();
}

std::unique_ptr<appkit::Window> JRFrontInfoWindowController::loadWindow() {
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  auto f = screen ? screen->frame() : appkit::Rect::make(0, 0, kWidth, kHeight);
  // Adding f.x() and f.y() keeps the window on a display that does not start at 0: one at x =
  // 1920, 1920 wide, gives 1920 + 640 = 2560.
  return std::make_unique<appkit::Window>(
      "Front information",
      appkit::Rect::make(f.x() + (f.width() - kWidth) / 2, f.y() + (f.height() - kHeight) / 2, kWidth, kHeight),
      JPPTUtilHelper::sharedHelper()->getFrontInfoWindowLevel());
}

void JRFrontInfoWindowController::cleanup() {
  LOG_INFO_LINE << "[JRFrontInfoWindowController cleanup]";
  close();
}
