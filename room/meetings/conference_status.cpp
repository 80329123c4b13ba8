/*
 * Tracks the conference status, carries out requests to start or join meetings, and remembers the
 * conference window, all driven by notifications. Status and webinar role changes are stored and
 * passed to the meetings host after a short delay. A join request runs at once when the room is
 * idle; during a meeting the room leaves first, and the request is stored until the notification
 * that a conference UI was created, then run. Only one request is held at a time. The callbacks
 * capture their object, so observers and delayed calls have to be removed before it goes away.
 */
#include "room/meetings/conference_status.h"

#include <chrono>

#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/meetings/meetings_host.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"

namespace {

using namespace std::chrono_literals;

// Shared by the status push, the webinar role push and the run of a stored join request.
constexpr auto kPushDelay = 100ms;
// These names are keys for the delayed calls: a pending call can be cancelled by owner and name
// without touching the owner's other calls.
constexpr const char* kStatusPush = "notifyJPCConfStatusUpdated";
constexpr const char* kRolePush = "notifyWebinarRoleChanged";
constexpr const char* kExecute = "executeInvocation";

// Can be null, so callers test the result before they use it.
JPPTAppHelperAdapter* roomFacade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

int32_t parameterOf(const platform::Notification& n) {
  return static_cast<int32_t>(JPPTSinkEventHandler::parseNotify(n).asInt());
}

}  // namespace

// ---- JPConferenceStatusIndicator ----

JPConferenceStatusIndicator::JPConferenceStatusIndicator(room::JRMeetingsHost& host) : host_(host) {
  LOG_INFO_LINE << "[JPConferenceStatusIndicator init]";
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_IPC_CallStatusChange,
                     [this](const platform::Notification& n) { onConferenceStatusChanged(parameterOf(n)); });
  center.addObserver(this, kNoti_MBRequestPTConfStatus,
                     [this](const platform::Notification&) { onMBRequestConfStatus(); });
  center.addObserver(this, kNoti_Webinar_Role_Changed,
                     [this](const platform::Notification& n) { onWebinarMeetingRoleChanged(parameterOf(n)); });
}

JPConferenceStatusIndicator::~JPConferenceStatusIndicator() { cleanUp(); }

// Cancelling without a name drops both the status push and the role push. The destructor calls
// this too, so it has to stay harmless when run a second time.
void JPConferenceStatusIndicator::cleanUp() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
}

// Without the facade the answer is 0, the same value the facade can report itself, so callers
// can't tell the two apart.
uint32_t JPConferenceStatusIndicator::fetchCallStatus() const {
  return roomFacade() ? roomFacade()->getCallStatus() : 0;
}

void JPConferenceStatusIndicator::onConferenceStatusChanged(int32_t status) {
  LOG_INFO_LINE << "[JPConferenceStatusIndicator onConferenceStatusChanged], status = " << status;
  conferenceStatus_ = status;
  auto& delayed = platform::DelayedCalls::shared();
  // Restarts the wait, so a burst of changes gives one push. With changes at 0, 40 and 90 ms, the
  // host is told once, at about 190 ms, when conferenceStatus_ holds the third value.
  delayed.cancelPrevious(this, kStatusPush);
  delayed.perform(this, kStatusPush, kPushDelay, [this] { notifyJPCConfStatusUpdated(); });
}

// The host calls carry no status value; they only signal that it changed.
void JPConferenceStatusIndicator::notifyJPCConfStatusUpdated() {
  LOG_INFO_LINE << "[JPConferenceStatusIndicator notifyJPCConfStatusUpdated]";
  host_.notifyCallStatusUpdate();
  host_.notifyCallStatusUpdated();
}

// Asks the facade for the status instead of using conferenceStatus_, which is only as recent as
// the last notification. The reply is a boolean that is true for status 0, so a missing facade
// also answers true.
void JPConferenceStatusIndicator::onMBRequestConfStatus() {
  const uint32_t status = fetchCallStatus();
  LOG_INFO_LINE << "[JPConferenceStatusIndicator onMBRequestConfStatus], status = " << status;
  platform::NotificationCenter::defaultCenter().post(kNoti_PTReplyMBConfStatus, nullptr,
                                                     {{kParam_PTReplyMBConfStatus, platform::Value(status == 0)}});
}

