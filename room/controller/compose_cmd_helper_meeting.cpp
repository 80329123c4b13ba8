// The in-meeting half of the command composer: the in-meeting responses the request handlers give,
// and the in-meeting notifications the host's meeting window (through the bridge) and a few room
// objects ask for, with the room's own reactions to the meeting window's conference events.
//
// Each method logs, then composes and sends only while the composer is set up; the reactions that
// come before the composer check (calendar, peripherals, the meeting window's password prompt,
// usage events) happen also while it is cleaned up.

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/conf_notify_msg_composer.h"
#include "room/controller/conf_response_msg_composer.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/message_composer.h"
#include "room/controller/pt_notify_msg_composer.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/core/util/pt_util_helper.h"
#include "room/devices/room_device_helper.h"
#include "room/usage/usage_event_center.h"

namespace pb = us::dova::virodizazare;

namespace {

// An absent value becomes an empty string, because the composers take plain strings. Absent and
// empty therefore look the same in the message that is sent.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

// Fetched anew on each call instead of being kept. The cast is not checked at run time, so the
// object behind jmPTData() has to be a JMPPTDataProtocol; a null pointer stays null through the
// cast, which is why the result is tested before use.
JMPPTDataProtocol* conferenceData() {
  return static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
}

// No conference data counts as no support. The share notifications that depend on this are then
// dropped, and notifySharingStatus falls back to the plain sending state.
bool controllerSupportsMultiShare() {
  JMPPTDataProtocol* data = conferenceData();
  return data && data->doesJRCSupportMultiShare();
}

// Call-out statuses after which the queue forgets the numbers being called (over, answered or failed).
bool callOutEnded(int32_t status) {
  // The caller has already limited the status to 1..16, so the default branch stands for 1, 2, 3,
  // 10 and 12: the number being called is kept for those.
  switch (status) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 15:
    case 16:
      return true;
    default:
      return false;
  }
}

// Bits of the controller's teleCapability() mask, tested with &, so a further one must be a power
// of two. A mask of 3 has both, a mask of 2 only the block statuses.
constexpr int32_t kTeleCalloutStatusNoAnswer = 1;
constexpr int32_t kTeleCalloutStatusBlock = 2;

}  // namespace

// Without a message composer the response is dropped silently. sendMeetingResponse has made the
// same check already, so this one matters for direct calls.
void JPComposeCmdHelper::sendConfResponse(const pb::MeetingResponseProto& body) {
  if (msgComposer_) msgComposer_->sendConfResponse(body, kJRCConnectionNone);
}

// Composes one in-meeting notification with `compose` and sends it when it was composed; answers
// whether it was sent.
template <typename Compose>
bool JPComposeCmdHelper::sendMeetingNotification(Compose compose) {
  // Both objects are needed, one to compose and one to send. The check also has to come before
  // `compose` runs, since that is given a reference to *confNotify_.
  if (!confNotify_ || !msgComposer_) return false;
  pb::MeetingNotificationProto body;
  // A composer that answers false may have filled part of the body already. The body is local, so
  // the partial message vanishes here and never reaches a controller.
  if (!compose(*confNotify_, body)) return false;
  sendConfNotify(body);
  // True means that the body was handed to sendConfNotify; it does not tell whether a controller
  // received it. notifyOnConfReady and notifyExitMeeting use this answer to decide whether the hub
  // is told.
  return true;
}

// The response counterpart of sendMeetingNotification, with confResponse_ as the composer. It
// returns nothing, so a request handler can't tell from the call that a response was dropped.
template <typename Compose>
void JPComposeCmdHelper::sendMeetingResponse(Compose compose) {
  if (!confResponse_ || !msgComposer_) return;
  pb::MeetingResponseProto body;
  if (compose(*confResponse_, body)) sendConfResponse(body);
}

// ---- In-meeting responses ----

