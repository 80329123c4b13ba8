/*
 * Puts up the window shown while the room waits for a host, and takes it down again. The show
 * methods pick a wait type and lead either to showWaitingView, which replaces the window that is
 * up, or to endWait. A hidden window is not destroyed at once: it joins a list of fading windows
 * that a delayed call empties. viewType_ records the current wait, so that ending one asks the
 * host to decide the code view only if a wait was on.
 */
#include "room/meetings/meeting_waiting_helper.h"

#include <chrono>

#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/meetings/conference_events_host.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/alerts/meeting_waiting_view_controller.h"

namespace {

constexpr int32_t kWaitingNone = 0;
constexpr int32_t kWaitingForHostStart = 1;
constexpr int32_t kWaitingForHostEndAnother = 2;
constexpr int32_t kWaitingForHostAdmit = 3;
// Names the delayed call, so that a new hide can cancel the one before it.
constexpr const char* kReleaseFadedWindows = "releaseFadedWindows";

}  // namespace

JRMeetingWaitingHelper::JRMeetingWaitingHelper(room::JRConferenceEventsHost& host) : host_(host) {
  LOG_INFO_LINE << "[JRMeetingWaitingHelper init]";
}

JRMeetingWaitingHelper::~JRMeetingWaitingHelper() {
  // The pending release captures this object, so it must not run after the object is gone.
  platform::DelayedCalls::shared().cancelPrevious(this);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void JRMeetingWaitingHelper::showWaitingForHostStart(bool show) {
  LOG_INFO_LINE << "[JRMeetingWaitingHelper showWaitingForHostStart], show = " << (show ? 1 : 0);
  if (!show) {
    endWait();
  } else if (JPPTUtilHelper::sharedHelper()->isMultiMeetingInProgress()) {
    // With another meeting in progress the wait shown is of type 2 instead of 1.
    showWaitingForHostEndAnother(true);
  } else {
    showWaitingView(kWaitingForHostStart);
  }
}

void JRMeetingWaitingHelper::showWaitingForHostAdmit(bool show) {
  LOG_INFO_LINE << "[JRMeetingWaitingHelper showWaitingForHostAdmit], show = " << (show ? 1 : 0);
  // Entering or leaving the waiting room changes silent mode, whichever way it goes.
  JPPTSinkEventHandler::notifyObject(kNoti_PT_SilentMode_Changed, platform::Value());
  if (show) {
    showWaitingView(kWaitingForHostAdmit);
  } else {
    endWait();
  }
}

void JRMeetingWaitingHelper::showWaitingForHostEndAnother(bool show) {
  LOG_INFO_LINE << "[JRMeetingWaitingHelper showWaitingForHostEndAnother], show = " << (show ? 1 : 0);
  if (show) {
    showWaitingView(kWaitingForHostEndAnother);
  } else {
    endWait();
  }
}

void JRMeetingWaitingHelper::showWaitingView(int32_t type) {
  LOG_INFO_LINE << "[JRMeetingWaitingHelper showWaitingView], type = " << type;
  // Runs before the details are read, so a failed read ends with no window and viewType_ at none.
  // endWait is not used, because the code view is decided below, once the new wait is in place.
  hideWaitingView();
  JPPTUtilHelper::MeetingTopic topic;
  if (!JPPTUtilHelper::sharedHelper()->getMeetingTopic(topic)) {
    LOG_WARNING_LINE << "[JRMeetingWaitingHelper showWaitingView], the meeting's details cannot be read";
    return;
  }
  host_.showMeetingListView(true);
  waitingViewController_ = std::make_unique<JRMeetingWaitingViewController>();
  waitingViewController_->showWaitingType(type, topic.topic, topic.start, topic.end, topic.host);
  viewType_ = type;
  host_.decideCodeView();
}

void JRMeetingWaitingHelper::hideWaitingView() {
  if (waitingViewController_) {
    LOG_INFO_LINE << "[JRMeetingWaitingHelper hideWaitingView], type = " << viewType_;
    waitingViewController_->cleanup();
    // The move keeps the controller alive through its fade and empties the member, so a second
    // hide finds no window to close.
    fading_.push_back(std::move(waitingViewController_));
    // Each window closes when its fade ends; the last hide's fade ends last.
    auto& delayed = platform::DelayedCalls::shared();
    // With a fade of F seconds, hides at 0 and F/2 leave a single release at 1.5 F, when both
    // fades are over.
    delayed.cancelPrevious(this, kReleaseFadedWindows);
    delayed.perform(this, kReleaseFadedWindows,
                    std::chrono::duration_cast<platform::Duration>(
                        std::chrono::duration<double>(JRMeetingWaitingViewController::kFadeSeconds)),
                    [this] { releaseFadedWindows(); });
  }
  viewType_ = kWaitingNone;
}

void JRMeetingWaitingHelper::endWait() {
  // Read first, because hideWaitingView resets the type to none.
  const bool waited = viewType_ != kWaitingNone;
  hideWaitingView();
  // The meeting's video takes the main television back from the code shown during the wait.
  if (waited) host_.decideCodeView();
}

void JRMeetingWaitingHelper::releaseFadedWindows() { fading_.clear(); }

void JRMeetingWaitingHelper::notifyOnConfReady() {
  LOG_INFO_LINE << "[JRMeetingWaitingHelper notifyOnConfReady]";
  JPPTUtilHelper::sharedHelper()->updateJRCSilentModeCapability();
}

void JRMeetingWaitingHelper::relayoutForScreenChange() {
  // Only the window in use follows the change; those fading out are left as they are.
  if (waitingViewController_) waitingViewController_->relayoutForScreenChange();
}

void JRMeetingWaitingHelper::onMainScreenButtonsVisibilityChanged() {
  if (waitingViewController_) waitingViewController_->refreshUI();
}

void JRMeetingWaitingHelper::cleanup() {
  LOG_INFO_LINE << "[JRMeetingWaitingHelper cleanup]";
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // Hides without asking the host to decide the code view. The release this schedules stays
  // pending, and the destructor cancels it if the object goes first.
  hideWaitingView();
}
