/*
 * Keeps the room's windows in step with the displays that are plugged in. Each finished display
 * change is compared with a stored baseline, the display count and the unplug state: a real
 * difference adds or deletes television windows and moves the baseline, anything else just
 * re-places the existing windows. During a meeting or SIP call the baseline is left alone, so the
 * check made afterwards still finds the difference and catches up. Most of the follow-up work runs
 * as named delayed calls, where a new request replaces the pending one of the same name.
 */
#include "room/operations/display_util_helper.h"

#include <algorithm>
#include <chrono>

#include "platform/appkit/screen.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/screens_update_helper.h"
#include "room/notifications/conference_notifications.h"
#include "room/operations/operations_time.h"
#include "room/operations/screen_counts.h"
#include "room/screens/room_util_helper.h"

namespace {

// The bits are those of the Core Graphics display change flags: 0xC30 is 0x800 (unmirror) + 0x400
// (mirror) + 0x20 (remove) + 0x10 (add). Enabled and disabled are left out, so on their own they
// do not lead to a new count of windows.
constexpr uint32_t kScreenCountChangeMask = 0xC30;      // add, remove, mirror, unmirror
constexpr uint32_t kLosingScreensMask = 0x620;          // remove, disabled, mirror
constexpr uint32_t kGainingScreensMask = 0x910;         // add, enabled, unmirror
constexpr uint32_t kMovedOrReshapedMask = 0x1002;       // moved, desktop shape changed
constexpr uint32_t kRelayoutMask = 0xF30;               // add, remove, enabled, disabled, mirror, unmirror

// Long enough for a display that is soon plugged back in to go unreported: its return restarts the
// wait, and the state then equals the one reported last.
constexpr double kUnplugReportDelay = 30.0;
constexpr double kAdjustAfterChangeDelay = 5.0;
constexpr double kAdjustDelay = 0.2;

struct FlagName {
  uint32_t bit;
  const char* name;
};

// Used for the log alone; the decisions below test the masks.
constexpr FlagName kFlagNames[] = {
    {appkit::kDisplayMovedFlag, "kCGDisplayMovedFlag"},
    {appkit::kDisplaySetMainFlag, "kCGDisplaySetMainFlag"},
    {appkit::kDisplaySetModeFlag, "kCGDisplaySetModeFlag"},
    {appkit::kDisplayAddFlag, "kCGDisplayAddFlag"},
    {appkit::kDisplayRemoveFlag, "kCGDisplayRemoveFlag"},
    {appkit::kDisplayEnabledFlag, "kCGDisplayEnabledFlag"},
    {appkit::kDisplayDisabledFlag, "kCGDisplayDisabledFlag"},
    {appkit::kDisplayMirrorFlag, "kCGDisplayMirrorFlag"},
    {appkit::kDisplayUnMirrorFlag, "kCGDisplayUnMirrorFlag"},
    {appkit::kDisplayDesktopShapeChangedFlag, "kCGDisplayDesktopShapeChangedFlag"},
};

using room::operations::roomScreenCount;
using room::operations::systemScreenCount;
bool didDisplayUnplugged() { return JRScreensUpdateHelper::sharedHelper()->didDisplayUnplugged(); }

using room::operations::seconds;

// The extra television windows the room keeps on `count` used displays: one on each display but the
// main television's, none without a display.
int32_t auxWindowsFor(int32_t count) { return std::max(count, 1) - 1; }

}  // namespace

JMPDisplayUtilHelper::JMPDisplayUtilHelper(JRDisplayUtilHost& host) : host_(host) {}

JMPDisplayUtilHelper::~JMPDisplayUtilHelper() { cleanup(); }

