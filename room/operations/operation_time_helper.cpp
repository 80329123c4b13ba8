/*
 * Runs a repeating check that compares the room's hours and idle time with what has already been
 * done to the televisions, controllers and black windows, and acts only on a difference. Sign-in
 * and changed settings lead to checkOperationTimeSettings(), which starts the timer or switches
 * everything back. Each tick first settles the hours and idle flags, then the three outputs. The
 * state members remember the last action, so the host and the CEC object hear of changes rather
 * than of every tick.
 */
#include "room/operations/operation_time_helper.h"

#include <chrono>
#include <cstdio>

#include "platform/commonkit/logging.h"
#include "room/core/adapters/objects/operation_time.h"
#include "room/operations/cec_helper.h"
#include "room/operations/operations_host.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

// op is joined to the neighbouring string literals, so it must be a literal itself: "startTimer"
// gives "-[JROperationTimeHelper startTimer]".
#define HOURS_LOG(op) LOG_INFO_LINE << "-[JROperationTimeHelper " op "]"

}  // namespace

JROperationTimeHelper::JROperationTimeHelper(room::operations::JROperationsHost& host)
    : host_(host), cecHelper_(std::make_unique<JRCECHelper>(host)) {}

// Defined here because the header only forward-declares JRCECHelper, and the unique_ptr needs the
// full type to destroy it.
JROperationTimeHelper::~JROperationTimeHelper() = default;

void JROperationTimeHelper::cleanup() {
  stopTimer();
  operationTime_.reset();
  // cecHelper_ stays empty from here on, which is why its other uses test it first. The same test
  // lets cleanup() run twice.
  if (cecHelper_) {
    cecHelper_->cleanup();
    cecHelper_.reset();
  }
}

void JROperationTimeHelper::onDovaBoxLoginFinshed() {
  operationTime_ = host_.webOperationTime();
  if (operationTime_) operationTime_->isSameWith(nullptr);
  checkOperationTimeSettings();
  if (cecHelper_) cecHelper_->initCECService();
}

void JROperationTimeHelper::onDovaBoxLogoutFinshed() {
  operationTime_.reset();
  disableOperationTimeChecking();
}

void JROperationTimeHelper::onUserOptionUpdated() { onOperationTimeUpdated(host_.webOperationTime()); }

void JROperationTimeHelper::onOperationTimeUpdated(std::shared_ptr<JROperationTime> time) {
  // Two missing records are handled apart, since isSameWith() needs a current record to be called
  // on. A first record arriving where there was none falls through both tests and counts as a
  // change.
  if (!operationTime_ && !time) {
    HOURS_LOG("onOperationTimeUpdated:") << " no change";
    return;
  }
  if (operationTime_ && operationTime_->isSameWith(time.get())) {
    HOURS_LOG("onOperationTimeUpdated:") << " No change";
    return;
  }
  operationTime_ = std::move(time);
  onOperationTimeReallyChanged();
}

void JROperationTimeHelper::onOperationTimeReallyChanged() {
  checkOperationTimeSettings();
  const JROperationTime* t = operationTime_.get();
  if (room::JRUsageTrackingHelper* usage = room::JRUsageTrackingHelper::sharedInstance()) {
    // Without a record the usage entry reads as feature off, "0" for start and end, no days and
    // both options off.
    usage->LogUpdateOperationTime(t && t->isOpereationTimeFeatureEnabled(), std::to_string(t ? t->start : 0),
                                  std::to_string(t ? t->end : 0), t ? t->descriptionOperationDays() : std::string(),
                                  t && t->isDimControllerScreenEnabled(), t && t->isTurningOffTVEnabled());
  }
}

