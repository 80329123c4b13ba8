/*
 * Carries out what a remote controller asks of the room's meeting: microphone, camera, layout,
 * participants, recording, sharing, captions and chat. A handler typically passes the request to
 * the meeting window, the common action object or the engine's conference API, answers through the
 * link's command composer and records a usage event, though some leave out one of these steps.
 * Some answers carry the real outcome, while others are a fixed success that only acknowledges the
 * request. These collaborators are looked up for each request and may be null, in which case that
 * step fails or is skipped.
 */
#include "room/controller/remote_conf_msg_handler.h"

#include "engine/api/conf_api.h"
#include "engine/api/record_api.h"
#include "jovobox_control.pb.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/room_data_helper.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/core/mx_pt_ui.h"
#include "room/core/util/pt_util_helper.h"
#include "room/usage/usage_event_center.h"
#include "room/usage/usage_tracking_helper.h"

namespace pb = us::dova::virodizazare;
using Event = pb::MeetingRequestProto;
using Camera = pb::CameraControlActionReq;
using room::JRUsageTrackingHelper;

namespace {

// Callers use the result without a null check, so the shared instance has to exist by the time a
// request is handled.
JRUsageTrackingHelper* usage() { return JRUsageTrackingHelper::sharedInstance(); }

// Conference commands of the engine.
constexpr int32_t kCmdVideoParticipantUnmuteLate = 64;
// Allowing and disallowing are two separate commands rather than one command with a flag;
// requestAllowAttendeesUnmuteThemselves picks between them. The numbers belong to the engine and
// have to match its own command list.
constexpr int32_t kCmdAllowAttendeesUnmuteThemselves = 89;
constexpr int32_t kCmdDisallowAttendeesUnmuteThemselves = 90;

}  // namespace

// The link may be null. The handlers then still run, but composer() returns null and no answer is
// sent.
JPRemoteConfMsgHandler::JPRemoteConfMsgHandler(JRC_CONNECTION_TYPE connectionType, JRCLinkContext* link)
    : connectionType_(connectionType), link_(link) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler initWithConnectionType], type = " << connectionType;
}

// Looked up on each call instead of being stored, so callers test the result each time before they
// answer.
JPComposeCmdHelper* JPRemoteConfMsgHandler::composer() const { return link_ ? link_->cmdComposer() : nullptr; }

// Derives the origin told in usage events from the connection type given at construction, so the
// same action can be counted separately for each kind of connection.
int32_t JPRemoteConfMsgHandler::trigger() const { return JRUsageTrackingHelper::outActionTrigger(connectionType_); }

// Missing meeting data counts as not view-only. The request then goes on, and the null check on
// the meeting window decides what happens.
bool JPRemoteConfMsgHandler::isInViewOnlyMeeting() const {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return meeting && meeting->isViewOnlyMeeting();
}

IKitConfMgrAPI* JPRemoteConfMsgHandler::getConfApi() const {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  return ui ? ui->GetConfAppApi() : nullptr;
}

// Built on getConfApi(), so a null at either level comes back as null and callers need only one
// check.
IKitRecordAPI* JPRemoteConfMsgHandler::getRecordApi() const {
  IKitConfMgrAPI* api = getConfApi();
  return api ? api->GetRecordAPI() : nullptr;
}

IKitUser* JPRemoteConfMsgHandler::getSelfUser() const {
  IKitConfMgrAPI* api = getConfApi();
  return api ? api->GetMySelf() : nullptr;
}

// Family A: the meeting window's answer is the request's answer. `refusedViewOnly` requests are not
// passed on in a view-only meeting and fail.
#define JMP_FORWARD(answer, refusedViewOnly, windowCall)                                                      \
  do {                                                                                                        \
    JMPRCConfActionProtocol* action = JRMeetingWindowBridge::confAction();                                    \
    const bool ok = (refusedViewOnly && isInViewOnlyMeeting()) ? false : action ? action->windowCall : false; \
    if (JPComposeCmdHelper* c = composer()) c->answer(ok);                                                    \
  } while (false)

// ---- Own microphone and camera ----

bool JPRemoteConfMsgHandler::updateMyAudioAction(int32_t type, int32_t status) {
  // Shared by updateMyAudio and the answer to a host's unmute request, which differ only in the
  // answer they send. The result stays false when the meeting is view-only, when there is no
  // meeting window, or when the window refuses.
  bool ok = false;
  if (!(link_ && link_->host().isMeetingInProgress())) {
    // Outside a meeting the speakerphone follows the controller (in a room-phone call, the call does).
    if (link_) link_->host().controllerMuteAudio(status == pb::MeetingAudioStatus::AUDIO_MUTED);
    // Nothing is read back from the host here, so muting outside a meeting is answered as done.
    ok = true;
  } else if (!isInViewOnlyMeeting()) {
    JMPRCConfActionProtocol* action = JRMeetingWindowBridge::confAction();
    ok = action && action->onRemoteRequestUpdateMyAudio(type, status, 1);
  }
  // The usage event follows what was asked, not what happened. For example, a mute request in a
  // view-only meeting returns false but is still recorded as a mute.
  if (status == pb::MeetingAudioStatus::AUDIO_MUTED) {
    usage()->LogMuteMyAudio(trigger());
  } else {
    usage()->LogUnmuteMyAudio(trigger());
  }
  return ok;
}