void JPComposeCmdHelper::meetingPlainResponse(int32_t code, bool success, const char* name) {
  // Shared body of the responses that carry only an event and a result. `code` becomes the meeting
  // event, and success is turned into a result number: 0 for success, 1 for failure. `name` serves
  // the log line alone.
  LOG_INFO_LINE << "[JPComposeCmdHelper " << name << "], success = " << success;
  sendMeetingResponse([&](JPConfResponseMsgComposer& c, pb::MeetingResponseProto& body) {
    return c.composeCommonRespose(body, code, success ? 0 : 1);
  });
}

// Defines one member function for each entry of JMP_MT_PLAIN_RESPONSES. `name` gives both the
// method's name and its log text, and `code` is looked up inside pb::MeetingRequestProto, so an
// entry must use an event of that message. A response that needs more than a result number can't
// be made this way.
#define JMP_DEFINE_PLAIN_RESPONSE(name, code) \
  void JPComposeCmdHelper::name(bool success) { meetingPlainResponse(pb::MeetingRequestProto::code, success, #name); }
JMP_MT_PLAIN_RESPONSES(JMP_DEFINE_PLAIN_RESPONSE)
#undef JMP_DEFINE_PLAIN_RESPONSE

void JPComposeCmdHelper::responseMeetingRequest(bool success, int32_t meetingEvent) {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseMeetingRequest], success:" << success
                << ", meetingEvent:" << meetingEvent;
  // Uses the same 0 or 1 result as meetingPlainResponse, but the event is known only at run time,
  // so the caller has to pass a valid meeting event number.
  sendMeetingResponse([&](JPConfResponseMsgComposer& c, pb::MeetingResponseProto& body) {
    return c.composeCommonRespose(body, meetingEvent, success ? 0 : 1);
  });
}

void JPComposeCmdHelper::responseListMeetingParticipantsFromIndex(int32_t startIndex, int32_t count) {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseListMeetingParticipantsFromIndex], index = " << startIndex
                << ", count = " << count;
  // The lambda may capture by reference because sendMeetingResponse runs it before returning. If
  // composing were ever deferred, these captures would have to become copies.
  sendMeetingResponse([&](JPConfResponseMsgComposer& c, pb::MeetingResponseProto& body) {
    return c.composeListParticipantsResponse(body, startIndex, count);
  });
}

void JPComposeCmdHelper::responseGetAllMeetingInfos() {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseGetAllMeetingInfos]";
  sendMeetingResponse([](JPConfResponseMsgComposer& c, pb::MeetingResponseProto& body) {
    return c.composeGetAllMeetingInfosResponse(body);
  });
}

void JPComposeCmdHelper::responseAdjustFloatingVideo() {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseAdjustFloatingVideo]";
  sendMeetingResponse(
      [](JPConfResponseMsgComposer& c, pb::MeetingResponseProto& body) { return c.composeAdjustFloatingVideo(body); });
}

void JPComposeCmdHelper::responseGetMeetingParticipantsInfo(const std::vector<int32_t>& userIds) {
  // Only the number of ids is logged. The list itself goes to the composer as it is, an empty one
  // included.
  LOG_INFO_LINE << "[JPComposeCmdHelper responseGetMeetingParticipantsInfo], count = " << userIds.size();
  sendMeetingResponse([&](JPConfResponseMsgComposer& c, pb::MeetingResponseProto& body) {
    return c.composeMeetingParticipantInfoResponse(body, userIds);
  });
}

void JPComposeCmdHelper::responseShareCamera(bool success) {
  LOG_INFO_LINE << "[JPComposeCmdHelper responseShareCamera], success = " << success;
  // Not one of the plain responses, because sharing the camera has a compose call of its own; the
  // result number still follows the same rule, 0 for success and 1 for failure.
  sendMeetingResponse([&](JPConfResponseMsgComposer& c, pb::MeetingResponseProto& body) {
    return c.composeShareCameraResponse(body, success ? 0 : 1);
  });
}

// ---- In-meeting notifications ----

#define JMP_MEETING_NOTIFY(composeCall) \
  sendMeetingNotification([&](JPConfNotifyMsgComposer& c, pb::MeetingNotificationProto& body) { return c.composeCall; })

