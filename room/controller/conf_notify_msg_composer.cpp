/*
 * Fills the bodies of in-meeting notifications: a compose method sets the meeting event, writes
 * the part of the message that belongs to it and answers whether the body may be sent. Nothing is
 * sent here; the command composer passes in a fresh body and drops it when the answer is false.
 * The contents come from the arguments, from the room data provider reached through link_, or from
 * the meeting window and the conference data. Methods built on a provider record mostly answer
 * false without it, while those that copy arguments answer true. The methods keep no state between
 * calls, so their order is free.
 */
#include "room/controller/conf_notify_msg_composer.h"

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/room_data_helper.h"
#include "room/core/conf_data/pt_data_protocol.h"

namespace pb = us::dova::virodizazare;

// The link is kept as a plain pointer and not owned, so it has to outlive this object. It may be
// null: data() then gives no provider.
JPConfNotifyMsgComposer::JPConfNotifyMsgComposer(JRCLinkContext* link) : link_(link) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::JPConfNotifyMsgComposer()";
}

// Leaves link_ alone, since the link context belongs to someone else.
JPConfNotifyMsgComposer::~JPConfNotifyMsgComposer() {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::~JPConfNotifyMsgComposer()";
}

// Both fields are filled whether the waiting notice opens or closes, so the waiting type is sent
// with isopen false as well.
bool JPConfNotifyMsgComposer::composeJBHWaitingNotification(Body& body, bool open, bool multiMeetingInProgress) {
  LOG_INFO_LINE << "[JPConfNotifyMsgComposer composeJBHWaitingNotification], isOpen = " << open;
  body.set_meetingevent(pb::MeetingRequestProto::MT_JBH_WAITING_HOST);
  pb::JBHWaitingHostNOT* out = body.mutable_jbhwaitinghost();
  out->set_isopen(open);
  // Tells the controller what is being waited for: another meeting of the host to end, or this one
  // to be started.
  out->set_waitingtype(multiMeetingInProgress ? pb::JBHWaitingHostNOT::WAITING_HOST_END_ANOTHER
                                              : pb::JBHWaitingHostNOT::WAITING_HOST_START);
  return true;
}

bool JPConfNotifyMsgComposer::composeInSilentModeNotification(Body& body, bool inSilentMode) {
  LOG_INFO_LINE << "[JPConfNotifyMsgComposer composeInSilentModeNotification], isInSilentMode = " << inSilentMode;
  body.set_meetingevent(pb::MeetingRequestProto::MT_IN_SILENT_MODE);
  pb::InSilentModeNOT* out = body.mutable_insilentmode();
  out->set_isinsilentmode(inSilentMode);
  // Leaving silent mode is the moment the controller needs the meeting's initial info, so it is
  // added only then. While the room is in silent mode the message holds the flag alone.
  if (!inSilentMode) {
    // The provider's answer is ignored here, unlike in composeOnConfReadyNotification: the end of
    // silent mode must be reported even if the info is incomplete.
    if (JPRoomDataHelper* provider = data()) provider->getMeetingInitInfo(out->mutable_meetinginitinfo());
    // Makes sure that the info part is present in the message even without a provider; it is then
    // empty. After the call above this line changes nothing.
    out->mutable_meetinginitinfo();
  }
  return true;
}

bool JPConfNotifyMsgComposer::composeListParticipantNotification(Body& body, int32_t userCount) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeListParticipantNotification, userCount = " << userCount;
  body.set_meetingevent(pb::MeetingRequestProto::MT_LIST_PARTICIPANTS);
  // Holds just the number of participants; their data is not part of this message.
  body.mutable_listmeetingparticipant()->set_usercount(userCount);
  return true;
}

bool JPConfNotifyMsgComposer::composeConfRecordingConsentNotification(Body& body, bool show) {
  LOG_INFO_LINE << "[JPConfNotifyMsgComposer composeConfRecordingConsentNotification], isShow = " << show;
  body.set_meetingevent(pb::MeetingRequestProto::MT_RECORDING_CONSENT);
  // False is written as well as true, so the same message both shows and hides the consent. The
  // top banner below works alike.
  body.mutable_recordingconsent()->set_isshow(show);
  return true;
}

bool JPConfNotifyMsgComposer::composeShowTopBannerNotification(Body& body, bool shown) {
  LOG_INFO_LINE << "[JPConfNotifyMsgComposer composeShowTopBannerNotification], isShown = " << shown;
  body.set_meetingevent(pb::MeetingRequestProto::MT_DISPLAY_TOP_BANNER);
  body.mutable_displaytopbanner()->set_isdisplaytopbanner(shown);
  return true;
}

