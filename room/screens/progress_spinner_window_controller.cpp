#include "room/screens/progress_spinner_window_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/util/pt_util_helper.h"

ProgressSpinnerWindowController::ProgressSpinnerWindowController(const appkit::Screen& screen) : screen_(screen) {
  LOG_INFO_LINE << "[ProgressSpinnerWindowController initInScreen], frame = " << appkit::toString(screen.frame());
  showWindow();
}

ProgressSpinnerWindowController::~ProgressSpinnerWindowController() = default;

std::unique_ptr<appkit::Window> ProgressSpinnerWindowController::loadWindow() {
  return std::make_unique<appkit::Window>("Progress spinner", screen_.frame(),
                                          JPPTUtilHelper::sharedHelper()->getFloatingPopUpWindowLevel());
}

void ProgressSpinnerWindowController::windowDidLoad() {
  spinner_ = std::make_unique<appkit::View>("spinner");
  window()->contentView().addSubview(spinner_.get());
  placeSpinner();
}

void ProgressSpinnerWindowController::placeSpinner() {
  const auto& f = window()->frame();
  spinner_->setFrame(
      appkit::Rect::make((f.width() - kSpinnerSize) / 2, (f.height() - kSpinnerSize) / 2, kSpinnerSize, kSpinnerSize));
}

void ProgressSpinnerWindowController::startAnimation(bool asAttendee) {
  animating_ = true;
  spinner_->setText(JPBundleHelper::sharedInstance()->localizedString(asAttendee ? "WEBINAR_REJOIN_AS_ATTENDEE"
                                                                                 : "WEBINAR_REJOIN_AS_PANELIST"));
}

void ProgressSpinnerWindowController::relayoutWithScreen(const appkit::Screen& screen) {
  if (!isWindowLoaded() || !window()->isVisible()) return;
  screen_ = screen;
  window()->setFrame(screen.frame());
  placeSpinner();
}