void JPRemoteConfMsgHandler::updateMyAudio(int32_t type, int32_t status) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler updateMyAudio], status = " << status;
  const bool ok = updateMyAudioAction(type, status);
  if (JPComposeCmdHelper* c = composer()) c->responseUpdateMyAudio(ok);
}

void JPRemoteConfMsgHandler::updateMyVideo(int32_t state) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler updateMyVideo], state = " << state;
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  // Only state 2, switching the camera on, can be blocked; switching it off needs no permission. A
  // missing util helper counts as no permission, so state 2 is then blocked too.
  const bool blocked = state == 2 && !(util && util->canUnmuteMyVideo());
  bool ok = false;
  // Silent mode and a view-only meeting also stop the request, but they are not counted as
  // blocked, so the controller gets a failed answer without the host-stop notice below.
  if (!blocked && !(util && util->isInSilentMode()) && !isInViewOnlyMeeting()) {
    JMPRCConfActionProtocol* action = JRMeetingWindowBridge::confAction();
    ok = action && action->onRemoteRequestUpdateMyVideo(state);
  }
  if (JPComposeCmdHelper* c = composer()) c->responseUpdateMyVideo(ok);
  // Sent after the answer, so the controller first learns that the request failed and then why.
  if (blocked) {
    if (auto* notify = JRMeetingWindowBridge::meetingNotify()) notify->notifyOpenVideoFailForHostStop();
  }
  // State 1 is recorded as a stop and any other state as a start, even when the request was
  // refused.
  if (state == 1) {
    usage()->LogStopMyVideo(trigger());
  } else {
    usage()->LogStartMyVideo(trigger());
  }
}

void JPRemoteConfMsgHandler::handleAnswerHostRequestUnmuteAudio(bool accept) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler handleAnswerHostRequestUnmuteAudio], accept = " << accept;
  // Declining needs no action and therefore succeeds. Accepting runs the same path as a normal
  // unmute, including its usage event, with VoIP as the audio type.
  const bool ok =
      accept ? updateMyAudioAction(pb::MeetingAudioStatus::AUDIO_VOIP, pb::MeetingAudioStatus::AUDIO_UNMUTED) : true;
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(ok, Event::MT_AUDIO_REQUEST_UNMUTE_BYHOST);
}

void JPRemoteConfMsgHandler::handleAnswerHostRequestUnmuteVideo(bool accept) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler handleAnswerHostRequestUnmuteVideo], accept = " << accept;
  bool ok = false;
  if (accept) {
    JMPRCConfActionProtocol* action = JRMeetingWindowBridge::confAction();
    // Asks the window directly for state 2 rather than going through updateMyVideo, which would
    // send its own answer and record a usage event.
    ok = !isInViewOnlyMeeting() && action && action->onRemoteRequestUpdateMyVideo(2);
  } else if (IKitConfMgrAPI* api = getConfApi(); api && getSelfUser()) {
    LOG_INFO_LINE << "[JPRemoteConfMsgHandler handleAnswerHostRequestUnmuteVideo] post "
                     "CMD_VIDEO_PARTICIPANT_UNMUTE_LATE to conf";
    // Declining is passed to the conference as an unmute-later command with the room's own node
    // ID. That is why a missing self user makes the request fail, just as a missing conference API
    // does.
    ok = api->HandleConfCmd(kCmdVideoParticipantUnmuteLate, getSelfUser()->GetNodeID());
  }
  if (JPComposeCmdHelper* c = composer()) c->responseAnswerHostRequestUnmuteVideo(ok);
}

// ---- The meeting ----

void JPRemoteConfMsgHandler::exitMeeting(bool endMeeting) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler exitMeeting], endMeeting = " << endMeeting;
  // Recorded before the leave is requested, so the event does not depend on what is left of the
  // meeting afterwards or on whether leaving succeeds.
  room::JRUsageEventCenter::shareInstance()->transpondLeaveMeetingEvent(endMeeting, trigger());
  JMPRCConfActionProtocol* action = JRMeetingWindowBridge::confAction();
  const bool ok = action && action->onRemoteRequestLeaveMeeting(endMeeting);
  // Without a meeting window there is nothing to ask, so ending the meeting falls back to the
  // common action, which can stop a meeting that is still starting. The answer stays false even
  // then. A plain leave, with endMeeting false, has no such fallback.
  if (endMeeting && !action) {
    LOG_INFO_LINE << "[JPRemoteConfMsgHandler exitMeeting], meeting not ready.";
    if (auto* common = JRMeetingWindowBridge::commonAction()) common->exitMeetingBeforeMeetingReady();
  }
  if (JPComposeCmdHelper* c = composer()) c->responseExitMeeting(ok);
  auto* conference = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  // Runs whether or not the leave succeeded.
  if (conference) conference->showWaitingPrompt(1, false);
}

