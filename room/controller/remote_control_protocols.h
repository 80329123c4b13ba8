#pragma once

// The protocols through which the room sends responses and notifications to its controllers. One
// object answers all four, the command composer (compose_cmd_helper.h); it is the controller-link
// owner's cmdComposer and, registered on the meeting-window bridge (meeting_window_bridge.h), the
// object the host's meeting window and the room's objects reach as jmpRCPTResponse, jmpRCPTNotify,
// jmpRCMTResponse and jmpRCMTNotify.
//
// Every method composes one message (or none, when its condition does not hold) and sends it to every
// verified connection; the caller learns nothing about delivery. The few exceptions name their target.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/sensitive_string.h"
#include "room/controller/connection_types.h"
#include "room/controller/meeting_window_records.h"
#include "room/messaging/messenger_notices.h"

class JMGoogleCalendarItemAdapter;
class JMIncomingCallItem;
class JRSIPCallItem;

// The plain acknowledgements: each answers the request of its command code (PTRequestProto.PtEvent)
// with the common result, 0 when success is YES and 1 otherwise.
#define JMP_PT_PLAIN_RESPONSES(X)                                   \
  X(responseVerifyConnection, PT_VERIFY_CONNECT)                    \
  X(responseStartPMI, PT_START_PMI)                                 \
  X(responseStartMeeting, PT_START_MEETING)                         \
  X(responseJoinMeeting, PT_JOIN_MEETING)                           \
  X(responseListMeeting, PT_LIST_MEETING)                           \
  X(responseAdjustMediaDevice, PT_SET_DEVICE)                       \
  X(responseLogout, PT_LOGOUT)                                      \
  X(responseMeetWithIMUser, PT_JM_IM_START_MEETING)                 \
  X(responseAnswerCall, PT_JM_INCOMING_CALL)                        \
  X(responseShareNow, PT_START_LOCAL_PRESENT_MEETING)               \
  X(responseAutoAnswer, PT_AUTO_ANSWER_CALL)                        \
  X(responseInviteH323Rooms, PT_INVITE_H323_ROOM)                   \
  X(responseMirrorSelfVideo, PT_MIRROR_SELF_VIDEO)                  \
  X(responsePTGenericSettings, PT_GENERIC_SETTINGS)                 \
  X(responsePTUploadDovaLogs, PT_UPLOAD_DOVA_LOGS)                  \
  X(responseControllerTabSwitched, PT_SWITCH_CONTROLLER_TAB)        \
  X(responseReportControllerInfo, PT_CONTROLLER_INFO)               \
  X(responseRequestRestartOS, PT_RESTART_OPERATING_SYSTEM)          \
  X(responseUpcomingMeetingAlert, PT_UPCOMING_MEETING_ALERT)        \
  X(responseCameraPreset, PT_CAMERA_PRESET)                         \
  X(responseScheduleCalendarEvent, PT_SCHEDULE_CALENDAR_EVENT)      \
  X(responseDeleteCalendarEvent, PT_DELETE_CALENDAR_EVENT)          \
  X(responseCameraIntelligentDodu, PT_CAMERA_INTELLIGENT_DODU)      \
  X(responseHDMICEC, PT_HDMI_CEC)                                   \
  X(responseUsageTracking, PT_USAGE_TRACKING)                       \
  X(responseInitiativeIMContactList, PT_JM_IM_DYNAMIC_CONTACT_LIST) \
  X(responseUpdateJAAPIConnectStatus, PT_JAAPI_STATUS)              \
  X(responsePassLoginCredential, PT_PASS_LOGIN_CREDENTIAL)          \
  X(responseJoinTestMeeting, PT_JOIN_TEST_MEETNG)                   \
  X(responseAudioCheckup, PT_AUDIO_CHECKUP)                         \
  X(responseUpdateMeetingListItem, PT_UPDATE_MEETING_LIST_ITEM)

