#pragma once

#include <memory>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"

class JMRoomScreensHost;
class JRParallelStripeView;

// The check-in reminder: a dark box 120 points high that hugs the reminder text with 40 points on
// either side (two lines when the text is 1200 points wide or wider), centred in its view. The view
// is as large as the widest box, so the box stands centred at the top of the television whatever
// its text. The box is nearly opaque: it takes the place of the television's clock while it is up
// (the main television hides the clock meanwhile and keeps the room's name clear of the box).
class JRCheckInReminderViewController {
 public:
  static constexpr double kBoxHeight = 120;
  static constexpr double kMaxMessageWidth = 1200;
  static constexpr double kViewWidth = kMaxMessageWidth + 80;
  static constexpr double kViewHeight = kBoxHeight;

  JRCheckInReminderViewController();
  appkit::View* view() { return &view_; }
  appkit::Box& checkInView() { return checkInView_; }
  appkit::TextField& checkInMessage() { return checkInMessage_; }
  const std::string& checkInReminderString() const { return checkInReminderString_; }

  void showCheckInAlertView() { view_.setHidden(false); }
  void hideCheckInAlertView() { view_.setHidden(true); }
  void adjustUI();

 private:
  appkit::View view_;
  appkit::Box checkInView_;
  appkit::TextField checkInMessage_;
  std::string checkInReminderString_;
};

// A small notification centre at the top centre of the main television that shows the check-in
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
  // The displays changed: a reminder that is up moves to the top centre of the main screen now.
  void relayoutForScreenChange();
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
