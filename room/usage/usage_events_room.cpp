// The usage events of whiteboards and annotations, the audio self-tests and audio log, the operating
// system's automatic login, room sign-in and sign-out, sign-up and the set-up wizard, contacts,
// screen resolution, meetings of other service providers, check-in and release of booked rooms,
// silent mode, the waiting room, recording consent, in-room attendees, chat display and room
// profiles.

#include "room/usage/usage_tracking_log_mgr.h"
#include "room/usage/usage_value_texts.h"

namespace room {

using namespace MX_webservice;

namespace {

// Gives the started and stopped events of a single audio test the same three tags, so the two can
// be matched by case id, name and version. A tag added here reaches both events. The source is
// fixed to JRLogSource_None, because neither caller has one to pass.
void sendSingleAudioTestEvent(IUsageTrackingAPI& api, DovaRoomsLogSubevent subevent, int32_t caseId,
                              const Kit::CString& caseName, int32_t caseVersion, DovaRoomsLogLocation location) {
  api.sendEvent(location, JRLogEvent_AudioTest, subevent,
                {{DovaLogTag_case_id, usageIntText(caseId)},
                 {DovaLogTag_case_name, caseName},
                 {DovaLogTag_case_version, usageIntText(caseVersion)}},
                JRLogSource_None);
}

// The outcome of setting or clearing the operating system's automatic login.
void sendAutoLoginEvent(IUsageTrackingAPI& api, DovaRoomsLogEvent event, DovaRoomsLogSubevent subevent, int32_t result,
                        const Kit::CString& reason, DovaRoomsLogLocation location, DovaRoomsLogActionSource source) {
  // Result and reason are sent for successes as well as failures. Nothing here compares the result
  // with the subevent, so the two agree only if the caller picked the matching method.
  api.sendEvent(location, event, subevent, {{DovaLogTag_result, usageIntText(result)}, {DovaLogTag_reason, reason}},
                source);
}

}  // namespace

// ---- Whiteboards, annotations, audio tests, audio log ----

void CUsageTrackingLogMgr::LogConfFirsDrawAnnotation(const Text& meetingId, int32_t userId, int32_t isPresenter,
                                                     int32_t raiseHand, Loc location) {
  // The role is carried by the subevent and has no tag of its own. Any non-zero isPresenter
  // selects the presenter subevent, so 1 and 2 both count as presenter and 0 counts as attendee.
  sendEvent(location, JRLogEvent_StartDrawingAnnotation,
            isPresenter != 0 ? JRLogSub_PresenterStartDrawingAnnotation : JRLogSub_AttendeeStartDrawingAnnotation,
            {{DovaLogTag_meeting_id, meetingId},
             {DovaLogTag_user_id, usageIntText(userId)},
             {DovaLogTag_raise_hand, usageIntText(raiseHand)}},
            JRLogSource_JRT);
}

// Saving a whiteboard is filed under the screen-share event, next to the start and end of the
// whiteboard share. The error code is sent whatever its value: success and failure share one
// subevent, and a reader of the log must tell them apart by the sdk_error tag.
void CUsageTrackingLogMgr::LogSaveWhiteboard(const Text& meetingId, Loc location, int32_t errorCode) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_SaveWhiteboard,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_sdk_error, usageIntText(errorCode)}}, JRLogSource_None);
}

// Differs from LogSaveWhiteboard in the subevent alone. Keep the tags of the two alike, so that
// saves of both kinds can be read in the same way.
void CUsageTrackingLogMgr::LogSaveAnnotation(const Text& meetingId, Loc location, int32_t errorCode) {
  sendEvent(location, JRLogEvent_ScreenShare, JRLogSub_SaveAnnotation,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_sdk_error, usageIntText(errorCode)}}, JRLogSource_None);
}

// Marks the start of the whole run, not of one case, and so carries no case tags. Unlike the
// single-case events, it takes its source from the caller.
void CUsageTrackingLogMgr::LogAudioAllTestStarted(Loc location, Src source) {
  sendEvent(location, JRLogEvent_AudioTest, JRLogSub_AllTestStarted, source);
}