class JMPRemoteControlPTResponseProtocol {
 public:
  virtual ~JMPRemoteControlPTResponseProtocol() = default;
#define JMP_DECLARE_PLAIN_RESPONSE(name, code) virtual void name(bool success) = 0;
  JMP_PT_PLAIN_RESPONSES(JMP_DECLARE_PLAIN_RESPONSE)
#undef JMP_DECLARE_PLAIN_RESPONSE
  // The init-connect answer with the room's state snapshots, sent only to `requester`, the
  // connection that asked; false when it could not be built (then nothing was sent).
  virtual bool responseInitConnection(const IJPControlDataSink* requester) = 0;
  virtual void responseTestDevice(bool success, int32_t deviceType, bool isStop) = 0;
  virtual void responseAdjustRoomScreens(int32_t curScreen, int32_t screenPos, int32_t quantity) = 0;
  virtual void responseSIPCallReq(int32_t reqType, bool success) = 0;
};

// The room-level notifications; the messenger's (its connection, the room's presence and the contact
// list) are messaging's JRMessengerNotices.
class JMPRemoteControlPTNotifyProtocol : public room::JRMessengerNotices {
 public:
  virtual void notifyStartPMI(bool success, int32_t minutes) = 0;
  virtual void notifyStartMeeting() = 0;
  virtual void notifyJoinMeeting() = 0;
  virtual void notifyMeetingErrorInfo(int32_t number, const std::optional<std::string>& info) = 0;
  virtual void notifyMeetingEndInfo(int32_t number, const std::optional<std::string>& info) = 0;
  virtual void notifyListMeeting(bool success) = 0;
  virtual void notifyLogout() = 0;
  virtual void notifyCallStatusUpdate() = 0;
  // To the verified connections of targetType only (and to `connection` when given).
  virtual void notifyOtherDeviceLogin(int32_t newType, const IJPControlDataSink* connection, int32_t targetType) = 0;
  virtual void notifyMediaDeviceUpdate() = 0;
  virtual void notifyAllExceptJRCMediaDeviceUpdate() = 0;
  virtual void notifyAllExceptSipMediaDeviceUpdate() = 0;
  virtual void notifyJRCAECStatusUpdate() = 0;
  virtual void notifyAvailableRoomTime(int32_t minutes) = 0;
  // To `to` alone (a controller that has just connected), or to every verified controller when null.
  virtual void notifyIncomingCall(const JMIncomingCallItem* call, const IJPControlDataSink* to) = 0;
  virtual void notifyTreatedCall(const JMIncomingCallItem* call, bool accepted) = 0;
  virtual void notifyTestSpeakerEnded(bool ended, int32_t volume) = 0;
  virtual void notifyTestMicVolume(int32_t volume) = 0;
  virtual void notifyScreenSaverAction(bool started) = 0;
  virtual void notifyShareNow(bool success, const std::optional<std::string>& meetingNumber,
                              const std::optional<std::string>& password,
                              const std::optional<std::string>& shareURL) = 0;
  virtual void notifyCurrentH323RoomInfos() = 0;
  virtual void notifyMyH323RoomInfos() = 0;
  virtual void notifyConfH323RoomInfos() = 0;
  virtual void notifyPTGenericSettings() = 0;
  virtual void notifyWebinarRoleChanged(int32_t state) = 0;
  virtual void notifyAudioTimestampIssue(int32_t deviceType) = 0;
  virtual void notifyScreenInfoUpdate() = 0;
  virtual void notifyPeripheralAudioStatus() = 0;
  virtual void notifySIPCallStatus(const JRSIPCallItem* call) = 0;
  virtual void notifySIPServiceStatus() = 0;
  // To `to` alone, or to every verified controller when null.
  virtual void notifySIPCallIncoming(const JRSIPCallItem* call, const IJPControlDataSink* to) = 0;
  virtual void notifySIPCallTerminated(const JRSIPCallItem* call, int32_t reason) = 0;
  virtual void notifySIPMuteStatus(bool muted) = 0;
  virtual void notifyTreatedSIPCall(const JRSIPCallItem* call, bool accepted) = 0;
  virtual void notifyGoingToBeInMeetingWithType(int32_t type, bool starting) = 0;
  virtual void notifyUploadingJRLogsNotify(const std::optional<std::string>& email,
                                           const std::optional<std::string>& subject,
                                           const std::optional<std::string>& body,
                                           const std::optional<std::string>& caseID, int32_t type) = 0;
  virtual void notifyWebSettingsUpdated(const std::optional<std::string>& data, int32_t type) = 0;
  virtual void notifyScheduleCalendarEvent(int32_t result) = 0;
  virtual void notifyDeleteCalendarEvent(int32_t result) = 0;
  // The automation-API options carry the room token and the passcode: they go to `requester` (the
  // automation controller whose init-connect they answer) or, with none, to the automation
  // controller's connections only, never to every verified connection.
  virtual void notifyJAAPIOptionUpdate(const IJPControlDataSink* requester) = 0;
  // A sign-in's outcome. The credentials of a sign-in (result 0) go to every verified touch
  // controller and scheduling panel, encrypted, and never in the clear: not to the automation
  // controller, and to nobody while encryption is off. A failure, which carries only its reason, goes
  // to every verified connection.
  virtual void notifyPassLoginCredential(int32_t result, const Kit::CSensitiveString& dovaToken,
                                         const std::string& roomEmail, const Kit::CSensitiveString& googleRefreshToken,
                                         const std::string& googleAppID, const Kit::CSensitiveString& googleAppSecret,
                                         const Kit::CSensitiveString& roomToken) = 0;
  virtual void notifyAudioCheckupStatus() = 0;
  virtual void notifyFreeMeetingRemainTime(int32_t seconds) = 0;
  virtual void notifyAskToJoinThirdPartyMeeting(const JMGoogleCalendarItemAdapter* item) = 0;
  virtual void notifyTestMicRecordingStatus() = 0;
  // Sent as the in-meeting notification MT_DISPLAY_TOP_BANNER.
  virtual void notifyShowTopBanner(bool shown) = 0;
  virtual void notifyRoomProfileList() = 0;
};

