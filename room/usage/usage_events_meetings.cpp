// The usage events of managing a meeting's participants, invitations, recording, closed captions,
// starting, joining and leaving meetings, controller connections, incoming meeting calls, restarts,
// meeting alerts, operation hours, controller tabs, calendar scheduling and conference status.

#include "room/usage/usage_tracking_log_mgr.h"
#include "room/usage/usage_value_texts.h"

namespace room {

using namespace MX_webservice;

namespace {

// The duration of a meeting started by hand: no duration at all reads as an empty value.
Kit::CString startDurationText(int32_t duration) { return duration == 0 ? Kit::CString() : usageIntText(duration); }

// A meeting scheduled or deleted from the calendar.
void sendCalendarEvent(IUsageTrackingAPI& api, DovaRoomsLogSubevent subevent, const Kit::CString& meetingId,
                       int32_t duration, const Kit::CString& title, const Kit::CString& startTime,
                       const Kit::CString& endTime, DovaRoomsLogLocation location, DovaRoomsLogActionSource source) {
  // Scheduling and deleting share this one tag set, so only the subevent tells them apart. Unlike
  // startDurationText, the duration goes through usageIntText even when it is 0, with no special
  // empty value.
  api.sendEvent(location, JRLogEvent_ScheduleMeeting, subevent,
                {{DovaLogTag_meeting_id, meetingId},
                 {DovaLogTag_duration, usageIntText(duration)},
                 {DovaLogTag_meeting_Title, title},
                 {DovaLogTag_meeting_Start_Time, startTime},
                 {DovaLogTag_meeting_End_Time, endTime}},
                source);
}

// A participant given a role; the flag goes under tag 136, where the usage service reads it.
void sendAssignEvent(IUsageTrackingAPI& api, DovaRoomsLogSubevent subevent, const Kit::CString& meetingId,
                     int32_t userId, int32_t isAssign, DovaRoomsLogLocation location, DovaRoomsLogActionSource source) {
  // The last tag's name speaks of annotation timing, yet it carries the assign flag. The tag named
  // is_assign is used by LogRaiseHand for the raised hand, so switching to that better-sounding
  // name here would file role changes where raised hands are filed.
  api.sendEvent(location, JRLogEvent_ManageParticipants, subevent,
                {{DovaLogTag_meeting_id, meetingId},
                 {DovaLogTag_user_id, usageIntText(userId)},
                 {DovaLogTag_seconds_first_draw_annotation_from_meeting_start, usageFlagText(isAssign)}},
                source);
}

}  // namespace

// ---- Participants ----

void CUsageTrackingLogMgr::LogMuteUserAudio(const Text& meetingId, int32_t isMuted, Loc location, Src source) {
  // Muting and unmuting share this subevent, and the flag tells them apart. The tags do not say
  // which participant was affected.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_MuteUserAudio,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_muted, usageFlagText(isMuted)}}, source);
}

// Sends the same two tags as the single-user event; only the subevent marks the change as one for
// the whole meeting.
void CUsageTrackingLogMgr::LogMuteAllAudio(const Text& meetingId, int32_t isMuted, Loc location, Src source) {
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_MuteAllAudio,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_muted, usageFlagText(isMuted)}}, source);
}

// The is_muted tag serves both audio and video events, so its value means nothing without the
// subevent beside it.
void CUsageTrackingLogMgr::LogMuteUserVideo(const Text& meetingId, int32_t isMuted, Loc location, Src source) {
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_MuteUserVideo,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_muted, usageFlagText(isMuted)}}, source);
}

// Filed under is_muted, where the usage service has always read it.
void CUsageTrackingLogMgr::LogLockMeeting(const Text& meetingId, int32_t isLocked, Loc location, Src source) {
  // Under JRLogSub_LockMeeting the is_muted value says whether the meeting is locked and nothing
  // about sound, so anyone reading the data must take the subevent into account.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_LockMeeting,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_muted, usageFlagText(isLocked)}}, source);
}

void CUsageTrackingLogMgr::LogAllowAttandeesUnmuteThemselves(const Text& meetingId, int32_t isAllowed, Loc location,
                                                             Src source) {
  // This permission has a tag of its own, and its sense is the opposite of is_muted: the flag says
  // that unmuting is allowed. Pass isAllowed as it is, without negating it.
  sendEvent(
      location, JRLogEvent_ManageParticipants, JRLogSub_AllowAttendeesUnmuteThemselves,
      {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_allow_attendees_unmute_themselves, usageFlagText(isAllowed)}},
      source);
}

