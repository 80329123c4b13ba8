/*
 * Places an off-screen touch window on the touch screen and holds at most one idle view in it. The
 * idle view is a borrowed pointer: attaching adds it to the content view, and detaching or cleanup
 * takes it out again. Several of the room's events are only logged here; logout also orders the
 * window out.
 */
#include "room/screens/touch_window_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/screens/room_util_helper.h"

JMTouchWindowController::JMTouchWindowController() { LOG_INFO_LINE << "[JMTouchWindowController init]"; }

JMTouchWindowController::~JMTouchWindowController() = default;

std::unique_ptr<appkit::Window> JMTouchWindowController::loadWindow() {
  return std::make_unique<appkit::Window>("Touch window", appkit::Rect::make(0, 0, kContentWidth, kContentHeight));
}

void JMTouchWindowController::showTouchWindow() {
  LOG_INFO_LINE << "[JMTouchWindowController showWindow]";
  adjustTouchWindow();
  window()->orderOut();
}

// Centres the fixed content size: a 1280 x 720 screen at (1920, 0) gives x = 1920 + 240 = 2160 and
// y = 120. With no touch screen the frame stays as it was.
void JMTouchWindowController::adjustTouchWindow() {
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getTouchWindowScreen();
  if (!screen) return;
  const auto& f = screen->frame();
  window()->setFrame(appkit::Rect::make(f.x() + (f.width() - kContentWidth) / 2,
                                        f.y() + (f.height() - kContentHeight) / 2, kContentWidth, kContentHeight));
}

void JMTouchWindowController::cleanup() {
  LOG_INFO_LINE << "[JMTouchWindowController cleanup]";
  // Detached before the close, so the borrowed view does not stay in a closed window.
  detachIdleView();
  close();
}

void JMTouchWindowController::showUpgradeView() { LOG_INFO_LINE << "[JMTouchWindowController showUpgradeView]"; }

void JMTouchWindowController::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JMTouchWindowController onDovaBoxLoginFinshed]";
}

void JMTouchWindowController::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JMTouchWindowController onDovaBoxLogoutFinshed]";
  if (isWindowLoaded()) window()->orderOut();
}

void JMTouchWindowController::detachMeetingView() { LOG_INFO_LINE << "[JMTouchWindowController detachMeetingView]"; }

void JMTouchWindowController::attachIdleView(appkit::View* view) {
  LOG_INFO_LINE << "[JMTouchWindowController attachIdleView]";
  // A null view is ignored and leaves the current one attached; another view replaces it.
  if (!view) return;
  detachIdleView();
  idleView_ = view;
  window()->contentView().addSubview(view);
}

void JMTouchWindowController::detachIdleView() {
  // Lets attachIdleView and cleanup call this whether or not a view is attached.
  if (!idleView_) return;
  LOG_INFO_LINE << "[JMTouchWindowController detachIdleView]";
  idleView_->removeFromSuperview();
  idleView_ = nullptr;
}