void JPComposeCmdHelper::notifyUpdateMyAudio() {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const std::optional<JMPMeetingUser> me = meeting ? meeting->getMyUserInfo() : std::nullopt;
  // No meeting data or no own user counts as unmuted, so the speakerphone is then set to unmuted
  // as well. The notification does not use this value: its composer reads the audio status from
  // the room data itself.
  const bool muted = me && me->audioStatus.isMuted;
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyUpdateMyAudio], isMute = " << muted;
  // The speakerphone shows the meeting's mute state, unless it belongs to a phone call just now.
  if (link_ && !link_->host().isInSIPCall()) link_->host().extensionMuteAudio(muted);
  // The macro wraps the compose call in a lambda whose parameters are `c` and `body`. The `body`
  // written here is therefore the message that sendMeetingNotification has just created, not a
  // variable of this method.
  JMP_MEETING_NOTIFY(composeMyAudioStatusNotification(body));
}

// Carries no state of its own. The composer reads the video status when it is called, so the
// meeting data must be up to date before this runs.
void JPComposeCmdHelper::notifyUpdateMyVideo() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyUpdateMyVideo]";
  JMP_MEETING_NOTIFY(composeMyVideoStatusNotification(body));
}

void JPComposeCmdHelper::notifyHostRequestUnmuteVideo(int32_t userId) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyHostRequestUnmuteVideo], userID = " << userId;
  JMP_MEETING_NOTIFY(composeHostRequestUnmuteVideoNotify(body, userId));
}

// The user id is not passed on. This and notifyHostSpotlightUnmuteAudio send the same message and
// differ in its type; here the show flag is fixed to true, there the caller can also send false.
void JPComposeCmdHelper::notifyHostRequestUnmuteAudio(int32_t) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyHostRequestUnmuteAudio]";
  JMP_MEETING_NOTIFY(
      composeHostRequestUnmuteAudioNotify(body, pb::HostRequestUnmuteAudioNOT::HOST_REQUEST_UNMUTE_AUDIO, true));
}

void JPComposeCmdHelper::notifyHostSpotlightUnmuteAudio(bool show) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyHostSpotlightUnmuteAudio], isShow = " << show;
  JMP_MEETING_NOTIFY(
      composeHostRequestUnmuteAudioNotify(body, pb::HostRequestUnmuteAudioNOT::HOST_REQUEST_SPOTLIGHT, show));
}

void JPComposeCmdHelper::notifyOpenVideoFailForHostStop() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyOpenVideoFailForHostStop]";
  JMP_MEETING_NOTIFY(composeOpenVideoFailForHostStopNotify(body));
}

void JPComposeCmdHelper::notifyOnConfReady() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyOnConfReady]";
  // The calendar is told whenever there is a link. The hub is told only if the notification went
  // out, and composeOnConfReadyNotification refuses when the room data gives no meeting info, so
  // in that case the hub hears nothing.
  if (link_) link_->host().calendarNotifyOnConfReady();
  // The controllers learn of the meeting before the room's feature objects react to it.
  if (JMP_MEETING_NOTIFY(composeOnConfReadyNotification(body)) && link_) link_->host().hubNotifyOnConfReady();
}

// Mirrors notifyOnConfReady, with the calendar first and the hub after the controllers. The exit
// message is a copy of `result` and its composer does not refuse, so the hub call depends only on
// the composer being set up and on the link.
void JPComposeCmdHelper::notifyExitMeeting(int32_t result) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyExitMeeting], result = " << result;
  if (link_) link_->host().calendarNotifyOnConfLeave();
  if (JMP_MEETING_NOTIFY(composeExitMeetingNotification(body, result)) && link_) link_->host().hubNotifyOnConfLeave();
}