// The in-meeting plain acknowledgements: each answers the in-meeting request of its code
// (MeetingRequestProto.MeetingEvent) with the common result, 0 when success is YES and 1 otherwise.
#define JMP_MT_PLAIN_RESPONSES(X)                                         \
  X(responseUpdateMyAudio, MT_UPDATE_MY_AUDIO)                            \
  X(responseUpdateMyVideo, MT_UPDATE_MY_VIDEO)                            \
  X(responseExitMeeting, MT_EXIT_MEETING)                                 \
  X(responseUpdateMeetingScreenStyle, MT_UPDATE_WALLVIEW_STYLE)           \
  X(responseLockMeeting, MT_LOCK_MEETING)                                 \
  X(responseMuteUserAudio, MT_MUTE_USER_AUDIO)                            \
  X(responseMuteAllUserAudio, MT_MUTE_ALL_AUDIO)                          \
  X(responseMakeUserHost, MT_CHANGE_HOST)                                 \
  X(responseAllowRecording, MT_ALLOW_RECORDING)                           \
  X(responseExpelMeetingUser, MT_EXPEL_USER)                              \
  X(responseInputPassword, MT_CONF_NEED_PASSWORD)                         \
  X(responseCancelWaitingJBH, MT_JBH_WAITING_HOST)                        \
  X(responsePinVideoOnScreen, MT_PIN_VIDEO_ON_SCREEN)                     \
  X(responsePageUserVideos, MT_PAGE_USER_VIDEOS)                          \
  X(responseExtendConf, MT_EXTEND_CONF_DURATION)                          \
  X(responseSharingAction, MT_SHARING_ACTION)                             \
  X(responseInviteAttendees, MT_INVITE_ATTENDEE)                          \
  X(responseControlCamera, MT_CAMERA_CONTROL)                             \
  X(responseConfRecording, MT_CONF_RECORDING)                             \
  X(responseH323ManualListRequest, MT_MANUAL_H323_ROOM)                   \
  X(responseMuteUserVideo, MT_MUTE_USER_VIDEO)                            \
  X(responseSwitchCameraForVideo, MT_SWITCH_CAMERA_FOR_VIDEO)             \
  X(responseClosedCaptionUpdate, MT_CLOSED_CAPTION)                       \
  X(responseAnswerHostRequestUnmuteVideo, MT_VIDEO_REQUEST_UNMUTE_BYHOST) \
  X(responseSetSpotlight, MT_SET_SPOTLIGHT)                               \
  X(responseMuteOnEntry, MT_MUTE_ON_ENTRY)                                \
  X(responseClaimHost, MT_CLAIM_HOST)                                     \
  X(responseSetMeetingShareSetting, MT_SET_SHARE_SETTING)                 \
  X(responsePinShareSourceOnScreen, MT_PIN_SHARE_SOURCE_ON_SCREEN)        \
  X(responseSwitchFloatingShare, MT_SWITCH_FLOATING_SHARE)

