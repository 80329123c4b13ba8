/*
 * Turns a controller's decoded requests into calls on the room's host, the shared PT helper and
 * the link's other helpers. A request normally runs in one pass: log line, null test of the link,
 * the work, a usage event, then an answer through the command composer. Methods that return bool
 * leave the answer to their caller, except startLocalPresentMeeting, which does both.
 * verifyConnection and initConnection form the handshake, and their steps depend on order because
 * a refusal or a failed answer gives up the connection. The link and the connection are borrowed
 * pointers, and the link reaches nearly everything the methods share.
 */
#include "room/controller/remote_pt_msg_handler.h"

#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/json_text.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/control_data_protocol.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/request_limits.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/devices/peripherial_cached_data_helper.h"
#include "room/devices/room_device_helper.h"
#include "room/usage/usage_tracking_api.h"
#include "room/usage/usage_tracking_helper.h"
#include "room/usage/usage_value_texts.h"

#include <algorithm>

// Neither pointer is owned, so both must outlive the handler. Either may be null: the methods test
// the link before using it, and verifyConnection tests the connection before calling into it.
JPRemotePTMsgHandler::JPRemotePTMsgHandler(JRC_CONNECTION_TYPE connectionType, const IJPControlDataSink* connection,
                                           JRCLinkContext* link)
    : connectionType_(connectionType), connection_(connection), link_(link) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler init]";
}

// Checks the token, reports the verdict to the send wrapper, and only on success goes on to tell
// the host and answer. A failure gets no answer from here, just the verdict and perhaps a log
// line.
void JPRemotePTMsgHandler::verifyConnection(const std::optional<Kit::CSensitiveString>& token,
                                            JRC_CONNECTION_TYPE type) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler verifyConnection]";
  // Without a link or room data there is nothing to check the token against, so no verdict is
  // given at all, neither success nor refusal.
  if (!link_ || !link_->roomDataHelpler()) return;
  const bool ok = link_->roomDataHelpler()->verifyToken(token);
  // Strangers can send wrong tokens from any number of addresses: their refusals together write a few
  // lines a second. Asked before the result is sent, which lets the connection go.
  std::optional<std::string> refusalLine;
  // nullopt means this refusal must not be logged, while a string, even an empty one, means it may
  // be and is appended to the warning. A null connection has no limiter to ask, so it gets the
  // empty string and is logged.
  if (!ok) refusalLine = connection_ ? connection_->admitRefusalLine() : std::optional<std::string>(std::string());
  // The verdict goes out as 1 or 0 before the host hears of it. After a 0 the connection may be
  // gone, so connection_ must not be used below this line on the failure path.
  if (link_->sendWrapper()) link_->sendWrapper()->onVerifyResult(ok ? 1 : 0, type, connection_);
  if (!ok) {
    if (refusalLine) {
      LOG_WARNING_LINE << "[JPRemotePTMsgHandler verifyConnection], the token does not verify, the connection is closed"
                       << *refusalLine;
    }
    return;
  }
  // A token that was absent and still verified is handed on as an empty one, so the host receives
  // a value in both cases.
  link_->host().onVerifyTokenSucc(token.value_or(Kit::CSensitiveString()), type);
  if (link_->cmdComposer()) link_->cmdComposer()->responseVerifyConnection(true);
}