void JPComposeCmdHelper::notifyNeedConfPassword(bool open, bool retry) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyNeedConfPassword], isOpen = " << open << ", isRetry = " << retry;
  // The meeting window hears of both the opening and the closing of the prompt, before anything is
  // known about the controllers.
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onRequestJRCMeetingPassword(open);
  // sendMeetingNotification would check this too, but the test is needed here so that a cleaned-up
  // composer doesn't lead to the reset of the prompt below.
  if (!confNotify_ || !msgComposer_) return;
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  // Either a connected controller or an automation controller that is online is enough. A missing
  // link or util helper simply counts as nobody.
  const bool someoneCanType =
      (link_ && link_->hasControllerConnected()) || (util && util->hasAutomationControllerOnlineConnection());
  // `open` is not looked at, so the reset is also made when the prompt closes while nobody is
  // connected. The return skips the notification, which would have no one to reach.
  if (!someoneCanType) {
    // Nobody can type the password: the meeting window asks on the room's own screen instead.
    if (auto* action = JRMeetingWindowBridge::confAction()) action->onResetJRCMeetingPassword();
    return;
  }
  JMP_MEETING_NOTIFY(composeConfNeedPassNotification(body, open, retry));
}

void JPComposeCmdHelper::notifyExpirationReason(const std::optional<std::string>& reason, int32_t durationMinutes,
                                                bool extendable, int32_t availableMinutes,
                                                const std::optional<std::string>& nextMeetingTime) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyExpirationReason], duration = " << durationMinutes;
  // The reason and the next meeting time may be absent; they are then sent as empty strings, not
  // left out.
  JMP_MEETING_NOTIFY(composeConfExpireNotification(body, text(reason), durationMinutes, extendable, availableMinutes,
                                                   text(nextMeetingTime)));
}

void JPComposeCmdHelper::notifyExtendConfResult(bool success, int32_t durationMinutes, int32_t availableMinutes,
                                                const std::optional<std::string>& nextMeetingTime) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyExtendConfResult], success = " << success;
  JMP_MEETING_NOTIFY(
      composeConfExtendedNotification(body, success, durationMinutes, availableMinutes, text(nextMeetingTime)));
}

// The flag is the composer's `forcibly`, passed on to the room data provider.
// notifyWallViewStatusIfNeeded passes false instead, and whenever the provider answers false
// nothing is sent.
void JPComposeCmdHelper::notifyWallViewStatus() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyWallViewStatus]";
  JMP_MEETING_NOTIFY(composeWallViewStatusNotification(body, true));
}

void JPComposeCmdHelper::notifyWallViewStatusIfNeeded() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyWallViewStatusIfNeeded]";
  JMP_MEETING_NOTIFY(composeWallViewStatusNotification(body, false));
}

void JPComposeCmdHelper::notifyPageUserVideos(bool isFirstPage, bool isLastPage, bool isFloatingVideo) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyPageUserVideos]";
  JMP_MEETING_NOTIFY(composePageUsersNotification(body, isFirstPage, isLastPage, isFloatingVideo));
}

void JPComposeCmdHelper::notifyMeetingScreenStatusForPin() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMeetingScreenStatusForPin]";
  JMP_MEETING_NOTIFY(composeMeetingScreenStatusForPinNotification(body));
}

void JPComposeCmdHelper::notifySpotlightStatusIsLeadMode(bool isLeadMode, int32_t leadUserId) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifySpotlightStatusIsLeadMode], isLeadMode = " << isLeadMode;
  // leadUserId matters only while isLeadMode is true; the composer leaves it out otherwise.
  JMP_MEETING_NOTIFY(composeSpotlightStatusNotification(body, isLeadMode, leadUserId));
}

void JPComposeCmdHelper::notifyUserChanged(int32_t userId, const std::optional<std::string>& userName,
                                           int32_t userAction) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyUserChanged], userID = " << userId << ", userName = " << text(userName)
                << ", userAction = " << userAction;
  // Reported before the composer check in sendMeetingNotification, so a leaving participant is
  // counted as a usage event even when no controller can be told.
  if (userAction == pb::OnUserChangedNOT::LEFT_MEETING) {
    room::JRUsageEventCenter::shareInstance()->transpondUserLeftEvent(text(userName));
  }
  JMP_MEETING_NOTIFY(composeUserChangedNotification(body, userId, text(userName), userAction));
}

// Unlike notifyUserChanged it raises no usage event, whatever actions the changes hold. An empty
// list is still sent, as a batch without entries.
void JPComposeCmdHelper::notifyBatchUserChanged(const std::vector<JMPUserChange>& changes) {
  JMP_MEETING_NOTIFY(composeBatchUserChangedNotification(body, changes));
}