// The in-meeting responses: called by the request handlers after they have carried a request out.
class JMPRemoteControlMTResponseProtocol {
 public:
  virtual ~JMPRemoteControlMTResponseProtocol() = default;
#define JMP_DECLARE_PLAIN_RESPONSE(name, code) virtual void name(bool success) = 0;
  JMP_MT_PLAIN_RESPONSES(JMP_DECLARE_PLAIN_RESPONSE)
#undef JMP_DECLARE_PLAIN_RESPONSE
  // The plain acknowledgement of a request without a method of its own (`meetingEvent` is its code).
  virtual void responseMeetingRequest(bool success, int32_t meetingEvent) = 0;
  // One page of participants (or an empty answer while the room waits in the waiting room).
  virtual void responseListMeetingParticipantsFromIndex(int32_t startIndex, int32_t count) = 0;
  // The meeting's full state.
  virtual void responseGetAllMeetingInfos() = 0;
  // The floating video strip's position and size.
  virtual void responseAdjustFloatingVideo() = 0;
  // The entries of the listed participants.
  virtual void responseGetMeetingParticipantsInfo(const std::vector<int32_t>& userIds) = 0;
  virtual void responseShareCamera(bool success) = 0;
};

// The in-meeting notifications. The host's meeting window calls most of them, through the bridge,
// when the meeting changes; a few are called by room objects. The last group sends no in-meeting
// message of its own: it is the meeting window's way into the room module.
class JMPRemoteControlMTNotifyProtocol {
 public:
  virtual ~JMPRemoteControlMTNotifyProtocol() = default;
  virtual void notifyJBHWaitingHost(bool open) = 0;
  virtual void notifyInSilentMode(bool inSilentMode) = 0;
  virtual void notifyConfRecordingConsent(bool show) = 0;

  // The room's own audio and video.
  virtual void notifyUpdateMyAudio() = 0;
  virtual void notifyUpdateMyVideo() = 0;
  virtual void notifyHostRequestUnmuteVideo(int32_t userId) = 0;
  // The argument does not reach the controllers.
  virtual void notifyHostRequestUnmuteAudio(int32_t unused) = 0;
  virtual void notifyHostSpotlightUnmuteAudio(bool show) = 0;
  virtual void notifyOpenVideoFailForHostStop() = 0;

  // The meeting's life: ready, left (result of the leave), password prompt, time limits.
  virtual void notifyOnConfReady() = 0;
  virtual void notifyExitMeeting(int32_t result) = 0;
  virtual void notifyNeedConfPassword(bool open, bool retry) = 0;
  virtual void notifyExpirationReason(const std::optional<std::string>& reason, int32_t durationMinutes,
                                      bool extendable, int32_t availableMinutes,
                                      const std::optional<std::string>& nextMeetingTime) = 0;
  virtual void notifyExtendConfResult(bool success, int32_t durationMinutes, int32_t availableMinutes,
                                      const std::optional<std::string>& nextMeetingTime) = 0;

  // Layout.
  virtual void notifyWallViewStatus() = 0;
  // Sent only when the layout differs from the one last reported.
  virtual void notifyWallViewStatusIfNeeded() = 0;
  virtual void notifyPageUserVideos(bool isFirstPage, bool isLastPage, bool isFloatingVideo) = 0;
  virtual void notifyMeetingScreenStatusForPin() = 0;
  virtual void notifySpotlightStatusIsLeadMode(bool isLeadMode, int32_t leadUserId) = 0;