// Logs the whole capability set, then copies it field by field into the list kept for that
// connection type. A new capability needs a field in FeatureList, a place in the log line and a
// setter call here; one left out of the copy never reaches the stored list.
void JPRemotePTMsgHandler::initControllerFeatureList(JRC_CONNECTION_TYPE type, const FeatureList& f) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler initControllerFeatureList], type = " << type
                << ", isAECOnJR = " << f.isAECOnJR << ", supportsPrivateMeeting = " << f.supportsPrivateMeeting
                << ", teleCapability = " << f.teleCapability
                << ", supportsDirectPresentation = " << f.supportsDirectPresentation
                << ", supportAnswerSipCall = " << f.supportAnswerSipCall
                << ", supportsClosedCaption = " << f.supportsClosedCaption
                << ", supportsWebSettingsPush = " << f.supportsWebSettingsPush
                << ", supportsMuteVideoByOther = " << f.supportsMuteVideoByOther
                << ", supportsBatchIMContactUpdate = " << f.supportsBatchIMContactUpdate
                << ", supportsMicrophoneSAP = " << f.supportsMicrophoneSAP
                << ", supportsAutoStartEndMeeting = " << f.supportsAutoStartEndMeeting
                << ", initiativeIMContactMode = " << f.initiativeIMContactMode
                << ", initiativeMtUserList = " << f.initiativeMtUserList
                << ", supportsDigitalSignage = " << f.supportsDigitalSignage
                << ", supportsAudioCheckup = " << f.supportsAudioCheckup
                << ", supportsVanityURL = " << f.supportsVanityURL << ", supportsMultiShare = " << f.supportsMultiShare
                << ", supportsEncryptedConnection = " << f.supportsEncryptedConnection
                << ", supportsSilentMode = " << f.supportsSilentMode
                << ", supportsRecordingConsent = " << f.supportsRecordingConsent
                << ", supportsMeetingViewChat = " << f.supportsMeetingViewChat
                << ", supportsMeetingAudioTroubleshooting = " << f.supportsMeetingAudioTroubleshooting;
  if (!link_) return;
  // Controller and automation connections have separate lists, so one does not overwrite the
  // other's capabilities. With another type the target stays null and the values are logged but
  // not stored.
  JRCFeatureListHelper* target = nullptr;
  if (type == kJRCConnectionController) target = link_->jrcFeatureListHelper();
  if (type == kJRCConnectionAutomation) target = link_->jraFeatureListHelper();
  if (target) {
    target->setIsAECSettingOnJR(f.isAECOnJR);
    target->setSupportsPrivateMeeting(f.supportsPrivateMeeting);
    target->setTeleCapability(f.teleCapability);
    target->setSupportsDirectPresentaion(f.supportsDirectPresentation);
    target->setSupportAnswerSipCall(f.supportAnswerSipCall);
    target->setSupportsClosedCaption(f.supportsClosedCaption);
    target->setSupportsWebSettingsPush(f.supportsWebSettingsPush);
    target->setSupportsMuteVideoByOther(f.supportsMuteVideoByOther);
    target->setSupportsBatchIMContactUpdate(f.supportsBatchIMContactUpdate);
    target->setSupportsMicrophoneSAP(f.supportsMicrophoneSAP);
    target->setSupportsAutoStartEndMeeting(f.supportsAutoStartEndMeeting);
    target->setInitiativeIMContactMode(f.initiativeIMContactMode);
    target->setInitiativeMeetingParticipantList(f.initiativeMtUserList);
    target->setSupportsDigitalSignage(f.supportsDigitalSignage);
    target->setSupportsAudioCheckup(f.supportsAudioCheckup);
    target->setSupportsVanityURL(f.supportsVanityURL);
    target->setSupportsMultiShare(f.supportsMultiShare);
    target->setSupportsEncryptedConnection(f.supportsEncryptedConnection);
    target->setSupportsSilentMode(f.supportsSilentMode);
    target->setSupportsRecordingConsent(f.supportsRecordingConsent);
    target->setSupportsMeetingViewChat(f.supportsMeetingViewChat);
    target->setSupportsMeetingAudioTroubleshooting(f.supportsMeetingAudioTroubleshooting);
  }
  // Runs for every connection type, even when no list was stored, and after the copy, so the host
  // works with the new capabilities.
  link_->host().updateDirectPresentationPasscode();
}

// Goes through the shared helper and not the link, so it works on a handler without a link too.
void JPRemotePTMsgHandler::updateJRCSilentModeCapability() {
  JPPTUtilHelper::sharedHelper()->updateJRCSilentModeCapability();
}

// Second half of the handshake: brings the devices up to date, answers, then sends the room's
// present state piece by piece. Some notices go out only if their state holds now, such as waiting
// for the host, so a missing notice means the state was not on at this moment.
void JPRemotePTMsgHandler::initConnection(const std::string&, bool, JRC_CONNECTION_TYPE connectionType) {
  if (!link_) return;
  JRRemoteControlHost& host = link_->host();
  JPComposeCmdHelper* composer = link_->cmdComposer();
  // Read once at the start and used again further down, so the log line and the notice to the
  // controller tell the same state even if the IM connection changes in between.
  const bool imConnected = host.isMessengerConnectionGood();
  LOG_INFO_LINE << "[JPRemotePTMsgHandler initConnection], imConnected = " << imConnected;
  // Both the helper and its device helper may be missing; the handshake then goes on without the
  // device update.
  if (JPRoomDeviceHelper* devices = link_->utilHelper() ? link_->utilHelper()->deviceHelper() : nullptr) {
    devices->updateMicrophoneSettings2Device();
    devices->updateSpeakerVolumeSetting();
  }
  // A missing composer counts as an answer that could not be built, so both cases end in closing
  // the connection.
  if (!composer || !composer->responseInitConnection(connection_)) {
    // No answer: the controller would wait for it forever. Closing makes it connect again.
    LOG_ERROR_LINE << "[JPRemotePTMsgHandler initConnection], the init-connect answer could not be built, close the "
                      "connection";
    if (link_->sendWrapper()) link_->sendWrapper()->closeConnection(connection_);
    return;
  }
  // From here on the composer is known to be non-null, since the branch above returned otherwise;
  // moving a notice above that branch would need its own test. The silent mode capability is left
  // alone while a meeting runs.
  if (!host.isMeetingInProgress()) updateJRCSilentModeCapability();
  // The result code is 0 when IM is connected and 2 when it is not.
  composer->notifyIMConnectResult(imConnected ? 0 : 2);
  host.notifyRefreshContactList();
  host.refreshCalendarList();
  // The connection is passed on here, as it is for the automation options below, while most of the
  // other notices name no connection.
  host.incomingCallsOnControllerReconnected(connection_);
  host.operationTimeOnControllerReconnected();
  if (host.isRoomLoggedOn()) composer->notifyMyH323RoomInfos();
  if (!JPPTUtilHelper::sharedHelper()->getActiveMeetingNumber().empty()) composer->notifyCurrentH323RoomInfos();
  composer->notifyScreenInfoUpdate();
  host.notifySipStatus();
  // May be null, so each use below tests it first. The meeting in progress is told of the new
  // controller before the waiting, silent mode and recording notices are worked out.
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  if (host.isMeetingInProgress() && common) common->onControllerConnected();
  if (common && common->isInJBHWaitingStatus()) composer->notifyJBHWaitingHost(true);
  if (common && common->isInSilentModeStatus()) composer->notifyInSilentMode(true);
  // Automation and touch controllers each have their own extra step; a connection of another type
  // gets neither and still receives the common notices.
  if (connectionType == kJRCConnectionAutomation) {
    composer->notifyJAAPIOptionUpdate(connection_);
    host.onAutomationControllerConnected();
  }
  if (connectionType == kJRCConnectionController) host.onControllerInitialized();
  composer->notifyAudioCheckupStatus();
  if (common && common->checkAndTriggerRecordingConsent()) composer->notifyConfRecordingConsent(true);
}

