#pragma once

// JPComposeCmdHelper: the one object through which the room sends anything to its paired
// controllers. Callers never build protocol messages: they call one method (answer request X with
// success; tell the peers that the screen saver started), the method fills the body with one composer
// operation and hands it to the envelope writer (message_composer.h), which sends it to every
// verified connection unless the method names another target.
//
// It is the controller-link owner's cmdComposer and, registered on the meeting-window bridge, the
// room-level and in-meeting response and notification object (jmpRCPTResponse, jmpRCPTNotify,
// jmpRCMTResponse, jmpRCMTNotify) from initComponents until cleanup.
//
// Bursty device state is coalesced: the media-device and peripheral notifications go 0.1 s after the
// last change. Contact lists travel in parts (at most 20 contacts a message, 2000 room contacts and
// 1000 contacts in all) and room-system lists 100 to a message.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_protocols.h"

namespace us::dova::virodizazare {
class MeetingNotificationProto;
class MeetingResponseProto;
class PTIMGroupItem;
class PTNotificationProto;
class PTResponseProto;
}  // namespace us::dova::virodizazare

class JRCLinkContext;
class JPConfNotifyMsgComposer;
class JPConfResponseMsgComposer;
class JPControlDataProtocol;
class JPMessageComposer;
class JPPTNotifyMsgComposer;
class JPPTResponseMsgComposer;
class JROsResUsageLog;