// Looked up on each call, so a provider that is replaced or goes away in the link is noticed. It
// is null when there is no link or the link has no provider, and callers must test for that.
JPRoomDataHelper* JPConfNotifyMsgComposer::data() const { return link_ ? link_->roomDataHelpler() : nullptr; }

namespace {

using Event = pb::MeetingRequestProto;

// A null result is possible and means that the controller's abilities are unknown. The cast itself
// is unchecked, as in the command composer.
JMPPTDataProtocol* conferenceData() {
  return static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
}

}  // namespace

// ---- Filled from the room data provider's records ----

bool JPConfNotifyMsgComposer::composeOnConfReadyNotification(Body& body) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeOnConfReadyNotification";
  // The event is set before the provider is asked, so a false answer leaves a body with an event
  // but without usable contents. Callers must not send it. The other methods of this group behave
  // the same way.
  body.set_meetingevent(Event::MT_ON_CONF_READY);
  JPRoomDataHelper* provider = data();
  // The && asks the provider only if there is one, and creates the inner message only then. The
  // provider's own answer becomes the result, so missing meeting info stops the notification and,
  // in notifyOnConfReady, the hub's reaction.
  return provider && provider->getMeetingInitInfo(body.mutable_onconfready()->mutable_meetinginfos());
}

bool JPConfNotifyMsgComposer::composeMyAudioStatusNotification(Body& body) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeMyAudioStatusNotification";
  body.set_meetingevent(Event::MT_UPDATE_MY_AUDIO);
  JPRoomDataHelper* provider = data();
  // No user id is given here, in contrast to composeUserAudioStatusNotification, which asks the
  // same provider method for a certain participant.
  return provider && provider->getMeetingAudioStatus(body.mutable_updatemyaudio()->mutable_status());
}

bool JPConfNotifyMsgComposer::composeMyVideoStatusNotification(Body& body) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeMyVideoStatusNotification";
  body.set_meetingevent(Event::MT_UPDATE_MY_VIDEO);
  JPRoomDataHelper* provider = data();
  return provider && provider->getMeetingVideoStatus(body.mutable_updatemyvideo()->mutable_status());
}

bool JPConfNotifyMsgComposer::composeWallViewStatusNotification(Body& body, bool forcibly) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeWallViewStatusNotification, forcibly = " << forcibly;
  body.set_meetingevent(Event::MT_UPDATE_WALLVIEW_STYLE);
  JPRoomDataHelper* provider = data();
  // `forcibly` is judged by the provider, not here. When it answers false the notification is
  // dropped, which is how an unforced update can end without a message.
  return provider && provider->getMeetingWallViewStatus(body.mutable_updatewallviewstyle()->mutable_status(), forcibly);
}

bool JPConfNotifyMsgComposer::composeUserAudioStatusNotification(Body& body, int32_t userId) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeUserAudioStatusNotification, userID = " << userId;
  body.set_meetingevent(Event::MT_MUTE_USER_AUDIO);
  pb::MuteUserAudioNOT* out = body.mutable_muteuseraudio();
  // The provider fills only the status part, so the id has to be written here for the controller
  // to know whose status it is.
  out->set_userid(userId);
  JPRoomDataHelper* provider = data();
  return provider && provider->getMeetingAudioStatus(out->mutable_status(), userId);
}

bool JPConfNotifyMsgComposer::composeUserVideoStatusNotification(Body& body, int32_t userId) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeUserVideoStatusNotification, userID = " << userId;
  body.set_meetingevent(Event::MT_MUTE_USER_VIDEO);
  pb::MuteUserVideoNOT* out = body.mutable_muteuservideo();
  // The id stands beside the status, as in the audio version, and is also the key for the
  // provider's lookup. A user the provider has no status for leads to no notification.
  out->set_userid(userId);
  JPRoomDataHelper* provider = data();
  return provider && provider->getMeetingVideoStatus(out->mutable_status(), userId);
}

bool JPConfNotifyMsgComposer::composeClosedCaptionNotification(Body& body) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeClosedCaptionNotification";
  body.set_meetingevent(Event::MT_CLOSED_CAPTION);
  JPRoomDataHelper* provider = data();
  // Everything in this message comes from the provider; the caller's call is only the signal that
  // something about the captions changed.
  return provider && provider->getClosedCaptionInfo(body.mutable_closedcaption()->mutable_info());
}