// ---- Room-level requests ----

namespace {

// Callers test the result for null, so a missing tracker costs the usage event and never the
// request itself.
room::JRUsageTrackingHelper* usage() { return room::JRUsageTrackingHelper::sharedInstance(); }

}  // namespace

// The handlers pass connectionType_, the type of the connection that carried the request, so a
// usage event records which kind of controller asked.
int32_t JPRemotePTMsgHandler::trigger(JRC_CONNECTION_TYPE connectionType) {
  return room::JRUsageTrackingHelper::outActionTrigger(connectionType);
}

// Folds a missing link and a missing composer into one null, so that a caller needs a single test
// before it answers. With null the work is still done and the answer is dropped.
JPComposeCmdHelper* JPRemotePTMsgHandler::composer() const { return link_ ? link_->cmdComposer() : nullptr; }

// Starts a phone meeting for type 3 and an instant video meeting for any other type, and answers
// both with the same response.
void JPRemotePTMsgHandler::startInstanceMeeting(int32_t minutes, int32_t meetingType) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler startInstanceMeeting], duration = " << minutes;
  if (!link_) return;
  bool result = false;
  // Only the video branch writes the start-now usage event, and it does so even when the start is
  // refused. Its \"0\" is the contact count, which meetWithIMUser fills with a real number.
  if (meetingType == 3) {
    result = link_->host().startPSTNMeeting(minutes);
  } else {
    result = link_->host().startInstantMeeting(minutes);
    if (auto* u = usage()) u->LogStartMeetNow(minutes, "0", trigger(connectionType_));
  }
  // A refused start leaves the meeting that runs as it is: marked a phone meeting, a video meeting
  // would decline every call that comes in.
  if (result) link_->host().setMeetingType(meetingType);
  if (auto* c = composer()) c->responseStartPMI(result);
}

// Checks the calendar item in first, then starts the meeting by number. The check-in, the host's
// notice and the usage event happen whether or not the start succeeds; only the answer and the log
// line carry the result.
void JPRemotePTMsgHandler::startMeeting(const std::string& meetingNumber, const std::string& startTime,
                                        const std::string& endTime, const std::string& meetingPassword) {
  if (!link_) return;
  JRRemoteControlHost& host = link_->host();
  host.checkInCalendar(meetingNumber, startTime, endTime);
  // With the bypass disabled the password sent by the controller is withheld: the host gets
  // nullopt, not an empty string. With the bypass allowed it gets the text as sent, which may be
  // empty.
  const bool bypassOff = host.isDisableBypassPasswordEnabled();
  const bool result = host.startMeetingWithNumber(
      meetingNumber, bypassOff ? std::nullopt : std::optional<std::string>(meetingPassword));
  LOG_INFO_LINE << "[JPRemotePTMsgHandler startMeeting] meetingNumber = " << platform::printableText(meetingNumber)
                << "; meetingPassword = " << logging::kMaskedSecret
                << "; bBypassDovaPwdEnabled = " << (bypassOff ? 0 : 1) << "; ret = " << result;
  host.notifyStartMeetingByController(meetingNumber, startTime, endTime);
  if (auto* c = composer()) c->responseStartMeeting(result);
  if (auto* u = usage()) u->LogStartMeetingList(0, trigger(connectionType_), host.isCheckInEnabled());
}

