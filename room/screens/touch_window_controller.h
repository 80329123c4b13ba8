#pragma once

#include <memory>

#include "platform/appkit/window_controller.h"
#include "room/core/room_protocols.h"

namespace appkit {
class View;
}

class JMRoomPTConfUtilsHelper;

// The touch window: an 800 x 480 window for a touch display, placed on the narrowest display. The
// hub shows it once at start-up, which places it and orders it out again; it stays off screen but
// keeps the touch panel's objects (built by the room screens) and the slots for the meeting and
// idle views.
class JMTouchWindowController : public appkit::WindowController, public JMRSinkLoginProtocol {
 public:
  static constexpr double kContentWidth = 800;
  static constexpr double kContentHeight = 480;

  JMTouchWindowController();
  ~JMTouchWindowController() override;

  void showTouchWindow();
  void adjustTouchWindow();
  void cleanup();
  void showUpgradeView();
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void detachMeetingView();
  void attachIdleView(appkit::View* view);
  void detachIdleView();
  JMRoomPTConfUtilsHelper* getPTConfUtil() const { return nullptr; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;

 private:
  appkit::View* idleView_ = nullptr;
};