// Closes the run opened by LogAudioAllTestStarted. The AEC level goes out here and not with the
// start event, so a run that logs no stop leaves no level behind.
void CUsageTrackingLogMgr::LogAudioAllTestStopped(Loc location, int32_t aecLevel, Src source) {
  sendEvent(location, JRLogEvent_AudioTest, JRLogSub_AllTestStopped, {{DovaLogTag_AEC_Level, usageIntText(aecLevel)}},
            source);
}

// Opens one case. Pass the same id, name and version to LogAudioSingleTestStopped, since no other
// tag links the two events.
void CUsageTrackingLogMgr::LogAudioSingleTestStarted(int32_t caseId, const Text& caseName, int32_t caseVersion,
                                                     Loc location) {
  sendSingleAudioTestEvent(*this, JRLogSub_SingleCaseStarted, caseId, caseName, caseVersion, location);
}

// Says that the case ended, not how it ended; the outcome travels separately through
// LogAudioSingleTestResult.
void CUsageTrackingLogMgr::LogAudioSingleTestStopped(int32_t caseId, const Text& caseName, int32_t caseVersion,
                                                     Loc location) {
  sendSingleAudioTestEvent(*this, JRLogSub_SingleCaseStopped, caseId, caseName, caseVersion, location);
}

// Builds its own tag list instead of using sendSingleAudioTestEvent, because it reports an outcome
// and has no case version. To learn the version, match the case id and name with the started or
// stopped event.
void CUsageTrackingLogMgr::LogAudioSingleTestResult(int32_t caseId, const Text& caseName, int32_t result,
                                                    const Text& reason, const Text& logFolder, Loc location) {
  sendEvent(location, JRLogEvent_AudioTest, JRLogSub_SingleCaseResult,
            {{DovaLogTag_case_id, usageIntText(caseId)},
             {DovaLogTag_case_name, caseName},
             {DovaLogTag_result, usageIntText(result)},
             {DovaLogTag_reason, reason},
             {DovaLogTag_log_folder, logFolder}},
            JRLogSource_None);
}

// Start and stop of the audio log share one event code and differ by subevent. The meeting id ties
// the two together.
void CUsageTrackingLogMgr::LogAudioLogStart(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SwitchAudioLogInMeeting, JRLogSub_StartAudioLogOnJr,
            {{DovaLogTag_meeting_id, meetingId}}, source);
}

// Counterpart of LogAudioLogStart, with the same event and tag. The source is logged separately
// for each, so the log may be started from one place and stopped from another.
void CUsageTrackingLogMgr::LogAudioLogStop(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SwitchAudioLogInMeeting, JRLogSub_StopAudioLogOnJr,
            {{DovaLogTag_meeting_id, meetingId}}, source);
}

// ---- Automatic login of the operating system ----

void CUsageTrackingLogMgr::LogSetOSAutoLoginSuccess(int32_t result, const Text& reason, Loc location, Src source) {
  // The method called decides that this is a success; the result value is passed on unread. A
  // caller must test the result first and then choose between this method and
  // LogSetOSAutoLoginFailed.
  sendAutoLoginEvent(*this, JRLogEvent_SetOSAutoLogin, JRLogSub_SetOSAutoLoginSuccess, result, reason, location,
                     source);
}

// Shares the event code of the success case, so attempts can be counted by event and failures by
// subevent.
void CUsageTrackingLogMgr::LogSetOSAutoLoginFailed(int32_t result, const Text& reason, Loc location, Src source) {
  sendAutoLoginEvent(*this, JRLogEvent_SetOSAutoLogin, JRLogSub_SetOSAutoLoginFailed, result, reason, location, source);
}

// Clearing the automatic login has an event code of its own, not a subevent of setting it. Event
// and subevent are passed separately to the helper, so they must be changed together.
void CUsageTrackingLogMgr::LogDisableOSAutoLoginSuccess(int32_t result, const Text& reason, Loc location, Src source) {
  sendAutoLoginEvent(*this, JRLogEvent_DisableOSAutoLogin, JRLogSub_DisableOSAutoLoginSuccess, result, reason, location,
                     source);
}