void JPComposeCmdHelper::notifyHostChanged(int32_t hostId) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyHostChanged], hostID = " << hostId;
  // Only the id is passed. Whether the room itself is the new host is worked out by the composer
  // from the room data.
  JMP_MEETING_NOTIFY(composeHostChangedNotification(body, hostId));
}

// Mutes nobody: it reports the audio status the room data holds for this user. If the provider
// can't supply that status, nothing is sent. notifyMuteUserVideo works the same way for video.
void JPComposeCmdHelper::notifyMuteUserAudio(int32_t userId) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMuteUserAudio], userID = " << userId;
  JMP_MEETING_NOTIFY(composeUserAudioStatusNotification(body, userId));
}

void JPComposeCmdHelper::notifyMuteUserVideo(int32_t userId) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMuteUserVideo], userID = " << userId;
  JMP_MEETING_NOTIFY(composeUserVideoStatusNotification(body, userId));
}

void JPComposeCmdHelper::notifyLockMeeting(bool locked) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyLockMeeting], isLocked = " << locked;
  JMP_MEETING_NOTIFY(composeLockMeetingNotification(body, locked));
}

void JPComposeCmdHelper::notifyAllowRecordingStatus(int32_t userId, bool canRecord, bool isRecord,
                                                    bool recordDisabled) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyAllowRecordingStatus] userID = " << userId
                << ", canRecord = " << canRecord << ", isRecord = " << isRecord
                << ", recordDisabled = " << recordDisabled;
  // The three flags have the same type, so swapped arguments would go unnoticed. Keep the order
  // canRecord, isRecord, recordDisabled through to the composer.
  JMP_MEETING_NOTIFY(composeAllowRecordingNotification(body, userId, canRecord, isRecord, recordDisabled));
}

void JPComposeCmdHelper::notifyMuteOnEntryUpdate(bool mute) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMuteOnEntryUpdate], isMute = " << mute;
  JMP_MEETING_NOTIFY(composeMuteOnEntryNotification(body, mute));
}

void JPComposeCmdHelper::notifyVerifyConfHostkey(uint32_t verifyResult) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyVerifyConfHostkey], verifyResult = " << verifyResult;
  // The raw result code is passed on, and the composer turns it into success, invalid host key or
  // unknown error.
  JMP_MEETING_NOTIFY(composeVerifyConfHostkeyNotification(body, verifyResult));
}

void JPComposeCmdHelper::notifyAllowRaiseHandForAttendee(bool allowed) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyAllowRaiseHandForAttendee], allowed = " << allowed;
  JMP_MEETING_NOTIFY(composeAllowRaiseHandForAttendeeNotification(body, allowed));
}

void JPComposeCmdHelper::notifyEnableWaitingRoomOnEntryChanged(bool enabled) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyEnableWaitingRoomOnEntryChanged], isEnable = " << enabled;
  JMP_MEETING_NOTIFY(composeEnableWaitingRoomOnEntryNotification(body, enabled));
}

void JPComposeCmdHelper::notifyShowAudioParticipants(bool show) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyShowAudioParticipants], isShow = " << show;
  JMP_MEETING_NOTIFY(composeShowAudioParticipantsNotification(body, show));
}

void JPComposeCmdHelper::notifyMeetingCanAllowAttendeesUnmuteThemselvs(bool allowed) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMeetingCanAllowAttendeesUnmuteThemselvs], allowed = " << allowed;
  JMP_MEETING_NOTIFY(composeAllowAttendeesUnmuteThemselvesNotification(body, allowed));
}