void JMPDisplayUtilHelper::initDisplaySetting() {
  appkit::Screen::addReconfigurationCallback(
      this, [this](int displayNumber, uint32_t flags) { onDisplayReconfiguration(displayNumber, flags); });
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kScreensDidSleepNotification, [this](const platform::Notification&) {
    LOG_INFO_LINE << "[JMPDisplayUtilHelper onScreensDidSleep]";
    didScreensSleep_ = true;
  });
  center.addObserver(this, kScreensDidWakeNotification, [this](const platform::Notification&) {
    LOG_INFO_LINE << "[JMPDisplayUtilHelper onScreensDidWake]";
    didScreensSleep_ = false;
  });
  center.addObserver(this, kNoti_ConferenceUIDidCreate,
                     [this](const platform::Notification&) { onConfInstanceDidCreated(); });
  following_ = true;
  // The baseline that later changes are measured against. It is taken once here and then moved by
  // changeWindow2FitScreenChange alone, until cleanup clears it.
  initialDisplayCount_ = roomScreenCount();
  displayUnplugged_ = didDisplayUnplugged();
  // Starts as the present state, so a display that is already missing at start is not reported; a
  // later change from that state is.
  displayUnplugReportedValue_ = displayUnplugged_;
  needToReportDisplayUnplug_ = host_.hasNoBuiltInDisplay();
  LOG_INFO_LINE << "[JMPDisplayUtilHelper initDisplaySetting], initialDisplayCount = " << initialDisplayCount_
                << ", displayUnplugged = " << displayUnplugged_
                << ", needToReportDisplayUnplug = " << needToReportDisplayUnplug_;
}

// Also run by the destructor, so it may run twice: following_ keeps the callback from being
// removed a second time. The observers and delayed calls capture this object and have to go with
// it.
void JMPDisplayUtilHelper::cleanup() {
  if (following_) appkit::Screen::removeReconfigurationCallback(this);
  following_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
  initialDisplayCount_ = 0;
  didScreensSleep_ = false;
}

void JMPDisplayUtilHelper::onDisplayReconfiguration(int displayNumber, uint32_t flags) {
  LOG_INFO_LINE << "[JMPDisplayUtilHelper onDisplayReconfiguration], flags = " << flags
                << ", display = " << displayNumber;
  // Core Graphics calls back before a change with this flag and again afterwards with what
  // changed. The screens still have their old state at the first call, so only the second is acted
  // on.
  if (flags & appkit::kDisplayBeginConfigurationFlag) {
    LOG_INFO_LINE << "onDisplayReconfiguration JMPDisplayUtilHelper kCGDisplayBeginConfigurationFlag";
    return;
  }
  for (const auto& [bit, name] : kFlagNames) {
    if (flags & bit) {
      LOG_INFO_LINE << "onDisplayReconfiguration JMPDisplayUtilHelper " << name;
    }
  }
  LOG_INFO_LINE << "JMPDisplayUtilHelper screen count = " << systemScreenCount();
  // A count change during a meeting or call also takes the second branch: the windows are
  // re-placed, but none is added or deleted and the baseline stays as it was.
  if (needChangeWindowForScreenChanged(flags)) {
    changeWindow2FitScreenChange(roomScreenCount(), true);
  } else {
    // A baseline of 0 goes this way too and does nothing there, as that method needs at least 2.
    if (initialDisplayCount_ != 1) {
      updateInitalMultipleScreensChange(flags);
    } else {
      updateInitalSingleScreenChanges();
    }
    relayoutOtherWindows(flags);
  }
  host_.onScreenConfigurationChanged();
}

// A meeting being entered counts as one: its conference is laid out on the televisions as they are
// when it becomes ready, so the windows must not change under it meanwhile.
bool JMPDisplayUtilHelper::isReadyForDisplayConfigChange() const {
  return !host_.isEnteringOrEnteredMeeting() && !host_.isInSIPCall();
}

bool JMPDisplayUtilHelper::screenCountReallyChanged(uint32_t flags) const {
  if (!(flags & kScreenCountChangeMask)) return false;
  const int32_t current = roomScreenCount();
  const bool unplugged = didDisplayUnplugged();
  LOG_INFO_LINE << "[JMPDisplayUtilHelper screenCountReallyChanged] flags:" << flags
                << ", currentScreenCount:" << current << ", initialDisplayCount:" << initialDisplayCount_
                << ", displayUnplugged:" << displayUnplugged_ << ", didDisplayUnplugged:" << unplugged;
  // The flags alone prove nothing: a display removed and added again ends with the old count. The
  // unplug state is compared as well, because it can change while the count stays the same.
  return current != initialDisplayCount_ || displayUnplugged_ != unplugged;
}

bool JMPDisplayUtilHelper::needChangeWindowForScreenChanged(uint32_t flags) const {
  return isReadyForDisplayConfigChange() && screenCountReallyChanged(flags);
}