// Uses the failed subevent of the disable event. Passing the subevent of the set event would
// compile just as well, since both have the same type.
void CUsageTrackingLogMgr::LogDisableOSAutoLoginFailed(int32_t result, const Text& reason, Loc location, Src source) {
  sendAutoLoginEvent(*this, JRLogEvent_DisableOSAutoLogin, JRLogSub_DisableOSAutoLoginFailed, result, reason, location,
                     source);
}

// ---- Room sign-in and sign-out ----

void CUsageTrackingLogMgr::LogJRLoginWithEmail(int32_t isPaired, Loc location) {
  // Is_Paired accompanies the sign-ins by email and by Google, while the automatic and token
  // sign-ins report Is_Google_Token instead. A query on Is_Paired therefore finds just part of the
  // sign-ins under this event.
  sendEvent(location, JRLogEvent_DovaRoomsLogin, JRLogSub_LoginWithEmail,
            {{DovaLogTag_Is_Paired, usageFlagText(isPaired)}}, JRLogSource_None);
}

// Same event and tag as LogJRLoginWithEmail; the subevent alone tells which way of signing in was
// used.
void CUsageTrackingLogMgr::LogJRLoginWithGoogle(int32_t isPaired, Loc location) {
  sendEvent(location, JRLogEvent_DovaRoomsLogin, JRLogSub_LoginWithGoogle,
            {{DovaLogTag_Is_Paired, usageFlagText(isPaired)}}, JRLogSource_None);
}

// The flag tells whether the token was a Google one, which keeps such rooms distinguishable
// although the subevent is the automatic login and not LoginWithGoogle.
void CUsageTrackingLogMgr::LogJRAutoLogin(int32_t isGoogleToken, Loc location) {
  sendEvent(location, JRLogEvent_DovaRoomsLogin, JRLogSub_AutoLogin,
            {{DovaLogTag_Is_Google_Token, usageFlagText(isGoogleToken)}}, JRLogSource_None);
}

// Sends the same flag as LogJRAutoLogin under another subevent, so the kind of token can be
// compared between the two ways in.
void CUsageTrackingLogMgr::LogJRLoginWithJRCToken(int32_t isGoogleToken, Loc location) {
  sendEvent(location, JRLogEvent_DovaRoomsLogin, JRLogSub_LoginWithJRCToken,
            {{DovaLogTag_Is_Google_Token, usageFlagText(isGoogleToken)}}, JRLogSource_None);
}

// Carries no reason tag; the subevent itself says that the sign-out was manual.
void CUsageTrackingLogMgr::LogJRManualLogout(Loc location) {
  sendEvent(location, JRLogEvent_DovaRoomsLogout, JRLogSub_ManualLogout, JRLogSource_None);
}

// A dropped account is filed under the sign-out event, so counting that event without its subevent
// mixes drops with manual sign-outs. The reason is free text here, unlike the integer reason of a
// dropped call.
void CUsageTrackingLogMgr::LogJRDropped(const Text& reason, Loc location) {
  sendEvent(location, JRLogEvent_DovaRoomsLogout, JRLogSub_AccountDropped, {{DovaLogTag_reason, reason}},
            JRLogSource_None);
}

// Uses the general join event, told apart by its subevent. No meeting id is sent, so a test
// meeting cannot be looked up by one.
void CUsageTrackingLogMgr::LogJoinTestMeeting(Loc location, Src source) {
  sendEvent(location, JRLogEvent_JoinMeeting, JRLogSub_JoinTestMeeting, source);
}

// ---- Sign-up, new rooms and the set-up wizard ----

void CUsageTrackingLogMgr::LogLoginClickSignup(Src source) {
  // From here through the screen-resolution events the location is fixed to
  // JRLogLoc_UserInteraction, which is why these methods take no location parameter.
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_LogIn, JRLogSub_SignUp, source);
}

// Ends the step opened by LogLoginClickSignup. The address goes out under the user_email tag, a
// different tag from the one the problem report uses.
void CUsageTrackingLogMgr::LogLoginSignupFinish(const Text& email, Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_LogIn, JRLogSub_SignUpFinish, {{DovaLogTag_user_email, email}},
            source);
}