void JPComposeCmdHelper::notifySharingStatus(bool isInSharing, bool isSending, bool isReceiving, bool isPaused) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifySharingStatus] isInSharing = " << isInSharing
                << ", isSending = " << isSending << ", isReceiving = " << isReceiving << ", isPaused = " << isPaused;
  // The same test follows in sendMeetingNotification; made here, it spares working out a status
  // that can't be sent.
  if (!confNotify_ || !msgComposer_) return;
  const bool multiShare = controllerSupportsMultiShare();
  // Stays SHARING_NONE when isInSharing is false, whatever the other flags say.
  int32_t status = pb::MeetingSharingStatus::SHARING_NONE;
  if (isInSharing) {
    // Anything in sharing that isn't sending counts as receiving; isReceiving itself is not asked
    // here.
    if (!isSending) {
      status = pb::MeetingSharingStatus::SHARING_RECEIVING;
    } else if (isReceiving && multiShare) {
      // Only a controller with multi-share support is told of both directions. With sending and
      // receiving both true, such a controller gets SHARING_SENDING_AND_RECEIVING, while another
      // gets SHARING_SENDING, as if nothing were received.
      status = pb::MeetingSharingStatus::SHARING_SENDING_AND_RECEIVING;
    } else {
      status = pb::MeetingSharingStatus::SHARING_SENDING;
    }
  }
  // The paused flag is sent with each of the states, also with SHARING_NONE.
  JMP_MEETING_NOTIFY(composeSharingStatusUpdate(body, status, isPaused));
}

void JPComposeCmdHelper::notifyAirPlayBlackMagicInfoUpdated() {
  JMP_MEETING_NOTIFY(composeAirPlayBlackMagicStatus(body));
}

void JPComposeCmdHelper::notifyMeetingShareSettingStatus() {
  // Tested before the log line, so a controller without multi-share support causes neither a
  // message nor a log entry. notifyMeetingAllShareSources follows the same rule.
  if (!controllerSupportsMultiShare()) return;
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMeetingShareSettingStatus]";
  JMP_MEETING_NOTIFY(composeMeetingShareSettingStatusNotification(body));
}

void JPComposeCmdHelper::notifyMeetingAllShareSources() {
  if (!controllerSupportsMultiShare()) return;
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyMeetingAllShareSources]";
  JMP_MEETING_NOTIFY(composeMeetingAllShareSourcesNotification(body));
}

void JPComposeCmdHelper::notifyShareCameraStatusUpdate() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyShareCameraStatusUpdate]";
  JMP_MEETING_NOTIFY(composeShareCameraStatusNotification(body));
}

void JPComposeCmdHelper::notifyRemoteCameraControl(int32_t userId, const std::optional<std::string>& userName,
                                                   int32_t type, bool remoteResponse) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyRemoteCameraControl], userID = " << userId << ", type = " << type;
  // With remoteResponse true the composer also needs the remote camera's status from the room
  // data, and without it nothing is sent. With false the arguments are enough.
  JMP_MEETING_NOTIFY(composeCameraControlNotify(body, userId, text(userName), type, remoteResponse));
}

void JPComposeCmdHelper::notifyUpdateRemoteCameraControlStatus(int32_t userId) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyUpdateRemoteCameraControlStatus], userID = " << userId;
  JMP_MEETING_NOTIFY(composeRemoteCameraControlStatusUpdate(body, userId));
}

// The selected camera's automatic framing state (from the meeting window) with the camera's presets,
// in and out of meetings.
void JPComposeCmdHelper::notifyCameraIntelligentDodu(bool on) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyCameraIntelligentDodu], on = " << on;
  // Written out instead of using the macro because the body needs a second step after composing:
  // the presets come from the device helper, which this class reaches through its link and the
  // notification composer does not fill in.
  sendMeetingNotification([&](JPConfNotifyMsgComposer& c, pb::MeetingNotificationProto& body) {
    if (!c.composeCameraIntelligentDoduNotification(body, on)) return false;
    JPRoomDeviceHelper* devices = link_ && link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr;
    pb::CameraPresetUpdateInfo* presets = body.mutable_intelligentdodustatus()->mutable_presetinfo();
    if (devices) {
      devices->updateCameraPresetInfos(presets);
    } else {
      // Without a device helper the controller is told explicitly that there are no presets, and
      // the framing state still goes out.
      presets->set_supportedpresetcount(0);
    }
    return true;
  });
}