// Refuses while the room is still logging in in join-only mode, and answers that refusal with
// false so the controller is not left waiting. No usage event is written then, as no join was
// tried.
void JPRemotePTMsgHandler::joinMeeting(const std::string& meetingNumber) {
  if (!link_) return;
  JRRemoteControlHost& host = link_->host();
  bool result = false;
  if (host.isLogginginInJoinOnlyMode()) {
    LOG_WARNING_LINE << "[JPRemotePTMsgHandler joinMeeting] JR is Logging in, request failed.";
  } else {
    result = host.joinMeetingWithNumber(meetingNumber);
    if (auto* u = usage()) u->LogJoinMeeting(meetingNumber, 0);
  }
  LOG_INFO_LINE << "[JPRemotePTMsgHandler joinMeeting], ret=" << result;
  if (auto* c = composer()) c->responseJoinMeeting(result);
}

// The answer is always success and means that the refresh was asked for. Its outcome is not looked
// at here.
void JPRemotePTMsgHandler::listMeeting() {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler listMeeting]";
  if (!link_) return;
  link_->host().refreshCalendarList();
  if (auto* u = usage()) u->LogRefreshMeetingList();
  if (auto* c = composer()) c->responseListMeeting(true);
}

// The flag in the request is ignored, and the answer says success without a result from the
// sign-out.
void JPRemotePTMsgHandler::logoutViroDizazare(bool) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler logoutViroDizazare]";
  if (!link_) return;
  link_->host().signOut();
  if (auto* c = composer()) c->responseLogout(true);
}

// Starts a meeting with the given contacts. It shares the start-now usage event with
// startInstanceMeeting: three contacts are logged as 0 minutes and the text \"3\".
void JPRemotePTMsgHandler::meetWithIMUser(const std::vector<std::string>& contactIds, bool isSharing) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler meetWithIMUser], contacts = " << contactIds.size()
                << ", isSharing = " << isSharing;
  if (!link_) return;
  const bool result = link_->host().meetWithContacts(contactIds, isSharing);
  if (auto* u = usage()) u->LogStartMeetNow(0, std::to_string(contactIds.size()), trigger(connectionType_));
  if (auto* c = composer()) c->responseMeetWithIMUser(result);
}

void JPRemotePTMsgHandler::requestInitiativeImData(const JRInitiativeIMRequestData& request) {
  if (link_) link_->host().requestInitiativeImData(request);
}

// The setting goes to the shared helper, so it is changed even without a link; only the answer
// needs one.
void JPRemotePTMsgHandler::setAutoAnswerCallFlag(bool autoAnswer) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler setAutoAnswerCallFlag], autoAnswer = " << autoAnswer;
  JPPTUtilHelper::sharedHelper()->setEnableJPAutoAnswer(autoAnswer);
  if (auto* c = composer()) c->responseAutoAnswer(true);
}

void JPRemotePTMsgHandler::inviteH323Rooms(const std::vector<std::string>& roomNames) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler inviteH323Rooms], rooms = " << roomNames.size();
  if (!link_) return;
  const bool result = link_->host().inviteH323Rooms(roomNames);
  if (auto* c = composer()) c->responseInviteH323Rooms(result);
}

// An empty id stands for the selected camera and skips the lookup, while a named one must pass
// isKnownCamera. Each path ends in one answer, and a refused id changes nothing and leaves no
// usage event.
void JPRemotePTMsgHandler::mirrorSelfVideo(bool mirrored, const std::string& deviceId) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler mirrorSelfVideo], mirrored = " << mirrored;
  // A camera's mirroring is stored under its id: only a camera the room has may become a key, or a
  // controller could grow the settings file without end with ids of its own making.
  if (!deviceId.empty() && !isKnownCamera(deviceId)) {
    LOG_WARNING_LINE << "[JPRemotePTMsgHandler mirrorSelfVideo], refuse a camera the room does not have, deviceId = "
                     << platform::printableText(deviceId, 64);
    if (auto* c = composer()) c->responseMirrorSelfVideo(false);
    return;
  }
  // The empty id becomes nullopt here, so the helper never sees an empty string as a camera id.
  const std::optional<std::string> device = deviceId.empty() ? std::nullopt : std::optional<std::string>(deviceId);
  const bool result = JPPTUtilHelper::sharedHelper()->mirrorSelfVideo(mirrored, device);
  if (auto* u = usage()) u->LogMirrorSelfVideo(mirrored, !deviceId.empty(), trigger(connectionType_));
  if (auto* c = composer()) {
    c->responseMirrorSelfVideo(result);
    // The selected camera's mirroring is in the device picture the controllers show.
    if (result && deviceId.empty()) c->notifyMediaDeviceUpdate();
  }
}