void CUsageTrackingLogMgr::LogMuteOnEntry(const Text& meetingId, int32_t isMuted, Loc location, Src source) {
  // Here is_muted describes the setting for people entering, not the state of anyone already in
  // the meeting.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_MuteOnEntry,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_muted, usageFlagText(isMuted)}}, source);
}

void CUsageTrackingLogMgr::LogPinVideoOnScreen(const Text& meetingId, int32_t isPinned, int32_t screenId, Loc location,
                                               Src source) {
  // isPinned and screenId are both int32_t, so swapped arguments still compile. With isPinned 1
  // and screenId 2, the flag for 1 goes under is_pinned and the number 2 under screen_id.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_PinVideoOnScreen,
            {{DovaLogTag_meeting_id, meetingId},
             {DovaLogTag_is_pinned, usageFlagText(isPinned)},
             {DovaLogTag_screen_id, usageIntText(screenId)}},
            source);
}

void CUsageTrackingLogMgr::LogAllowRecording(const Text& meetingId, int32_t isAllowed, Loc location, Src source) {
  // Granting and withdrawing the permission both arrive here and differ only in the flag.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_AllowRecording,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_allowed, usageFlagText(isAllowed)}}, source);
}

void CUsageTrackingLogMgr::LogChangeHost(const Text& meetingId, Loc location, Src source) {
  // The new host is not among the tags: the event tells in which meeting the host changed, not who
  // took over.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_ChangeHost, {{DovaLogTag_meeting_id, meetingId}}, source);
}

void CUsageTrackingLogMgr::LogExpelUser(const Text& meetingId, Loc location, Src source) {
  // As with the host change, nothing here identifies the participant concerned.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_ExpelUser, {{DovaLogTag_meeting_id, meetingId}}, source);
}

// Filed under is_muted, where the usage service has always read it.
void CUsageTrackingLogMgr::LogSetSpotLight(const Text& meetingId, int32_t isSpotlight, Loc location, Src source) {
  // Unlike pinning, a spotlight has no tag of its own and no screen number. Setting and clearing
  // it use the same subevent, so the flag must be read to tell them apart.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_SetSpotLight,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_muted, usageFlagText(isSpotlight)}}, source);
}

void CUsageTrackingLogMgr::LogClaimHost(const Text& meetingId, const Text& hostKey, Loc location, Src source) {
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_ClaimHost,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_host_key, hostKey}}, source);
}

void CUsageTrackingLogMgr::LogCameraRequestedByRemote(const Text& meetingId, int32_t controlType, Loc location,
                                                      Src source) {
  // The control code is sent as a plain number without a range check, so an unexpected code still
  // produces an event.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_CameraRequestedByRemote,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_control_type, usageIntText(controlType)}}, source);
}

void CUsageTrackingLogMgr::LogRequestRemoteCamera(const Text& meetingId, int32_t controlType, int32_t actionType,
                                                  Loc location, Src source) {
  // Two codes of the same type stand side by side, so keep the order control, then action: swapped
  // arguments compile and would file each code under the other's tag.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_RequestRemoteCamera,
            {{DovaLogTag_meeting_id, meetingId},
             {DovaLogTag_control_type, usageIntText(controlType)},
             {DovaLogTag_action_type, usageIntText(actionType)}},
            source);
}

void CUsageTrackingLogMgr::LogSwitchRemoteCamera(const Text& meetingId, Loc location, Src source) {
  // Only the meeting is recorded; unlike the request above, this event carries no control or
  // action code.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_SwitchRemoteCamera, {{DovaLogTag_meeting_id, meetingId}},
            source);
}

// The raised hand goes under tag 135, where the usage service reads it.
void CUsageTrackingLogMgr::LogRaiseHand(const Text& meetingId, int32_t userId, int32_t isRaiseHand, Loc location,
                                        Src source) {
  // Here is_assign holds the raised-hand flag, while real role assignments use a different tag in
  // sendAssignEvent. Raising and lowering share the subevent and differ in the flag.
  sendEvent(location, JRLogEvent_ManageParticipants, JRLogSub_RaiseHand,
            {{DovaLogTag_meeting_id, meetingId},
             {DovaLogTag_user_id, usageIntText(userId)},
             {DovaLogTag_is_assign, usageFlagText(isRaiseHand)}},
            source);
}