void JPRemoteConfMsgHandler::cancelJBHWaiting() {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler cancelJBHWaiting]";
  JMPRCConfActionProtocol* action = JRMeetingWindowBridge::confAction();
  const bool ok = action && action->onRemoteRequestCancelJBHWaiting();
  if (JPComposeCmdHelper* c = composer()) c->responseCancelWaitingJBH(ok);
  auto* conference = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  // Passes 0 where exitMeeting passes 1. Keep the two values apart if these endings are ever
  // merged into one helper.
  if (conference) conference->showWaitingPrompt(0, false);
}

void JPRemoteConfMsgHandler::inputConfPassword(const Kit::CSensitiveString& password, bool isCancel) {
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  // The name falls back to an empty string when the link, the data helper or the name itself is
  // missing. The password is still passed on in that case.
  const std::string name = data ? data->getRoomAbbreviatedName().value_or("") : std::string();
  // The password itself stays out of the log.
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler inputConfPassword], password = " << password << ", isCancel = " << isCancel
                << ", screenName = " << name;
  JMPRCConfActionProtocol* action = JRMeetingWindowBridge::confAction();
  // A cancel takes the same path as a real entry, so the window has to look at isCancel before it
  // uses the password.
  const bool ok = action && action->onRemoteRequestInputConfPassword(password, name, isCancel);
  if (JPComposeCmdHelper* c = composer()) c->responseInputPassword(ok);
}

void JPRemoteConfMsgHandler::extendConfDuration(int32_t minutes) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler extendConfDuration], minutes = " << minutes;
  if (JPComposeCmdHelper* c = composer()) c->responseExtendConf(true);
}

void JPRemoteConfMsgHandler::requestClaimHost(const Kit::CSensitiveString& hostKey) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestClaimHost], hostKey = " << hostKey;
  IKitConfMgrAPI* api = getConfApi();
  // An empty key fails here without reaching the engine. Otherwise the answer is whatever
  // ClaimHost returned.
  const bool ok = !hostKey.empty() && api && api->ClaimHost(hostKey);
  if (JPComposeCmdHelper* c = composer()) c->responseClaimHost(ok);
  // The usage event records the claim, never the key.
  usage()->LogClaimHost(std::string(), trigger());
}

void JPRemoteConfMsgHandler::requestRecordingConsent(bool agreed) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestRecordingConsent], agreed = " << agreed;
  IKitRecordAPI* recording = getRecordApi();
  // Without a recording API the request ends here: no answer, no notification and no usage event.
  if (!recording) return;
  recording->AgreeToBeRecorded(agreed);
  // Refusing to be recorded also leaves the meeting, but does not end it for the others.
  // exitMeeting sends its own answer, so a refusal gives the controller two: first the one for the
  // exit, then the one for the consent. The engine is told of the refusal before the leave is
  // requested.
  if (!agreed) exitMeeting(false);
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(true, Event::MT_RECORDING_CONSENT);
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->consentRecording(agreed);
  // Sent after either choice, so that controllers learn the consent question is no longer open.
  if (auto* notify = JRMeetingWindowBridge::meetingNotify()) notify->notifyConfRecordingConsent(false);
  usage()->LogRecordingConsent(agreed, trigger());
}

void JPRemoteConfMsgHandler::requestConfRecording(bool isCloud, bool isStart) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestConfRecording], isCloud = " << isCloud << ", isStart = " << isStart;
  // The window's result only matters for a start. With no window, a start is answered with false,
  // while a stop is answered with true although ok is false.
  JMPRCConfActionProtocol* action = JRMeetingWindowBridge::confAction();
  const bool ok = action && action->onRemoteRequestConfRecording(isCloud, isStart);
  // Stopping always answers success: controllers rely on it to leave their recording state.
  if (JPComposeCmdHelper* c = composer()) c->responseConfRecording(isStart ? ok : true);
  if (isStart) {
    usage()->LogStartRecording(isCloud);
  } else {
    usage()->LogStopRecording(isCloud);
  }
}

// ---- Data ----

void JPRemoteConfMsgHandler::getAllMeetingInfo() {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler getAllMeetingInfo]";
  // The composer gathers the data and sends it as the answer, so the meeting window takes no part
  // here.
  if (JPComposeCmdHelper* c = composer()) c->responseGetAllMeetingInfos();
}

void JPRemoteConfMsgHandler::listMeetingParticipants(const std::string& filter, int32_t startIndex, int32_t count) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler listMeetingParticipants], filter length = " << filter.size();
  if (JPComposeCmdHelper* c = composer()) c->responseListMeetingParticipantsFromIndex(startIndex, count);
}

void JPRemoteConfMsgHandler::getMeetingParticipantsInfo(const std::vector<int32_t>& userIds) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler getMeetingUserInfo] userIdArray count = " << userIds.size();
  if (JPComposeCmdHelper* c = composer()) c->responseGetMeetingParticipantsInfo(userIds);
}

// ---- Layout ----

void JPRemoteConfMsgHandler::switchFloatingShare(bool floating) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler switchFloatingShare], floating = " << floating;
  // The macro pastes the call behind its own local variable named action, and evaluates it only
  // when a window exists and the request is not refused. The first argument is the composer method
  // that receives the result. With false as the second argument, the view-only state is not even
  // looked up, and the window alone decides.
  JMP_FORWARD(responseSwitchFloatingShare, false, onRemoteRequestSwitchFloatingShare(floating));
}

