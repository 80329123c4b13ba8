/*
 * Builds one transparent window at construction and lends it to the view a caller wants in front.
 * Showing fits the window to the view and orders it front; hiding only orders the window out.
 */
#include "room/screens/overlays/front_info_window_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/room_util_helper.h"

namespace {

// The window's size before it first carries a view.
constexpr double kWidth = 640;
constexpr double kHeight = 360;

}  // namespace

JRFrontInfoWindowController::JRFrontInfoWindowController() {
  LOG_INFO_LINE << "[JRFrontInfoWindowController init]";
  // Asking for the window makes the controller load it now, through loadWindow and windowDidLoad,
  // so it is there, hidden, before the first show.
  window();
}

JRFrontInfoWindowController::~JRFrontInfoWindowController() = default;

std::unique_ptr<appkit::Window> JRFrontInfoWindowController::loadWindow() {
  auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  // On a 1920 by 1080 display at the origin the window starts at 640, 360; without a main display
  // it sits at 0, 0.
  auto f = screen ? screen->frame() : appkit::Rect::make(0, 0, kWidth, kHeight);
  return std::make_unique<appkit::Window>(
      "Front information",
      appkit::Rect::make(f.x() + (f.width() - kWidth) / 2, f.y() + (f.height() - kHeight) / 2, kWidth, kHeight),
      JPPTUtilHelper::sharedHelper()->getFrontInfoWindowLevel());
}

void JRFrontInfoWindowController::windowDidLoad() {
  appkit::Window* w = window();
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  w->orderOut();
}

void JRFrontInfoWindowController::showInfoWindowsOnScreen(const std::optional<appkit::Screen>& screen,
                                                          appkit::View* content) {
  if (!content) return;
  appkit::Window* w = window();
  const appkit::Size size = content->frame().size;
  appkit::Rect frame;
  if (screen) {
    const auto& s = screen->frame();
    frame = appkit::Rect::make(s.x() + (s.width() - size.width) / 2, s.y() + (s.height() - size.height) / 2, size.width,
                               size.height);
  }
  w->setFrame(frame);
  // The view keeps its size but loses its old origin, so that it fills the window exactly.
  content->setFrame(appkit::Rect{{0, 0}, size});
  w->contentView().addSubview(content);
  w->orderFront();
}

void JRFrontInfoWindowController::hideInfoWindow() {
  if (isWindowLoaded()) window()->orderOut();
}

void JRFrontInfoWindowController::cleanup() {
  LOG_INFO_LINE << "[JRFrontInfoWindowController cleanup]";
  close();
}