// Both counts are sent as numbers and the pairing state as a flag. A click after scrolling a list
// of 12 rooms 3 times gives a Room_Count of 12 and a Room_List_Scroll_Count of 3.
void CUsageTrackingLogMgr::LogLoginClickAddNewRoom(int32_t roomCount, int32_t roomListScrollCount, int32_t isPaired,
                                                   Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_LogIn, JRLogSub_RoomPickerClickAddNewRoom,
            {{DovaLogTag_Room_Count, usageIntText(roomCount)},
             {DovaLogTag_Room_List_Scroll_Count, usageIntText(roomListScrollCount)},
             {DovaLogTag_Is_Paired, usageFlagText(isPaired)}},
            source);
}

// Has a subevent of its own, apart from the room picker's button in LogLoginClickAddNewRoom, and
// sends no room counts.
void CUsageTrackingLogMgr::LogLoginClickCreateNewRoom(int32_t isPaired, Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_LogIn, JRLogSub_ClickCreateANewRoom,
            {{DovaLogTag_Is_Paired, usageFlagText(isPaired)}}, source);
}

// Creating and renaming share the event for entering a room name and differ by subevent. The name
// itself is not part of the event.
void CUsageTrackingLogMgr::LogCreateRoomEnterName(int32_t isPaired, Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_EnterARoomName, JRLogSub_CreateRoom,
            {{DovaLogTag_Is_Paired, usageFlagText(isPaired)}}, source);
}

// The rename counterpart of LogCreateRoomEnterName. Neither the old nor the new name is sent.
void CUsageTrackingLogMgr::LogCreateRoomUpdateName(int32_t isPaired, Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_EnterARoomName, JRLogSub_RenameRoom,
            {{DovaLogTag_Is_Paired, usageFlagText(isPaired)}}, source);
}

// Records the click alone. What came of it is a separate event, LogAddCalendarGoogleResult, so a
// click without a result is a step that reported no outcome.
void CUsageTrackingLogMgr::LogAddCalendarClickGoogle(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_AddACalendar, JRLogSub_ClickGoogleButton, source);
}

// The result is sent as a number and not reduced to a flag, so different failure codes stay
// distinct in the log.
void CUsageTrackingLogMgr::LogAddCalendarGoogleResult(int32_t result, Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_AddACalendar, JRLogSub_AddGoogleCalendarService,
            {{DovaLogTag_result, usageIntText(result)}}, source);
}

// Reports just that the button was clicked; it has no result to pass on, unlike the Google pair
// above.
void CUsageTrackingLogMgr::LogAddCalendarClickMicrosoft(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_AddACalendar, JRLogSub_ClickMicrosoftButton, source);
}

// The flag separates a calendar typed in by hand from one chosen otherwise. Which calendar was
// assigned is not sent.
void CUsageTrackingLogMgr::LogSelectCalendarAssign(int32_t isManualInput, Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_SelectACalendar, JRLogSub_AssignCalendar,
            {{DovaLogTag_Is_Manual_Input, usageFlagText(isManualInput)}}, source);
}

// Belongs to the same event as LogSelectCalendarAssign. Is_Unassign keeps the removal of an
// assigned calendar apart from a plain skip, since both arrive under this subevent.
void CUsageTrackingLogMgr::LogSelectCalendarSkip(int32_t isUnassign, Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_SelectACalendar, JRLogSub_ClickSetUpWithoutCalendar,
            {{DovaLogTag_Is_Unassign, usageFlagText(isUnassign)}}, source);
}

// Sends the path of the chosen location, whereas the calendar step sends no more than how its
// choice was entered.
void CUsageTrackingLogMgr::LogSelectLocationAssign(const Text& locationPath, Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_SelectALocation, JRLogSub_AssignLocation,
            {{DovaLogTag_Location_Path, locationPath}}, source);
}

// Mirrors LogSelectCalendarSkip for locations, down to the Is_Unassign tag. The event code tells
// which of the two steps was skipped.
void CUsageTrackingLogMgr::LogSelectLocationSkip(int32_t isUnassign, Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_SelectALocation, JRLogSub_ClickSetUpWithoutLocation,
            {{DovaLogTag_Is_Unassign, usageFlagText(isUnassign)}}, source);
}

