/*
 * Carries out controller requests that reach beyond the meeting window: invitations, phone
 * call-out, dial tones, room systems, the banner and the upgrade to a normal meeting. Work goes to
 * the link's host, to the window's objects behind JRMeetingWindowBridge, or to the engine's active
 * meeting item; most requests then send a result back through the link's composer. Both kinds of
 * upgrade meet in upgradeMeetingToNormal, which ends by changing the engine's item. The link may
 * be null, and then nothing is sent back.
 */
#include "room/controller/meeting_room_requests.h"

#include "jovobox_control.pb.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_host.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/room_time_zone.h"
#include "room/usage/usage_event_center.h"
#include "room/usage/usage_tracking_helper.h"

namespace pb = us::dova::virodizazare;
using Event = pb::MeetingRequestProto;
using room::JRUsageTrackingHelper;

namespace {

// The longest a normal meeting may be booked for; a share or call-out meeting may have been longer.
constexpr uint32_t kMaxNormalMeetingMinutes = 1400;

}  // namespace

JPMeetingRoomRequests::JPMeetingRoomRequests(JRC_CONNECTION_TYPE connectionType, JRCLinkContext* link)
    : connectionType_(connectionType), link_(link) {}

// Null without a link, so every caller tests the result before answering.
JPComposeCmdHelper* JPMeetingRoomRequests::composer() const { return link_ ? link_->cmdComposer() : nullptr; }

int32_t JPMeetingRoomRequests::trigger() const { return JRUsageTrackingHelper::outActionTrigger(connectionType_); }

void JPMeetingRoomRequests::inviteConfAttendees(const std::vector<std::string>& contactIds) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler inviteConfAttendees]";
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  // A view-only meeting is refused before any invitation or usage event. With no meeting object at
  // all, the invitations still go to the host.
  if (meeting && meeting->isViewOnlyMeeting()) {
    if (JPComposeCmdHelper* c = composer()) c->responseInviteAttendees(false);
    return;
  }
  for (const std::string& id : contactIds) {
    if (id.empty()) continue;
    LOG_INFO_LINE << "[JPRemotePTMsgHandler inviteConfAttendees], userID = " << platform::printableText(id);
    if (link_) link_->host().inviteContactToMeeting(id);
  }
  // Success here does not depend on how the single invitations went; an empty list is answered
  // with true as well.
  if (JPComposeCmdHelper* c = composer()) c->responseInviteAttendees(true);
  JRUsageTrackingHelper::sharedInstance()->LogInviteByContacts(std::to_string(contactIds.size()));
}

// Clears the window's schedule mark first, then asks the window to switch, tells the host and
// finally updates the engine's item. A missing window object only skips its own step, and the
// window's answer is not used: the engine step alone decides the result.
bool JPMeetingRoomRequests::upgradeMeetingToNormal(bool fromPhoneCallOut) {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  JMPRCConfActionProtocol* action = JRMeetingWindowBridge::confAction();
  if (fromPhoneCallOut) {
    if (meeting) meeting->removeScheduleForPSTNCalloutMeeting();
    if (action) action->onRemoteRequestUpgradePSTNMeetingToNormal();
  } else {
    if (meeting) meeting->removeScheduleForLaptopShare();
    if (action) action->onRemoteRequestUpgradeShareMeetingToNormal();
  }
  if (link_) link_->host().onMeetingUpgradedToNormal(fromPhoneCallOut);
  return updateUpgradedMeeting(fromPhoneCallOut ? room::schedule_options::kPhoneCallOut
                                                : room::schedule_options::kLaptopShare);
}

// The service keeps the meeting as the normal meeting it has become: no longer than a normal meeting
// may be booked for, without the marks of the kind it was started as. False when the engine has no
// active meeting to change.
bool JPMeetingRoomRequests::updateUpgradedMeeting(int64_t startedAsOptions) {
  JPMeetingHelperAdapter* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
  std::shared_ptr<JPMeetingItemAdapter> item = meetings ? meetings->getActiveMeetingItem() : nullptr;
  // The adapter and the engine item it wraps are tested separately, since either may be absent.
  if (!item || !item->getMeetingItem()) {
    LOG_INFO_LINE << "[JPRemotePTMsgHandler upgradeMeetingToNormal], no active meeting item";
    return false;
  }
  // Only longer meetings are cut: 1500 minutes become 1400, while 45 stay 45.
  if (item->getDurationInMinutes() > kMaxNormalMeetingMinutes) item->setDurationInMinutes(kMaxNormalMeetingMinutes);
  // Clears just the bits of the starting kind and keeps the rest: options 0b1010 with mark 0b0010
  // leave 0b1000.
  item->setScheduleOption(item->getScheduleOption() & ~startedAsOptions);
  // Duration and options must be set before this call, which hands over the changed item. Its
  // result is only logged; the function returns true once an active item was found.
  const bool asked = meetings->updateMeeting(item.get(), room::adapters::roomTimeZoneName());
  LOG_INFO_LINE << "[JPRemotePTMsgHandler upgradeMeetingToNormal], duration = " << item->getDurationInMinutes()
                << ", updateMeeting = " << asked;
  return true;
}