bool JPConfNotifyMsgComposer::composeRemoteCameraControlStatusUpdate(Body& body, int32_t userId) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeRemoteCameraControlStatusUpdate, userID = " << userId;
  body.set_meetingevent(Event::MT_REMOTE_CAMERA_CONTROL_STATUS);
  pb::FarEndCameraControlStatusNOT* out = body.mutable_cameracontrolstatus();
  // Written before the lookup because the status is filled separately. composeCameraControlNotify
  // uses the same provider method for an accepted request.
  out->set_userid(userId);
  JPRoomDataHelper* provider = data();
  return provider && provider->getRemoteCameraControlStatus(out->mutable_status(), userId);
}

bool JPConfNotifyMsgComposer::composeMeetingScreenStatusForPinNotification(Body& body) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeMeetingScreenStatusForPinNotification";
  body.set_meetingevent(Event::MT_UPDATE_SCREEN_STATUS_FOR_PIN);
  JPRoomDataHelper* provider = data();
  // Here the provider fills the whole part that belongs to the event, not a status inside it. The
  // list of share sources below is handed over in the same way.
  return provider && provider->getMeetingScreenStatusForPin(body.mutable_meetingscreenstatusforpin());
}

bool JPConfNotifyMsgComposer::composeMeetingAllShareSourcesNotification(Body& body) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeMeetingAllShareSourcesNotification";
  body.set_meetingevent(Event::MT_MEETING_ALL_SHARE_SOURCES);
  JPRoomDataHelper* provider = data();
  return provider && provider->getMeetingAllShareSources(body.mutable_meetingallsharesources());
}

bool JPConfNotifyMsgComposer::composeShareCameraStatusNotification(Body& body) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeShareCameraStatusNotification";
  body.set_meetingevent(Event::MT_SHARE_CAMERA);
  JPRoomDataHelper* provider = data();
  // Reports the state of camera sharing as the provider sees it. The answer to a controller's
  // request to share is a separate message, made by the response composer.
  return provider && provider->getMeetingCameraSharingStatus(body.mutable_sharecamera()->mutable_sharingstatus());
}

bool JPConfNotifyMsgComposer::composeChatMessageNotify(Body& body, const std::vector<JMPChatMessage>& messages) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeChatMessageNotify, count = " << messages.size();
  body.set_meetingevent(Event::MT_CHAT_MESSAGE);
  JPRoomDataHelper* provider = data();
  // The provider converts the messages to their protocol form, and its answer decides whether they
  // are sent. An empty list is not sorted out here.
  return provider && provider->getChatMessageList(body.mutable_chatmessage(), messages);
}

// ---- Copies of their arguments ----

bool JPConfNotifyMsgComposer::composeExitMeetingNotification(Body& body, int32_t result) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeExitMeetingNotification, result = " << result;
  body.set_meetingevent(Event::MT_EXIT_MEETING);
  // The result is passed on unchanged, and no provider is needed: the room data may be gone by the
  // time the meeting ends, yet the controllers still have to hear of it.
  body.mutable_exitmeeting()->set_result(result);
  return true;
}

bool JPConfNotifyMsgComposer::composeLockMeetingNotification(Body& body, bool locked) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeLockMeetingNotification, isLocked = " << locked;
  body.set_meetingevent(Event::MT_LOCK_MEETING);
  // The flag is sent as a number, 1 for locked and 0 for unlocked.
  body.mutable_lockmeeting()->set_islocked(locked ? 1 : 0);
  return true;
}

bool JPConfNotifyMsgComposer::composeHostChangedNotification(Body& body, int32_t hostId) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeHostChangedNotification, hostID = " << hostId;
  body.set_meetingevent(Event::MT_CHANGE_HOST);
  pb::OnHostChangedNOT* out = body.mutable_onhostchanged();
  out->set_hostid(hostId);
  JPRoomDataHelper* provider = data();
  // Spares the controller the comparison with the room's own user id. Without a provider the
  // answer is false, and the notification is still sent with the new host's id.
  out->set_amihost(provider && provider->isMyUserID(hostId));
  return true;
}

bool JPConfNotifyMsgComposer::composeAllowRecordingNotification(Body& body, int32_t userId, bool canRecord,
                                                                bool isRecord, bool recordDisabled) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeAllowRecordingNotification userID = " << userId
                << ", canRecord = " << canRecord << ", isRecord = " << isRecord
                << ", recordDisabled = " << recordDisabled;
  body.set_meetingevent(Event::MT_ALLOW_RECORDING);
  pb::OnAllowRecordingNOT* out = body.mutable_allowrecording();
  out->set_userid(userId);
  out->set_canrecord(canRecord);
  // The setter's spelling comes from the field name in the protocol definition, so it can be
  // changed only together with that definition.
  out->set_isrecroding(isRecord);
  out->set_localrecordingdisabled(recordDisabled);
  return true;
}

