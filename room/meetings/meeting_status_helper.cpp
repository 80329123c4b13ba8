/*
 * Gates the room's starts and joins, hands them to the engine, and tracks whether the room is
 * outside a meeting, entering one or in one. A request first passes mayStart, which refuses while
 * a meeting is being entered or under way, then goes to an engine helper, and accepted turns the
 * answer into the entering flag. Conference events move the flags on: ready turns entering into in
 * progress, and leave clears both unless a reconnect was announced beforehand, in which case the
 * rejoin begins. Share-now takes two steps, since its meeting has to be scheduled before it can be
 * started.
 */
#include "room/meetings/meeting_status_helper.h"

#include <cstdlib>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/conf_utils_helper.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/meetings/meeting_schedule.h"
#include "room/meetings/meetings_host.h"

namespace {

// Has to stay equal to JMMeetingSchedule::JM_SCHEDULE_FROM_LOCAL_PRESENTATION, because the
// scheduler's cached requests carry it as their fromType.
constexpr int32_t kScheduleFromLocalPresentation = 1;

// Fetched anew on each call and possibly null, so the methods that use it test it before they send
// anything.
JPPTAppHelperAdapter* callFacade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

std::string inviteMessage() { return JPBundleHelper::sharedInstance()->localizedString("INVITE_MESSAGE"); }

}  // namespace

// ---- JRMeetingStatusIndicator ----

void JRMeetingStatusIndicator::cleanup() { *this = JRMeetingStatusIndicator(); }

// Ends an ordinary entry and a rejoin alike: entering gives way to in progress, and the reconnect
// state is dropped so that a later leave counts as a real one.
void JRMeetingStatusIndicator::notifyOnConfReady() {
  isEnteringMeeting_ = false;
  isMeetingInProgress_ = true;
  reconnectingStatus_ = kReconnectNone;
  reconnectMeetingType_ = 0;
}

// Has to arrive before the leave of the dropped meeting, because notifyOnConfLeave looks for the
// preparing state to tell a drop from a real end. The type is kept for the rejoin that the leave
// sets off.
void JRMeetingStatusIndicator::notifyOnConfPreReconnecting(int32_t meetingType) {
  reconnectingStatus_ = kReconnectPreparing;
  reconnectMeetingType_ = meetingType;
  LOG_INFO_LINE << "[JRMeetingStatusIndicator notifyOnConfPreReconnecting], _reconnectMeetingType = " << meetingType;
}

void JRMeetingStatusIndicator::notifyOnConfLeave() {
  isEnteringMeeting_ = false;
  isMeetingInProgress_ = false;
  // Status 1 at the leave moves to 2 and starts the rejoin. If that rejoin also ends in a leave,
  // the status is 2 here, so the code falls through and resets it to 0 instead of trying again.
  if (reconnectingStatus_ == kReconnectPreparing) {
    updateReconnectingStatusAfterMeetingLeave();
    return;
  }
  // A rejoin that was under way, or no rejoin at all: nothing more is expected.
  reconnectingStatus_ = kReconnectNone;
  reconnectMeetingType_ = 0;
}

void JRMeetingStatusIndicator::updateReconnectingStatusAfterMeetingLeave() {
  LOG_INFO_LINE << "[JRMeetingStatusIndicator updateReconnectingStatusAfterMeetingLeave], self.reconnectingStatus = "
                << reconnectingStatus_;
  // Set before the switch below, so that mayStart already refuses other starts while the rejoin is
  // being set up. After a leave the in-progress flag is false, and this one alone keeps the room
  // busy.
  isEnteringMeeting_ = true;
  reconnectingStatus_ = kReconnecting;
  JPPTUtilHelper::sharedHelper()->goingToBeCurrentMeetingAndSwitchUI(true, true, reconnectMeetingType_, false);
}

// ---- JRMeetingStatusHelper ----

JRMeetingStatusHelper::JRMeetingStatusHelper(room::JRMeetingsHost& host) : host_(host) {
  LOG_INFO_LINE << "[JRMeetingStatusHelper init]";
}

void JRMeetingStatusHelper::cleanup() {
  LOG_INFO_LINE << "[JRMeetingStatusHelper cleanup]";
  meetingStatusIndicator_.cleanup();
}

void JRMeetingStatusHelper::notifyOnConfPreReconnecting() {
  meetingStatusIndicator_.notifyOnConfPreReconnecting(host_.currentMeetingType());
}

std::string JRMeetingStatusHelper::roomName() const { return host_.roomAbbreviatedName().value_or(""); }