// `count` is the number of displays the room uses (at most three), never the system's own count: a
// display beyond the third has no window, so counting it would make a later unplug take the window of
// a display still in use. The windows go by how many each count needs, so a room that had lost all
// its displays and gets several back at once has a window on each again.
void JMPDisplayUtilHelper::changeWindow2FitScreenChange(int32_t count, bool needDelay) {
  const bool unplugged = didDisplayUnplugged();
  LOG_INFO_LINE << "[JMPDisplayUtilHelper changeWindow2FitScreenChange], count = " << count
                << ", initialDisplayCount = " << initialDisplayCount_ << ", needDelay = " << needDelay;
  // With nothing changed, the windows and a pending unplug report are left alone.
  if (count == initialDisplayCount_ && displayUnplugged_ == unplugged) return;
  delayToReportDisplayUnplugged();
  host_.displayScreenChangedOnPT();
  // At most one of the two loops does anything. From 1 display to 3 the numbers are 0 and 2, so
  // two windows are added; from 3 to 1 two are deleted. From 0 to 2 they are 0 and 1, so one is
  // added, and from 1 to 0 both are 0 and nothing happens.
  const int32_t before = auxWindowsFor(initialDisplayCount_);
  const int32_t after = auxWindowsFor(count);
  for (int32_t i = after; i < before; ++i) host_.deleteAuxVideoController();
  for (int32_t i = before; i < after; ++i) host_.addAuxVideoController();
  initialDisplayCount_ = count;
  displayUnplugged_ = unplugged;
  // After a hardware change the adjustment waits 5 s, and another count change in that time starts
  // the wait again. After a meeting or call the displays changed earlier, so it runs at once.
  if (needDelay) {
    schedule("adjustScreensAfterCalibartion", kAdjustAfterChangeDelay,
             &JMPDisplayUtilHelper::adjustScreensAfterCalibartion);
  } else {
    adjustScreensAfterCalibartion();
  }
}

void JMPDisplayUtilHelper::updateInitalMultipleScreensChange(uint32_t flags) {
  if (initialDisplayCount_ < 2) return;
  // Shown again only when displays were purely gained: flags of 0x30, add and remove together, do
  // not reveal it.
  if (!(flags & kLosingScreensMask) && (flags & kGainingScreensMask)) host_.reveal2ndScreenWindow();
  // The three masks together are 0x1F32, so a change of mode or main display alone moves nothing
  // here.
  if (flags & (kLosingScreensMask | kGainingScreensMask | kMovedOrReshapedMask)) {
    schedule("adjustAllScreens", kAdjustDelay, &JMPDisplayUtilHelper::adjustAllScreens);
  }
}

// Takes no flags: with a single display any finished change, even of its mode alone, places the
// first window again.
void JMPDisplayUtilHelper::updateInitalSingleScreenChanges() {
  if (initialDisplayCount_ != 1) return;
  schedule("adjust1stScreen", kAdjustDelay, &JMPDisplayUtilHelper::adjust1stScreen);
}

void JMPDisplayUtilHelper::relayoutOtherWindows(uint32_t flags) {
  if (flags & (kRelayoutMask | kMovedOrReshapedMask)) scheduleHubRelayout(kAdjustDelay);
}

void JMPDisplayUtilHelper::adjust1stScreen() { host_.adjust1stScreenWindow(); }

void JMPDisplayUtilHelper::adjustAllScreens() {
  host_.adjust1stScreenWindow();
  host_.adjustAuxScreenWindows();
}

// The screens are updated first, then the delays set the order whatever the order of the lines:
// windows at 0.2 s, the hub at 0.3 s, the mirror state at 1 s.
void JMPDisplayUtilHelper::adjustScreensAfterCalibartion() {
  LOG_INFO_LINE << "[JMPDisplayUtilHelper adjustScreensAfterCalibartion]";
  JRScreensUpdateHelper::sharedHelper()->updateScreens();
  schedule("updateScreensMirrorState", 1.0, &JMPDisplayUtilHelper::updateScreensMirrorState);
  schedule("adjustAllScreens", kAdjustDelay, &JMPDisplayUtilHelper::adjustAllScreens);
  scheduleHubRelayout(0.3);
}

void JMPDisplayUtilHelper::onConfInstanceDidCreated() {
  LOG_INFO_LINE << "[JMPDisplayUtilHelper onConfInstanceDidCreated:]";
  checkChangeWindowAfterMeetingOrSipCall();
}