class JPComposeCmdHelper final : public JMPRemoteControlPTResponseProtocol,
                                 public JMPRemoteControlPTNotifyProtocol,
                                 public JMPRemoteControlMTResponseProtocol,
                                 public JMPRemoteControlMTNotifyProtocol {
 public:
  // initWithSender: the send wrapper, and the owner whose providers the composers read.
  JPComposeCmdHelper(JPControlDataProtocol* sender, JRCLinkContext* link);
  ~JPComposeCmdHelper() override;
  JPComposeCmdHelper(const JPComposeCmdHelper&) = delete;
  JPComposeCmdHelper& operator=(const JPComposeCmdHelper&) = delete;

  void initComponents();
  void cleanup();
  // Cancels the pending debounced sends.
  void cancelDelayedCalls();

  // ---- Room-level responses ----
#define JMP_OVERRIDE_PLAIN_RESPONSE(name, code) void name(bool success) override;
  JMP_PT_PLAIN_RESPONSES(JMP_OVERRIDE_PLAIN_RESPONSE)
#undef JMP_OVERRIDE_PLAIN_RESPONSE
  bool responseInitConnection(const IJPControlDataSink* requester) override;
  void responseTestDevice(bool success, int32_t deviceType, bool isStop) override;
  void responseAdjustRoomScreens(int32_t curScreen, int32_t screenPos, int32_t quantity) override;
  void responseSIPCallReq(int32_t reqType, bool success) override;

  // ---- Room-level notifications ----
  void notifyStartPMI(bool success, int32_t minutes) override;
  void notifyStartMeeting() override {}
  void notifyJoinMeeting() override {}
  void notifyMeetingErrorInfo(int32_t number, const std::optional<std::string>& info) override;
  void notifyMeetingEndInfo(int32_t number, const std::optional<std::string>& info) override;
  void notifyListMeeting(bool success) override;
  void notifyLogout() override;
  void notifyCallStatusUpdate() override;
  void notifyOtherDeviceLogin(int32_t newType, const IJPControlDataSink* connection, int32_t targetType) override;
  void notifyMediaDeviceUpdate() override;
  void notifyAllExceptJRCMediaDeviceUpdate() override;
  void notifyAllExceptSipMediaDeviceUpdate() override;
  void notifyJRCAECStatusUpdate() override;
  void notifyAvailableRoomTime(int32_t minutes) override;
  void notifyIMBeginConnect() override;
  void notifyIMConnectResult(int32_t result) override;
  void notifyIMMyPresenceUpdate(int32_t presence, const std::optional<std::string>& message) override;
  void notifyIMContactUpdate(const Contacts& contacts) override;
  void notifyInitiativeIMContactList(const std::optional<std::string>& filter, int32_t total, bool onWeb,
                                     bool sipContactsOnly, int32_t index, int32_t count,
                                     const Contacts& contacts) override;
  void notifyRefreshContactList() override;
  void notifyContactListUpdated(int32_t groups, int32_t contacts, int32_t rooms) override;
  void notifyIncomingCall(const JMIncomingCallItem* call, const IJPControlDataSink* to) override;
  void notifyTreatedCall(const JMIncomingCallItem* call, bool accepted) override;
  void notifyTestSpeakerEnded(bool ended, int32_t volume) override;
  void notifyTestMicVolume(int32_t volume) override;
  void notifyScreenSaverAction(bool started) override;
  void notifyShareNow(bool success, const std::optional<std::string>& meetingNumber,
                      const std::optional<std::string>& password, const std::optional<std::string>& shareURL) override;
  void notifyCurrentH323RoomInfos() override;
  void notifyMyH323RoomInfos() override;
  void notifyConfH323RoomInfos() override;
  void notifyPTGenericSettings() override;
  void notifyWebinarRoleChanged(int32_t state) override;
  void notifyAudioTimestampIssue(int32_t deviceType) override;
  void notifyScreenInfoUpdate() override;
  void notifyPeripheralAudioStatus() override;
  void notifySIPCallStatus(const JRSIPCallItem* call) override;
  void notifySIPServiceStatus() override;
  void notifySIPCallIncoming(const JRSIPCallItem* call, const IJPControlDataSink* to) override;
  void notifySIPCallTerminated(const JRSIPCallItem* call, int32_t reason) override;
  void notifySIPMuteStatus(bool muted) override;
  void notifyTreatedSIPCall(const JRSIPCallItem* call, bool accepted) override;
  void notifyGoingToBeInMeetingWithType(int32_t type, bool starting) override;
  void notifyUploadingJRLogsNotify(const std::optional<std::string>& email, const std::optional<std::string>& subject,
                                   const std::optional<std::string>& body, const std::optional<std::string>& caseID,
                                   int32_t type) override;
  void notifyWebSettingsUpdated(const std::optional<std::string>& data, int32_t type) override;
  void notifyScheduleCalendarEvent(int32_t result) override;
  void notifyDeleteCalendarEvent(int32_t result) override;
  void notifyJAAPIOptionUpdate(const IJPControlDataSink* requester) override;
  void notifyPassLoginCredential(int32_t result, const Kit::CSensitiveString& dovaToken, const std::string& roomEmail,
                                 const Kit::CSensitiveString& googleRefreshToken, const std::string& googleAppID,
                                 const Kit::CSensitiveString& googleAppSecret,
                                 const Kit::CSensitiveString& roomToken) override;
  void notifyAudioCheckupStatus() override;
  // The audio checkup's state as the test moves on: sent only when it differs from the state the
  // controllers were last sent (several steps of one stop each report it).
  void notifyAudioCheckupStatusChange();
  // A controller's checkup command is answered with the state it leads to even when nothing changes
  // (a cancel with no test, a refused start): the next state goes out whatever was sent before.
  void forgetAudioCheckupStatusSent() { lastAudioCheckupStatus_.clear(); }
  void notifyFreeMeetingRemainTime(int32_t seconds) override;
  void notifyAskToJoinThirdPartyMeeting(const JMGoogleCalendarItemAdapter* item) override;
  void notifyTestMicRecordingStatus() override;
  void notifyShowTopBanner(bool shown) override;
  void notifyRoomProfileList() override;

  // ---- In-meeting responses ----
#define JMP_OVERRIDE_PLAIN_RESPONSE(name, code) void name(bool success) override;
  JMP_MT_PLAIN_RESPONSES(JMP_OVERRIDE_PLAIN_RESPONSE)
#undef JMP_OVERRIDE_PLAIN_RESPONSE
  void responseMeetingRequest(bool success, int32_t meetingEvent) override;
  void responseListMeetingParticipantsFromIndex(int32_t startIndex, int32_t count) override;
  void responseGetAllMeetingInfos() override;
  void responseAdjustFloatingVideo() override;
  void responseGetMeetingParticipantsInfo(const std::vector<int32_t>& userIds) override;
  void responseShareCamera(bool success) override;

  // ---- In-meeting notifications (compose_cmd_helper_meeting.cpp) ----
  void notifyUpdateMyAudio() override;
  void notifyUpdateMyVideo() override;
  void notifyHostRequestUnmuteVideo(int32_t userId) override;
  void notifyHostRequestUnmuteAudio(int32_t unused) override;
  void notifyHostSpotlightUnmuteAudio(bool show) override;
  void notifyOpenVideoFailForHostStop() override;
  void notifyOnConfReady() override;
  void notifyExitMeeting(int32_t result) override;
  void notifyNeedConfPassword(bool open, bool retry) override;
  void notifyExpirationReason(const std::optional<std::string>& reason, int32_t durationMinutes, bool extendable,
                              int32_t availableMinutes, const std::optional<std::string>& nextMeetingTime) override;
  void notifyExtendConfResult(bool success, int32_t durationMinutes, int32_t availableMinutes,
                              const std::optional<std::string>& nextMeetingTime) override;
  void notifyWallViewStatus() override;
  void notifyWallViewStatusIfNeeded() override;
  void notifyPageUserVideos(bool isFirstPage, bool isLastPage, bool isFloatingVideo) override;
  void notifyMeetingScreenStatusForPin() override;
  void notifySpotlightStatusIsLeadMode(bool isLeadMode, int32_t leadUserId) override;
  void notifyUserChanged(int32_t userId, const std::optional<std::string>& userName, int32_t userAction) override;
  void notifyBatchUserChanged(const std::vector<JMPUserChange>& changes) override;
  void notifyHostChanged(int32_t hostId) override;
  void notifyMuteUserAudio(int32_t userId) override;
  void notifyMuteUserVideo(int32_t userId) override;
  void notifyLockMeeting(bool locked) override;
  void notifyAllowRecordingStatus(int32_t userId, bool canRecord, bool isRecord, bool recordDisabled) override;
  void notifyMuteOnEntryUpdate(bool mute) override;
  void notifyVerifyConfHostkey(uint32_t verifyResult) override;
  void notifyAllowRaiseHandForAttendee(bool allowed) override;
  void notifyEnableWaitingRoomOnEntryChanged(bool enabled) override;
  void notifyShowAudioParticipants(bool show) override;
  void notifyMeetingCanAllowAttendeesUnmuteThemselvs(bool allowed) override;
  void notifySharingStatus(bool isInSharing, bool isSending, bool isReceiving, bool isPaused) override;
  void notifyAirPlayBlackMagicInfoUpdated() override;
  void notifyMeetingShareSettingStatus() override;
  void notifyMeetingAllShareSources() override;
  void notifyShareCameraStatusUpdate() override;
  void notifyRemoteCameraControl(int32_t userId, const std::optional<std::string>& userName, int32_t type,
                                 bool remoteResponse) override;
  void notifyUpdateRemoteCameraControlStatus(int32_t userId) override;
  void notifyCameraIntelligentDodu(bool on) override;
  void notifyPSTNCallOutStatus(int32_t callStatus) override;
  void notifyH323CalloutStatus(int32_t result) override;
  void notifyH323CalloutUserInfo(int32_t userId, const std::optional<std::string>& userName) override;
  void notifyConfRecordingStatus(bool isRecording, bool myStatus, bool cmrStatus, bool cmrConnecting,
                                 bool privilege) override;
  void notifyConfRecordingError(int32_t errorCode) override;
  void notifyClosedCaptionUpdate() override;
  void notifyConfChatMessages(const std::vector<JMPChatMessage>& messages) override;
  void notifyConfChatDisplaySettingShowChatList(bool showChatList, bool showNotification) override;
  void notifyConfAudioTroubleshooting(bool isRecording, int32_t duration, int32_t leftTime) override;
  void notifyOperationTimeStatusUpdated(bool shouldDimScreen) override;
  void notifyListMeetingParticipants() override;
  void notifyOnConfPreReconnecting() override;
  void notifyHasAutoReconnectingMeeting(bool reconnecting) override;
  void notifyOnConfAudioReady() override;
  bool notifyInstallAudioDeviceByDaemon() override;
  void notifyCameraStatusUpdate() override;
  void notifyConfH323DeviceReady() override;
  void notifyStoppingAudioDeviceAfterUsing() override;
  void notifyInternetConnectionWarning(int32_t result) override;
  void notifyHighCPUUsage() override;

  // ---- In-meeting notifications sent at init-connection ----
  void notifyJBHWaitingHost(bool open) override;
  void notifyInSilentMode(bool inSilentMode) override;
  void notifyConfRecordingConsent(bool show) override;

  // ---- Methods in no protocol ----
  void delayNotifyMediaDeviceUpdate();
  void delayNotifyAllExceptJRCMediaDeviceUpdate();
  void delayNotifyPeripheralAudioStatus();
  void notifyControllerMediaDeviceUpdate();
  void notifyIMGroupList();
  void notifyIMContactList();
  // Sends the contacts of one group in parts; answers the new transferred count.
  int32_t notifyIndividualGroupBuddys(const us::dova::virodizazare::PTIMGroupItem& group, int32_t transferredCount,
                                      int32_t maxCount);
  void notifyEndOfAllIMInfos();
  void notifyIMContactBaseInfo(int32_t groups, int32_t contacts, int32_t rooms);
  // Sends a room-system list in pages of 100.
  void notifyH323RoomInfos(const std::vector<dova_data::roomdevice_s>& devices, bool isSelf);
  // Whether the room itself rings while phone numbers are called out.
  bool needRingOnJR() const;
  // Starts a resource-usage record (os_res_usage_log.h); false when it could not start.
  bool updateOsResUsageFile();
  JROsResUsageLog* resUsageLog() const { return resUsageLog_.get(); }

  bool hasPendingDelayedCalls() const;

 private:
  bool ready() const;
  void sendPTResponse(const us::dova::virodizazare::PTResponseProto& body);
  void sendPTNotify(const us::dova::virodizazare::PTNotificationProto& body);
  void sendConfNotify(const us::dova::virodizazare::MeetingNotificationProto& body);
  void plainResponse(int32_t code, bool success, const char* name);
  void sendAudioCheckupStatus(bool onlyWhenChanged);
  // In-meeting sends (compose_cmd_helper_meeting.cpp).
  void sendConfResponse(const us::dova::virodizazare::MeetingResponseProto& body);
  void meetingPlainResponse(int32_t code, bool success, const char* name);
  template <typename Compose>
  bool sendMeetingNotification(Compose compose);
  template <typename Compose>
  void sendMeetingResponse(Compose compose);

  JPControlDataProtocol* sendWrapper_;
  JRCLinkContext* link_;
  std::unique_ptr<JPMessageComposer> msgComposer_;
  std::unique_ptr<JPPTResponseMsgComposer> ptResponse_;
  std::unique_ptr<JPPTNotifyMsgComposer> ptNotify_;
  std::unique_ptr<JPConfResponseMsgComposer> confResponse_;
  std::unique_ptr<JPConfNotifyMsgComposer> confNotify_;
  std::unique_ptr<JROsResUsageLog> resUsageLog_;
  platform::TimerHandle mediaDeviceCall_;
  platform::TimerHandle allExceptJRCCall_;
  platform::TimerHandle peripheralCall_;
  std::string lastAudioCheckupStatus_;  // the serialised body last sent
};