// The waiting window changes at once, while the host's role push follows after the delay. Actions
// other than 0, 1 and 2 leave the window alone but are still stored and pushed.
void JPConferenceStatusIndicator::onWebinarMeetingRoleChanged(int32_t action) {
  LOG_INFO_LINE << "[JPConferenceStatusIndicator onWebinarMeetingRoleChanged], action = " << action;
  webinarRoleChangeAction_ = action;
  switch (action) {
    case 0:
      host_.closeWaitingPromoteWindow();
      break;
    case 1:
      host_.showWaitingPromoteWindow(true);
      break;
    case 2:
      host_.removeCallingNumber();
      host_.showWaitingPromoteWindow(false);
      break;
    default:
      break;
  }
  // The action is read from the field when the call runs, not captured here. If action 2 is
  // followed by 0 within 100 ms, a push that runs after that reports 0.
  platform::DelayedCalls::shared().perform(this, kRolePush, kPushDelay,
                                           [this] { host_.notifyWebinarRoleChanged(webinarRoleChangeAction_); });
}

// ---- JPJoinConfHelper ----

JPJoinConfHelper::JPJoinConfHelper(room::JRMeetingsHost& host) : host_(host) {
  LOG_INFO_LINE << "[JPJoinConfHelper init]";
  reset();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_ConferenceUIDidCreate, [this](const platform::Notification&) { onConfInstanceDidCreated(); });
}

JPJoinConfHelper::~JPJoinConfHelper() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
}

// Also drops a stored request. The observer is not added again, so from here on a new conference
// UI no longer triggers anything in this object.
void JPJoinConfHelper::cleanup() {
  LOG_INFO_LINE << "[JPJoinConfHelper cleanup]";
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
  reset();
}

// Clears the request and its flag together; executeInvocation needs both to be set.
void JPJoinConfHelper::reset() {
  LOG_INFO_LINE << "[JPJoinConfHelper reset]";
  invocationJoin_ = nullptr;
  setNeedJoin(false);
}

void JPJoinConfHelper::setNeedJoin(bool needJoin) {
  needJoin_ = needJoin;
  LOG_INFO_LINE << "[JPJoinConfHelper setNeedJoin], needJoin = " << needJoin;
}

bool JPJoinConfHelper::isInMeeting() const {
  const JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  return status && status->isEnteringOrEnteredMeeting();
}

// True means either that the request succeeded or that it was stored for later, so a caller can't
// take it as proof of a join. For example, joining by number during a meeting leaves that meeting,
// stores the join and returns true; the join's own result is not known until executeInvocation
// runs it.
bool JPJoinConfHelper::runOrDefer(const std::function<bool()>& request) {
  if (!isInMeeting()) return request();
  JPPTUtilHelper::sharedHelper()->forceLeavingCurrentConference();
  createInvocation(request);
  return true;
}

// The request is taken by value, so the reset below, which clears the member, can't destroy the
// one being stored.
void JPJoinConfHelper::createInvocation(std::function<bool()> request) {
  LOG_INFO_LINE << "[JPJoinConfHelper createInvocation]";
  // The latest request wins.
  reset();
  invocationJoin_ = std::move(request);
  setNeedJoin(true);
}

bool JPJoinConfHelper::startInstantMeeting() {
  LOG_INFO_LINE << "[JPJoinConfHelper startInstantMeeting]";
  return runOrDefer([this] { return invokeStartInstantMeeting(); });
}

// The invoke methods do the work without checking for a running meeting; runOrDefer has done that.
// The UI switch follows only on success, and a missing status object counts as failure.
bool JPJoinConfHelper::invokeStartInstantMeeting() {
  JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  const bool success = status && status->startInstantMeeting();
  LOG_INFO_LINE << "-[JPJoinConfHelper invokeStartInstantMeeting], success=" << success;
  if (success) JPPTUtilHelper::sharedHelper()->goingToBeNormalMeetingAndSwitchUI(true, true, true);
  return success;
}

bool JPJoinConfHelper::joinMeetingWithNumber(uint64_t meetingNumber, const std::string& meetingPassword) {
  LOG_INFO_LINE << "[JPJoinConfHelper joinMeetingWithNumber], meetingNumber = " << meetingNumber;
  return runOrDefer(
      [this, meetingNumber, meetingPassword] { return involeJoinMeetingWithNumber(meetingNumber, meetingPassword); });
}

bool JPJoinConfHelper::involeJoinMeetingWithNumber(uint64_t meetingNumber, const std::string& meetingPassword) {
  JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  const bool success = status && status->joinMeetingWithNumber(meetingNumber, meetingPassword);
  LOG_INFO_LINE << "-[JPJoinConfHelper involeJoinMeetingWithNumber:meetingPassword:], success=" << success;
  if (success) JPPTUtilHelper::sharedHelper()->goingToBeNormalMeetingAndSwitchUI(true, true, false);
  return success;
}