void CUsageTrackingLogMgr::LogAssignCohost(const Text& meetingId, int32_t userId, int32_t isAssign, Loc location,
                                           Src source) {
  // Passing *this makes the helper send through this same object. Giving and taking away the role
  // both come here, with isAssign telling which.
  sendAssignEvent(*this, JRLogSub_AssignCohost, meetingId, userId, isAssign, location, source);
}

void CUsageTrackingLogMgr::LogAssignClosedCaption(const Text& meetingId, int32_t userId, int32_t isAssign, Loc location,
                                                  Src source) {
  // Shares its layout with the co-host event, so a change to the tags in sendAssignEvent alters
  // both events.
  sendAssignEvent(*this, JRLogSub_AssignClosedCaption, meetingId, userId, isAssign, location, source);
}

// ---- Invitations, recording, closed captions ----

void CUsageTrackingLogMgr::LogInviteByContacts(const Text& meetingId, const Text& attendees, Loc location, Src source) {
  // The attendees arrive as one text and are sent as received, so combining several of them is up
  // to the caller.
  sendEvent(location, JRLogEvent_InviteToMeeting, JRLogSub_ByContacts,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_attendees, attendees}}, source);
}

void CUsageTrackingLogMgr::LogInviteByEmail(const Text& meetingId, const Text& email, Loc location, Src source) {
  sendEvent(location, JRLogEvent_InviteToMeeting, JRLogSub_ByEmail,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_email, email}}, source);
}

void CUsageTrackingLogMgr::LogInviteByPhone(const Text& meetingId, const Text& phone, Loc location, Src source) {
  // Room-system invitations use the phone tag as well, so counting phone invitations means
  // filtering on JRLogSub_ByPhone and not on the tag alone.
  sendEvent(location, JRLogEvent_InviteToMeeting, JRLogSub_ByPhone,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_phone, phone}}, source);
}

// A room system's address travels under the phone tag.
void CUsageTrackingLogMgr::LogInviteByRoomSystem(const Text& meetingId, const Text& address, Loc location, Src source) {
  sendEvent(location, JRLogEvent_InviteToMeeting, JRLogSub_DovaSystems,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_phone, address}}, source);
}

void CUsageTrackingLogMgr::LogStartRecording(const Text& meetingId, int32_t isCloud, Loc location, Src source) {
  // The stop event below carries the same cloud flag, so cloud and other recordings can be told
  // apart at both ends.
  sendEvent(location, JRLogEvent_Recording, JRLogSub_StartRecording,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_cloud_recording, usageFlagText(isCloud)}}, source);
}

void CUsageTrackingLogMgr::LogStopRecording(const Text& meetingId, int32_t isCloud, Loc location, Src source) {
  sendEvent(location, JRLogEvent_Recording, JRLogSub_StopRecording,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_is_cloud_recording, usageFlagText(isCloud)}}, source);
}

void CUsageTrackingLogMgr::LogShowCloseCaption(const Text& meetingId, int32_t fontStyle, Loc location, Src source) {
  // The font style goes out as a bare number, with no check that it is a known style.
  sendEvent(location, JRLogEvent_ClosedCaption, JRLogSub_ShowClosedCaption,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_font_stype, usageIntText(fontStyle)}}, source);
}

void CUsageTrackingLogMgr::LogHideCloseCaption(const Text& meetingId, int32_t fontStyle, Loc location, Src source) {
  // Hiding reports the font style too, which keeps the tags of both caption events identical.
  sendEvent(location, JRLogEvent_ClosedCaption, JRLogSub_HideClosedCaption,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_font_stype, usageIntText(fontStyle)}}, source);
}

// ---- Starting and joining meetings ----

void CUsageTrackingLogMgr::LogStartMeetNow(int32_t duration, const Text& attendees, Loc location, Src source) {
  // A duration of 0 gives an empty value and 30 gives the number 30. The duration tag itself is
  // present in both cases.
  sendEvent(location, JRLogEvent_StartMeeting, JRLogSub_MeetNow,
            {{DovaLogTag_duration, startDurationText(duration)}, {DovaLogTag_attendees, attendees}}, source);
}