bool JPConfNotifyMsgComposer::composeConfNeedPassNotification(Body& body, bool open, bool retry) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeConfNeedPassNotification, isOpen = " << open
                << ", isRetry = " << retry;
  body.set_meetingevent(Event::MT_CONF_NEED_PASSWORD);
  // Both flags are sent in each case; `open` false tells the controllers to close a prompt they
  // may still be showing.
  body.mutable_confneedpass()->set_isopen(open);
  body.mutable_confneedpass()->set_errorretry(retry);
  return true;
}

bool JPConfNotifyMsgComposer::composeConfExpireNotification(Body& body, const std::string& reason,
                                                            int32_t durationMinutes, bool extendable,
                                                            int32_t availableMinutes,
                                                            const std::string& nextMeetingTime) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeConfExpireNotification, duration = " << durationMinutes
                << ", extendable = " << extendable << ", available = " << availableMinutes;
  body.set_meetingevent(Event::MT_EXPIRATION_INFO);
  pb::ConfExpirationNOT* out = body.mutable_confexpiration();
  out->set_extendable(extendable);
  out->set_durationminutes(durationMinutes);
  out->set_availableminutes(availableMinutes);
  // An empty string here means that the caller had no next meeting time. The field is set all the
  // same, and this applies to the reason below as well.
  out->set_nextmeetingtime(nextMeetingTime);
  out->set_reasoninfo(reason);
  return true;
}

bool JPConfNotifyMsgComposer::composeConfExtendedNotification(Body& body, bool success, int32_t durationMinutes,
                                                              int32_t availableMinutes,
                                                              const std::string& nextMeetingTime) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeConfExtendedNotification, success = " << success;
  body.set_meetingevent(Event::MT_EXTEND_CONF_DURATION);
  pb::ExtendConfDurationNOT* out = body.mutable_extendduration();
  // The minutes and the next meeting time are sent with a failed extension too, so success must be
  // read from this flag and not from the presence of the other fields.
  out->set_issuccess(success);
  out->set_durationminutes(durationMinutes);
  out->set_availableminutes(availableMinutes);
  out->set_nextmeetingtime(nextMeetingTime);
  return true;
}

bool JPConfNotifyMsgComposer::composeSharingStatusUpdate(Body& body, int32_t sharingStatus, bool paused) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeSharingStatusUpdate, shareStatus = " << sharingStatus;
  body.set_meetingevent(Event::MT_SHARING_ACTION);
  pb::PTMeetingSharingStatusNOT* out = body.mutable_sharingstatus();
  // The share type is the same in each of these messages; what changes is the status and the
  // paused flag.
  out->set_sharetype(pb::PTMeetingSharingStatusNOT::Share_URL);
  // The status arrives as a plain integer and is cast to the enum only if it is one of the enum's
  // values. An unknown number leaves the field unset, while the paused flag is still written and
  // the message still sent.
  if (pb::MeetingSharingStatus::SharingStatusEnum_IsValid(sharingStatus)) {
    out->mutable_status()->set_sharingstatus(static_cast<pb::MeetingSharingStatus::SharingStatusEnum>(sharingStatus));
  }
  out->mutable_status()->set_ispaused(paused);
  return true;
}

bool JPConfNotifyMsgComposer::composePSTNCallOutStatusNotification(Body& body, int32_t callOutStatus) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composePSTNCallOutStatusNotification, callStatus = " << callOutStatus;
  body.set_meetingevent(Event::MT_PSTN_CALL_OUT);
  pb::PSTNCallOutStatusChangedNOT* out = body.mutable_calloutstatuschanged();
  // Guards the cast in the same way. The command composer has already limited the number to 1..16
  // and replaced statuses the controller doesn't know, so what arrives here is the status to show.
  if (pb::PSTNCallOutStatusChangedNOT::CallOutStatusEnum_IsValid(callOutStatus)) {
    out->set_calloutstatus(static_cast<pb::PSTNCallOutStatusChangedNOT::CallOutStatusEnum>(callOutStatus));
  }
  return true;
}

bool JPConfNotifyMsgComposer::composeConfRecordingStatus(Body& body, bool isRecording, bool myStatus, bool cmrStatus,
                                                         bool cmrConnecting, bool privilege) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeConfRecordingStatus, isMeetingRecording = " << isRecording
                << ", amIRecording = " << myStatus << ", isCMRRecording = " << cmrStatus
                << ", isCMRConnecting = " << cmrConnecting << ", canIRecord = " << privilege;
  body.set_meetingevent(Event::MT_CONF_RECORDING);
  // Fills only the record info. composeConfRecordingError uses the same event but fills only the
  // error code, so a receiver has to look at which part is present.
  pb::ConfRecordingInfo* info = body.mutable_confrecordingstatus()->mutable_recordinfo();
  info->set_ismeetinginrecording(isRecording);
  info->set_amirecording(myStatus);
  info->set_iscmrinprogress(cmrStatus);
  info->set_iscmrconnecting(cmrConnecting);
  info->set_canirecord(privilege);
  return true;
}