// Join-only mode has its own event, so this click is not counted among the JRLogEvent_LogIn
// events.
void CUsageTrackingLogMgr::LogJoinOnlyModeClickSignin(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_JoinOnlyMode, JRLogSub_ClickSignIn, source);
}

// Takes the length of the passcode and not the passcode, so a six-digit code is logged as 6. Keep
// it so: the digits must not reach the usage log.
void CUsageTrackingLogMgr::LogSetRoomPasscodeConfirm(int32_t isModifyDefault, int32_t passcodeLength, Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_SetRoomPasscode, JRLogSub_ClickDone,
            {{DovaLogTag_Is_Modify_Default_Value, usageFlagText(isModifyDefault)},
             {DovaLogTag_Passcode_Length, usageIntText(passcodeLength)}},
            source);
}

// ---- Contacts and screen resolution ----

void CUsageTrackingLogMgr::LogContactsMeetWithVideo(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_Contacts, JRLogSub_MeetWithVideo, source);
}

// A separate subevent replaces a video flag, so the choice can be read without looking at tags.
void CUsageTrackingLogMgr::LogContactsMeetWithoutVideo(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_Contacts, JRLogSub_MeetWithoutVideo, source);
}

// Counts the choice made in the contacts list. The call itself has its own events under
// JRLogEvent_PSTNCall.
void CUsageTrackingLogMgr::LogContactsPstnCall(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_Contacts, JRLogSub_PSTNCall, source);
}

// The SIP counterpart of LogContactsPstnCall; the call's own events come under JRLogEvent_SIPCall.
void CUsageTrackingLogMgr::LogContactsSipCall(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_Contacts, JRLogSub_SIPCall, source);
}

// Optimizing and reverting each come in an automatic and a manual form, giving four subevents.
// Even the automatic ones are filed under the user-interaction location.
void CUsageTrackingLogMgr::LogScreenResolutionOptimizeAuto(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_ScreenResolution, JRLogSub_OptimizeAuto, source);
}

// The subevent says that the change was manual; the resolution chosen is not sent.
void CUsageTrackingLogMgr::LogScreenResolutionOptimizeManually(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_ScreenResolution, JRLogSub_OptimizeManually, source);
}

// Pairs with LogScreenResolutionOptimizeAuto, so optimizations can be set against the reverts that
// followed them.
void CUsageTrackingLogMgr::LogScreenResolutionRevertAuto(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_ScreenResolution, JRLogSub_RevertAuto, source);
}

// Pairs with LogScreenResolutionOptimizeManually in the same way.
void CUsageTrackingLogMgr::LogScreenResolutionRevertManually(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_ScreenResolution, JRLogSub_RevertManually, source);
}

// Reports that the scaling of the primary monitor changed, without the old or the new value.
void CUsageTrackingLogMgr::LogScreenResolutionPrimaryMonitorDpiChanged(Src source) {
  sendEvent(JRLogLoc_UserInteraction, JRLogEvent_ScreenResolution, JRLogSub_PrimaryMonitorDPIChanged, source);
}

// ---- Meetings of other service providers, check-in and release ----

void CUsageTrackingLogMgr::LogStartThirdPartyMeetingOnMeetingAlert(int32_t serviceProvider, Loc /*unusedLocation*/,
                                                                   Src source, int32_t isCheckIn) {
  // The caller's location is ignored: the event is filed under JRLogLoc_PreMeeting whatever is
  // passed. Check_in_Rooms tells whether the start also checked the room in, so one event
  // describes both.
  sendEvent(JRLogLoc_PreMeeting, JRLogEvent_StartThirdPartyMeeting, JRLogSub_MeetingAlert,
            {{DovaLogTag_Service_Provider, usageIntText(serviceProvider)},
             {DovaLogTag_Check_in_Rooms, usageFlagText(isCheckIn)}},
            source);
}