void CUsageTrackingLogMgr::LogStartLocalShareMeeting(int32_t duration, int32_t isForShareLaptop, Loc location,
                                                     Src source) {
  // Follows the same rule for a zero duration as LogStartMeetNow. The flag separates meetings
  // opened for sharing a laptop from other local-share meetings.
  sendEvent(location, JRLogEvent_StartMeeting, JRLogSub_LocalShareMeeting,
            {{DovaLogTag_duration, startDurationText(duration)},
             {DovaLogTag_for_share_Laptop, usageFlagText(isForShareLaptop)}},
            source);
}

void CUsageTrackingLogMgr::LogStartMeetingList(int32_t duration, Loc location, Src source, int32_t isCheckIn) {
  // A start from the list does not use the empty-value rule of the starts by hand: a duration of 0
  // goes through usageIntText like any other. Note that isCheckIn comes after the source in the
  // parameter list.
  sendEvent(location, JRLogEvent_StartMeeting, JRLogSub_MeetingList,
            {{DovaLogTag_duration, usageIntText(duration)}, {DovaLogTag_Check_in_Rooms, usageFlagText(isCheckIn)}},
            source);
}

void CUsageTrackingLogMgr::LogStartAutoStart(int32_t duration, Loc location, int32_t isCheckIn) {
  // Sends the same tags as a start from the list. The signature has no source parameter, so
  // JRLogSource_None is fixed here, and the subevent is what marks the start as automatic.
  sendEvent(location, JRLogEvent_StartMeeting, JRLogSub_AutoStart,
            {{DovaLogTag_duration, usageIntText(duration)}, {DovaLogTag_Check_in_Rooms, usageFlagText(isCheckIn)}},
            JRLogSource_None);
}

void CUsageTrackingLogMgr::LogStartFromAlert(Loc location, Src source) {
  // This form of sendEvent takes no tags, so neither the meeting nor a duration is recorded for a
  // start from an alert.
  sendEvent(location, JRLogEvent_StartMeeting, JRLogSub_StartFromAlert, source);
}

void CUsageTrackingLogMgr::LogRefreshMeetingList(Loc location, Src source) {
  // Filed under the meeting-list event and not under the start event, so refreshes do not inflate
  // the number of starts.
  sendEvent(location, JRLogEvent_MeetingList, JRLogSub_Refresh, source);
}

void CUsageTrackingLogMgr::LogJoinMeeting(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_JoinMeeting, JRLogSub_JoinMeeting, {{DovaLogTag_meeting_id, meetingId}}, source);
}

void CUsageTrackingLogMgr::LogSwitchMeetingFromPSTN(const Text& meetingId, Loc location, Src source) {
  // The three switch methods use one event and one tag, and the subevent records what kind of
  // meeting was left. The id is passed on as given, so the caller decides which meeting it names.
  sendEvent(location, JRLogEvent_SwitchToNormalMeeting, JRLogSub_FromPSTNMeeting, {{DovaLogTag_meeting_id, meetingId}},
            source);
}

void CUsageTrackingLogMgr::LogSwitchMeetingFromShareLaptop(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SwitchToNormalMeeting, JRLogSub_FromShareLaptop, {{DovaLogTag_meeting_id, meetingId}},
            source);
}

void CUsageTrackingLogMgr::LogSwitchMeetingFromShareiOS(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_SwitchToNormalMeeting, JRLogSub_FromShareIOS, {{DovaLogTag_meeting_id, meetingId}},
            source);
}

// ---- Controllers, incoming calls, restarts, alerts, operation hours, tabs ----

void CUsageTrackingLogMgr::LogJRCLogin(Loc location, Src source, int32_t isPaired) {
  // The paired flag belongs to this kind of controller only; the JRP and JRA connection events
  // further down send no tags.
  sendEvent(location, JRLogEvent_JRCCONNECT, JRLogSub_JRCLogin, {{DovaLogTag_Is_Paired, usageFlagText(isPaired)}},
            source);
}