// Reads the list anew on each call, so a camera unplugged since the last request no longer counts
// as known.
bool JPRemotePTMsgHandler::isKnownCamera(const std::string& deviceId) const {
  room::JRDevicesHost* devices = link_ ? link_->host().devicesHost() : nullptr;
  std::vector<MediaDevice> cameras;
  // Without a devices host or a readable list the answer is false, so mirrorSelfVideo then refuses
  // every named camera instead of storing an id it could not check.
  if (!devices || !room::JRPeripherialCachedDataHelper::readEngineList(*devices, 2, cameras)) return false;
  return std::any_of(cameras.begin(), cameras.end(),
                     [&](const MediaDevice& camera) { return camera.deviceId == deviceId; });
}

// The shared helper gets the choice in every case; the web option is a second step for when no
// meeting runs. The controller gets no answer from here, and a web option that could not be sent
// shows only in the log.
void JPRemotePTMsgHandler::hideSelfVideoInMeeting(bool hidden) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler hideSelfVideoInMeeting], hidden = " << hidden;
  if (auto* u = usage()) u->LogHideMyLocalVideo(hidden, trigger(connectionType_));
  JPPTUtilHelper::sharedHelper()->setHideSelfVideoDuringSendingOut(hidden);
  // Outside a meeting the choice becomes the account's web option (option field 2, bit 0x1000), which
  // the room reads again after every meeting; in a meeting the meeting window takes it at once.
  if (!link_ || link_->host().conferenceStatus() != 0) return;
  constexpr int32_t kHideSelfVideoField = 2;
  constexpr int64_t kHideSelfVideoBit = 4096;
  JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  const bool sent = app && app->updateWebOptionWithField(kHideSelfVideoField, kHideSelfVideoBit, hidden);
  LOG_INFO_LINE << "[JPRemotePTMsgHandler hideSelfVideoInMeeting], web option sent = " << sent;
}

void JPRemotePTMsgHandler::muteConfSelfVideo(bool muted) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler muteConfSelfVideo], muted = " << muted;
  JPPTUtilHelper::sharedHelper()->setMuteConfInitialSelfVideo(muted);
}

void JPRemotePTMsgHandler::muteConfSelfAudio(bool muted) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler muteConfSelfAudio], muted = " << muted;
  JPPTUtilHelper::sharedHelper()->setMuteConfInitialSelfAudio(muted);
}

void JPRemotePTMsgHandler::enableOptimizeVideoSharing(bool enable) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler enableOptimizeVideoSharing], enable = " << enable;
  JPPTUtilHelper::sharedHelper()->enableOptimizeVideoSharing(enable);
}

// Hands the report to the utility helper and answers later from its callback. The usage event is
// written at once, so it counts requests and not successful uploads.
void JPRemotePTMsgHandler::uploadDovaLogs(const std::string& email, const std::string& subject, const std::string& body,
                                          const std::string& caseId) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler uploadDovaLogs]";
  if (!link_) return;
  auto* util = link_->utilHelper();
  if (auto* u = usage()) u->LogSendProblemReport(email, subject, trigger(connectionType_));
  // The answer waits for the upload itself (after the log flush), so a report that could not be
  // packed or sent is answered as the failure it is.
  if (!util) {
    if (auto* c = composer()) c->responsePTUploadDovaLogs(false);
    return;
  }
  // The callback captures the link and not this, because a handler lives for one message and may
  // be gone when the upload ends. The link itself has to live until then. The composer is looked
  // up at that time, so one that has gone away just drops the answer.
  JRCLinkContext* link = link_;
  util->uploadDovaLogsForController(email, subject, body, caseId, 65535, [link](bool result) {
    if (auto* c = link->cmdComposer()) c->responsePTUploadDovaLogs(result);
  });
}

// Tab 6 is the settings tab. Switching to 6 sets the flag and sends the device picture; switching
// to, say, 2 clears the flag and cleans up the speaker selected there.
void JPRemotePTMsgHandler::switchControllerTab(int32_t tab, bool isSwitchedManually) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler switchControllerTab], tab = " << tab;
  if (!link_) return;
  link_->setIsControllerInSettings(tab == 6);
  if (tab == 6) {
    if (auto* c = composer()) c->notifyMediaDeviceUpdate();
  } else if (auto* util = link_->utilHelper()) {
    util->cleanupSelectedSpeaker();
  }
  // A switch the controller made by itself has the same effects but is not counted as usage.
  if (isSwitchedManually) {
    if (auto* u = usage()) u->LogSwitchTab(tab);
  }
  if (auto* c = composer()) c->responseControllerTabSwitched(true);
}

// Passes one arrangement step to the host and answers with its result code and the screen count
// after the step.
void JPRemotePTMsgHandler::adjustRoomScreens(int32_t action, int32_t screen, int32_t position, int32_t quantity) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler adjustRoomScreens], action = " << action << ", screen = " << screen
                << ", position = " << position << ", quantity = " << quantity;
  if (!link_) return;
  const int32_t result = link_->host().handleRoomScreens(action, screen, position, quantity);
  // Action 2 confirms the arrangement, and only this one is counted as usage, whatever its result.
  if (action == 2) {
    if (auto* u = usage()) u->LogConfirmArrangment();
  }
  // Read after the step, so the answer shows its effect. The count is capped at 3: two screens are
  // reported as 2, five as 3.
  const int32_t count = std::min(link_->host().countOfCurrentScreens(), 3);
  if (auto* c = composer()) c->responseAdjustRoomScreens(result, 0, count);
}

