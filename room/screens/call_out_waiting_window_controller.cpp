/*
 * Builds the call-out waiting window, 480 by 120 points and centred on the main video screen, and
 * moves or closes it on request. Creation and relayout use the same placement helper, so a given
 * screen yields the same spot both times.
 */
#include "room/screens/call_out_waiting_window_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/room_util_helper.h"

namespace {

constexpr double kWidth = 480;
constexpr double kHeight = 120;

appkit::Rect placeOnMainScreen() {
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  auto f = screen ? screen->frame() : appkit::Rect::make(0, 0, kWidth, kHeight);
  // On a 1920 by 1080 screen at (0, 0) this gives (720, 480).
  return appkit::Rect::make(f.x() + (f.width() - kWidth) / 2, f.y() + (f.height() - kHeight) / 2, kWidth, kHeight);
}

}  // namespace

JRCallOutWaitingWindowController::JRCallOutWaitingWindowController() {
  LOG_INFO_LINE << "[JRCallOutWaitingWindowController init]";
  window();
}

std::unique_ptr<appkit::Window> JRCallOutWaitingWindowController::loadWindow() {
  // The level is read here, at creation; relayoutWithScreen changes the frame alone.
  return std::make_unique<appkit::Window>("Call-out waiting", placeOnMainScreen(),
                                          JPPTUtilHelper::sharedHelper()->getOverDirazarLevel());
}

void JRCallOutWaitingWindowController::cleanup() {
  LOG_INFO_LINE << "[JRCallOutWaitingWindowController cleanup]";
  close();
}

void JRCallOutWaitingWindowController::relayoutWithScreen() {
  LOG_INFO_LINE << "[JRCallOutWaitingWindowController relayoutWithScreen]";
  window()->setFrame(placeOnMainScreen());
}
