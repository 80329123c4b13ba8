#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"
#include "room/usage/usage_log_types.h"

class IMXPTAppUsageLog;

namespace room {

class CUsageTrackingLogMgr;
class IUsageTrackingAPI;
class JRUsageTrackingHost;
class PTAPIUsageTrackingWriter;

// A calendar or meeting-list item as the calendar events read it: the meeting number as decimal
// text, the start and end as dates (for the duration) and as the texts the item holds.
struct JRUsageCalendarItem {
  std::string meetingNumber;
  std::optional<platform::WallTime> startDate;
  std::optional<platform::WallTime> endDate;
  std::string summary;
  std::string startTime;
  std::string endTime;
};

// The usage-tracking facade: the one object through which the room's features log usage events.
//
// Each operation takes what the feature knows (a flag, a number, a text, and for an action that a
// controller or the web portal can ask for, a trigger code) and adds the rest: the location, the
// action source derived from the trigger, and for most meeting and call events the current meeting's
// id, which it asks the host for. It then calls one catalogue method of CUsageTrackingLogMgr, which
// sends the event to the engine's usage log at once.
//
//   JRUsageTrackingHelper::sharedInstance()->LogMuteMyAudio(JRUsageTrackingHelper::outActionTrigger(type));
//
// Trigger codes: 0 the paired controller, 1 the web portal, 2 the scheduling panel, 3 the automation
// controller. A greater code is invalid and makes a guarded operation drop its event.
//
// Nothing is ever reported back: an event is dropped silently when there is no engine usage log
// (the engine's room-application API was not bound when the facade was made: it stays so for the
// facade's life), when no host is installed, when a guarded trigger is invalid, and in the few cases
// each operation names. Main thread only.
class JRUsageTrackingHelper {
 public:
  // The process-wide facade, created on first use and freed only with the module
  // (releaseSharedInstance). It asks the engine sink for the engine's room-application API at that
  // moment, once, so the first use must come after the engine is bound (the module's after-init
  // step).
  static JRUsageTrackingHelper* sharedInstance();
  // The host for the shared facade and the shared usage event centre (null removes it). Installing
  // it does not create the facade.
  static void setSharedHost(JRUsageTrackingHost* host);
  static JRUsageTrackingHost* sharedHost();
  // Drops the process-wide facade (its host stays installed). The room module calls it when it is
  // terminated: the facade keeps the engine's usage log it found when it was made, and must not
  // outlive the module's binding of the engine. A later sharedInstance() makes a new facade.
  static void releaseSharedInstance();

  // What sharedInstance() creates: a facade on the engine's API as the engine sink holds it now.
  JRUsageTrackingHelper();
  // A facade on the given engine usage log (null: a facade that never logs) and host.
  explicit JRUsageTrackingHelper(IMXPTAppUsageLog* engineUsageLog, JRUsageTrackingHost* host = nullptr);
  ~JRUsageTrackingHelper();
  JRUsageTrackingHelper(const JRUsageTrackingHelper&) = delete;
  JRUsageTrackingHelper& operator=(const JRUsageTrackingHelper&) = delete;

  // Drops the sender for good: every operation does nothing afterwards.
  void cleanup();

  void setHost(JRUsageTrackingHost* host) { host_ = host; }
  JRUsageTrackingHost* host() const { return host_; }

  // The sender, for callers that compose their own events; null while usage tracking is off.
  IUsageTrackingAPI* getUsageTrackingAPI() const;
  // The current meeting's id, "" when there is none (or no host).
  std::string getMeetingID() const;
  // Whether a share counts as before a meeting: no meeting is entered or in progress, or the current
  // meeting is scheduled for laptop sharing.
  bool isPTSharing() const;

  // A controller connection type as a trigger: 1 gives 0, 2 gives 2, 3 gives 3, anything else 4
  // (invalid, so an event logged for an unverified connection is dropped).
  static int32_t outActionTrigger(int32_t connectionType);
  // The action source of a trigger: 0 JRC, 1 Web, 2 JRP, 3 JRA, anything else (negative included)
  // none.
  static DovaRoomsLogActionSource outActionSource(int32_t trigger);
  // Whether a trigger is invalid: greater than 3 (a negative trigger is not).
  bool isInvalidActionTrigger(int32_t trigger) const { return trigger > 3; }