// Has the same answer shape and the same cap as adjustRoomScreens, so a refused controller still
// learns the present screen count.
void JPRemotePTMsgHandler::refuseAdjustRoomScreens() {
  if (!link_) return;
  // The screens' own answer to a step they refuse (0xFFFFFFFF on the wire).
  constexpr int32_t kRefused = -1;
  const int32_t count = std::min(link_->host().countOfCurrentScreens(), 3);
  if (auto* c = composer()) c->responseAdjustRoomScreens(kRefused, 0, count);
}

void JPRemotePTMsgHandler::reportControllerBatteryLevel(int32_t level, bool isCharging, int32_t type,
                                                        const std::string& deviceId) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler reportControllerBatteryLevel], level = " << level
                << ", isCharging = " << isCharging << ", type = " << type;
  if (link_) link_->host().reportControllerPowerLevel(level, isCharging, type, deviceId);
}

// The usage event is written before the host is asked, since code after the call may not get to
// run once the system goes down. It is therefore written for refused restarts too.
bool JPRemotePTMsgHandler::restartOperatingSystem(bool restart, bool rejoin) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler restartOperatingSystem], restart = " << restart << ", rejoin = " << rejoin;
  if (auto* u = usage()) u->LogRestartOperationSystem(restart, rejoin, 0);
  return link_ && link_->host().restartOperatingSystem(restart, rejoin);
}

bool JPRemotePTMsgHandler::handleUpcomingMeetingAlert(int32_t phase, const std::string& title,
                                                      const std::string& startTime, const std::string& prompt) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler handleUpcomingMeetingAlert], phase = " << phase;
  return link_ && link_->host().handleUpcomingMeetingAlert(phase, title, startTime, prompt);
}

// The numbers run against intuition: 1 switches the television off and 0 switches it on. Any other
// number does nothing and is still answered with true.
bool JPRemotePTMsgHandler::CECOperation(int32_t operation) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler CECOperation], operation = " << operation;
  if (!link_) return true;
  if (operation == 1) {
    link_->host().televisionPower(false);
    if (auto* u = usage()) u->LogCECTurnOFF(trigger(connectionType_));
  } else if (operation == 0) {
    link_->host().televisionPower(true);
    if (auto* u = usage()) u->LogCECTurnON(trigger(connectionType_));
  }
  // Controllers treat the television switch as fire-and-forget: the answer is always success.
  return true;
}

// Counts the attempt first, so the usage event is there even if the host then refuses to join.
bool JPRemotePTMsgHandler::requestJoinTestMeeting() {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler requestJoinTestMeeting]";
  if (auto* u = usage()) u->LogJoinTestMeeting();
  return link_ && link_->host().joinTestMeeting();
}

void JPRemotePTMsgHandler::requestAudioDiagTest(int32_t command) {
  const std::string requester = "controller connection type " + std::to_string(static_cast<int32_t>(connectionType_));
  LOG_INFO_LINE << "[JPRemotePTMsgHandler requestAudioDiagTest], command = " << command << ", from " << requester;
  // Commands 0 to 2 are accepted and others are dropped without an answer. The record of the last
  // status is cleared before the command runs; clearing it afterwards could wipe out a status sent
  // meanwhile.
  if (!link_ || command < 0 || command > 2) return;
  // A start or cancel is answered with the state it leads to; a restart command tells no state.
  if (auto* c = composer(); c && command != 2) c->forgetAudioCheckupStatusSent();
  link_->host().audioCheckup(command, requester);
}

// actions is a set of bits, of which only bit 0, the check-in, is acted on here. So 1 and 3 check
// the item in, 2 does nothing and returns true, and 0 returns false.
bool JPRemotePTMsgHandler::requestUpdateMeetingList(int32_t actions, const std::string& meetingNumber,
                                                    const std::string& eventId, const std::string& checkInStatus,
                                                    const std::string& startTime, const std::string& endTime) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler requestUpdateMeetingList], actions = " << actions;
  if ((actions & 1) == 0) return actions > 0;
  // The status text is only tested for being present; its content is neither read nor passed to
  // the host.
  if (checkInStatus.empty()) return false;
  if (link_) link_->host().checkInCalendarItem(meetingNumber, eventId, startTime, endTime);
  return actions > 0;
}

void JPRemotePTMsgHandler::requestUpdateRoomsProfile(const std::string& profileId, const std::string& profileName) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler requestUpdateRoomsProfile], profileId = "
                << platform::printableText(profileId);
  if (link_) link_->host().updateRoomProfile(profileId, profileName);
}