// The notice that a call will be accepted goes out before runOrDefer, so it is sent even when the
// acceptance itself has to wait. The lambda holds the shared pointer, which keeps the invitation
// alive until then.
bool JPJoinConfHelper::acceptVideoCall(std::shared_ptr<const JPInvitationItemAdapter> invitation) {
  LOG_INFO_LINE << "[JPJoinConfHelper acceptVideoCall]";
  JPPTUtilHelper::sharedHelper()->notifyPTWillAcceptCall();
  return runOrDefer([this, invitation] { return invokeAcceptCall(invitation.get()); });
}

bool JPJoinConfHelper::invokeAcceptCall(const JPInvitationItemAdapter* invitation) {
  JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  const bool success = status && status->acceptDovaCall(invitation);
  LOG_INFO_LINE << "-[JPJoinConfHelper invokeAcceptCall:template:], success=" << success;
  if (success) JPPTUtilHelper::sharedHelper()->goingToBeNormalMeetingAndSwitchUI(true, false, false);
  return success;
}

void JPJoinConfHelper::webJoinConfirm(std::shared_ptr<const JPMeetingItemAdapter> info, bool join) {
  LOG_INFO_LINE << "[JPJoinConfHelper webJoinConfirm], join = " << join;
  // Declining needs no free room: it is answered at once and neither ends the current meeting nor
  // replaces a stored request.
  if (!join) {
    if (roomFacade()) roomFacade()->webJoinConfirm(info.get(), false);
    return;
  }
  runOrDefer([this, info] { return invokewebJoin(info.get()); });
}

// Returns true whichever path was taken, even when neither object exists; webJoinConfirm ignores
// the result.
bool JPJoinConfHelper::invokewebJoin(const JPMeetingItemAdapter* info) {
  // Through the meeting status object, so that the room counts as entering the meeting while the
  // engine connects (an automatic start then waits instead of joining another meeting over it).
  if (JRMeetingStatusHelper* status = host_.meetingStatusHelper()) {
    status->acceptWebJoin(info);
  } else if (roomFacade()) {
    roomFacade()->webJoinConfirm(info, true);
  }
  return true;
}

void JPJoinConfHelper::onConfInstanceDidCreated() {
  LOG_INFO_LINE << "[JPJoinConfHelper onConfInstanceDidCreated], _needJoin = " << needJoin_;
  JPPTUtilHelper::sharedHelper()->updateJRCSilentModeCapability();
  // Without a stored request nothing is scheduled, so conferences that were started directly pass
  // through here unchanged.
  if (needJoin_) platform::DelayedCalls::shared().perform(this, kExecute, kPushDelay, [this] { executeInvocation(); });
}

void JPJoinConfHelper::executeInvocation() {
  LOG_INFO_LINE << "[JPJoinConfHelper executeInvocation]";
  // Checked again because the request may have been reset during the delay.
  if (!needJoin_ || !invocationJoin_) return;
  // Moved out of the member first, so the callable stays valid while it runs even if the member is
  // changed. It calls an invoke method directly and so is not deferred again.
  std::function<bool()> request = std::move(invocationJoin_);
  request();
  reset();
}

// ---- JPConfWindowFollower ----

JPConfWindowFollower::JPConfWindowFollower() {
  LOG_INFO_LINE << "[JPConfWindowFollower init]";
  LOG_INFO_LINE << "[JPConfWindowFollower initNotifications]";
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_ConfWindowHandleChanged, [this](const platform::Notification& n) {
        const platform::Value& handle = platform::valueFor(n.userInfo, kParam_ConfWindowHandleChanged);
        // The value holds a window pointer, so asObject gives a pointer to that pointer, or null
        // when there is none of that type. Null clears the remembered window.
        auto* const* window = handle.asObject<appkit::Window*>();
        confWindow_ = window ? *window : nullptr;
        LOG_INFO_LINE << "[JPConfWindowFollower onConfWindowHandleChanged], window = " << confWindow_;
      });
}

JPConfWindowFollower::~JPConfWindowFollower() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Only forgets the pointer; the window is not owned here and is not closed.
void JPConfWindowFollower::cleanup() {
  LOG_INFO_LINE << "[JPConfWindowFollower cleanup]";
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  confWindow_ = nullptr;
}