// Changes no flag, so a refusal leaves the state as it was. Callers test it ahead of the engine
// helper, which means the attempt is logged even when the helper turns out to be missing. The
// value can be a meeting topic or a sender's name, hence printableText.
bool JRMeetingStatusHelper::mayStart(const char* method, const std::string& label, const std::string& value) const {
  const bool notInAMeeting = !isEnteringOrEnteredMeeting();
  LOG_INFO_LINE << method << " " << label << " = " << platform::printableText(value)
                << ", isNotInAMeeting = " << notInAMeeting;
  return notInAMeeting;
}

// Raises the entering flag but does not lower it on failure; clearing is left to the ready and
// leave events and to cleanup. The wide result type is for the log, as callers pass a signed code,
// an unsigned status or a bool, while ok carries the caller's own reading of it.
bool JRMeetingStatusHelper::accepted(const char* method, const char* resultName, int64_t result, bool ok) {
  LOG_INFO_LINE << method << ", " << resultName << "=" << result;
  if (ok) meetingStatusIndicator_.setIsEnteringMeeting(true);
  return ok;
}

bool JRMeetingStatusHelper::startInstantMeeting() {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper startInstantMeeting]";
  if (!mayStart(kMethod, "imCount", "0") || !callFacade()) return false;
  // No contacts are passed, so nobody is called. The engine answers 0 for success, which is why
  // the code is compared with 0 and not used as a truth value.
  const int32_t result = callFacade()->startGroupVideoCallByJIDs({}, {}, inviteMessage());
  return accepted(kMethod, "result", result, result == 0);
}

bool JRMeetingStatusHelper::startPSTNMeeting() {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper startPSTNMeeting]";
  if (!mayStart(kMethod, "imCount", "0") || !callFacade()) return false;
  const int32_t result = callFacade()->startGroupAudioCallByJIDs({}, {}, inviteMessage());
  return accepted(kMethod, "result", result, result == 0);
}

bool JRMeetingStatusHelper::startMeetingWithNumber(const std::string& meetingNumber,
                                                   const std::optional<std::string>& meetingPassword) {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper startMeetingWithNumber:meetingPassword:]";
  if (!mayStart(kMethod, "meetingNumber", meetingNumber)) return false;
  JMRoomPTConfUtilsHelper* conference = host_.conferenceUtility();
  // A missing conference helper makes ok false without a call, and the entering flag stays
  // untouched. An absent password is sent as an empty string.
  const bool ok = conference && conference->joinMeetingByDovaID(meetingNumber, roomName(), false, false,
                                                                meetingPassword.value_or(""));
  return accepted(kMethod, "ret", ok, ok);
}

bool JRMeetingStatusHelper::joinMeetingWithNumber(const std::string& meetingNumber) {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper joinMeetingWithNumber:]";
  if (!mayStart(kMethod, "meetingNumber", meetingNumber)) return false;
  JMRoomPTConfUtilsHelper* conference = host_.conferenceUtility();
  // The same engine call as in startMeetingWithNumber, with the password always empty.
  const bool ok = conference && conference->joinMeetingByDovaID(meetingNumber, roomName(), false, false, "");
  return accepted(kMethod, "ret", ok, ok);
}

bool JRMeetingStatusHelper::joinMeetingWithNumber(uint64_t meetingNumber, const std::string& meetingPassword) {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper joinMeetingWithNumber:meetingPassword:]";
  if (!mayStart(kMethod, "meetingNumber", std::to_string(meetingNumber))) return false;
  JMRoomPTConfUtilsHelper* conference = host_.conferenceUtility();
  const bool ok = conference && conference->joinMeetingByNumberMeetingPassword(static_cast<int64_t>(meetingNumber),
                                                                               roomName(), meetingPassword);
  return accepted(kMethod, "ret", ok, ok);
}

bool JRMeetingStatusHelper::acceptWebJoin(const JPMeetingItemAdapter* info) {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper acceptWebJoin:]";
  const std::string number = info ? std::to_string(info->getMeetingNumber()) : "";
  if (!mayStart(kMethod, "meetingNumber", number) || !callFacade()) return false;
  callFacade()->webJoinConfirm(info, true);
  // The engine answers the confirmation with nothing: its call status tells whether it took the join.
  const uint32_t status = callFacade()->getCallStatus();
  // Here nonzero means accepted, the reverse of the group calls, where 0 does.
  return accepted(kMethod, "callStatus", status, status != 0);
}

bool JRMeetingStatusHelper::joinTestMeeting(const std::string& pairingToken) {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper joinTestMeeting:]";
  // The token itself stays out of the log: stars show that one was given, an empty value that none
  // was.
  if (!mayStart(kMethod, "token", pairingToken.empty() ? "" : "******") || !callFacade()) return false;
  const bool ok = callFacade()->joinTestMeeting(pairingToken);
  return accepted(kMethod, "ret", ok, ok);
}

