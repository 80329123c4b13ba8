#pragma once

#include <cstdint>
#include <memory>

#include "room/usage/usage_tracking_api.h"

namespace logging {
class LogAccount;
}

namespace room {

// The usage-event sender and the catalogue of the room's usage events.
//
// sendEvent turns an event's values into texts, logs them (at severity 0, below info) and hands the
// event at once to the writer; a manager without a writer is valid and sends nothing. The Log
// methods are the catalogue: each fixes one event and sub-event, builds the tag map from its
// arguments and makes exactly one sendEvent call. A text argument is copied in unchanged (an empty
// text still gives its tag), an int becomes its decimal text, a flag "true" or "false" for the int as
// received, a volume the decimal text of its truncation toward zero. Where a method has no source
// parameter the event carries no action_source tag. Location and source values outside their tables
// are passed on; sendEvent decides what they become.
//
// Tag numbers, event pairs and method names are what the usage service and its reports already read,
// so a few stand as they were first shipped: LogLockMeeting and LogSetSpotLight file their flag under
// tag 27 is_muted, LogRaiseHand under 135, LogAssignCohost and LogAssignClosedCaption under 136,
// LogInviteByRoomSystem its address under 16 phone, and LogSelectOtherCamera sends the speaker pair
// (Set Speaker / Select Other Speaker Device).
//
// One thing is never sent as given: a host key (tag 33) is replaced by "******" before it is logged
// or handed on, whoever builds the event.
//
// What the usage log writes for an event counts against the log budget of whoever set the event off,
// a controller's share among them, like the rest of its work: a controller that loops over a request
// whose event is recorded (a usage report of its own, a meeting list) fills no more of the log than its
// share. The records of the room's own course (a meeting started, joined, left or dropped, the room
// signed in or out) are kept: when the budget of the party that set one off is spent they go on a share
// of the log kept for them alone (kKeptRecordsBurstBytes at once, kKeptRecordsBytesPerSecond after
// that), which no other line spends, and records left out past that share are counted and said.
class CUsageTrackingLogMgr : public IUsageTrackingAPI {
 public:
  static constexpr uint64_t kKeptRecordsBurstBytes = 32 * 1024;
  static constexpr uint64_t kKeptRecordsBytesPerSecond = 128;

  // The writer is not owned; null makes every send do nothing.
  explicit CUsageTrackingLogMgr(IUsageTrackingWriter* writer);
  ~CUsageTrackingLogMgr() override;
  CUsageTrackingLogMgr(const CUsageTrackingLogMgr&) = delete;
  CUsageTrackingLogMgr& operator=(const CUsageTrackingLogMgr&) = delete;

  // IUsageTrackingAPI
  void sendEvent(DovaRoomsLogLocation location, DovaRoomsLogEvent event, DovaRoomsLogSubevent subevent,
                 DovaRoomsLogActionSource source) override;
  void sendEvent(DovaRoomsLogLocation location, DovaRoomsLogEvent event, DovaRoomsLogSubevent subevent,
                 const DovaLogTagMap& tags, DovaRoomsLogActionSource source) override;
  void sendEvent(DovaRoomsLogLocation location, const Kit::CString& event, const Kit::CString& subevent,
                 DovaRoomsLogActionSource source) override;
  void sendEvent(DovaRoomsLogLocation location, const Kit::CString& event, const Kit::CString& subevent,
                 const DovaLogTagMap& tags, DovaRoomsLogActionSource source) override;

  using Text = Kit::CString;
  using Loc = DovaRoomsLogLocation;
  using Src = DovaRoomsLogActionSource;