void JPRemoteConfMsgHandler::updateMeetingScreenStyle(std::optional<bool> isWallView,
                                                      std::optional<bool> isFloatingVideoStrip,
                                                      std::optional<bool> isShowShareContentOnly) {
  // Each option has three states: on, off, and not mentioned. The log writes a missing value as 0,
  // just like off, but the window receives the optionals unchanged and can leave an unmentioned
  // setting alone.
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler updateMeetingScreenStyle], isWallView = " << isWallView.value_or(false)
                << ", isFloatingVideoStrip = " << isFloatingVideoStrip.value_or(false)
                << ", isShowShareContentOnly = " << isShowShareContentOnly.value_or(false);
  JMP_FORWARD(responseUpdateMeetingScreenStyle, false,
              onRemoteRequestUpdateWallView(isWallView, isFloatingVideoStrip, isShowShareContentOnly));
}

void JPRemoteConfMsgHandler::pinUserActionWithUserID(int32_t userId, int32_t screenId, bool isPinned) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler pinUserActionWithUserID], userID = " << userId
                << ", screenID = " << screenId << ", isPinned = " << isPinned;
  JMP_FORWARD(responsePinVideoOnScreen, false, onRemoteRequestPinUserActionWithUserID(userId, screenId, isPinned));
  // Recorded even when the window refused the pin or was missing, as in the other handlers that
  // log right after forwarding. Read these events as requests made, not as changes that took
  // effect.
  usage()->LogPinVideoOnScreen(isPinned, screenId, trigger());
}

void JPRemoteConfMsgHandler::showPinInstruction(bool show) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler showPinInstruction], show = " << show;
  // No answer is sent for this request, so a controller cannot tell from here whether the
  // instruction appeared.
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onRemoteRequestShowPinInstruction(show);
}

void JPRemoteConfMsgHandler::pageUserVideos(bool isForward, bool isFloating) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler pageUserVideos], isForward = " << isForward
                << ", isFloating = " << isFloating;
  JMP_FORWARD(responsePageUserVideos, false, onRemoteRequestPagination(isForward, isFloating));
}

void JPRemoteConfMsgHandler::requestAdjustFloatingVideoPosition(int32_t position, int32_t size) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestAdjustFloatingVideoPosition], position = " << position
                << ", size = " << size;
  if (auto* action = JRMeetingWindowBridge::confAction()) {
    action->onRemoteRequestAdjustFloatingVideoPosition(position, size);
  }
  // The answer takes no result. It confirms that the request arrived, not that the video moved.
  if (JPComposeCmdHelper* c = composer()) c->responseAdjustFloatingVideo();
}

void JPRemoteConfMsgHandler::showAudioParticipants(bool show) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler showAudioParticipants], show = " << show;
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onRemoteRequestShowAudioParticipants(show);
}

void JPRemoteConfMsgHandler::requestHideConfSelfVideo(bool hide) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestHideConfSelfVideo], hide = " << hide;
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onRemoteRequestHideConfSelfVideo(hide);
}

void JPRemoteConfMsgHandler::enableOptimizeVideoSharing(bool enable) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler enableOptimizeVideoSharing], enable = " << enable;
  // Recorded without an answer to the controller; the usage event is the only other trace of this
  // request besides the log line.
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onRemoteRequestEnableOptimizeVideoSharing(enable);
  usage()->LogOptimizeFullScreenVideoSharing(enable, trigger());
}

// ---- Participants and settings ----

void JPRemoteConfMsgHandler::lockMeeting(bool lock) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler lockMeeting], lock = " << lock;
  JMP_FORWARD(responseLockMeeting, false, onRemoteRequestLockMeeting(lock));
  usage()->LogLockMeeting(lock, trigger());
}

void JPRemoteConfMsgHandler::muteUserAudio(int32_t userId, bool isMute) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler muteUserAudio], userID = " << userId << ", isMute = " << isMute;
  // Passing true makes the request fail in a view-only meeting without reaching the window. For
  // example, muting user 7 there answers false, yet the usage event is still recorded.
  // muteUserVideo behaves the same way.
  JMP_FORWARD(responseMuteUserAudio, true, onRemoteRequestMuteUserAudio(userId, isMute));
  usage()->LogMuteUserAudio(isMute, trigger());
}

void JPRemoteConfMsgHandler::muteAllUserAudio(bool isMute) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler muteAllUserAudio], isMute = " << isMute;
  // Not refused in a view-only meeting on this side; the request goes to the window, whose result
  // becomes the answer.
  JMP_FORWARD(responseMuteAllUserAudio, false, onRemoteRequestMuteAllAudio(isMute));
  usage()->LogMuteAllAudio(isMute, trigger());
}