bool JROperationTimeHelper::isOperationTimeCheckingNeeded() const {
  if (!operationTime_) {
    HOURS_LOG("isOperationTimeCheckingNeeded") << " operationTime is nil";
    return false;
  }
  if (!operationTime_->isOpereationTimeFeatureEnabled()) {
    HOURS_LOG("isOperationTimeCheckingNeeded") << " operation time feature is not enabled";
    return false;
  }
  if (!operationTime_->isTurningOffTVEnabled() && !operationTime_->isDimControllerScreenEnabled()) {
    HOURS_LOG("isOperationTimeCheckingNeeded") << " both turning off tv and dim controller screen is disabled";
    return false;
  }
  return true;
}

void JROperationTimeHelper::checkOperationTimeSettings() {
  if (isOperationTimeCheckingNeeded()) {
    startTimer();
  } else {
    disableOperationTimeChecking();
  }
}

void JROperationTimeHelper::startTimer() {
  // The old timer is cancelled first, as new settings can arrive while a check is already running.
  stopTimer();
  using namespace std::chrono_literals;
  timer_ = platform::mainQueue().scheduleRepeating(100ms, 1s, 1ms, [this] { onTimer(); });
  HOURS_LOG("startTimer") << " Success";
}

void JROperationTimeHelper::stopTimer() { timer_.cancel(); }

void JROperationTimeHelper::onTimer() {
  if (!isOperationTimeCheckingNeeded()) {
    disableOperationTimeChecking();
    return;
  }
  // This call comes first and does not depend on either option, so the start or end of the hours
  // is noticed on every tick that gets this far. The checks below ask about idleness only when
  // their own option is on.
  setIsJRIdleOutOfOperationTime(isJRAbsoluteIdle());
  checkTurningTV();
  checkDimController();
  checkDrawBlackScreen();
}

// More than a query: it also updates the hours flag and may call the host. That happens before the
// idle test, so a room in use when its hours end still reports the end, although the answer is
// false.
bool JROperationTimeHelper::isJRAbsoluteIdle() {
  const bool out = operationTime_ && operationTime_->isOutoffOperationTime();
  setIsOutOfScheduledOperationTime(out);
  if (!out) return false;
  // The limit itself counts as idle: 1079 seconds is too short, 1080 is enough.
  if (host_.idleInterval() < kAbsoluteIdleSeconds) return false;
  return !host_.isMeetingAlertShowing() && !host_.isPTNotificationShowing();
}

void JROperationTimeHelper::setIsOutOfScheduledOperationTime(bool out) {
  // Only a change gets through. The flag starts false, so a first check within the hours reports
  // no start; a start is reported only after an end. It is stored before the host is called, so a
  // nested call with the same value returns here.
  if (out == isOutOfScheduledOperationTime_) return;
  isOutOfScheduledOperationTime_ = out;
  if (out) {
    HOURS_LOG("setIsOutOfScheduledOperationTime:") << " at operation time end time...";
    host_.onOperationTimeEndTime();
  } else {
    HOURS_LOG("setIsOutOfScheduledOperationTime:") << " at operation time start time...";
    host_.onOperationTimeStartTime();
  }
}

void JROperationTimeHelper::setIsJRIdleOutOfOperationTime(bool idle) {
  if (idle == isJRIdleOutOfOperationTime_) return;
  isJRIdleOutOfOperationTime_ = idle;
  HOURS_LOG("setIsJRIdleOutOfOperationTime:") << " isJRIdleOutOfOperationTime = " << (idle ? 1 : 0);
  if (idle) {
    host_.notifyEnteringIdleStatusOutofOperationTime();
  } else {
    host_.notifyLeavingIdleStatusOutofOperationTime();
  }
}

void JROperationTimeHelper::checkTurningTV() {
  if (operationTime_ && operationTime_->isTurningOffTVEnabled() && isJRAbsoluteIdle()) {
    powerOffTV();
  } else {
    // Also reached when only dimming is on, or when the room is in use at the first tick. From
    // status 0 or 1 that powers the televisions on once, and status 2 then stops repeats.
    powerOnTV();
  }
}

void JROperationTimeHelper::checkDimController() {
  if (operationTime_ && operationTime_->isDimControllerScreenEnabled() && isJRAbsoluteIdle()) {
    dimControllerScreen();
  } else {
    brightControllerScreen();
  }
}