bool JRMeetingStatusHelper::startVideoMeetingWithIMUsers(const std::vector<std::string>& contactIds) {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper startVideoMeetingWithIMUsers:]";
  if (!mayStart(kMethod, "imCount", std::to_string(contactIds.size())) || !callFacade()) return false;
  // An empty list is not refused; it makes the same engine call as startInstantMeeting.
  const int32_t result = callFacade()->startGroupVideoCallByJIDs(contactIds, {}, inviteMessage());
  return accepted(kMethod, "result", result, result == 0);
}

bool JRMeetingStatusHelper::startSharingMeetingWithIMUsers(const std::vector<std::string>& contactIds) {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper startSharingMeetingWithIMUsers:]";
  if (!mayStart(kMethod, "imCount", std::to_string(contactIds.size())) || !callFacade()) return false;
  const int32_t result = callFacade()->startGroupShareCallByJIDs(contactIds, {}, inviteMessage());
  return accepted(kMethod, "result", result, result == 0);
}

bool JRMeetingStatusHelper::acceptDovaCall(const JPInvitationItemAdapter* invitation) {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper acceptDovaCall:]";
  // The name serves the log only; a missing invitation or name is logged as empty.
  const std::string sender = invitation ? invitation->senderUserName().value_or("") : "";
  if (!mayStart(kMethod, "senderUserName", sender) || !callFacade()) return false;
  const int32_t result = callFacade()->acceptVideoCall(invitation, "");
  return accepted(kMethod, "result", result, result == 0);
}

// First half of share-now. It only schedules, so it marks the room as scheduling and does not go
// through accepted. mayStart ignores the scheduling flag, so another meeting can still be started
// before the result arrives.
bool JRMeetingStatusHelper::startLocalPresentationMeeting(const JPMeetingItemAdapter* meetingItem) {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper startLocalPresentationMeeting:]";
  const std::string topic = meetingItem ? meetingItem->getMeetingTopic().value_or("") : "";
  if (!mayStart(kMethod, "meetingTopic", topic)) return false;
  if (meetingItem) {
    const auto start = meetingItem->getStartTime();
    LOG_INFO_LINE << kMethod << " startLocalPresentationMeeting meetingItem getStartTime "
                  << (start ? std::chrono::duration_cast<std::chrono::seconds>(start->time_since_epoch()).count() : 0);
  }
  std::string requestId;
  JPMeetingHelperAdapter* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
  // Tested left to right: without a meeting item or a helper the engine is not asked, and
  // requestId stays empty.
  const bool scheduled = meetingItem && meetings && meetings->scheduleMeetingRequestId(meetingItem, &requestId);
  if (scheduled) meetingStatusIndicator_.setIsSchedulingMeeting(true);
  // The scheduler learns of the request whatever the engine answered.
  if (JMMeetingSchedule* scheduler = host_.meetingScheduler()) {
    // The id lets the engine's later result be matched to share-now. The event is null because
    // only portal and panel requests carry one to write.
    scheduler->cacheScheduleMeetingInfoList().push_back({requestId, kScheduleFromLocalPresentation, nullptr});
  }
  LOG_INFO_LINE << kMethod << ", ret=" << scheduled;
  return scheduled;
}

void JRMeetingStatusHelper::onLocalSharingScheduleFinishedWithNumber(const std::string& meetingNumber, int32_t result) {
  constexpr const char* kMethod = "-[JRMeetingStatusHelper onLocalSharingScheduleFinishedWithNumber:result:]";
  LOG_INFO_LINE << kMethod << " meetingNumber = " << meetingNumber
                << ", result = " << (result == 0 ? "success" : "failure")
                << ", isNotInAMeeting = " << !isEnteringOrEnteredMeeting();
  // Cleared ahead of the early return, so that a failed schedule does not leave the room marked as
  // scheduling.
  meetingStatusIndicator_.setIsSchedulingMeeting(false);
  // The meeting state is tested again because another meeting may have begun between the request
  // and its result; the scheduled one is then not started.
  if (result != 0 || isEnteringOrEnteredMeeting() || meetingNumber.empty()) return;
  JPMeetingHelperAdapter* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
  // The text "81234567890" becomes the number 81234567890. Empty text, which would parse as 0, was
  // turned away above.
  const bool ok = meetings && meetings->startMeeting(std::strtoll(meetingNumber.c_str(), nullptr, 10));
  accepted(kMethod, "ret", ok, ok);
}