void JPRemoteConfMsgHandler::muteUserVideo(int32_t userId, bool isMute) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler muteUserVideo], userID = " << userId << ", isMute = " << isMute;
  JMP_FORWARD(responseMuteUserVideo, true, onRemoteRequestMuteUserVideo(userId, isMute));
  usage()->LogMuteUserVideo(isMute, trigger());
}

void JPRemoteConfMsgHandler::makeUserHost(int32_t userId) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler makeUserHost], userID = " << userId;
  JMP_FORWARD(responseMakeUserHost, false, onRemoteRequestMakeUserHost(userId));
  usage()->LogChangeHost(trigger());
}

void JPRemoteConfMsgHandler::allowUserRecording(int32_t userId, bool allow) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler allowUserRecording], userID = " << userId << ", allow = " << allow;
  JMP_FORWARD(responseAllowRecording, false, onRemoteRequestAllowRecording(userId, allow));
  usage()->LogAllowRecording(allow, trigger());
}

void JPRemoteConfMsgHandler::expelMeetingUser(int32_t userId) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler expelMeetingUser], userID = " << userId;
  // The answer carries the window's result, while the usage event records the action without
  // saying which user was removed.
  JMP_FORWARD(responseExpelMeetingUser, false, onRemoteRequestExpelMeetingUser(userId));
  usage()->LogExpelUser(trigger());
}

void JPRemoteConfMsgHandler::setSpotlightActionWithUserID(int32_t userId, bool shouldSpotlight) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler setSpotlightActionWithUserID], userID = " << userId
                << ", shouldSpotlight = " << shouldSpotlight;
  JMP_FORWARD(responseSetSpotlight, false, onRemoteRequestSetSpotlightActionWithUserID(userId, shouldSpotlight));
  usage()->LogSetSpotLight(shouldSpotlight, trigger());
}

void JPRemoteConfMsgHandler::requestMuteOnEntry(bool mute) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestMuteOnEntry], mute = " << mute;
  JMP_FORWARD(responseMuteOnEntry, false, onRemoteRequestMuteOnEntry(mute));
  usage()->LogMuteOnEntry(mute, trigger());
}

void JPRemoteConfMsgHandler::requestRaiseHand(int32_t userId, bool isRaiseHand) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestRaiseHand], userID = " << userId
                << ", isRaiseHand = " << isRaiseHand;
  // Answered with success before the window is asked, so the answer means received, not done. A
  // later failure is not told to the controller here. requestAssignCohost and
  // requestAssignClosedCaption keep the same order.
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(true, Event::MT_RAISE_HAND);
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onRemoteRequestRaiseHand(userId, isRaiseHand);
  usage()->LogRaiseHand(userId, isRaiseHand, trigger());
}

void JPRemoteConfMsgHandler::requestAssignCohost(int32_t userId, bool isAssign) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestAssignCohost], userID = " << userId << ", isAssign = " << isAssign;
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(true, Event::MT_ASSIGN_COHOST);
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onRemoteRequestAssignCohost(userId, isAssign);
  usage()->LogAssignCohost(userId, isAssign, trigger());
}

void JPRemoteConfMsgHandler::requestAssignClosedCaption(int32_t userId, bool isAssign) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestAssignClosedCaption], userID = " << userId
                << ", isAssign = " << isAssign;
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(true, Event::MT_ASSIGN_CLOSED_CAPTION);
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onRemoteRequestAssignClosedCaption(userId, isAssign);
  usage()->LogAssignClosedCaption(userId, isAssign, trigger());
}

void JPRemoteConfMsgHandler::requestSilentModeAction(bool putOut, const std::vector<int32_t>& userIds) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestSilentModeAction], putOut = " << putOut
                << ", users = " << userIds.size();
  // Silent mode is handled by the common action object, not by the meeting window, and the
  // controller gets no answer. The user list is passed on as it came, even when it is empty.
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->silentModeAction(putOut, userIds);
  usage()->LogSilentModeAction(putOut, trigger());
}

void JPRemoteConfMsgHandler::requestSilentModeAdmitAll() {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestSilentModeAdmitAll]";
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->silentModeAdmitAll();
  usage()->LogSilentModeAdmitAll(trigger());
}

void JPRemoteConfMsgHandler::requestEnableWaitingRoomOnEntry(bool enable) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestEnableWaitingRoomOnEntry], enable = " << enable;
  // Goes straight to the engine and sends no answer. Without a conference API only the usage event
  // remains.
  if (IKitConfMgrAPI* api = getConfApi()) api->EnableWaitingRoomOnEntry(enable);
  usage()->LogEnableWaitingRoomOnEntry(enable, trigger());
}

void JPRemoteConfMsgHandler::requestAllowAttendeesUnmuteThemselves(bool allow) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestAllowAttendeesUnmuteThemselves], allow = " << allow;
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(true, Event::MT_ALLOW_ATTENDEES_UNMUTE_THEMSELVES);
  if (IKitConfMgrAPI* api = getConfApi()) {
    // Allowing sends command 89 and disallowing sends 90. The second argument, which carries the
    // node ID when a video request is declined, is 0 because no single participant is meant.
    api->HandleConfCmd(allow ? kCmdAllowAttendeesUnmuteThemselves : kCmdDisallowAttendeesUnmuteThemselves, 0);
  }
  usage()->LogAllowAttendeesUnmuteThemselves(allow, trigger());
}

