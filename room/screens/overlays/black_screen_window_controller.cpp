/*
 * Covers one display with a black window and takes it away again. The window is built through
 * loadWindow() when it is first asked for; each draw moves it to the remembered display and brings
 * it to the front only if the application is active.
 */
#include "room/screens/overlays/black_screen_window_controller.h"

#include "platform/appkit/application.h"
#include "platform/appkit/events.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"

JRBlackScreenWindowController::JRBlackScreenWindowController(std::optional<appkit::Screen> screen)
    : screen_(std::move(screen)) {}

JRBlackScreenWindowController::~JRBlackScreenWindowController() = default;

std::unique_ptr<appkit::Window> JRBlackScreenWindowController::loadWindow() {
  auto w = std::make_unique<appkit::Window>("Black screen", screen_ ? screen_->frame() : appkit::Rect{},
                                            JPPTUtilHelper::sharedHelper()->getBlackScreenLevel());
  w->setBackgroundColor(appkit::Color::black());
  return w;
}

void JRBlackScreenWindowController::drawBlackScreenAtScreen(const std::optional<appkit::Screen>& screen) {
  // An empty argument keeps the display from the constructor or an earlier draw; with none at all
  // the frame is empty.
  if (screen) screen_ = screen;
  appkit::Window* w = window();
  w->setFrame(screen_ ? screen_->frame() : appkit::Rect{});
  LOG_INFO_LINE << "[JRBlackScreenWindowController drawBlackScreenAtScreen], frame = " << appkit::toString(w->frame());
  // The frame is already set here, so a refused draw still moves the window, and one that is up
  // stays up.
  if (!isBlackScreenShouldShow()) return;
  w->orderFront();
  appkit::Cursor::setHiddenUntilMouseMoves(true);
}

// With another application in front (someone at the computer itself), the room does not black out the
// display under that person; the next draw after the room is active again puts the window up.
bool JRBlackScreenWindowController::isBlackScreenShouldShow() const {
  if (appkit::Application::shared().isActive()) return true;
  LOG_INFO_LINE << "[JRBlackScreenWindowController isBlackScreenShouldShow] The App is not active, didn't show black "
                   "screen";
  return false;
}

void JRBlackScreenWindowController::dismissBlackScreen() {
  // Without the check, window() would build the window just to take it down.
  if (isWindowLoaded()) window()->orderOut();
}

void JRBlackScreenWindowController::cleanup() { close(); }