void JPComposeCmdHelper::notifyPSTNCallOutStatus(int32_t callStatus) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyPSTNCallOutStatus], callStatus = " << callStatus;
  // The usage event reads the number being called, which the queue may forget below.
  room::JRUsageEventCenter::shareInstance()->transpondPSTNEvent(callStatus);
  if (!confNotify_ || !msgComposer_) return;
  // 0 and 17, for example, are dropped here with a warning. The usage event has been raised by
  // then, but the ringing, the number being called and the controllers are left untouched.
  if (callStatus < 1 || callStatus > 16) {
    LOG_WARNING_LINE << "[JPComposeCmdHelper notifyPSTNCallOutStatus], call status ignored";
    return;
  }
  // Goes by the status as reported, not by the one substituted below, so the number is forgotten
  // even where the controller is told something more general.
  if (callOutEnded(callStatus) && link_) link_->host().removeCallingNumber();
  const JRCFeatureListHelper* features = link_ ? link_->jrcFeatureListHelper() : nullptr;
  // No link or no feature list means a mask of 0, that is a controller that knows neither of the
  // newer statuses.
  const int32_t capability = features ? features->teleCapability() : 0;
  int32_t sent = callStatus;
  // A controller without the matching bit gets the general "not available" status instead of one
  // it doesn't know. A no-answer status with mask 1 is sent unchanged; with mask 0 or 2 it is
  // replaced.
  if (callStatus == pb::PSTNCallOutStatusChangedNOT::CALLOUT_STATUS_NO_ANSWER &&
      !(capability & kTeleCalloutStatusNoAnswer)) {
    sent = pb::PSTNCallOutStatusChangedNOT::CALLOUT_STATUS_NOT_AVAILABLE;
  }
  // Covers CALLOUT_STATUS_BLOCK_NO_HOST and all higher values up to 16, so it relies on the block
  // statuses being at the end of the enum. A new status placed there falls under the same
  // capability bit.
  if (callStatus >= pb::PSTNCallOutStatusChangedNOT::CALLOUT_STATUS_BLOCK_NO_HOST &&
      !(capability & kTeleCalloutStatusBlock)) {
    sent = pb::PSTNCallOutStatusChangedNOT::CALLOUT_STATUS_NOT_AVAILABLE;
  }
  if (link_) {
    // Ringing runs only during the ringing status and only if the room is the one to ring. Each
    // other status in range stops it, so the tone doesn't outlast the ringing phase. This happens
    // before the controllers are told.
    if (needRingOnJR() && sent == pb::PSTNCallOutStatusChangedNOT::CALLOUT_STATUS_RINGING) {
      link_->host().startPSTNRinging();
    } else {
      link_->host().stopRinging();
    }
  }
  JMP_MEETING_NOTIFY(composePSTNCallOutStatusNotification(body, sent));
}

void JPComposeCmdHelper::notifyH323CalloutStatus(int32_t result) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyH323CalloutStatus], result = " << result;
  JMP_MEETING_NOTIFY(composeH323CalloutNotification(body, result));
}

void JPComposeCmdHelper::notifyH323CalloutUserInfo(int32_t userId, const std::optional<std::string>& userName) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyH323CalloutUserInfo], userID = " << userId;
  JMP_MEETING_NOTIFY(composeH323CalloutUserInfoNotification(body, userId, text(userName)));
}

void JPComposeCmdHelper::notifyConfRecordingStatus(bool isRecording, bool myStatus, bool cmrStatus, bool cmrConnecting,
                                                   bool privilege) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyConfRecordingStatus]";
  // Five flags of one type in a row: their order must match that of composeConfRecordingStatus, as
  // a swap would not be noticed.
  JMP_MEETING_NOTIFY(composeConfRecordingStatus(body, isRecording, myStatus, cmrStatus, cmrConnecting, privilege));
}

void JPComposeCmdHelper::notifyConfRecordingError(int32_t errorCode) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyConfRecordingError], errorCode = " << errorCode;
  JMP_MEETING_NOTIFY(composeConfRecordingError(body, errorCode));
}

void JPComposeCmdHelper::notifyClosedCaptionUpdate() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyClosedCaptionUpdate]";
  JMP_MEETING_NOTIFY(composeClosedCaptionNotification(body));
}