// ---- Sharing and cameras ----

void JPRemoteConfMsgHandler::confSharingAction(bool isSending) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler confSharingAction], isSending = " << isSending;
  // Refused in a view-only meeting, where the room may not share. Unlike most handlers around it,
  // this one records no usage event.
  JMP_FORWARD(responseSharingAction, true, onRemoteRequestSharingAction(isSending));
}

void JPRemoteConfMsgHandler::setMeetingShareSettingType(bool isMultiShare) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler setMeetingShareSettingType], isMultiShare = " << isMultiShare;
  JMP_FORWARD(responseSetMeetingShareSetting, false, onRemoteRequestSetMeetingShareSettingType(isMultiShare));
  usage()->LogSwitchMultiShare(isMultiShare);
}

void JPRemoteConfMsgHandler::pinShareSourceActionWithSourceID(int32_t sourceId, int32_t screenId, bool isPinned,
                                                              bool confirmed) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler pinShareSourceActionWithSourceID], sourceID = " << sourceId
                << ", screenID = " << screenId << ", isPinned = " << isPinned << ", confirmed = " << confirmed;
  JMP_FORWARD(responsePinShareSourceOnScreen, false,
              onRemoteRequestPinShareSourceActionWithSourceID(sourceId, screenId, isPinned, confirmed));
  usage()->LogPinShareSource(sourceId, confirmed);
}

void JPRemoteConfMsgHandler::showShareDesc(bool show, bool isLaptopInstruction) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler showShareDesc], show = " << show << ", laptop = " << isLaptopInstruction;
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  // The view-only test comes first, so in such a meeting the instruction is neither shown nor
  // hidden and the answer is false.
  const bool ok = !isInViewOnlyMeeting() && common && common->onRemoteRequestShowShareDesc(show, isLaptopInstruction);
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(ok, Event::MT_TOGGLE_SHARE_INSTRUCTION);
  // Only showing is counted, separately for the laptop and the iOS instruction. Hiding ends here,
  // after its answer has been sent.
  if (!show) return;
  if (isLaptopInstruction) {
    usage()->LogShareInstructionLaptop(trigger());
  } else {
    usage()->LogShareInstructioniOS(trigger());
  }
}

void JPRemoteConfMsgHandler::requestStartShareBlackMagic(bool start) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestStartShareBlackMagic], start = " << start;
  // Read once so that the decision to act and the answer agree. The answer tells only whether the
  // meeting's mode allowed the request, not what the window did with it.
  const bool viewOnly = isInViewOnlyMeeting();
  if (!viewOnly) {
    if (auto* action = JRMeetingWindowBridge::confAction()) action->onRemoteRequestShareBlackMagic(start);
  }
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(!viewOnly, Event::MT_SHARE_BLACKMAGIC);
}

void JPRemoteConfMsgHandler::requestShareCamera(bool isStart, const std::string& deviceId) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestShareCamera], isStart = " << isStart
                << ", deviceId = " << platform::printableText(deviceId);
  // Answered before anything is tried, so the return below for a missing common action does not
  // leave the controller waiting.
  if (JPComposeCmdHelper* c = composer()) c->responseShareCamera(true);
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  if (!common) return;
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  if (!isStart) {
    common->stopShareCamera();
  } else if (meeting && meeting->isSharingCamera()) {
    common->switchShareCameraTo(deviceId);
    usage()->LogSwitchCamera(std::string(), true);
  } else {
    common->startShareCamera(deviceId);
  }
}

// Translates the controller's request type into the command code that the meeting window expects.
// A type that is not listed, such as CONTROL_MOVING_SPEED, gives 17.
int32_t JPRemoteConfMsgHandler::cameraControlCode(int32_t type, bool isControl) {
  switch (type) {
    case Camera::CONTROL_START:
      return 15;
    case Camera::CONTROL_CONTINUE:
      return 16;
    case Camera::REQUESTED_BY_REMOTE:
      // The only case that reads isControl. requestControlCamera later tests for these two codes
      // when it picks the usage event, so changing them here means changing them there.
      return isControl ? 13 : 12;
    case Camera::CONTROL_REQUEST_TO_REMOTE:
      return 11;
    case Camera::CONTROL_GIVEUP_TO_REMOTE:
      return 14;
    default:
      return 17;
  }
}

// Gives each axis its own pair of bits: 0xC0 for left and right, 0x30 for up and down, 0x0C for
// DODU_IN and DODU_OUT. The upper bit of a pair says that the axis moves and the lower one gives
// the direction. TURN_LEFT is therefore 1000 0000 and TURN_RIGHT 1100 0000. An unknown action
// gives 0, meaning no movement.
int32_t JPRemoteConfMsgHandler::cameraDirectionBits(int32_t action) {
  switch (action) {
    case Camera::TURN_LEFT:
      return 0x80;
    case Camera::TURN_RIGHT:
      return 0xC0;
    case Camera::TURN_UP:
      return 0x30;
    case Camera::TURN_DOWN:
      return 0x20;
    case Camera::DODU_IN:
      return 0x0C;
    case Camera::DODU_OUT:
      return 0x08;
    default:
      return 0;
  }
}