void CUsageTrackingLogMgr::LogJRCLogout(Loc location, Src source, int32_t isPaired) {
  // Mirrors the login event tag for tag, with only the subevent changed.
  sendEvent(location, JRLogEvent_JRCCONNECT, JRLogSub_JRCLogout, {{DovaLogTag_Is_Paired, usageFlagText(isPaired)}},
            source);
}

void CUsageTrackingLogMgr::LogAcceptIncomingMeetingCall(const Text& meetingId, Loc location, Src source) {
  // Accepting and declining are separate subevents of one event, so both must be counted to get
  // the answered calls.
  sendEvent(location, JRLogEvent_IncomingMeetingCall, JRLogSub_AcceptMeetingCall, {{DovaLogTag_meeting_id, meetingId}},
            source);
}

void CUsageTrackingLogMgr::LogDeclineIncomingMeetingCall(const Text& meetingId, Loc location, Src source) {
  sendEvent(location, JRLogEvent_IncomingMeetingCall, JRLogSub_DeclineMeetingCall, {{DovaLogTag_meeting_id, meetingId}},
            source);
}

void CUsageTrackingLogMgr::LogRestartOperationSystem(int32_t isRestartNeeded, int32_t isRejoinNeeded, Loc location,
                                                     Src source) {
  // The two flags are independent, so a restart can be reported with or without a rejoin. Both are
  // int32_t and easy to swap. JRLogSub_Empty79 fills the subevent slot, so the event alone
  // identifies this entry.
  sendEvent(location, JRLogEvent_RestartOperationSystem, JRLogSub_Empty79,
            {{DovaLogTag_restart_os_needed, usageFlagText(isRestartNeeded)},
             {DovaLogTag_rejoin_meeting_needed, usageFlagText(isRejoinNeeded)}},
            source);
}

void CUsageTrackingLogMgr::LogMeetingAlertDisplayPreMeeting(const Text& title, const Text& startTime, Loc location) {
  // Title and start time are sent as received, without parsing or conversion, so their format is
  // the caller's responsibility. There is no source parameter, hence JRLogSource_None.
  sendEvent(location, JRLogEvent_UpcomingMeetingAlert, JRLogSub_AlertDisplayedPreMeeting,
            {{DovaLogTag_meeting_Title, title}, {DovaLogTag_meeting_Start_Time, startTime}}, JRLogSource_None);
}

void CUsageTrackingLogMgr::LogMeetingAlertDisplayInMeeting(const Text& title, const Text& startTime, Loc location) {
  // Uses the same tags as the alert outside a meeting; the caller picks the method, because
  // nothing here checks whether a meeting is running.
  sendEvent(location, JRLogEvent_UpcomingMeetingAlert, JRLogSub_AlertDisplayedInMeeting,
            {{DovaLogTag_meeting_Title, title}, {DovaLogTag_meeting_Start_Time, startTime}}, JRLogSource_None);
}

void CUsageTrackingLogMgr::LogUpdateOperationTime(int32_t isEnabled, const Text& startTime, const Text& endTime,
                                                  const Text& daysOfWeek, int32_t isDimController, int32_t isTVOff,
                                                  Loc location) {
  // All six settings are sent at each call, even the times when isEnabled is 0, so an event is a
  // full snapshot and not a list of changes. The two times share a type, as do the flags, so a
  // wrong order would compile.
  sendEvent(location, JRLogEvent_OperationTime, JRLogSub_UpdateOperationTime,
            {{DovaLogTag_operation_time_ON, usageFlagText(isEnabled)},
             {DovaLogTag_operation_start_time, startTime},
             {DovaLogTag_operation_end_time, endTime},
             {DovaLogTag_day_s_of_the_week, daysOfWeek},
             {DovaLogTag_dim_ipad, usageFlagText(isDimController)},
             {DovaLogTag_turn_tv_off_outside_of_op_time, usageFlagText(isTVOff)}},
            JRLogSource_None);
}

void CUsageTrackingLogMgr::LogSwitchTab(int32_t tabType, Loc location) {
  // Only the tab now reported is sent, not the one left. JRLogSub_Empty79 is also used by the
  // restart events, so identify this entry by its event.
  sendEvent(location, JRLogEvent_SwitchControllerTab, JRLogSub_Empty79, {{DovaLogTag_tabType, usageIntText(tabType)}},
            JRLogSource_None);
}

// ---- Leaving meetings ----