  // ---- Sharing: location "Pre Meeting" while isPTSharing(), else "In Meeting", where marked ----
  void LogAirplayStart();      // sharing location
  void LogAirplayEnd();        // sharing location
  void LogDirectShareStart();  // sharing location
  void LogDirectShareEnd();
  void LogHDMIStart();  // sharing location
  void LogHDMIEnd();
  void LogShareCameraStart();
  void LogShareCameraEnd();
  void LogSwitchMultiShare(bool isMultiShare);
  void LogPinShareSource(int32_t shareSourceId, bool isDoubleConfirmed);

  // ---- The room's SIP phone ----
  // Action 50 accept, 51 decline, 52 hang up; any other action logs nothing.
  void LogSIPCallSIPCallEventWithAction(int32_t action, const std::string& number, const std::string& callID);
  // A call the room declined by itself (a second call while its line is busy, a card nobody
  // answered): the same "Decline", with no action source, as nobody asked for it.
  void LogSIPCallDeclinedByRoom(const std::string& number, const std::string& callID);
  void LogSIPCallCallOut(const std::string& number);
  void LogSIPCallDropped(int32_t reason, const std::string& callID);
  void LogSIPCallCallReady(const std::string& callID);
  // A reason of at most 4 other than 1 is a dropped call: its dropped event goes out first.
  void LogSIPCallCallEnd(int32_t reason, const std::string& callID);
  void LogSIPCallMute(const std::string& callID, bool isMuted);
  void LogSIPCallDTMF(const std::string& callID, const std::string& key);

  // ---- PSTN calls ----
  void LogPSTNCallOut(const std::string& number, int32_t trigger);
  void LogPSTNHangUp(const std::string& number, int32_t trigger);
  void LogPSTNDropped(const std::string& number, int32_t reason);

  // ---- Room arrangement and devices. "Settings" operations log only for trigger 0 ("Setting",
  // JRC) and 1 ("Web Setting", Web). ----
  void LogConfirmArrangment();
  void LogTestMicrophoneDevice();
  void LogStartMicRecordingTest();
  void LogStopMicRecordingTest();
  void LogSetMicrophoneVolume(float volume, int32_t trigger);                        // settings
  void LogSelectOtherMicrophone(const std::string& deviceName, int32_t trigger);     // settings
  void LogSoftwareAudioProcessingONOFF(bool isDisabled, int32_t trigger);            // settings
  void LogReduceExcessiveSoundReverberationONOFF(bool isDisabled, int32_t trigger);  // settings
  void LogTestSpeakerDevice();
  void LogSetSpeakerVolume(float volume, int32_t trigger);                           // settings
  void LogSelectOtherSpeakerDevice(const std::string& deviceName, int32_t trigger);  // settings
  void LogSelectOtherCamera(const std::string& deviceName, int32_t trigger);         // settings
  // The device name is not sent.
  void LogCameraPreset(const std::string& deviceName, int32_t actionType, int32_t trigger);
  void LogSetCameraDisplayName(const std::string& name, int32_t trigger);  // settings
  void LogMirrorSelfVideo(bool isMirrored, bool isForSharingCamera, int32_t trigger);
  void LogHideMyLocalVideo(bool isHidden, int32_t trigger);
  void LogCECTurnON(int32_t trigger);
  void LogCECTurnOFF(int32_t trigger);
  void LogSendProblemReport(const std::string& email, const std::string& subject, int32_t trigger);

  // ---- The room in a meeting ----
  void LogMuteMyAudio(int32_t trigger);
  void LogUnmuteMyAudio(int32_t trigger);
  void LogStartMyVideo(int32_t trigger);
  void LogStopMyVideo(int32_t trigger);
  void LogShareInstructionLaptop(int32_t trigger);  // sharing location
  void LogShareInstructioniOS(int32_t trigger);     // sharing location
  void LogOptimizeFullScreenVideoSharing(bool isVideoSharing, int32_t trigger);
  void LogUpdateWallViewGallery();
  void LogUpdateWallViewSpeaker();
  void LogUpdateWallViewShareContentOnly();
  void LogUpdateWallViewThumbnail();
  void LogCameraControl(int32_t controlType, int32_t actionType, bool isForSharingCamera);
  void LogSwitchCamera(const std::string& deviceName, bool isForSharingCamera);

