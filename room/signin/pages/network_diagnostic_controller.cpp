/*
 * Runs the network-check page on two main-queue timers. startChecking() starts the repeating
 * checkTimer_, whose handler polls util_ until a connection exists. The handler then ends the
 * polling and arms the one-shot reportTimer_, which stops the spinner and calls the owner's
 * callback. During that last wait isChecking() is already false while isSpinning() is still true.
 * cleanup() cancels both timers and drops the callback and the borrowed util_.
 */
#include "room/signin/pages/network_diagnostic_controller.h"

#include <algorithm>
#include <chrono>

#include "platform/commonkit/logging.h"
#include "room/core/util/pt_util_helper.h"
#include "room/signin/engine_access.h"
#include "room/signin/login_utils_helper.h"

using namespace std::chrono_literals;

JMRoomNetworkDiagnosticController::JMRoomNetworkDiagnosticController(std::function<void()> onNetworkAvailable,
                                                                     const JMRoomPTLoginUtilsHelper* util)
    : onNetworkAvailable_(std::move(onNetworkAvailable)),
      util_(util),
      view_(std::make_unique<appkit::LayoutView>("networkDiagnosticView", [this] { adjustItemsLayout(); })),
      spinner_("networkDiagnosticSpinner", appkit::Rect::make(0, 0, kSpinnerSize, kSpinnerSize)),
      message_("networkDiagnosticMessage") {
  message_.setText(room::signin::text(kMessageKey));
  message_.setFont(appkit::Font::system(26));
  message_.setTextColor(appkit::Color::whiteColor());
  message_.setAlignment(appkit::TextAlignment::Center);
  message_.setLineBreakMode(appkit::LineBreak::WordWrap);
  spinner_.setColor(appkit::Color::whiteColor());
  view_->addSubview(&spinner_);
  view_->addSubview(&message_);
  view_->setFrame(appkit::Rect::make(0, 0, 900, 700));
}

// The y axis points up, so the spinner hangs from `top` and the message lies below it. In a 900 x
// 700 page with a message 32 high, top = (700 + 48 + 28 + 32) / 2 = 404, the spinner starts at y =
// 356 and the message at y = 296, leaving 296 free above and below.
void JMRoomNetworkDiagnosticController::adjustItemsLayout() {
  const appkit::Rect b = view_->bounds();
  // The floor of 1 keeps the width positive when the page is narrower than its two margins.
  const double width = std::max(std::min(b.width() - 2 * kMessageMargin, kMaxMessageWidth), 1.0);
  // A long text wraps; it never grows taller than the page leaves under the spinner.
  const double below = std::max(b.height() - kSpinnerSize - kGap, 0.0);
  const double height = std::min(message_.fittingSize(width).height, below);
  const double top = (b.height() + kSpinnerSize + kGap + height) / 2;
  spinner_.setFrame(appkit::Rect::make((b.width() - kSpinnerSize) / 2, top - kSpinnerSize, kSpinnerSize, kSpinnerSize));
  message_.setFrame(appkit::Rect::make((b.width() - width) / 2, top - kSpinnerSize - kGap - height, width, height));
}

void JMRoomNetworkDiagnosticController::setSpinning(bool spinning) {
  if (spinning) {
    spinner_.startAnimation();
  } else {
    spinner_.stopAnimation();
  }
}

// Also makes the page visible; stopChecking() does not hide it again.
void JMRoomNetworkDiagnosticController::startChecking() {
  LOG_INFO_LINE << "[JMRoomNetworkDiagnosticController startChecking]";
  setSpinning(true);
  view_->setHidden(false);
  // The message is read out each time a check starts; without a shared helper this step is
  // skipped.
  if (JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper()) util->accessibilityReadString(message_.text());
  // A report still waiting from an earlier check would otherwise announce the network in the
  // middle of this one.
  reportTimer_.cancel();
  startDiagnosticTimer();
}

void JMRoomNetworkDiagnosticController::startDiagnosticTimer() {
  LOG_INFO_LINE << "[JMRoomNetworkDiagnosticController startDiagnosticTimer]";
  checkTimer_ = platform::mainQueue().scheduleRepeating(100ms, 1s, 100ms, [this] { handleDiagnosticAction(); });
}

void JMRoomNetworkDiagnosticController::stopDiagnosticTimer() {
  // Returning early keeps the log line for the case where a timer really is running.
  if (!checkTimer_.active()) return;
  LOG_INFO_LINE << "[JMRoomNetworkDiagnosticController stopDiagnosticTimer], destroy timer source";
  checkTimer_.cancel();
}

void JMRoomNetworkDiagnosticController::handleDiagnosticAction() {
  // A missing util_, as after cleanup(), counts as no connection, and polling goes on to the next
  // tick.
  if (!util_ || !util_->existsAvailableInternetConnection()) return;
  LOG_INFO_LINE << "[JMRoomNetworkDiagnosticController handleDiagnosticAction], network is OK now!";
  // Polling must end before the report is armed; otherwise each later tick would find the
  // connection and arm the report anew.
  stopDiagnosticTimer();
  reportTimer_ = platform::mainQueue().scheduleAfter(3s, [this] { onNetworkAvailable(); });
}

void JMRoomNetworkDiagnosticController::onNetworkAvailable() {
  LOG_INFO_LINE << "[JMRoomNetworkDiagnosticController onNetworkAvailable]";
  // The spinner stops before the callback runs, so a callback that starts a new check keeps its
  // spinner turning.
  setSpinning(false);
  if (onNetworkAvailable_) onNetworkAvailable_();
}

void JMRoomNetworkDiagnosticController::stopChecking() {
  LOG_INFO_LINE << "[JMRoomNetworkDiagnosticController stopChecking]";
  setSpinning(false);
  stopDiagnosticTimer();
}

// The destructor calls this too, so it must tolerate running a second time on an object already
// cleaned up.
void JMRoomNetworkDiagnosticController::cleanup() {
  LOG_INFO_LINE << "[JMRoomNetworkDiagnosticController cleanup]";
  reportTimer_.cancel();
  onNetworkAvailable_ = nullptr;
  util_ = nullptr;
  setSpinning(false);
  stopDiagnosticTimer();
}