bool JPConfNotifyMsgComposer::composeConfRecordingError(Body& body, int32_t errorCode) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeConfRecordingError, result = " << errorCode;
  body.set_meetingevent(Event::MT_CONF_RECORDING);
  // The record info is deliberately not touched: it would claim a recording state that this method
  // knows nothing about.
  body.mutable_confrecordingstatus()->set_errorcode(errorCode);
  return true;
}

bool JPConfNotifyMsgComposer::composeH323CalloutNotification(Body& body, int32_t result) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeH323CalloutNotification, result = " << result;
  body.set_meetingevent(Event::MT_MANUAL_H323_ROOM);
  // The result goes out as the call-out status without a check of its range, so its meaning has to
  // be agreed between the caller and the controller.
  body.mutable_h323status()->set_calloutstatus(result);
  return true;
}

bool JPConfNotifyMsgComposer::composeHostRequestUnmuteVideoNotify(Body& body, int32_t userId) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeHostRequestUnmuteVideoNotify, userID = " << userId;
  body.set_meetingevent(Event::MT_VIDEO_REQUEST_UNMUTE_BYHOST);
  // Names the user the host's request is about. The matching audio request carries a type and a
  // show flag instead of an id.
  body.mutable_videorequestunmutebyhost()->set_userid(userId);
  return true;
}

bool JPConfNotifyMsgComposer::composeOpenVideoFailForHostStopNotify(Body& body) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeOpenVideoFailForHostStopNotify";
  // This case has no meeting event of its own. It travels as the general MESSAGE_EVENT, and the
  // message code below tells the controller what happened.
  body.set_meetingevent(Event::MESSAGE_EVENT);
  body.mutable_messageeventnotificaiton()->set_messageevent(pb::MESSAGE_EVENT_VIDEO_STOPPED_BY_HOST);
  return true;
}

bool JPConfNotifyMsgComposer::composeSpotlightStatusNotification(Body& body, bool leadMode, int32_t leadUserId) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeSpotlightStatusNotification, isLeadMode = " << leadMode
                << ", userID = " << leadUserId;
  body.set_meetingevent(Event::MT_SPOTLIGHT_STATUS);
  pb::SpotlightStatus* out = body.mutable_spotlightstatus()->mutable_spotlightstatus();
  out->set_isspotlightmode(leadMode);
  // Outside spotlight mode the id is left unset, so no stale user is named. With leadMode false
  // and a leadUserId of 7, for example, the message holds only the flag.
  if (leadMode) out->set_spotlightuserid(leadUserId);
  return true;
}

bool JPConfNotifyMsgComposer::composeMuteOnEntryNotification(Body& body, bool mute) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeMuteOnEntryNotification, isEnable = " << mute;
  body.set_meetingevent(Event::MT_MUTE_ON_ENTRY);
  // Sent for both settings, so the controller's switch follows the meeting in either direction.
  body.mutable_muteonentry()->set_ismute(mute);
  return true;
}

bool JPConfNotifyMsgComposer::composeVerifyConfHostkeyNotification(Body& body, uint32_t verifyResult) {
  // Reduces the result code to the three outcomes the controller distinguishes: 0 is success, 3036
  // an invalid host key, and anything else, such as 1 or 3037, an unknown error. A further code
  // needs its own branch here to be shown differently.
  const pb::ClaimHostNOT::ClaimHostResultType result = verifyResult == 0 ? pb::ClaimHostNOT::CLAIMHOST_SUCCESS
                                                       : verifyResult == 3036
                                                           ? pb::ClaimHostNOT::CLAIMHOST_INVALIDHOSTKEY
                                                           : pb::ClaimHostNOT::CLAIMHOST_UNKNOWN_ERROR;
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeVerifyConfHostkeyNotification ClaimHostNOT_ClaimHostResultType is "
                << result << ", verifyResult = " << verifyResult;
  body.set_meetingevent(Event::MT_CLAIM_HOST);
  body.mutable_claimhost()->set_claimhostresult(result);
  return true;
}