// Keeps the steered participant in view: asking for control or opening the control panel pins the
// video, and giving up control unpins it. Other types leave the pin as it is, so steering steps do
// not repeat the call.
void JPRemoteConfMsgHandler::cameraControlAutoPinVideoWithType(int32_t type, int32_t userId) {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  if (!common) return;
  if (type == Camera::CONTROL_REQUEST_TO_REMOTE || type == Camera::CONTROL_OPEN_CTRL_REMOTE_PANEL) {
    common->pinVideoUserID(userId, true);
  } else if (type == Camera::CONTROL_GIVEUP_TO_REMOTE) {
    common->pinVideoUserID(userId, false);
  }
}

void JPRemoteConfMsgHandler::disableIntelligentDoduIfNeed(int32_t type, int32_t directionBits, int32_t userId,
                                                          const std::string& deviceId) {
  // Acts only on the first step of a real movement of the room's own camera, which is user ID 0.
  // For example, CONTROL_START with TURN_LEFT gives 0x80 and passes, while the CONTROL_CONTINUE
  // steps that follow return here, so the setting is not written again and again.
  if (directionBits <= 0 || userId != 0 || type != Camera::CONTROL_START || !link_) return;
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  if (!util || !util->isCurrentCameraIntelligentDoduOn()) return;
  // Someone steers the room's own camera by hand: intelligent framing would fight them.
  const std::optional<std::string> defaultCamera = link_->host().defaultCameraID();
  // An empty device ID stands for the default camera. When another camera is named, framing stays
  // on. When the default is unknown, only an empty ID matches.
  if (deviceId.empty() || (defaultCamera && deviceId == *defaultCamera))
    link_->host().enableCameraIntelligentDodu(false);
}

void JPRemoteConfMsgHandler::requestControlCamera(int32_t type, int32_t action, int32_t userId, bool isControl,
                                                  const std::string& deviceId, int32_t speedPercentage) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestControlCamera], type = " << type << ", action = " << action
                << ", userID = " << userId << ", isControl = " << isControl << ", deviceId = " << platform::printableText(deviceId)
                << ", speed = " << speedPercentage;
  const int32_t code = cameraControlCode(type, isControl);
  const int32_t bits = cameraDirectionBits(action);
  // In a view-only meeting nothing is pinned or moved, but the answer and the usage event below
  // still go out.
  if (!isInViewOnlyMeeting()) {
    cameraControlAutoPinVideoWithType(type, userId);
    // Has to come before the window call, so that intelligent framing is already off when the
    // first manual movement is sent.
    disableIntelligentDoduIfNeed(type, bits, userId, deviceId);
    // Named window because action is this method's parameter, which the usage calls below still
    // need.
    JMPRCConfActionProtocol* window = JRMeetingWindowBridge::confAction();
    // A positive speed, such as 40, is a setting and goes to its own call without a code or
    // direction bits.
    if (type == Camera::CONTROL_MOVING_SPEED && speedPercentage > 0) {
      if (window) window->onRequestSetCameraMovingSpeed(speedPercentage, deviceId);
      usage()->LogCameraControl(Camera::CONTROL_MOVING_SPEED, action, !deviceId.empty());
    } else if (type != Camera::CONTROL_OPEN_CTRL_REMOTE_PANEL && window) {
      window->onRequestControlCamera(code, bits, userId, deviceId);
    }
  }
  if (JPComposeCmdHelper* c = composer()) c->responseControlCamera(true);
  // Sorts the usage event by whose camera is meant. Codes 12 and 13 are requests from a remote
  // participant for this room's camera; otherwise a nonzero user ID means the room steers someone
  // else's camera, and 0 means its own.
  if (code == 12 || code == 13) {
    usage()->LogCameraRequestedByRemote(code);
  } else if (userId != 0) {
    usage()->LogRequestRemoteCamera(code, action);
  } else {
    usage()->LogCameraControl(code, action, !deviceId.empty());
  }
}

void JPRemoteConfMsgHandler::requestSwitchCameraForVideoWithDeviceID(const std::string& deviceId,
                                                                     const std::string& deviceName,
                                                                     const std::string& deviceAliasName) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestSwitchCameraForVideoWithDeviceID], deviceId = "
                << platform::printableText(deviceId) << ", deviceName = " << platform::printableText(deviceName)
                << ", deviceAliasName = " << platform::printableText(deviceAliasName);
  if (auto* action = JRMeetingWindowBridge::confAction()) {
    action->onRemoteRequestSwitchCameraForVideoWithDeviceID(deviceId, deviceName, deviceAliasName);
  }
  // Sent with a fixed success, whether or not a meeting window was there to switch the camera.
  if (JPComposeCmdHelper* c = composer()) c->responseSwitchCameraForVideo(true);
  // The false marks a switch of the video camera; requestShareCamera passes true when the shared
  // camera is switched.
  usage()->LogSwitchCamera(deviceName, false);
}