  // ---- Sharing, calls and device settings ----
  void LogAirplayStart(const Text& meetingId, Loc location);
  void LogAirplayEnd(const Text& meetingId, Loc location);
  void LogDirectShareStart(const Text& meetingId, Loc location);
  void LogDirectShareEnd(const Text& meetingId, Loc location);
  void LogHDMIStart(const Text& meetingId, Loc location);
  void LogHDMIEnd(const Text& meetingId, Loc location);
  void LogShareCameraStart(const Text& meetingId, Loc location);
  void LogShareCameraEnd(const Text& meetingId, Loc location);
  void LogWhiteboardStart(const Text& meetingId, Loc location, int32_t isSignedIn);
  void LogWhiteboardEnd(const Text& meetingId, Loc location);
  // The meeting id is taken and not sent.
  void LogSwitchMultiShare(const Text& meetingId, int32_t isMultiShare, Loc location, Src source);
  void LogPinShareSource(const Text& meetingId, int32_t shareSourceId, int32_t isDoubleConfirm, Loc location,
                         Src source);
  void LogSIPCallAccept(const Text& meetingId, const Text& phone, const Text& callId, Loc location, Src source);
  void LogSIPCallDecline(const Text& meetingId, const Text& phone, const Text& callId, Loc location, Src source);
  void LogSIPCallCallOut(const Text& meetingId, const Text& phone, Loc location, Src source);
  void LogSIPCallHangUp(const Text& meetingId, const Text& phone, const Text& callId, Loc location, Src source);
  void LogSIPCallDropped(const Text& meetingId, int32_t reason, const Text& callId, Loc location);
  void LogSIPCallCallReady(const Text& meetingId, const Text& callId, Loc location);
  void LogSIPCallCallEnd(const Text& meetingId, const Text& callId, Loc location);
  void LogSIPCallMuteMyAudio(const Text& meetingId, const Text& callId, Loc location, Src source);
  void LogSIPCallUnmuteMyAudio(const Text& meetingId, const Text& callId, Loc location, Src source);
  void LogSIPCallDTMF(const Text& meetingId, const Text& callId, const Text& key, Loc location, Src source);
  void LogPSTNCallOut(const Text& meetingId, const Text& phone, Loc location, Src source);
  void LogPSTNHangUp(const Text& meetingId, const Text& phone, Loc location, Src source);
  void LogPSTNDropped(const Text& meetingId, const Text& phone, int32_t reason, Loc location);
  void LogConfirmArrangment(Loc location);
  void LogTestMicrophoneDevice(Loc location, Src source);
  void LogStartMicRecordingTest(const Text& meetingId, Loc location, Src source);
  void LogStopMicRecordingTest(const Text& meetingId, Loc location, Src source);
  void LogSetMicrophoneVolume(const Text& meetingId, float volume, Loc location, Src source);
  void LogSelectOtherMicrophone(const Text& meetingId, const Text& deviceName, Loc location, Src source);
  void LogSoftwareAudioProcessingONOFF(const Text& meetingId, int32_t isDisabled, Loc location, Src source);
  void LogReduceExcessiveSoundReverberationONOFF(const Text& meetingId, int32_t isDisabled, Loc location, Src source);
  void LogSuppressExcessiveNoiseONOFF(const Text& meetingId, int32_t isDisabled, Loc location, Src source);
  void LogMicPickupRange(const Text& meetingId, int32_t pickupRange, Loc location, Src source);
  void LogTestSpeakerDevice(Loc location, Src source);
  void LogSpeakerVolume(const Text& meetingId, float volume, Loc location, Src source);
  void LogSelectOtherSpeakerDevice(const Text& meetingId, const Text& deviceName, Loc location, Src source);
  void LogSelectOtherCamera(const Text& meetingId, const Text& deviceName, Loc location, Src source);
  void LogCameraPreset(const Text& meetingId, int32_t actionType, Loc location, Src source);
  void LogSetCameraDisplayName(const Text& meetingId, const Text& deviceName, Loc location, Src source);
  void LogMirrorSelfVideo(const Text& meetingId, int32_t isMirrored, int32_t isForSharingCamera, Loc location,
                          Src source);
  void LogHideMyLocalVideo(const Text& meetingId, int32_t isHidden, Loc location, Src source);
  void LogCECTurnON(Loc location, Src source);
  void LogCECTurnOFF(Loc location, Src source);
  void LogSendProblemReport(const Text& email, const Text& subject, Loc location, Src source);
  void LogMuteMyAudio(const Text& meetingId, Loc location, Src source);
  void LogUnmuteMyAudio(const Text& meetingId, Loc location, Src source);
  void LogStartMyVideo(const Text& meetingId, Loc location, Src source);
  void LogStopMyVideo(const Text& meetingId, Loc location, Src source);
  void LogShareInstructionLaptop(const Text& meetingId, Loc location, Src source);
  void LogShareInstructioniOS(const Text& meetingId, Loc location, Src source);
  void LogOptimizeFullScreenVideoSharing(const Text& meetingId, int32_t isVideoSharing, Loc location, Src source);
  void LogUpdateWallViewGallery(const Text& meetingId, Loc location, Src source);
  void LogUpdateWallViewSpeaker(const Text& meetingId, Loc location, Src source);
  void LogUpdateWallViewShareContentOnly(const Text& meetingId, Loc location, Src source);
  void LogUpdateWallViewThumbnail(const Text& meetingId, Loc location, Src source);
  void LogCameraControl(const Text& meetingId, int32_t controlType, int32_t actionType, int32_t isForSharingCamera,
                        Loc location, Src source);
  void LogSwitchCamera(const Text& meetingId, const Text& cameraName, int32_t isForSharingCamera, Loc location,
                       Src source);