bool JPConfNotifyMsgComposer::composeAudioTroubleshootingNotification(Body& body, bool recording, int32_t totalDuration,
                                                                      int32_t timeLeft) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeAudioTroubleshootingNotification, isRecording = " << recording
                << ", totalDuration = " << totalDuration << ", timeLeft = " << timeLeft;
  body.set_meetingevent(Event::MT_AUDIO_TROUBLESHOOTING);
  pb::InMeetingAudioTroubleShootingStatus* out = body.mutable_audiotroubleshooting()->mutable_status();
  // All three values are written in each message, also when recording has stopped, so the
  // controller needn't remember earlier ones.
  out->set_isrecording(recording);
  out->set_totalduration(totalDuration);
  out->set_timeleft(timeLeft);
  return true;
}

bool JPConfNotifyMsgComposer::composeH323CalloutUserInfoNotification(Body& body, int32_t userId,
                                                                     const std::string& userName) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeH323CalloutUserInfoNotification, userID = " << userId;
  body.set_meetingevent(Event::MT_H323_ROOM_JOINED);
  // Announces the participant who joined through the call-out, whereas
  // composeH323CalloutNotification reports how the call-out went. The name may be empty if the
  // caller had none.
  body.mutable_h323userinfo()->set_userid(userId);
  body.mutable_h323userinfo()->set_username(userName);
  return true;
}

// This and the next three methods each report one meeting setting. The new value is always
// written, off as well as on, so that a controller can take it over without knowing the previous
// one.
bool JPConfNotifyMsgComposer::composeAllowRaiseHandForAttendeeNotification(Body& body, bool allowed) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeAllowRaiseHandForAttendeeNotification, isEnable = " << allowed;
  body.set_meetingevent(Event::MT_ALLOW_RAISE_HAND_FOR_ATTENDEE);
  body.mutable_allowraisehand()->set_canraisehand(allowed);
  return true;
}

bool JPConfNotifyMsgComposer::composeEnableWaitingRoomOnEntryNotification(Body& body, bool enabled) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeEnableWaitingRoomOnEntryNotification, isEnable = " << enabled;
  body.set_meetingevent(Event::MT_ENABLE_WAITINGROOM_ON_ENTRY);
  // The value is the setting after the change, not a request to change it.
  body.mutable_enablewaitingroomonentry()->set_isenable(enabled);
  return true;
}

bool JPConfNotifyMsgComposer::composeShowAudioParticipantsNotification(Body& body, bool show) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeShowAudioParticipantsNotification, isShow = " << show;
  body.set_meetingevent(Event::MT_SHOW_AUDIO_PARTICIPANTS);
  // Tells the controller whether participants without video are to be shown, exactly as the caller
  // passes it.
  body.mutable_showaudioparticipants()->set_isshowaudioparticipants(show);
  return true;
}

bool JPConfNotifyMsgComposer::composeAllowAttendeesUnmuteThemselvesNotification(Body& body, bool allowed) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeAllowAttendeesUnmuteThemselvesNotification, isEnable = " << allowed;
  body.set_meetingevent(Event::MT_ALLOW_ATTENDEES_UNMUTE_THEMSELVES);
  // The permission concerns all attendees at once, so the message has no user id.
  body.mutable_allowattendeesunmutethemselves()->set_canattendeesunmutethemselves(allowed);
  return true;
}

bool JPConfNotifyMsgComposer::composeChatDisplaySettingIsShowChatListAndIsShowNotification(Body& body,
                                                                                           bool showChatList,
                                                                                           bool showNotification) {
  LOG_INFO_LINE
      << "JPConfNotifyMsgComposer::composeChatDisplaySettingIsShowChatListAndIsShowNotification, isShowChatList = "
      << showChatList << ", isShowNotification = " << showNotification;
  body.set_meetingevent(Event::MT_CHAT_DISPLAY_SETTINGS);
  // The two settings are written in the opposite order to the parameters. Both are of the same
  // type, so take care which argument goes to which field when changing this.
  body.mutable_chatdisplaysettings()->set_isshowchatnotificationonjr(showNotification);
  body.mutable_chatdisplaysettings()->set_isshowchatlistonjr(showChatList);
  return true;
}

bool JPConfNotifyMsgComposer::composeHostRequestUnmuteAudioNotify(Body& body, int32_t type, bool show) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeHostRequestUnmuteAudioNotify, type = " << type
                << ", isShow = " << show;
  body.set_meetingevent(Event::MT_AUDIO_REQUEST_UNMUTE_BYHOST);
  pb::HostRequestUnmuteAudioNOT* out = body.mutable_audiorequestunmutebyhost();
  // A type that the enum doesn't know is left out, and the show flag is sent without it. The
  // callers here pass either HOST_REQUEST_UNMUTE_AUDIO or HOST_REQUEST_SPOTLIGHT.
  if (pb::HostRequestUnmuteAudioNOT::HostRequestUnmuteAudioType_IsValid(type)) {
    out->set_type(static_cast<pb::HostRequestUnmuteAudioNOT::HostRequestUnmuteAudioType>(type));
  }
  out->set_isshow(show);
  return true;
}