void JPRemoteConfMsgHandler::requestSwitchUserCamera(int32_t userId) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestSwitchUserCamera], userID = " << userId;
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onRemoteRequestSwitchUserCamera(userId);
  // Uses the same answer as switching the room's own camera, so the response does not tell the two
  // requests apart.
  if (JPComposeCmdHelper* c = composer()) c->responseSwitchCameraForVideo(true);
  usage()->LogSwitchRemoteCamera();
}

// ---- Captions, chat and the in-meeting audio check ----

void JPRemoteConfMsgHandler::requestUpdateClosedCaption(bool visible, int32_t fontStyle) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestUpdateClosedCaption], visible = " << visible
                << ", fontStyle = " << fontStyle;
  if (auto* action = JRMeetingWindowBridge::confAction())
    action->onRemoteRequestUpdateClosedCaption(visible, fontStyle);
  // A fixed success that does not depend on the window. The font style is recorded both for
  // showing and for hiding the captions.
  if (JPComposeCmdHelper* c = composer()) c->responseClosedCaptionUpdate(true);
  if (visible) {
    usage()->LogShowCloseCaption(fontStyle);
  } else {
    usage()->LogHideCloseCaption(fontStyle);
  }
}

void JPRemoteConfMsgHandler::requestChatMessageFromIndex(int32_t startIndex, int32_t count) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestChatMessageFromIndex], index = " << startIndex
                << ", count = " << count;
  // Only acknowledges the request. The messages are not part of this answer; the window is asked
  // for them afterwards, from startIndex and for count entries.
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(true, Event::MT_CHAT_MESSAGE);
  if (auto* action = JRMeetingWindowBridge::confAction())
    action->onRemoteRequestChatMessageFromIndex(startIndex, count);
}

namespace {

// Tells controllers both chat settings as the meeting data holds them now, rather than repeating
// what was asked. A refused change therefore shows up as the old value, and without meeting data
// both are told as off. The notification takes the list setting first and the notification setting
// second.
void reportChatDisplaySettings() {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const bool notification = meeting && meeting->isShowChatNotificationOnJR();
  const bool list = meeting && meeting->isShowChatListOnJR();
  if (auto* notify = JRMeetingWindowBridge::meetingNotify()) {
    notify->notifyConfChatDisplaySettingShowChatList(list, notification);
  }
}

}  // namespace

void JPRemoteConfMsgHandler::requestChatDisplaySettingsShowChatListOnJR(bool show) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestChatDisplaySettingsShowChatListOnJR], show = " << show;
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(true, Event::MT_CHAT_DISPLAY_SETTINGS);
  if (auto* action = JRMeetingWindowBridge::confAction())
    action->onRemoteRequestChatDisplaySettingsShowChatListOnJR(show);
  // Must follow the window call, or the old value would be read back. The report covers both chat
  // settings although this request changes only one.
  reportChatDisplaySettings();
  usage()->LogChatDisplaySettingsShowChatListOnJR(show, trigger());
}

void JPRemoteConfMsgHandler::requestChatDisplaySettingsshowChatNotificationOnJR(bool show) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestChatDisplaySettingsshowChatNotificationOnJR], show = " << show;
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(true, Event::MT_CHAT_DISPLAY_SETTINGS);
  if (auto* action = JRMeetingWindowBridge::confAction()) {
    action->onRemoteRequestChatDisplaySettingsShowChatNotificationOnJR(show);
  }
  // Placed after the window call for the same reason as in the chat list handler above.
  reportChatDisplaySettings();
  usage()->LogChatDisplaySettingsShowChatNotificationOnJR(show, trigger());
}

void JPRemoteConfMsgHandler::requestAudioTroubleshootingInMeeting(bool start) {
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestAudioTroubleshootingInMeeting], start = " << start;
  if (JPComposeCmdHelper* c = composer()) c->responseMeetingRequest(true, Event::MT_AUDIO_TROUBLESHOOTING);
  if (auto* action = JRMeetingWindowBridge::confAction()) action->onRemoteRequestTroubleshootingInMeeting(start);
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  // State and times are read after the request was passed on, so the notification tells what the
  // meeting reports and not what was asked. If a start does not take hold, controllers still learn
  // that nothing is running. Without meeting data they get false, 0 and 0.
  const bool running = meeting && meeting->isAudioTroubleshootingRunning();
  const int32_t duration = meeting ? meeting->getAudioTroubleshootingDuration() : 0;
  const int32_t leftTime = meeting ? meeting->getAudioTroubleshootingLeftTime() : 0;
  LOG_INFO_LINE << "[JPRemoteConfMsgHandler requestAudioTroubleshootingInMeeting], isAudioTroublshootingRunning = "
                << running << ", duration = " << duration << ", leftTime = " << leftTime;
  if (auto* notify = JRMeetingWindowBridge::meetingNotify()) {
    notify->notifyConfAudioTroubleshooting(running, duration, leftTime);
  }
  // Follows the request and not the running state read above, so a start that had no effect is
  // still recorded as a start.
  if (start) {
    usage()->LogAudioLogStartWithTrigger(trigger());
  } else {
    usage()->LogAudioLogStopWithTrigger(trigger());
  }
}

#undef JMP_FORWARD