void JPComposeCmdHelper::notifyConfChatMessages(const std::vector<JMPChatMessage>& messages) {
  // Sends only if the room data provider can turn the messages into the list. The text isn't
  // logged; the composer logs the number of messages.
  JMP_MEETING_NOTIFY(composeChatMessageNotify(body, messages));
}

void JPComposeCmdHelper::notifyConfChatDisplaySettingShowChatList(bool showChatList, bool showNotification) {
  JMP_MEETING_NOTIFY(
      composeChatDisplaySettingIsShowChatListAndIsShowNotification(body, showChatList, showNotification));
}

void JPComposeCmdHelper::notifyConfAudioTroubleshooting(bool isRecording, int32_t duration, int32_t leftTime) {
  JMP_MEETING_NOTIFY(composeAudioTroubleshootingNotification(body, isRecording, duration, leftTime));
}

void JPComposeCmdHelper::notifyOperationTimeStatusUpdated(bool shouldDimScreen) {
  // This one is a PT notification and not an in-meeting one: it uses ptNotify_, a
  // PTNotificationProto and sendPTNotify. sendMeetingNotification can't serve it, so the checks
  // are repeated here.
  if (!ptNotify_ || !msgComposer_) return;
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyOperationTimeStatusUpdated], shouldDimScreen = " << shouldDimScreen;
  pb::PTNotificationProto body;
  if (ptNotify_->composeOperationTimeStatusUpdatedNotify(body, shouldDimScreen)) sendPTNotify(body);
}

#undef JMP_MEETING_NOTIFY

// ---- The meeting window's way into the room ----

void JPComposeCmdHelper::notifyListMeetingParticipants() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyListMeetingParticipants]";
}

void JPComposeCmdHelper::notifyOnConfPreReconnecting() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyOnConfPreReconnecting]";
  // The reconnecting and audio-ready reactions stay within the room: they go to the host and
  // compose no notification here.
  if (link_) link_->host().hubNotifyOnConfPreReconnecting();
}

void JPComposeCmdHelper::notifyHasAutoReconnectingMeeting(bool reconnecting) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyHasAutoReconnectingMeeting], reconnecting = " << reconnecting;
  if (link_) link_->host().hubNotifyHasAutoReconnectingMeeting(reconnecting);
}

void JPComposeCmdHelper::notifyOnConfAudioReady() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyOnConfAudioReady]";
  if (link_) link_->host().onConfAudioReady();
}

bool JPComposeCmdHelper::notifyInstallAudioDeviceByDaemon() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyInstallAudioDeviceByDaemon]";
  // Also answers false when there is no link, so the caller can't tell that apart from an
  // installation that failed.
  return link_ && link_->host().installAudioDeviceByDaemon();
}

void JPComposeCmdHelper::notifyCameraStatusUpdate() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyCameraStatusUpdate]";
  // There is no separate message for the camera; its change goes out through the general
  // media-device update.
  notifyMediaDeviceUpdate();
}

void JPComposeCmdHelper::notifyConfH323DeviceReady() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyConfH323DeviceReady]";
  // The room infos are handled first and need no link check here; only the host's reaction after
  // them depends on the link.
  notifyConfH323RoomInfos();
  if (link_) link_->host().onConfH323DeviceReady();
}

void JPComposeCmdHelper::notifyStoppingAudioDeviceAfterUsing() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyStoppingAudioDeviceAfterUsing]";
  // Undoes the speaker selection in the util helper; without a link or a helper there is nothing
  // to clean up.
  if (link_ && link_->utilHelper()) link_->utilHelper()->cleanupSelectedSpeaker();
}

void JPComposeCmdHelper::notifyInternetConnectionWarning(int32_t result) {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyInternetConnectionWarning], result = " << result;
  if (link_) link_->host().reportNetworkStatus(result);
}

void JPComposeCmdHelper::notifyHighCPUUsage() {
  LOG_INFO_LINE << "[JPComposeCmdHelper notifyHighCPUUsage]";
  if (link_) link_->host().reportHighCPUUsage();
  // Runs without a link too, so the resource usage file is updated even when the host can't be
  // told of the load.
  updateOsResUsageFile();
}