void JPMeetingRoomRequests::upgradeLocalShareMeetingToNormal() {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler upgradeLocalShareMeetingToNormal]";
  // The usage event needs an active engine meeting, but the window and the host have been told of
  // the upgrade even when this is false.
  if (upgradeMeetingToNormal(false)) JRUsageTrackingHelper::sharedInstance()->LogSwitchMeetingFromShareLaptop();
}

void JPMeetingRoomRequests::upgradePSTNMeetingToNormal() {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler upgradePSTNMeetingToNormal]";
  upgradeMeetingToNormal(true);
}

// The order of the tests sets the priority: with both flags set, cancel wins and no switch
// happens. isWithDialTone matters only when a meeting is already in progress.
void JPMeetingRoomRequests::requestPSTNCallOut(const std::string& phoneNumber, const std::string& userName,
                                               bool isCancelCall, bool isWithDialTone, bool isSwitchToNormalMeeting) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler requestPSTNCallOut], isCancelCall = " << isCancelCall
                << ", phoneNumber = " << phoneNumber << ", isSwithToNormalMeeting = " << isSwitchToNormalMeeting
                << ", userName = " << userName;
  bool ok = false;
  if (!link_) {
    ok = false;
  } else if (isCancelCall) {
    // The answer reports cancelCallOut alone. The clean-up below runs even when that fails, so
    // neither the queued number nor the ringing depends on its result.
    ok = link_->host().cancelCallOut();
    link_->host().removeCallOutNumber(phoneNumber, userName);
    link_->host().removeCallingNumber();
    link_->host().stopRinging();
    JRUsageTrackingHelper::sharedInstance()->LogPSTNHangUp(phoneNumber, trigger());
  } else if (isSwitchToNormalMeeting) {
    upgradePSTNMeetingToNormal();
    link_->host().stopRinging();
    JRUsageTrackingHelper::sharedInstance()->LogSwitchMeetingFromPSTN();
    // Controllers have always been answered with a failure here, and wait for the meeting's own
    // notifications to see the switch.
    ok = false;
  } else if (link_->host().isMeetingInProgress()) {
    // The last argument is the inverse of the flag: a call with dial tone passes false. The usage
    // event is logged either way, but the number is recorded as being called only if the
    // invitation succeeded.
    ok = link_->host().inviteCallOutUser(userName, phoneNumber, !isWithDialTone);
    JRUsageTrackingHelper::sharedInstance()->LogInviteByPhone(phoneNumber);
    if (ok) link_->host().addCallingNumber(phoneNumber);
  } else {
    link_->host().addToCallOutNumber(phoneNumber, userName);
    room::JRUsageEventCenter::shareInstance()->transpondCallOutEvent(phoneNumber, trigger());
    link_->host().addCallingNumber(phoneNumber);
    // True means the number was queued, not that anyone has been called yet.
    ok = true;
  }
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(ok, Event::MT_PSTN_CALL_OUT);
}

// Sends no response itself; the caller gets the result, which is false without a link.
bool JPMeetingRoomRequests::startPlayDTMF() {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler startPlayDTMF]";
  return link_ && link_->host().startPlayDTMF();
}

void JPMeetingRoomRequests::requestDTFMCall(const std::string& key, int32_t userId) {
  // Only the key's length is logged, never the key itself.
  LOG_INFO_LINE << "[JPRemotePTMsgHandler requestDTFMCall], key length = " << key.size() << ", userID = " << userId;
  const bool ok = link_ && link_->host().sendDTMFCallRequest(key, userId);
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(ok, Event::MT_DTFM_CALL);
}

void JPMeetingRoomRequests::inviteH323ManualList(const std::vector<JRManualRoomSystem>& rooms, bool isCancel) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler inviteH323ManualList], count = " << rooms.size()
                << ", isCancel = " << isCancel;
  if (link_) link_->host().inviteManualH323Rooms(rooms, isCancel);
  // True acknowledges the request, for an invitation and a cancel alike; it says nothing about
  // whether a room system was reached.
  if (JPComposeCmdHelper* c = composer()) c->responseH323ManualListRequest(true);
}

void JPMeetingRoomRequests::requestDisplayTopBanner(bool show) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler requestDisplayTopBanner], show = " << show;
  // The controller is answered before the host is told, so this success does not reflect what the
  // host does with the banner.
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(true, Event::MT_DISPLAY_TOP_BANNER);
  if (link_) link_->host().onTopBannerVisibleChanged(show);
}