// The black windows follow the television option, not the dimming one.
void JROperationTimeHelper::checkDrawBlackScreen() {
  if (operationTime_ && operationTime_->isTurningOffTVEnabled() && isJRAbsoluteIdle()) {
    drawBlackScreen();
  } else {
    dismissBlackScreen();
  }
}

void JROperationTimeHelper::powerOffTV() {
  if (tvPowerStatus_ == 3) return;
  HOURS_LOG("powerOffTV");
  tvPowerStatus_ = 3;
  if (cecHelper_) cecHelper_->standbyAllDevices();
}

void JROperationTimeHelper::powerOnTV() {
  if (tvPowerStatus_ == 2) return;
  HOURS_LOG("powerOnTV");
  tvPowerStatus_ = 2;
  if (cecHelper_) cecHelper_->powerOnAllDevices();
  host_.delayToReportDisplayUnplugged();
}

void JROperationTimeHelper::dimControllerScreen() {
  if (isControllerDimedByJR_) return;
  HOURS_LOG("dimControllerScreen");
  isControllerDimedByJR_ = true;
  host_.notifyOperationTimeStatusUpdated(true);
}

void JROperationTimeHelper::brightControllerScreen() {
  if (!isControllerDimedByJR_) return;
  HOURS_LOG("brightControllerScreen");
  isControllerDimedByJR_ = false;
  host_.notifyOperationTimeStatusUpdated(false);
}

void JROperationTimeHelper::drawBlackScreen() {
  if (isBlackScreenDrawedByJR_) return;
  HOURS_LOG("drawBlackScreen");
  isBlackScreenDrawedByJR_ = true;
  host_.drawBlackScreens();
}

void JROperationTimeHelper::dismissBlackScreen() {
  if (!isBlackScreenDrawedByJR_) return;
  HOURS_LOG("dismissBlackScreen");
  isBlackScreenDrawedByJR_ = false;
  host_.dismissBlackScreens();
}

void JROperationTimeHelper::onControllerReconnected() {
  if (operationTime_ && operationTime_->isDimControllerScreenEnabled() && isJRAbsoluteIdle()) {
    // The flag is set to the opposite of the wanted state so that the guard in the next call lets
    // it through. Without this, a controller that reconnects while the room is already dimmed
    // would be told nothing.
    isControllerDimedByJR_ = false;
    dimControllerScreen();
  } else {
    isControllerDimedByJR_ = true;
    brightControllerScreen();
  }
}

void JROperationTimeHelper::relayoutForScreenChange() {
  if (!operationTime_ || !operationTime_->isTurningOffTVEnabled()) return;
  if (isJRAbsoluteIdle()) {
    HOURS_LOG("relayoutForScreenChange") << " Redraw black screen after screen change";
    // The same reversal of the flag forces the windows to be drawn again for the changed screens,
    // even if they were already up.
    isBlackScreenDrawedByJR_ = false;
    drawBlackScreen();
  } else {
    HOURS_LOG("relayoutForScreenChange") << " Dismiss black screen after screen change";
    isBlackScreenDrawedByJR_ = true;
    dismissBlackScreen();
  }
}

void JROperationTimeHelper::disableOperationTimeChecking() {
  stopTimer();
  // Only what is in effect is undone, so televisions not in standby get no power-on command. The
  // state members must still hold their old values here.
  if (tvPowerStatus_ == 3) powerOnTV();
  if (isControllerDimedByJR_) brightControllerScreen();
  if (isBlackScreenDrawedByJR_) dismissBlackScreen();
  // Neither 2 nor 3, so the first tick after a restart passes the guards of powerOnTV() and
  // powerOffTV() and sends its command afresh.
  tvPowerStatus_ = 1;
  // Clearing the two flags through their setters lets the host hear that the hours started and the
  // idle state ended, if it had been told the opposite.
  setIsOutOfScheduledOperationTime(false);
  setIsJRIdleOutOfOperationTime(false);
}