// ---- Their own rules ----

bool JPConfNotifyMsgComposer::composeUserChangedNotification(Body& body, int32_t userId, const std::string& userName,
                                                             int32_t userAction) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeUserChangedNotification, userID = " << userId
                << ", userAction = " << userAction;
  JMPPTDataProtocol* conference = conferenceData();
  // Chooses between two forms of the same event: controllers that support the new participant list
  // get the batch form, others the single form. Without conference data the support is unknown and
  // the older form is used.
  if (conference && conference->doesJRCSupportInitiativeMeetingParticipantList()) {
    return composeUserChangedNewNotification(body, userId, userName, userAction);
  }
  return composeUserChangedOldNotification(body, userId, userName, userAction);
}

// Builds the single form, where the id and name stand directly in the message. The action decides
// how much more is added.
bool JPConfNotifyMsgComposer::composeUserChangedOldNotification(Body& body, int32_t userId, const std::string& userName,
                                                                int32_t userAction) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeUserChangedOldNotification, userAction = " << userAction;
  body.set_meetingevent(Event::MT_ON_USER_CHANGED);
  pb::OnUserChangedNOT* out = body.mutable_onuserchanged();
  out->set_userid(userId);
  out->set_username(userName);
  // With an unknown action the message is still sent, holding only the id and the name.
  if (!pb::OnUserChangedNOT::UserActionEnum_IsValid(userAction)) return true;
  out->set_useraction(static_cast<pb::OnUserChangedNOT::UserActionEnum>(userAction));
  // Only an info update carries the participant's full record. The provider's answer is ignored,
  // so the notification goes out even when the record can't be read.
  if (userAction == pb::OnUserChangedNOT::USER_INFO_UPDATED) {
    if (JPRoomDataHelper* provider = data()) provider->getMeetingUserItemData(out->mutable_meetinguserinfo(), userId);
  }
  return true;
}

namespace {

// Adds one entry to the batch, which owns it. Both the single change in its new form and the true
// batch use this, so their entries follow the same rules.
void appendUserChange(pb::OnBatchUserChangedNOT* batch, JPRoomDataHelper* provider, int32_t userId,
                      int32_t userAction) {
  pb::MeetingUserChange* change = batch->add_userchange();
  // An unknown action leaves the field unset but keeps the entry, so the number of entries still
  // equals the number of changes.
  if (pb::OnUserChangedNOT::UserActionEnum_IsValid(userAction)) {
    change->set_useraction(static_cast<pb::OnUserChangedNOT::UserActionEnum>(userAction));
  }
  pb::MeetingUserItem* item = change->mutable_meetinguserinfo();
  // A participant who already left is no longer known: the entry names it by its id alone.
  if (!provider || !provider->getMeetingUserItemData(item, userId)) item->set_userid(userId);
}

}  // namespace

// A single change is sent as a batch of one. The name is not used, because in this form it comes
// with the participant's record from the room data; for an unknown participant only the id is
// sent.
bool JPConfNotifyMsgComposer::composeUserChangedNewNotification(Body& body, int32_t userId, const std::string&,
                                                                int32_t userAction) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeUserChangedNewNotification, userAction = " << userAction;
  body.set_meetingevent(Event::MT_ON_USER_CHANGED);
  appendUserChange(body.mutable_onbatchuserchanged(), data(), userId, userAction);
  return true;
}

bool JPConfNotifyMsgComposer::composeBatchUserChangedNotification(Body& body,
                                                                  const std::vector<JMPUserChange>& changes) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeBatchUserChangedNotification, userCount = " << changes.size();
  body.set_meetingevent(Event::MT_ON_USER_CHANGED);
  pb::OnBatchUserChangedNOT* batch = body.mutable_onbatchuserchanged();
  // One lookup serves the whole batch; it may be null, and then each entry consists of the action
  // and the id.
  JPRoomDataHelper* provider = data();
  // The order of the changes is kept and nothing is merged: a join and a leave of the same user
  // give two entries, in that order. An empty list gives an empty batch.
  for (const JMPUserChange& change : changes) appendUserChange(batch, provider, change.userID, change.userAction);
  return true;
}