// ---- Meeting calls, local presentations, calendar bookings, usage, automation and sign-in ----

void JPRemotePTMsgHandler::answerIncomingCall(const us::dova::virodizazare::IncomingVideoCallInfo& call,
                                              bool isDecline) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler answerIncomingCall], isDecline = " << isDecline;
  if (!link_) return;
  JRRemoteControlHost& host = link_->host();
  // Looks up the room's own invitation for the record, as the accept and decline calls need that
  // object and not the controller's copy. The shared pointer also keeps it alive for the read of
  // the meeting id after the call was answered.
  const std::shared_ptr<const JPInvitationItemAdapter> invitation = host.incomingInvitation(call);
  if (!invitation) {
    LOG_WARNING_LINE << "[JPRemotePTMsgHandler answerIncomingCall], the room holds no such invitation, dropped";
    return;
  }
  if (isDecline) {
    host.declineMeetingCall(invitation);
  } else {
    // The switch to a normal meeting comes before the accept, so the room is prepared when the
    // call is taken. A decline leaves the UI alone.
    JPPTUtilHelper::sharedHelper()->goingToBeNormalMeetingAndSwitchUI(false, true, false);
    host.acceptMeetingCall(invitation);
  }
  const std::string meetingId = invitation->meetingID().value_or(std::string());
  if (auto* u = usage()) {
    if (isDecline) {
      u->LogDeclineIncomingMeetingCall(meetingId, trigger(connectionType_));
    } else {
      u->LogAcceptIncomingMeetingCall(meetingId, trigger(connectionType_));
    }
  }
  // The answer means that the invitation was found and acted on. It carries no result from the
  // accept or decline.
  if (auto* c = composer()) c->responseAnswerCall(true);
}

// The start goes through the shared helper and needs no link. The result is both sent as the
// share-now answer and returned, so a caller must not send that answer a second time.
bool JPRemotePTMsgHandler::startLocalPresentMeeting(int32_t minutes, const std::string& password, bool forShareLaptop,
                                                    bool supportPresetShareInstructionType,
                                                    int32_t shareInstructionType) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler startLocalPresentMeeting], duration = " << minutes
                << ", password = " << room::limits::kMasked << ", forShareLaptop = " << forShareLaptop
                << ", shareInstructionType = " << shareInstructionType;
  const bool result = JPPTUtilHelper::sharedHelper()->startLocalPresentMeeting(
      minutes, password, forShareLaptop, supportPresetShareInstructionType, shareInstructionType);
  if (auto* u = usage()) u->LogStartLocalShareMeeting(minutes, forShareLaptop, trigger(connectionType_));
  if (auto* c = composer()) c->responseShareNow(result);
  // Clears the list on failure as well as on success, once the answer is out.
  if (link_) link_->host().clearHDMIDataReadyTimeList();
  return result;
}

// A missing item is a plain failure: the test stands before the host call, so the host never
// receives a null item.
bool JPRemotePTMsgHandler::startScheduleDovaMeetingWithEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& item,
                                                             bool canJoinBeforeHost) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler startScheduleDovaMeetingWithEvent], canJoinBeforeHost = "
                << canJoinBeforeHost;
  return link_ && item && link_->host().scheduleCalendarEvent(item, canJoinBeforeHost);
}

bool JPRemotePTMsgHandler::startDeleteDovaMeetingCalendarItemFromJRP(
    const JRRemoteControlHost::CalendarDeletion& deletion) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler startDeleteDovaMeetingCalendarItemFromJRP], meetingNumber = "
                << room::escapedForLog(deletion.meetingNumber);
  return link_ && link_->host().deleteCalendarEvent(deletion);
}