// The room phone tells of the call's end before its own state leaves "in a call", so the check runs
// on the next turn of the run loop, when the phone no longer counts as busy.
void JMPDisplayUtilHelper::notifyOnSipCallTerminated() {
  LOG_INFO_LINE << "[JMPDisplayUtilHelper notifyOnSipCallTerminated]";
  schedule("checkChangeWindowAfterMeetingOrSipCall", 0.0, &JMPDisplayUtilHelper::checkChangeWindowAfterMeetingOrSipCall);
}

// Catches up on changes that came while the room was busy. With a baseline of 2 and one display
// unplugged during a call, the count is now 1, so one window is deleted here.
void JMPDisplayUtilHelper::checkChangeWindowAfterMeetingOrSipCall() {
  if (!isReadyForDisplayConfigChange()) return;
  const bool changed = roomScreenCount() != initialDisplayCount_ || displayUnplugged_ != didDisplayUnplugged();
  LOG_INFO_LINE << "[JMPDisplayUtilHelper checkChangeWindowAfterMeetingOrSipCall], changed = " << changed;
  // While a meeting is reconnecting by itself the windows stay. The baseline stays too, so a later
  // check finds the same difference again.
  if (changed && !host_.hasAutoReconnectingMeetingInProgress()) {
    changeWindow2FitScreenChange(roomScreenCount(), false);
    host_.onScreenConfigurationChanged();
  } else {
    updateScreensMirrorState();
  }
}

void JMPDisplayUtilHelper::updateScreensMirrorState() {
  // Asked again because this may run a second after it was scheduled, when a meeting can have
  // begun.
  if (!isReadyForDisplayConfigChange()) return;
  const bool mirror = host_.shouldMirrorScreens();
  LOG_INFO_LINE << "[JMPDisplayUtilHelper updateScreensMirrorState], mirror = " << mirror;
  if (mirror) {
    JRScreensUpdateHelper::sharedHelper()->updateScreens2MirrorMode();
  } else {
    JRScreensUpdateHelper::sharedHelper()->updateScreens2UnmirrorMode();
  }
}

void JMPDisplayUtilHelper::delayToReportDisplayUnplugged() {
  if (!needToReportDisplayUnplug_) return;
  schedule("reportDisplayUnplugged", kUnplugReportDelay, &JMPDisplayUtilHelper::reportDisplayUnplugged);
}

void JMPDisplayUtilHelper::reportDisplayUnplugged() {
  // Returns before the reported value is touched, so the change still counts as unreported the
  // next time this runs.
  if (host_.isOutOfScheduledOperationTime()) {
    LOG_INFO_LINE << "[JMPDisplayUtilHelper reportDisplayUnplugged], isOutOfOperationTime";
    return;
  }
  const bool unplugged = didDisplayUnplugged();
  LOG_INFO_LINE << "[JMPDisplayUtilHelper reportDisplayUnplugged], unplugged = " << unplugged
                << ", reported = " << displayUnplugReportedValue_;
  // Signed out nothing is stored, so the next report tries again.
  if (unplugged == displayUnplugReportedValue_ || !host_.isRoomLoggedOn()) return;
  displayUnplugReportedValue_ = unplugged;
  host_.reportDisplayUnplugged(unplugged);
}

// Drops a report still waiting out its 30 s, so it does not run after the logout.
void JMPDisplayUtilHelper::onDovaBoxLogoutFinshed() {
  platform::DelayedCalls::shared().cancelPrevious(this, "reportDisplayUnplugged");
}

// One call is pending per selector, and a new request restarts its delay: three display callbacks
// within 0.1 s lead to one adjustment, 0.2 s after the last. Two operations must not share a
// selector, or one would cancel the other.
void JMPDisplayUtilHelper::schedule(const std::string& selector, double delay,
                                    void (JMPDisplayUtilHelper::*operation)()) {
  auto& calls = platform::DelayedCalls::shared();
  calls.cancelPrevious(this, selector);
  calls.perform(this, selector, seconds(delay), [this, operation] { (this->*operation)(); });
}

// The hub's own re-layout: one pending at a time, whichever path asked for it.
void JMPDisplayUtilHelper::scheduleHubRelayout(double delay) {
  auto& calls = platform::DelayedCalls::shared();
  // The latest request sets the time, even a later one: a re-layout due in 0.1 s is replaced by
  // one due 0.3 s from now.
  calls.cancelPrevious(this, "relayoutOtherWindows");
  calls.perform(this, "relayoutOtherWindows", seconds(delay), [this] { host_.relayoutOtherWindows(); });
}