bool JPConfNotifyMsgComposer::composePageUsersNotification(Body& body, bool isFirstPage, bool isLastPage,
                                                           bool isFloatingVideo) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composePageUsersNotification isFirst = " << isFirstPage
                << ", isLast = " << isLastPage << ", isFloatingVideo = " << isFloatingVideo;
  body.set_meetingevent(Event::MT_PAGE_USER_VIDEOS);
  pb::PageUserVideosInfo* page = body.mutable_pageuservideos()->mutable_pageinfo();
  page->set_isfirstpage(isFirstPage);
  page->set_islastpage(isLastPage);
  // The paging state belongs to one of two views, and the type tells the controller which one its
  // page buttons act on.
  page->set_videotype(isFloatingVideo ? pb::PageUserVideosREQ::FLOATING_VIDEO_STRIP
                                      : pb::PageUserVideosREQ::GALLERY_VIEW);
  // Only the floating strip reports how many videos its current page shows; for the gallery the
  // count stays unset.
  if (isFloatingVideo) {
    JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
    // Without a meeting window the count is 0, and the page flags are sent nevertheless.
    const int32_t count = meeting ? meeting->getVideoUserCountInCurrentPageOfFloatingStrip() : 0;
    LOG_INFO_LINE << "JPConfNotifyMsgComposer::composePageUsersNotification videoCountInCurrentPage = " << count;
    page->set_videocountincurrentpage(count);
  }
  return true;
}

bool JPConfNotifyMsgComposer::composeAirPlayBlackMagicStatus(Body& body) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeAirPlayBlackMagicStatus";
  body.set_meetingevent(Event::MT_AIRPLAY_BLACKMGIC_STATUS);
  pb::AirPlayBlackMagicStatus* status = body.mutable_airplayblackmagicstatus()->mutable_status();
  JPRoomDataHelper* provider = data();
  // The provider's answer is not used, so this notification is sent in any case. Without a
  // provider the status part is present but empty.
  if (provider) provider->getAirPlayBlackMagicStatus(status);
  return true;
}

bool JPConfNotifyMsgComposer::composeCameraControlNotify(Body& body, int32_t userId, const std::string& userName,
                                                         int32_t type, bool remoteResponse) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeCameraControlNotify, type = " << type
                << ", isRemoteUserAccepted = " << remoteResponse;
  body.set_meetingevent(Event::MT_CAMERA_CONTROL);
  pb::FarEndCameraControlNotification* out = body.mutable_cameracontrol();
  // The cast is made only for a known type; an unknown one is left unset while the user and the
  // response are still sent.
  if (pb::CameraControlActionReq::CameraControlType_IsValid(type)) {
    out->set_type(static_cast<pb::CameraControlActionReq::CameraControlType>(type));
  }
  out->set_userid(userId);
  out->set_username(userName);
  out->set_remoteresponse(remoteResponse);
  // A message that isn't an accepted response is complete with the arguments alone and needs no
  // provider.
  if (!remoteResponse) return true;
  JPRoomDataHelper* provider = data();
  // After acceptance the controller also needs the state of the remote camera. If that can't be
  // read the answer is false, and the whole notification is dropped even though its other fields
  // are filled.
  return provider && provider->getRemoteCameraControlStatus(out->mutable_remotecamstatus(), userId);
}

bool JPConfNotifyMsgComposer::composeMeetingShareSettingStatusNotification(Body& body) {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  // No meeting window counts as single share. Whether the controller understands this message at
  // all has been tested by the command composer before the call.
  const bool multiShare = meeting && meeting->isMultiShareMode();
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeMeetingShareSettingStatusNotification, isMultiShareMode = "
                << multiShare;
  body.set_meetingevent(Event::MT_SHARE_SETTING_STATUS);
  body.mutable_meetingsharesettingstatus()->mutable_meetingsharesetting()->set_ismultishare(multiShare);
  return true;
}

bool JPConfNotifyMsgComposer::composeCameraIntelligentDoduNotification(Body& body, bool on) {
  LOG_INFO_LINE << "JPConfNotifyMsgComposer::composeCameraIntelligentDoduNotification, isEnable = " << on;
  body.set_meetingevent(Event::MT_CAMERA_INTELLIGENT_DODU);
  // This part is filled in two steps: the framing state here, the presets afterwards by
  // notifyCameraIntelligentDodu in the same body.
  pb::CameraIntelligentDoduNOT* out = body.mutable_intelligentdodustatus();
  out->set_cameraintelligentdoduon(on);
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  // False without a meeting window, so a controller offers no camera control it couldn't carry
  // out. The framing state above is sent regardless.
  out->set_cancontrolcamera(meeting && meeting->canControlMyCamera(std::nullopt));
  // The camera presets are added by the command composer from the media-device manager.
  out->mutable_presetinfo();
  return true;
}