  // ---- Meeting control and meeting lifecycle ----
  void LogMuteUserAudio(const Text& meetingId, int32_t isMuted, Loc location, Src source);
  void LogMuteAllAudio(const Text& meetingId, int32_t isMuted, Loc location, Src source);
  void LogMuteUserVideo(const Text& meetingId, int32_t isMuted, Loc location, Src source);
  void LogLockMeeting(const Text& meetingId, int32_t isLocked, Loc location, Src source);
  void LogAllowAttandeesUnmuteThemselves(const Text& meetingId, int32_t isAllowed, Loc location, Src source);
  void LogMuteOnEntry(const Text& meetingId, int32_t isMuted, Loc location, Src source);
  void LogPinVideoOnScreen(const Text& meetingId, int32_t isPinned, int32_t screenId, Loc location, Src source);
  void LogAllowRecording(const Text& meetingId, int32_t isAllowed, Loc location, Src source);
  void LogChangeHost(const Text& meetingId, Loc location, Src source);
  void LogExpelUser(const Text& meetingId, Loc location, Src source);
  void LogSetSpotLight(const Text& meetingId, int32_t isSpotlight, Loc location, Src source);
  // The key itself never leaves: sendEvent masks tag 33.
  void LogClaimHost(const Text& meetingId, const Text& hostKey, Loc location, Src source);
  void LogCameraRequestedByRemote(const Text& meetingId, int32_t controlType, Loc location, Src source);
  void LogRequestRemoteCamera(const Text& meetingId, int32_t controlType, int32_t actionType, Loc location, Src source);
  void LogSwitchRemoteCamera(const Text& meetingId, Loc location, Src source);
  void LogRaiseHand(const Text& meetingId, int32_t userId, int32_t isRaiseHand, Loc location, Src source);
  void LogAssignCohost(const Text& meetingId, int32_t userId, int32_t isAssign, Loc location, Src source);
  void LogAssignClosedCaption(const Text& meetingId, int32_t userId, int32_t isAssign, Loc location, Src source);
  void LogInviteByContacts(const Text& meetingId, const Text& attendees, Loc location, Src source);
  void LogInviteByEmail(const Text& meetingId, const Text& email, Loc location, Src source);
  void LogInviteByPhone(const Text& meetingId, const Text& phone, Loc location, Src source);
  void LogInviteByRoomSystem(const Text& meetingId, const Text& address, Loc location, Src source);
  void LogStartRecording(const Text& meetingId, int32_t isCloud, Loc location, Src source);
  void LogStopRecording(const Text& meetingId, int32_t isCloud, Loc location, Src source);
  void LogShowCloseCaption(const Text& meetingId, int32_t fontStyle, Loc location, Src source);
  void LogHideCloseCaption(const Text& meetingId, int32_t fontStyle, Loc location, Src source);
  // A duration of 0 is sent as an empty text.
  void LogStartMeetNow(int32_t duration, const Text& attendees, Loc location, Src source);
  void LogStartLocalShareMeeting(int32_t duration, int32_t isForShareLaptop, Loc location, Src source);
  void LogStartMeetingList(int32_t duration, Loc location, Src source, int32_t isCheckIn);
  void LogStartAutoStart(int32_t duration, Loc location, int32_t isCheckIn);
  void LogStartFromAlert(Loc location, Src source);
  void LogRefreshMeetingList(Loc location, Src source);
  void LogJoinMeeting(const Text& meetingId, Loc location, Src source);
  void LogSwitchMeetingFromPSTN(const Text& meetingId, Loc location, Src source);
  void LogSwitchMeetingFromShareLaptop(const Text& meetingId, Loc location, Src source);
  void LogSwitchMeetingFromShareiOS(const Text& meetingId, Loc location, Src source);
  void LogJRCLogin(Loc location, Src source, int32_t isPaired);
  void LogJRCLogout(Loc location, Src source, int32_t isPaired);
  void LogAcceptIncomingMeetingCall(const Text& meetingId, Loc location, Src source);
  void LogDeclineIncomingMeetingCall(const Text& meetingId, Loc location, Src source);
  void LogRestartOperationSystem(int32_t isRestartNeeded, int32_t isRejoinNeeded, Loc location, Src source);
  void LogMeetingAlertDisplayPreMeeting(const Text& title, const Text& startTime, Loc location);
  void LogMeetingAlertDisplayInMeeting(const Text& title, const Text& startTime, Loc location);
  void LogUpdateOperationTime(int32_t isEnabled, const Text& startTime, const Text& endTime, const Text& daysOfWeek,
                              int32_t isDimController, int32_t isTVOff, Loc location);
  void LogSwitchTab(int32_t tabType, Loc location);
  void LogLeaveMeeting(const Text& meetingId, const Text& reason, Loc location, Src source);
  // The reason is the code's decimal text when the code is not 0, else the reason text.
  void LogMeetingDropped(const Text& meetingId, int32_t reasonCode, const Text& reasonText, Loc location);
  void LogJRPLogIn(Loc location, Src source);
  void LogJRPLogOut(Loc location, Src source);
  void LogJRALogIn(Loc location, Src source);
  void LogJRALogOut(Loc location, Src source);
  void LogRestartDovaRooms(Loc location, Src source);
  void LogScheduleCalendar(const Text& meetingId, int32_t duration, const Text& title, const Text& startTime,
                           const Text& endTime, Loc location, Src source);
  void LogDeleteCalendar(const Text& meetingId, int32_t duration, const Text& title, const Text& startTime,
                         const Text& endTime, Loc location, Src source);
  void LogConfReady(const Text& meetingId, Loc location);
  void LogConfEnd(const Text& meetingId, Loc location);