void CUsageTrackingLogMgr::LogLeaveMeeting(const Text& meetingId, const Text& reason, Loc location, Src source) {
  // The reason is free text from the caller and is passed on even when empty.
  sendEvent(location, JRLogEvent_ExitMeeting, JRLogSub_LeaveMeeting,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_reason, reason}}, source);
}

void CUsageTrackingLogMgr::LogMeetingDropped(const Text& meetingId, int32_t reasonCode, const Text& reasonText,
                                             Loc location) {
  // A non-zero code wins and the text is then discarded: code 5 with the text "network" sends 5,
  // while code 0 with the same text sends "network". With code 0 and an empty text, the reason is
  // empty.
  const Text reason = reasonCode != 0 ? usageIntText(reasonCode) : reasonText;
  // Uses the same event and tags as LogLeaveMeeting, so the reason can hold either a number or
  // words, and the subevent separates drops from ordinary exits.
  sendEvent(location, JRLogEvent_ExitMeeting, JRLogSub_Dropped,
            {{DovaLogTag_meeting_id, meetingId}, {DovaLogTag_reason, reason}}, JRLogSource_None);
}

// ---- Scheduling panel and automation controller connections, restarts of the room ----

void CUsageTrackingLogMgr::LogJRPLogIn(Loc location, Src source) {
  // No tags are sent for this connection, so the entry shows that a login took place and from
  // where, but not which device it was.
  sendEvent(location, JRLogEvent_JRPConnect, JRLogSub_JRPLogin, source);
}

void CUsageTrackingLogMgr::LogJRPLogOut(Loc location, Src source) {
  sendEvent(location, JRLogEvent_JRPConnect, JRLogSub_JRPLogout, source);
}

void CUsageTrackingLogMgr::LogJRALogIn(Loc location, Src source) {
  // JRA has its own event as well as its own subevents, so its logins are not mixed with those of
  // JRP.
  sendEvent(location, JRLogEvent_JRAConnect, JRLogSub_JRALogin, source);
}

void CUsageTrackingLogMgr::LogJRALogOut(Loc location, Src source) {
  sendEvent(location, JRLogEvent_JRAConnect, JRLogSub_JRALogout, source);
}

void CUsageTrackingLogMgr::LogRestartDovaRooms(Loc location, Src source) {
  // Unlike LogRestartOperationSystem, this event has no flags, and the two are told apart by the
  // event, since both use JRLogSub_Empty79.
  sendEvent(location, JRLogEvent_RestartDovaRooms, JRLogSub_Empty79, source);
}

// ---- Calendar and conference status ----

void CUsageTrackingLogMgr::LogScheduleCalendar(const Text& meetingId, int32_t duration, const Text& title,
                                               const Text& startTime, const Text& endTime, Loc location, Src source) {
  // The id, title and both times share one type, so the compiler will not notice a wrong order
  // here; it has to match the parameters of sendCalendarEvent.
  sendCalendarEvent(*this, JRLogSub_ScheduleCalendar, meetingId, duration, title, startTime, endTime, location, source);
}

void CUsageTrackingLogMgr::LogDeleteCalendar(const Text& meetingId, int32_t duration, const Text& title,
                                             const Text& startTime, const Text& endTime, Loc location, Src source) {
  // Nothing is looked up from the id, so the caller must still have the title, times and duration
  // of the deleted meeting when it calls this.
  sendCalendarEvent(*this, JRLogSub_DeleteCalendar, meetingId, duration, title, startTime, endTime, location, source);
}

void CUsageTrackingLogMgr::LogConfReady(const Text& meetingId, Loc location) {
  // Ready and end are two subevents of one status event, and the meeting id is the only tag that
  // links them.
  sendEvent(location, JRLogEvent_ConfStatusChanged, JRLogSub_ConfReady, {{DovaLogTag_meeting_id, meetingId}},
            JRLogSource_None);
}

void CUsageTrackingLogMgr::LogConfEnd(const Text& meetingId, Loc location) {
  // The id must still be known when the conference ends, because it is sent as given and not
  // remembered from LogConfReady.
  sendEvent(location, JRLogEvent_ConfStatusChanged, JRLogSub_ConfEnd, {{DovaLogTag_meeting_id, meetingId}},
            JRLogSource_None);
}

}  // namespace room
