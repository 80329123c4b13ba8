#pragma once

#include <memory>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"

class JMRoomScreensHost;
class JRParallelStripeView;

// The check-in reminder: a dark bar across the top of the main television with the reminder text
// centred on it, 40 points clear of either end (two lines when the text is wider than 1200 points
// or than the bar allows). The bar is opaque: it hides the room's name, clock and sharing key
// under it: they show again when the reminder goes.
class JRCheckInReminderViewController {
 public:
  static constexpr double kViewWidth = 1400;
  static constexpr double kViewHeight = 160;
  static constexpr double kBoxHeight = 120;
  static constexpr double kMaxMessageWidth = 1200;

  JRCheckInReminderViewController();
  appkit::View* view() { return &view_; }
  appkit::Box& checkInView() { return checkInView_; }
  appkit::TextField& checkInMessage() { return checkInMessage_; }
  const std::string& checkInReminderString() const { return checkInReminderString_; }

  void showCheckInAlertView() { view_.setHidden(false); }
  void hideCheckInAlertView() { view_.setHidden(true); }
  void adjustUI();
  // The bar as wide as the display it stands on, laid out again.
  void layoutForWidth(double width);

 private:
  appkit::View view_;
  appkit::Box checkInView_;
  appkit::TextField checkInMessage_;
  std::string checkInReminderString_;
};

// A small notification centre across the top of the main television that shows the check-in
// reminder while the room is idle. The main television window owns it. Main thread only.
class JRPTNotificationCenterWindowController : public appkit::WindowController {
 public:
  explicit JRPTNotificationCenterWindowController(JMRoomScreensHost& host);
  ~JRPTNotificationCenterWindowController() override;

  // Shows the reminder when the room is idle and it is not up already.
  void showCheckInAlertView();
  void hideCheckInAlertView();
  bool isCheckInAlertShouldShow() const;
  // The stripe holds at least one view.
  bool isPTNotificationShowing() const;
  appkit::Point calculateAlertBottomLeft();
  void cleanup();

  JRCheckInReminderViewController* checkInReminder() const { return checkInReminder_.get(); }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  JMRoomScreensHost& host_;
  std::unique_ptr<JRParallelStripeView> stripe_;
  std::unique_ptr<JRCheckInReminderViewController> checkInReminder_;
};