// The same tags as for the meeting alert; the subevent alone names the place from which the
// meeting was started.
void CUsageTrackingLogMgr::LogStartThirdPartyMeetingOnMeetingList(int32_t serviceProvider, Loc /*unusedLocation*/,
                                                                  Src source, int32_t isCheckIn) {
  sendEvent(JRLogLoc_PreMeeting, JRLogEvent_StartThirdPartyMeeting, JRLogSub_MeetingList,
            {{DovaLogTag_Service_Provider, usageIntText(serviceProvider)},
             {DovaLogTag_Check_in_Rooms, usageFlagText(isCheckIn)}},
            source);
}

// An automatic start has no source parameter, so JRLogSource_None is sent. The location is ignored
// here too.
void CUsageTrackingLogMgr::LogStartThirdPartyMeetingByAutoStart(int32_t serviceProvider, Loc /*unusedLocation*/,
                                                                int32_t isCheckIn) {
  sendEvent(JRLogLoc_PreMeeting, JRLogEvent_StartThirdPartyMeeting, JRLogSub_AutoStart,
            {{DovaLogTag_Service_Provider, usageIntText(serviceProvider)},
             {DovaLogTag_Check_in_Rooms, usageFlagText(isCheckIn)}},
            JRLogSource_None);
}

// For the check-ins through an unscheduled use of the room, the subevent names the use. The
// location passed is ignored in favour of JRLogLoc_PreMeeting, but the source is sent.
void CUsageTrackingLogMgr::LogCheckInRoomsByUnscheduleDovaMeeting(Loc /*unusedLocation*/, Src source) {
  sendEvent(JRLogLoc_PreMeeting, JRLogEvent_CheckInRooms, JRLogSub_ByUnscheduledDovaMeeting, source);
}

// Local presentations get their own subevent and are not counted among the unscheduled meetings.
void CUsageTrackingLogMgr::LogCheckInRoomsByUnscheduledLocalPresentation(Loc /*unusedLocation*/, Src source) {
  sendEvent(JRLogLoc_PreMeeting, JRLogEvent_CheckInRooms, JRLogSub_ByUnscheduledLocalPresentation, source);
}

// This is the check-in and not the call; the call is logged separately through LogPSTNCallOut.
void CUsageTrackingLogMgr::LogCheckInRoomsByUnscheduledPSTNCall(Loc /*unusedLocation*/, Src source) {
  sendEvent(JRLogLoc_PreMeeting, JRLogEvent_CheckInRooms, JRLogSub_ByUnscheduledPSTNCall, source);
}

// Keeps SIP calls apart from PSTN calls among the check-ins, as their call events do.
void CUsageTrackingLogMgr::LogCheckInRoomsByUnscheduledSIPCall(Loc /*unusedLocation*/, Src source) {
  sendEvent(JRLogLoc_PreMeeting, JRLogEvent_CheckInRooms, JRLogSub_ByUnscheduledSIPCall, source);
}

// Neither argument reaches the log: the location is fixed and the source is JRLogSource_None.
// Passing a different source has no effect, unlike in the unscheduled check-ins above.
void CUsageTrackingLogMgr::LogCheckInRoomsByScheduledOnMeetingList(Loc /*unusedLocation*/, Src /*unusedSource*/) {
  sendEvent(JRLogLoc_PreMeeting, JRLogEvent_CheckInRooms, JRLogSub_CheckInOnMeetingList, JRLogSource_None);
}

// Ignores both arguments as LogCheckInRoomsByScheduledOnMeetingList does. The subevent is what
// separates the alert from the list.
void CUsageTrackingLogMgr::LogCheckInRoomsByScheduledOnMeetingAlert(Loc /*unusedLocation*/, Src /*unusedSource*/) {
  sendEvent(JRLogLoc_PreMeeting, JRLogEvent_CheckInRooms, JRLogSub_CheckInOnMeetingAlert, JRLogSource_None);
}

// A release has an event code of its own, so it does not add to the count of check-ins.
void CUsageTrackingLogMgr::LogReleaseRoomsWithoutCheckIn(Loc /*unusedLocation*/, Src source) {
  sendEvent(JRLogLoc_PreMeeting, JRLogEvent_ReleaseRooms, JRLogSub_ByReleasedWithoutCheckIn, source);
}

// ---- Silent mode, waiting room, consent, attendees, chat display, room profiles ----