  // ---- Managing participants ----
  void LogMuteUserAudio(bool isMuted, int32_t trigger);
  void LogMuteAllAudio(bool isMuted, int32_t trigger);
  void LogMuteUserVideo(bool isMuted, int32_t trigger);
  void LogLockMeeting(bool isLocked, int32_t trigger);
  void LogMuteOnEntry(bool isMuted, int32_t trigger);
  void LogAllowAttendeesUnmuteThemselves(bool isAllowed, int32_t trigger);
  void LogPinVideoOnScreen(bool isPinned, int32_t screenID, int32_t trigger);
  void LogAllowRecording(bool isAllowed, int32_t trigger);
  void LogChangeHost(int32_t trigger);
  void LogExpelUser(int32_t trigger);
  void LogSetSpotLight(bool isSpotlight, int32_t trigger);
  // The key is never sent or logged; the event shows only whether one was given.
  void LogClaimHost(const std::string& hostKey, int32_t trigger);
  void LogCameraRequestedByRemote(int32_t controlType);
  void LogRequestRemoteCamera(int32_t controlType, int32_t actionType);
  void LogSwitchRemoteCamera();
  void LogRaiseHand(int32_t userId, bool isRaiseHand, int32_t trigger);
  void LogAssignCohost(int32_t userId, bool isAssign, int32_t trigger);
  void LogAssignClosedCaption(int32_t userId, bool isAssign, int32_t trigger);

  // ---- Invitations, recording, closed captions ----
  void LogInviteByContacts(const std::string& attendees);
  void LogInviteByEmail(const std::string& email);
  void LogInviteByPhone(const std::string& phone);
  void LogInviteByRoomSystem(const std::string& address);
  void LogStartRecording(bool isCloud);
  void LogStopRecording(bool isCloud);
  void LogShowCloseCaption(int32_t fontStyle);
  void LogHideCloseCaption(int32_t fontStyle);

  // ---- Starting, joining and leaving meetings ----
  void LogStartMeetNow(int32_t duration, const std::string& attendees, int32_t trigger);
  // For a laptop share the start of a local share meeting; otherwise the switch from an iOS share
  // ("In Meeting", no source, no duration).
  void LogStartLocalShareMeeting(int32_t duration, bool isForShareLaptop, int32_t trigger);
  void LogStartMeetingList(int32_t duration, int32_t trigger, bool isCheckIn);
  void LogStartAutoStart(bool isCheckIn);
  void LogRefreshMeetingList();
  void LogJoinMeeting(const std::string& meetingId, int32_t trigger);
  void LogSwitchMeetingFromPSTN();
  void LogSwitchMeetingFromShareLaptop();
  void LogSwitchMeetingFromShareiOS();
  void LogJRCLogin();
  void LogJRCLogout();
  void LogAcceptIncomingMeetingCall(const std::string& meetingId, int32_t trigger);
  void LogDeclineIncomingMeetingCall(const std::string& meetingId, int32_t trigger);
  // Not guarded: an invalid trigger logs with no action source.
  void LogRestartOperationSystem(bool isRestartNeeded, bool isRejoinNeeded, int32_t trigger);
  void LogMeetingAlertDisplayPreMeeting(const std::string& title, const std::string& startTime);
  void LogMeetingAlertDisplayInMeeting(const std::string& title, const std::string& startTime);
  void LogUpdateOperationTime(bool isEnabled, const std::string& startTime, const std::string& endTime,
                              const std::string& daysOfWeek, bool isDimIpad, bool isTurnTVOff);
  void LogSwitchTab(int32_t tabType);
  // Reason "End Meeting" when the room ends the meeting, "Leave Meeting" when it leaves.
  void LogLeaveMeeting(bool isEndMeeting, int32_t trigger);
  void LogEndMeeting(const std::string& reason);
  // A code other than 0 is sent without the text; code 0 sends the text; code 0 without a text
  // (nullopt) logs nothing.
  void LogMeetingDropped(int32_t code, const std::optional<std::string>& reason);
  void LogJRPLogIn();
  void LogJRPLogOut();
  void LogJRALogIn();
  void LogJRALogOut();
  void LogRestartDovaRooms();
  // "Pre Meeting" for the scheduling panel (trigger 2), "Web Setting" for any other trigger.
  void LogScheduleCalendar(const JRUsageCalendarItem& item, int32_t trigger);
  void LogDeleteCalendar(const JRUsageCalendarItem& item, int32_t trigger);
  void LogConfReady();
  void LogConfEnd();