  // Participants and meeting settings.
  virtual void notifyUserChanged(int32_t userId, const std::optional<std::string>& userName, int32_t userAction) = 0;
  virtual void notifyBatchUserChanged(const std::vector<JMPUserChange>& changes) = 0;
  virtual void notifyHostChanged(int32_t hostId) = 0;
  virtual void notifyMuteUserAudio(int32_t userId) = 0;
  virtual void notifyMuteUserVideo(int32_t userId) = 0;
  virtual void notifyLockMeeting(bool locked) = 0;
  virtual void notifyAllowRecordingStatus(int32_t userId, bool canRecord, bool isRecord, bool recordDisabled) = 0;
  virtual void notifyMuteOnEntryUpdate(bool mute) = 0;
  // The engine's answer to a host key: 0 accepted, 3036 wrong key, anything else an error.
  virtual void notifyVerifyConfHostkey(uint32_t verifyResult) = 0;
  virtual void notifyAllowRaiseHandForAttendee(bool allowed) = 0;
  virtual void notifyEnableWaitingRoomOnEntryChanged(bool enabled) = 0;
  virtual void notifyShowAudioParticipants(bool show) = 0;
  virtual void notifyMeetingCanAllowAttendeesUnmuteThemselvs(bool allowed) = 0;

  // Sharing.
  virtual void notifySharingStatus(bool isInSharing, bool isSending, bool isReceiving, bool isPaused) = 0;
  virtual void notifyAirPlayBlackMagicInfoUpdated() = 0;
  virtual void notifyMeetingShareSettingStatus() = 0;
  virtual void notifyMeetingAllShareSources() = 0;
  virtual void notifyShareCameraStatusUpdate() = 0;

  // Cameras.
  virtual void notifyRemoteCameraControl(int32_t userId, const std::optional<std::string>& userName, int32_t type,
                                         bool remoteResponse) = 0;
  virtual void notifyUpdateRemoteCameraControlStatus(int32_t userId) = 0;
  virtual void notifyCameraIntelligentDodu(bool on) = 0;

  // Calls out of the meeting.
  virtual void notifyPSTNCallOutStatus(int32_t callStatus) = 0;
  virtual void notifyH323CalloutStatus(int32_t result) = 0;
  virtual void notifyH323CalloutUserInfo(int32_t userId, const std::optional<std::string>& userName) = 0;

  // Recording, captions, chat, the in-meeting audio check.
  virtual void notifyConfRecordingStatus(bool isRecording, bool myStatus, bool cmrStatus, bool cmrConnecting,
                                         bool privilege) = 0;
  virtual void notifyConfRecordingError(int32_t errorCode) = 0;
  virtual void notifyClosedCaptionUpdate() = 0;
  virtual void notifyConfChatMessages(const std::vector<JMPChatMessage>& messages) = 0;
  virtual void notifyConfChatDisplaySettingShowChatList(bool showChatList, bool showNotification) = 0;
  virtual void notifyConfAudioTroubleshooting(bool isRecording, int32_t duration, int32_t leftTime) = 0;

  // A room-level notification: the controllers dim (or brighten) their screens out of operation hours.
  virtual void notifyOperationTimeStatusUpdated(bool shouldDimScreen) = 0;

  // No in-meeting message of their own.
  virtual void notifyListMeetingParticipants() = 0;
  virtual void notifyOnConfPreReconnecting() = 0;
  virtual void notifyHasAutoReconnectingMeeting(bool reconnecting) = 0;
  virtual void notifyOnConfAudioReady() = 0;
  // Asks the daemon to install the room's audio device; YES when asked or queued for later.
  virtual bool notifyInstallAudioDeviceByDaemon() = 0;
  virtual void notifyCameraStatusUpdate() = 0;
  virtual void notifyConfH323DeviceReady() = 0;
  virtual void notifyStoppingAudioDeviceAfterUsing() = 0;
  virtual void notifyInternetConnectionWarning(int32_t result) = 0;
  virtual void notifyHighCPUUsage() = 0;
};