void CUsageTrackingLogMgr::LogSilentModeAction(const Text& meetingId, int32_t isSilentMode, Loc location, Src source) {
  // One subevent covers both directions: a non-zero isSilentMode means the user was put into
  // silent mode. Which user it was is not sent.
  sendEvent(
      location, JRLogEvent_ManageParticipants, JRLogSub_SilentModeAction,
      {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_put_user_into_silent_mode, usageFlagText(isSilentMode)}},
      source);
}

// Needs no flag, as admitting everyone goes in one direction. It shares its event with
// LogSilentModeAction but has its own subevent.
void CUsageTrackingLogMgr::LogSilentModeAdmitAll(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_SilentModeAdmitAll, {{DovaLogTag_meeting_id, meetingId}},
            source);
}

void CUsageTrackingLogMgr::LogEnableWaitingRoomOnEntry(const Text& meetingId, int32_t isEnabled, Loc location,
                                                       Src source) {
  // Sent for switching the setting on and off alike, so counting the subevent gives the number of
  // changes. Read the flag to learn the direction.
  sendEvent(
      location, JRLogEvent_ManageParticipants, JRLogSub_EnableWaitingRoomOnEntry,
      {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_enable_waiting_room_on_entry, usageFlagText(isEnabled)}},
      source);
}

// The same event as its older twin LogAllowAttandeesUnmuteThemselves.
void CUsageTrackingLogMgr::LogAllowAttendeesUnmuteThemselves(const Text& meetingId, int32_t isAllowed, Loc location,
                                                             Src source) {
  // Forwards instead of sending a second event, so one call is logged once. Change the tags or
  // codes in the twin; adding a sendEvent here would count the action twice.
  LogAllowAttandeesUnmuteThemselves(meetingId, isAllowed, location, source);
}

// Agreement and refusal share one subevent, and a refusal is logged with isConsent 0. Counting the
// subevent alone would give the answers and not the consents.
void CUsageTrackingLogMgr::LogRecordingConsent(const Text& meetingId, int32_t isConsent, Loc location, Src source) {
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_ConsentRecording,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_recording_consent, usageFlagText(isConsent)}}, source);
}

// The attendee number is the count of faces handed in by the caller, sent unchanged, so a count of
// 0 is still logged. It goes out with JRLogSource_None.
void CUsageTrackingLogMgr::LogInRoomAttendees(const Text& meetingId, int32_t faceCount, Loc location) {
  sendEvent(location, JRLogEvent_JRInfo, JRLogSub_InRoomAttendees,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_in_room_attendees, usageIntText(faceCount)}},
            JRLogSource_None);
}

// The chat list and the chat notification share an event, but each has its own subevent and its
// own tag. A query for one tag will not find the other.
void CUsageTrackingLogMgr::LogChatDisplaySettingsShowChatListOnJR(const Text& meetingId, int32_t isShow, Loc location,
                                                                  Src source) {
  sendEvent(location, JRLogEvent_SwitchChatSettingsInMeeting, JRLogSub_ClickIsShowChatListOnJr,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_show_chat_list_on_jr, usageFlagText(isShow)}}, source);
}

// The notification counterpart of the chat-list setting. Subevent and tag must be changed as a
// pair, or the flag would be read as the wrong setting.
void CUsageTrackingLogMgr::LogChatDisplaySettingsShowChatNotificationOnJR(const Text& meetingId, int32_t isShow,
                                                                          Loc location, Src source) {
  sendEvent(location, JRLogEvent_SwitchChatSettingsInMeeting, JRLogSub_ClickIsShowChatNotificationOnJr,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_show_chat_notification_on_jr, usageFlagText(isShow)}},
            source);
}

// Carries no meeting id. The flag tells whether the new profile is the one for disconnected
// devices; the name of another profile is not sent.
void CUsageTrackingLogMgr::LogIsSettingRoomProfile(Loc location, Src source, int32_t isDevicesDisconnected) {
  sendEvent(location, JRLogEvent_SwitchRoomProfile, JRLogSub_ChangeRoomProfile,
            {{DovaLogTag_is_switch_room_profile_to_devices_disconnected, usageFlagText(isDevicesDisconnected)}},
            source);
}

}  // namespace room
