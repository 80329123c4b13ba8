/*
 * Holds one inhibition cookie from the screen-saver service and ends a showing screen saver on
 * request. The two paths are separate: disableScreenSaver and enableScreenSaver share only
 * assertionId_, while dismissScreenSaver and the service's announcements share isInScreenSaver_
 * and isDismissing_. The guard flag falls either when an announcement arrives or when the delayed
 * call runs, whichever comes first.
 */
#include "room/operations/screen_saver_helper.h"

#include <chrono>

#include "platform/commonkit/logging.h"
#include "platform/desktop/screen_saver.h"
#include "platform/foundation/delayed_calls.h"

namespace {

// The pieces are joined as adjacent string literals, so op must itself be a literal; running
// values are streamed after the macro.
#define SAVER_LOG(op) LOG_INFO_LINE << "-[JRScreenSaverHelper " op "]"

constexpr const char* kApplication = "ViroDizazare";
constexpr const char* kReason = "Describe Activity Type";

}  // namespace

JRScreenSaverHelper::JRScreenSaverHelper(JRScreenSaverHost& host, std::unique_ptr<platform::ScreenSaver> saver)
    : host_(host), saver_(std::move(saver)) {
  if (saver_) saver_->watchActiveChanged([this](bool active) { onActiveChanged(active); });
}

// The service's own announcement; a start or stop also ends the guard of an earlier dismissal, so
// the next use of the room dismisses a screen saver that came back within the guard's seconds.
void JRScreenSaverHelper::onActiveChanged(bool active) {
  if (active) {
    SAVER_LOG("onScreenSaverStarted:");
  } else {
    SAVER_LOG("onScreenSaverStopped:");
  }
  isInScreenSaver_ = active;
  isDismissing_ = false;
  platform::DelayedCalls::shared().cancelPrevious(this, "delayResetDismissing");
  host_.notifyScreenSaverAction(active);
}

bool JRScreenSaverHelper::wakeDisplays() {
  const bool done = saver_ && saver_->simulateUserActivity();
  SAVER_LOG("wakeDisplays") << " result = " << done;
  return done;
}

std::unique_ptr<JRScreenSaverHelper> JRScreenSaverHelper::onSessionBus(JRScreenSaverHost& host) {
  return std::make_unique<JRScreenSaverHelper>(host, platform::ScreenSaver::connect());
}

// The delayed reset captures this, so it must not outlive the object.
JRScreenSaverHelper::~JRScreenSaverHelper() { platform::DelayedCalls::shared().cancelPrevious(this); }

void JRScreenSaverHelper::cleanup() {
  enableScreenSaver();
  assertionId_ = 0;
  isDismissing_ = false;
  isInScreenSaver_ = false;
  if (saver_) saver_->watchActiveChanged({});
  platform::DelayedCalls::shared().cancelPrevious(this);
}

// The screen saver is asked whether it shows; one that does not needs no dismissal. A dismissal
// blocks the next ones for a few seconds, so a burst of controller requests asks the desktop once.
void JRScreenSaverHelper::dismissScreenSaver() {
  bool active = isInScreenSaver_;
  // The service is queried only when no start has been announced; a query without an answer counts
  // as not showing.
  if (!active && saver_) {
    if (const std::optional<bool> answer = saver_->isActive(); answer && *answer) active = true;
  }
  SAVER_LOG("dismissScreenSaver") << " isInScreenSaver = " << (active ? 1 : 0);
  if (!active) return;
  if (!isDismissing_) {
    // The guard goes up whether or not the desktop accepts the call below, so a refused dismissal
    // also holds back the next ones.
    isDismissing_ = true;
    auto& calls = platform::DelayedCalls::shared();
    calls.cancelPrevious(this, "delayResetDismissing");
    calls.perform(this, "delayResetDismissing",
                  std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(kDismissGuardSeconds)),
                  [this] { isDismissing_ = false; });
    // No null check is needed here: active is true only after an announcement or an answer from
    // saver_.
    const bool done = saver_->simulateUserActivity();
    SAVER_LOG("dismissScreenSaver") << " result = " << done;
  }
  // Requests held back by the guard still move this time. With requests at 0 s and 2 s and no
  // announcement between them, the desktop is asked once and the time kept is that of 2 s.
  lastDismissed_ = platform::clock().wallNow();
  SAVER_LOG("dismissScreenSaver")
      << " lastDateToDismissScreenSaver = "
      << std::chrono::duration_cast<std::chrono::seconds>(lastDismissed_->time_since_epoch()).count();
}

void JRScreenSaverHelper::disableScreenSaver() {
  if (assertionId_ != 0) {
    SAVER_LOG("disableScreenSaver") << " screen saver has already been disabled, ignore this request";
    return;
  }
  const std::optional<uint32_t> cookie = saver_ ? saver_->inhibit(kApplication, kReason) : std::nullopt;
  // Zero marks "no inhibition" in assertionId_, so a cookie of 0 cannot be kept and counts as a
  // failure.
  if (!cookie || *cookie == 0) {
    SAVER_LOG("disableScreenSaver") << " failed";
    return;
  }
  assertionId_ = *cookie;
}

void JRScreenSaverHelper::enableScreenSaver() {
  if (assertionId_ == 0) {
    SAVER_LOG("enableScreenSaver") << " screen saver has already been enabled, ignore this request";
    return;
  }
  if (host_.isDigitalSignageEnabled()) {
    SAVER_LOG("enableScreenSaver") << " Digital Signage is enabled, ignore this request";
    return;
  }
  const bool meeting = host_.isMeetingInProgress();
  const bool sip = host_.isInSIPCall();
  const bool share = host_.isAirPlayClientConnected();
  SAVER_LOG("enableScreenSaver") << " isMeetingInProgress:" << meeting << ", isInSipCall:" << sip
                                 << ", isAirPlayClientConnected:" << share;
  // The cookie stays held, and nothing here tries again: enableScreenSaver has to be called once
  // more after the meeting, call or share ends.
  if (meeting || sip || share) return;
  // A failed release keeps the cookie, so a later call can retry with it.
  if (!saver_ || !saver_->uninhibit(assertionId_)) {
    SAVER_LOG("enableScreenSaver") << " failed";
    return;
  }
  assertionId_ = 0;
}
