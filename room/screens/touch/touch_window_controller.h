#pragma once

#include <memory>

#include "platform/appkit/window_controller.h"
#include "room/core/room_events.h"
#include "room/core/room_protocols.h"
#include "room/screens/touch/touch_views.h"

namespace appkit {
class View;
}

class JMRoomPTConfUtilsHelper;
class JMTouchWindowHost;
class JMPTMainViewController;
class JMPTWarningViewController;

// The touch window's wizard page. It has no behaviour.
class JMTouchWizardController {
 public:
  JMTouchWizardController();
  appkit::View& view() { return view_; }
  void cleanup();

 private:
  JMRoomTouchTopView view_;
};

// The touch window: an 800 x 480 window for a touch display, centred on the narrowest display. Its
// content is the touch panel, with the meeting-failure overlay and slots for the wizard page, a
// meeting view and the idle page. The hub shows it once at start-up, which loads, places and orders
// it out again: nothing orders it in afterwards. It stays load-bearing off screen: the touch panel's
// content manager owns the conference utility the room starts and joins meetings through, and the
// overlay hears every meeting failure.
//
//   JMTouchWindowController touch(host);
//   touch.showTouchWindow();                  // loaded, centred, not visible
//   touch.getPTConfUtil()->startMeeting(n);   // what the meeting-status object does
//
// Everything runs on the main thread.
class JMTouchWindowController : public appkit::WindowController,
                                public JMRSinkLoginProtocol,
                                public room::JRSignInObserver,
                                public room::JRSignOutObserver {
 public:
  static constexpr double kContentWidth = 800;
  static constexpr double kContentHeight = 480;
  // Which view is in front.
  enum FrontView { kFrontNone = 0, kFrontWizard = 1, kFrontPanel = 2, kFrontMeeting = 3, kFrontIdle = 4 };

  explicit JMTouchWindowController(JMTouchWindowHost& host);
  ~JMTouchWindowController() override;

  void showTouchWindow();
  // Only logs: the touch window is never brought on screen.
  void showWindow() override;
  static appkit::Rect getTounchWindowRect();
  void adjustTouchWindow();

  void showWizardView() { showView(kFrontWizard); }
  void showPTView() { showView(kFrontPanel); }
  void showMeetingView() { showView(kFrontMeeting); }
  void showIdleView() { showView(kFrontIdle); }
  appkit::View* getViewFromIndex(int index) const;
  void hideOtherViews(int index);
  void addWizardView(appkit::View* view);
  void addPTView(appkit::View* view);
  void addMeetigView(appkit::View* view);
  void removeWizardView();
  void removePTView();
  void removeMeetingView();
  void attachMeetingView(appkit::View* view);
  void detachMeetingView();
  void attachIdleView(appkit::View* view);
  void detachIdleView();

  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void updateLoginType();

  void showWarningView();
  void hideWarningView();
  void showUpgradeView();
  void hideUpgradeView();
  void showProgressIndicatorInView();
  void hideProgressIndicatorInView();
  JMRoomPTConfUtilsHelper* getPTConfUtil() const;
  void cleanup();

  int frontViewType() const { return frontViewType_; }
  JMPTMainViewController* ptMainController() const { return ptMainController_.get(); }
  JMTouchWizardController* wizardMainController() const { return wizardMainController_.get(); }
  JMPTWarningViewController* warningController() const { return warningController_.get(); }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void showView(int index);
  void initTouchWindow();
  void initWizardMainView();
  void initPTMainView();
  void initWarningView();
  // Adds a view as the slot's view: last subview of the content view, hidden.
  void addSlotView(appkit::View*& slot, appkit::View* view);
  static void removeSlotView(appkit::View*& slot);

  JMTouchWindowHost& host_;
  std::unique_ptr<JMPTMainViewController> ptMainController_;
  std::unique_ptr<JMTouchWizardController> wizardMainController_;
  std::unique_ptr<JMPTWarningViewController> warningController_;
  int frontViewType_ = kFrontNone;
  appkit::View* wizardView_ = nullptr;
  appkit::View* ptView_ = nullptr;
  appkit::View* meetingView_ = nullptr;
  appkit::View* idleView_ = nullptr;
  bool cleanedUp_ = false;
};
