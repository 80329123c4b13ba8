/*
 * Shows and speaks a check-in reminder at the top centre of the main video screen, but only while
 * the room is idle. The view controller builds the box and fits it to its text once, at
 * construction; the window controller keeps that view and puts it into or takes it out of a stripe
 * view. Being in the stripe is what marks the reminder as showing, and both repeated shows and
 * screen changes are decided by it.
 */
#include "room/screens/alerts/check_in_reminder.h"

#include <algorithm>

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/overlays/parallel_stripe_view.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screens_host.h"

// ---- The reminder ----

JRCheckInReminderViewController::JRCheckInReminderViewController()
    : view_("checkInReminder", appkit::Rect::make(0, 0, kViewWidth, kViewHeight)),
      checkInView_("checkInView"),
      checkInMessage_("checkInMessage") {
  // Opaque enough to hide the clock it stands on, with the room's own dark blue-black.
  checkInView_.setFillColor(appkit::Color::rgb255(12, 14, 20).withAlpha(0.92));
  checkInView_.setCornerRadius(12);
  checkInMessage_.setStyle(
      room::screens::textStyle(appkit::Font::system(40), appkit::Color::whiteColor(), appkit::TextAlignment::Center));
  checkInView_.addSubview(&checkInMessage_);
  view_.addSubview(&checkInView_);
  // The nib's view loads here: the text, then the layout.
  checkInReminderString_ = room::screens::localized("DOVA_ROOM_CHECK_IN_ALERT");
  // The text has to be in place before adjustUI, which measures it.
  checkInMessage_.setText(checkInReminderString_);
  adjustUI();
}

// The box is the message plus 40 points on either side, centred in the view: a message 500 wide,
// if under the limit, gives a box of 580. At kMaxMessageWidth or more the width is capped and the
// height doubled, 48 becoming 96, which leaves room for a second line but not a third.
void JRCheckInReminderViewController::adjustUI() {
  const appkit::Size fitted = checkInMessage_.fittingSize();
  const double width = std::min(kMaxMessageWidth, fitted.width);
  const double height = fitted.width >= kMaxMessageWidth ? 2 * fitted.height : fitted.height;
  checkInMessage_.setFrame(appkit::Rect::make(40, (kBoxHeight - height) * 0.5, width, height));
  const double boxWidth = width + 80;
  const auto v = view_.bounds();
  checkInView_.setFrame(
      appkit::Rect::make((v.width() - boxWidth) * 0.5, (v.height() - kBoxHeight) * 0.5, boxWidth, kBoxHeight));
}

// ---- The window ----

JRPTNotificationCenterWindowController::JRPTNotificationCenterWindowController(JMRoomScreensHost& host)
    : host_(host), checkInReminder_(std::make_unique<JRCheckInReminderViewController>()) {
  window();
}

JRPTNotificationCenterWindowController::~JRPTNotificationCenterWindowController() = default;

std::unique_ptr<appkit::Window> JRPTNotificationCenterWindowController::loadWindow() {
  return std::make_unique<appkit::Window>("Check-in reminder",
                                          appkit::Rect::make(0, 0, JRCheckInReminderViewController::kViewWidth,
                                                             JRCheckInReminderViewController::kViewHeight));
}

void JRPTNotificationCenterWindowController::windowDidLoad() {
  appkit::Window* w = window();
  // One level above the floating pop-ups, so that they can't cover the reminder.
  w->setLevel(JPPTUtilHelper::sharedHelper()->getFloatingPopUpWindowLevel() + 1);
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  w->setFrame(appkit::Rect{calculateAlertBottomLeft(), w->frame().size});
  w->orderOut();
  stripe_ = std::make_unique<JRParallelStripeView>("stripe", w->contentView().bounds());
  stripe_->setLayout(1);
  stripe_->setAlignment(1);
  w->contentView().addSubview(stripe_.get());
}

appkit::Point JRPTNotificationCenterWindowController::calculateAlertBottomLeft() {
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  const appkit::Rect s = screen ? screen->frame() : appkit::Rect{};
  const auto& w = window()->frame();
  // The screen's own origin counts: on a 1920 by 1080 screen at (1920, 0) a window of 800 by 200
  // goes to (2480, 880), its top edge on the screen's.
  return {s.x() + (s.width() - w.width()) * 0.5, s.y() + s.height() - w.height()};
}

// Asked only when the reminder is about to be shown; one already up stays until it is hidden.
bool JRPTNotificationCenterWindowController::isCheckInAlertShouldShow() const { return host_.isJRIdleNow(); }

bool JRPTNotificationCenterWindowController::isPTNotificationShowing() const {
  return stripe_ && !stripe_->subviews().empty();
}

void JRPTNotificationCenterWindowController::showCheckInAlertView() {
  if (!checkInReminder_ || !isCheckInAlertShouldShow()) return;
  appkit::View* reminder = checkInReminder_->view();
  // Returns before the speech, so repeated calls don't say the text again while the reminder is
  // up.
  if (reminder->superview() == stripe_.get()) return;
  appkit::Window* w = window();
  w->setFrame(appkit::Rect{calculateAlertBottomLeft(), w->frame().size});
  room::screens::speak(room::screens::localized("DOVA_ROOM_CHECK_IN_ALERT"));
  checkInReminder_->showCheckInAlertView();
  stripe_->addSubview(reminder);
}

void JRPTNotificationCenterWindowController::hideCheckInAlertView() {
  if (checkInReminder_) {
    checkInReminder_->view()->removeFromSuperview();
    checkInReminder_->hideCheckInAlertView();
  }
  // window() would load a window that isn't there yet, just to put it out.
  if (isWindowLoaded()) window()->orderOut();
}

void JRPTNotificationCenterWindowController::relayoutForScreenChange() {
  // Nothing to do while no reminder is up, since the next show works out the place afresh.
  if (!isPTNotificationShowing()) return;
  appkit::Window* w = window();
  w->setFrame(appkit::Rect{calculateAlertBottomLeft(), w->frame().size});
}

void JRPTNotificationCenterWindowController::cleanup() {
  // Out of the stripe first, because the reset destroys the view the stripe points to. Later calls
  // to show or hide then skip the missing reminder.
  if (checkInReminder_) checkInReminder_->view()->removeFromSuperview();
  checkInReminder_.reset();
  close();
}