  // ---- Tests, sign-in, room setup and room features ----
  // Sub-event by the presenter flag; the source is always JRT.
  void LogConfFirsDrawAnnotation(const Text& meetingId, int32_t userId, int32_t isPresenter, int32_t raiseHand,
                                 Loc location);
  void LogSaveWhiteboard(const Text& meetingId, Loc location, int32_t errorCode);
  void LogSaveAnnotation(const Text& meetingId, Loc location, int32_t errorCode);
  void LogAudioAllTestStarted(Loc location, Src source);
  void LogAudioAllTestStopped(Loc location, int32_t aecLevel, Src source);
  void LogAudioSingleTestStarted(int32_t caseId, const Text& caseName, int32_t caseVersion, Loc location);
  void LogAudioSingleTestStopped(int32_t caseId, const Text& caseName, int32_t caseVersion, Loc location);
  void LogAudioSingleTestResult(int32_t caseId, const Text& caseName, int32_t result, const Text& reason,
                                const Text& logFolder, Loc location);
  void LogAudioLogStart(const Text& meetingId, Loc location, Src source);
  void LogAudioLogStop(const Text& meetingId, Loc location, Src source);
  void LogSetOSAutoLoginSuccess(int32_t result, const Text& reason, Loc location, Src source);
  void LogSetOSAutoLoginFailed(int32_t result, const Text& reason, Loc location, Src source);
  void LogDisableOSAutoLoginSuccess(int32_t result, const Text& reason, Loc location, Src source);
  void LogDisableOSAutoLoginFailed(int32_t result, const Text& reason, Loc location, Src source);
  void LogJRLoginWithEmail(int32_t isPaired, Loc location);
  void LogJRLoginWithGoogle(int32_t isPaired, Loc location);
  void LogJRAutoLogin(int32_t isGoogleToken, Loc location);
  void LogJRLoginWithJRCToken(int32_t isGoogleToken, Loc location);
  void LogJRManualLogout(Loc location);
  void LogJRDropped(const Text& reason, Loc location);
  void LogJoinTestMeeting(Loc location, Src source);
  // Sign-up, new room, set-up wizard, contacts and screen resolution: always "User Interaction".
  void LogLoginClickSignup(Src source);
  void LogLoginSignupFinish(const Text& email, Src source);
  void LogLoginClickAddNewRoom(int32_t roomCount, int32_t roomListScrollCount, int32_t isPaired, Src source);
  void LogLoginClickCreateNewRoom(int32_t isPaired, Src source);
  void LogCreateRoomEnterName(int32_t isPaired, Src source);
  void LogCreateRoomUpdateName(int32_t isPaired, Src source);
  void LogAddCalendarClickGoogle(Src source);
  void LogAddCalendarGoogleResult(int32_t result, Src source);
  void LogAddCalendarClickMicrosoft(Src source);
  void LogSelectCalendarAssign(int32_t isManualInput, Src source);
  void LogSelectCalendarSkip(int32_t isUnassign, Src source);
  void LogSelectLocationAssign(const Text& locationPath, Src source);
  void LogSelectLocationSkip(int32_t isUnassign, Src source);
  void LogJoinOnlyModeClickSignin(Src source);
  void LogSetRoomPasscodeConfirm(int32_t isModifyDefault, int32_t passcodeLength, Src source);
  void LogContactsMeetWithVideo(Src source);
  void LogContactsMeetWithoutVideo(Src source);
  void LogContactsPstnCall(Src source);
  void LogContactsSipCall(Src source);
  void LogScreenResolutionOptimizeAuto(Src source);
  void LogScreenResolutionOptimizeManually(Src source);
  void LogScreenResolutionRevertAuto(Src source);
  void LogScreenResolutionRevertManually(Src source);
  void LogScreenResolutionPrimaryMonitorDpiChanged(Src source);
  // Meetings of other service providers, check-in and release: always "Pre Meeting", whatever
  // location is given.
  void LogStartThirdPartyMeetingOnMeetingAlert(int32_t serviceProvider, Loc unusedLocation, Src source,
                                               int32_t isCheckIn);
  void LogStartThirdPartyMeetingOnMeetingList(int32_t serviceProvider, Loc unusedLocation, Src source,
                                              int32_t isCheckIn);
  void LogStartThirdPartyMeetingByAutoStart(int32_t serviceProvider, Loc unusedLocation, int32_t isCheckIn);
  void LogCheckInRoomsByUnscheduleDovaMeeting(Loc unusedLocation, Src source);
  void LogCheckInRoomsByUnscheduledLocalPresentation(Loc unusedLocation, Src source);
  void LogCheckInRoomsByUnscheduledPSTNCall(Loc unusedLocation, Src source);
  void LogCheckInRoomsByUnscheduledSIPCall(Loc unusedLocation, Src source);
  // These two send no source, whatever source is given.
  void LogCheckInRoomsByScheduledOnMeetingList(Loc unusedLocation, Src unusedSource);
  void LogCheckInRoomsByScheduledOnMeetingAlert(Loc unusedLocation, Src unusedSource);
  void LogReleaseRoomsWithoutCheckIn(Loc unusedLocation, Src source);
  void LogSilentModeAction(const Text& meetingId, int32_t isSilentMode, Loc location, Src source);
  void LogSilentModeAdmitAll(const Text& meetingId, Loc location, Src source);
  void LogEnableWaitingRoomOnEntry(const Text& meetingId, int32_t isEnabled, Loc location, Src source);
  void LogAllowAttendeesUnmuteThemselves(const Text& meetingId, int32_t isAllowed, Loc location, Src source);
  void LogRecordingConsent(const Text& meetingId, int32_t isConsent, Loc location, Src source);
  void LogInRoomAttendees(const Text& meetingId, int32_t faceCount, Loc location);
  void LogChatDisplaySettingsShowChatListOnJR(const Text& meetingId, int32_t isShow, Loc location, Src source);
  void LogChatDisplaySettingsShowChatNotificationOnJR(const Text& meetingId, int32_t isShow, Loc location, Src source);
  void LogIsSettingRoomProfile(Loc location, Src source, int32_t isDevicesDisconnected);

 private:
  void send(DovaRoomsLogLocation location, const Kit::CString& event, bool eventInTable, const Kit::CString& subevent,
            bool subeventInTable, const DovaLogTagMap* tags, DovaRoomsLogActionSource source, bool kept = false);

  IUsageTrackingWriter* writer_;
  // The share of the log the kept records fall back on.
  std::shared_ptr<logging::LogAccount> keptRecords_;
};

}  // namespace room