  // ---- Audio tests and audio log ----
  void LogAudioAllTestStarted(int32_t trigger);
  void LogAudioAllTestStopped(int32_t echoLevel, int32_t trigger);
  void LogAudioSingleTestStarted(int32_t caseId, const std::string& caseName, int32_t caseVersion);
  void LogAudioSingleTestStopped(int32_t caseId, const std::string& caseName, int32_t caseVersion);
  void LogAudioSingleTestResult(int32_t caseId, const std::string& caseName, int32_t result, const std::string& reason,
                                const std::string& logFolder);
  void LogAudioLogStartWithTrigger(int32_t trigger);
  void LogAudioLogStopWithTrigger(int32_t trigger);

  // ---- Automatic login of the operating system, room sign-in and sign-out ----
  void LogSetOSAutoLoginSuccess(int32_t result, const std::string& reason, int32_t trigger);
  void LogSetOSAutoLoginFailed(int32_t result, const std::string& reason, int32_t trigger);
  void LogDisableOSAutoLoginSuccess(int32_t result, const std::string& reason, int32_t trigger);
  void LogDisableOSAutoLoginFailed(int32_t result, const std::string& reason, int32_t trigger);
  void LogJRLoginWithEmail(bool isPaired);
  void LogJRLoginWithGoogle(bool isPaired);
  void LogJRAutoLogin(bool isGoogleToken);
  void LogJRLoginWithJRCToken(bool isGoogleToken);
  void LogJRManualLogout();
  void LogJRDropped(const std::string& reason);
  void LogJoinTestMeeting();

  // ---- Meetings of other service providers, check-in and release ----
  void LogStartThirdPartyMeetingOnMeetingList(int32_t serviceProvider, int32_t trigger, bool isCheckIn);
  void LogStartThirdPartyMeetingByAutoStart(int32_t serviceProvider, bool isCheckIn);
  void LogCheckInRoomsByUnscheduleDovaMeeting();
  void LogCheckInRoomsByUnscheduledLocalPresentation();
  void LogCheckInRoomsByUnscheduledPSTNCall();
  void LogCheckInRoomsByUnscheduledSIPCall();
  void LogReleaseRoomsWithoutCheckIn();

  // ---- Silent mode, waiting room, consent, top banner, attendees, chat display, room profiles ----
  void LogSilentModeAction(bool isSilentMode, int32_t trigger);
  void LogSilentModeAdmitAll(int32_t trigger);
  void LogEnableWaitingRoomOnEntry(bool isEnabled, int32_t trigger);
  void LogRecordingConsent(bool isConsent, int32_t trigger);
  // Sent as the "Hide My Local Video" camera setting; the top banner has no event of its own.
  void LogShowTopBanner(bool isShow, int32_t trigger);
  // The meeting id is the caller's, not the current one.
  void LogInRoomAttendees(const std::string& meetingId, int32_t faceCount);
  void LogChatDisplaySettingsShowChatListOnJR(bool isShow, int32_t trigger);
  void LogChatDisplaySettingsShowChatNotificationOnJR(bool isShow, int32_t trigger);
  // "In Meeting" while in a meeting, else "Pre Meeting"; not guarded.
  void LogRoomProfile(int32_t trigger, bool isSwitchToDeviceDisconnected, bool isInMeeting);

 private:
  // The manager when an event may go out (a sender and a host), else null.
  CUsageTrackingLogMgr* ready() const;
  // The manager for a guarded operation: also null when the trigger is invalid.
  CUsageTrackingLogMgr* readyFor(int32_t trigger) const;
  // Where a settings operation logs: only triggers 0 and 1 do; otherwise mgr is null.
  struct SettingPlace {
    CUsageTrackingLogMgr* mgr = nullptr;
    DovaRoomsLogLocation location = JRLogLoc_Setting;
    DovaRoomsLogActionSource source = JRLogSource_None;
  };
  SettingPlace readyForSetting(int32_t trigger) const;
  DovaRoomsLogLocation sharingLocation() const;

  std::unique_ptr<CUsageTrackingLogMgr> _logMgr;
  std::unique_ptr<PTAPIUsageTrackingWriter> _logWriter;
  JRUsageTrackingHost* host_ = nullptr;
};

}  // namespace room