namespace {

// The text of a JSON value as the usage log keeps it.
std::string usageTagText(const Json::Value& value) {
  // A string is kept without quotes, true becomes 1 and null becomes <null>. Numbers, arrays and
  // objects go through the writer, since asString cannot convert the last two.
  if (value.isString()) return value.asString();
  if (value.isBool()) return value.asBool() ? "1" : "0";
  if (value.isNull()) return "<null>";
  Json::StreamWriterBuilder writer;
  // An empty indentation makes the writer put everything on one line, such as {\"a\":1}, so that a
  // nested value stays a single tag text.
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

// A tag number written in decimal, within the tag type's range.
std::optional<int32_t> usageTagNumber(const std::string& key) {
  // Ten digits are enough for the largest int32_t, 2147483647. The limit also keeps the sum below
  // at 9999999999 or less, so the int64_t cannot overflow before the range test.
  if (key.empty() || key.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char ch : key) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  // 2147483647 passes and 2147483648 is refused. Leading zeros are accepted, so \"007\" and \"7\"
  // both give 7, and one JSON object can name the same tag twice.
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

// Sends one event per call, with or without tags. A bad key costs only that key, while text that
// is not a JSON object costs the whole event.
void JPRemotePTMsgHandler::transportUsageLog(int32_t logType, const std::string& eventType,
                                             const std::string& eventSubtype,
                                             const std::optional<std::string>& extJson) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler transportUsageLog] Test Log:logType = " << logType
                << " , eventType = " << room::escapedForLog(eventType)
                << " , eventSubType = " << room::escapedForLog(eventSubtype)
                << " ,extJson = " << room::escapedForLog(extJson.value_or(""));
  room::IUsageTrackingAPI* api = usage() ? usage()->getUsageTrackingAPI() : nullptr;
  if (!api) return;
  const auto location = static_cast<room::DovaRoomsLogLocation>(logType);
  // No JSON at all is a valid request and uses the overload without tags. Present but empty text
  // does not come this way; it goes to the parser.
  if (!extJson) {
    api->sendEvent(location, eventType, eventSubtype, room::JRLogSource_None);
    return;
  }
  Json::Value root;
  std::string errors;
  // The object test is needed besides the parse, because an array or a bare number can be valid
  // JSON, and getMemberNames below works only on objects.
  if (!platform::parseJsonText(*extJson, root, errors) || !root.isObject()) {
    LOG_WARNING_LINE << "[JPRemotePTMsgHandler transportUsageLog] Test Log: parser Failed!";
    return;
  }
  // One line for all the tags and one warning for all the keys skipped, however many the object holds:
  // a line a key would let one request write hundreds.
  room::DovaLogTagMap tags;
  std::string tagsText;
  size_t skipped = 0;
  std::string firstSkipped;
  for (const std::string& key : root.getMemberNames()) {
    const auto number = usageTagNumber(key);
    if (!number) {
      // Only the first bad key is kept as a sample; the others just raise the count, so 200 bad
      // keys still give one warning.
      if (skipped++ == 0) firstSkipped = key;
      continue;
    }
    const std::string text = usageTagText(root[key]);
    // A repeated tag keeps its first value; the line names only the values kept.
    if (!tags.emplace(static_cast<MX_webservice::DovaLogTagName>(*number), text).second) continue;
    // The length is tested before a tag is added, so the text may pass the limit by one tag but no
    // tag is cut in half. This bounds only the log line: later tags are still in the map and are
    // sent.
    if (tagsText.size() < logging::kMaxLineTextBytes) {
      tagsText += tagsText.empty() ? "" : ", ";
      tagsText += std::to_string(*number) + " = " + room::escapedForLog(text);
    }
  }
  if (skipped > 0) {
    LOG_WARNING_LINE << "[JPRemotePTMsgHandler transportUsageLog] Test Log: " << skipped
                     << " keys not tag numbers, skipped, the first: " << room::escapedForLog(firstSkipped);
  }
  if (!tags.empty()) {
    LOG_INFO_LINE << "[JPRemotePTMsgHandler transportUsageLog] Test Log: " << tags.size() << " tags: " << tagsText;
  }
  // Reached with an empty map too, for example when the object is {} or all its keys were skipped;
  // the event is then sent with no tags.
  api->sendEvent(location, eventType, eventSubtype, tags, room::JRLogSource_None);
}

void JPRemotePTMsgHandler::requestUpdateJAAPIConnectStatus(bool connected, const std::string& appVersion,
                                                           const std::string& deviceOS) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler requestUpdateJAAPIConnectStatus], connected = " << connected;
  if (link_) link_->host().updateAutomationConnectStatus(connected, appVersion, deviceOS);
  if (auto* u = usage()) u->LogJRALogIn();
}

// The token appears in the log only in masked form. The false at the end is all that sets this
// host call apart from the Google one below, so the two are easy to mix up.
bool JPRemotePTMsgHandler::requestPassLoginCredential(const Kit::CSensitiveString& token,
                                                      const std::string& roomEmail) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler requestPassLoginCredential], token = " << logging::MaskToken(token.view());
  return link_ && link_->host().loginWithToken(token, roomEmail, false);
}

bool JPRemotePTMsgHandler::requestPassGoogleLoginCredential(const Kit::CSensitiveString& token,
                                                            const std::string& roomEmail) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler requestPassGoogleLoginCredential], token = "
                << logging::MaskToken(token.view());
  return link_ && link_->host().loginWithToken(token, roomEmail, true);
}

// This overload carries the app id and secret and calls loginWithGoogle instead of loginWithToken.
// None of its arguments are written to the log, and the secret should stay out of any line added
// here.
bool JPRemotePTMsgHandler::requestPassGoogleLoginCredential(const Kit::CSensitiveString& token,
                                                            const std::string& roomEmail, const std::string& appId,
                                                            const Kit::CSensitiveString& appSecret) {
  LOG_INFO_LINE << "[JPRemotePTMsgHandler requestPassGoogleLoginCredential], Google sign-in without a token";
  return link_ && link_->host().loginWithGoogle(token, roomEmail, appId, appSecret);
}
