/*
 * Gives the shared notification names and keys their texts, then offers them as two tables that
 * pair an identifier with its value. The constants sit at global scope and the two table functions
 * in namespace room, which reach them by ordinary name lookup. The included header has to bring
 * the extern declarations into view before the definitions: without them a const at this scope has
 * internal linkage, and other files would fail to link. Values given as string literals are fixed
 * before any code runs, so static initialisers elsewhere can rely on them. Definition, declaration
 * and table entry have to be kept in step by hand.
 */
#include "room/notifications/notification_names.h"

#include "platform/foundation/system_power_watch.h"

// Definitions follow the declaration order of the headers. Values that differ from the constant's
// name are the spellings peers and stored defaults already use; they must not be "corrected".

// Room application.
const char* const kNoti_StartLogin = "Noti_StartLogin";
// Both consts count. The first protects the characters, the second the pointer, so no code can
// make a name stand for another text at run time. The second is also what would make the constant
// private to this file if no extern declaration came first.
const char* const kNoti_Login_MX = "Noti_Login_MX";
const char* const kNoti_Login_FBPage_Ready = "Noti_Login_FBPage_Ready";
const char* const kNoti_Login_FB_AuthPage_Ready = "Noti_Login_FB_AuthPage_Ready";
const char* const kNoti_Login_FB_Login_Finished = "Noti_Login_FB_Login_Finished";
const char* const kNoti_Login_FB_Cancel = "Noti_Login_FB_Cancel";
const char* const kNoti_Login_IM = "Noti_Login_IM";
const char* const kNoti_FB_RosterReady = "Noti_FB_RosterReady";
const char* const kNoti_FB_IM_LogOut = "Noti_FB_IM_LogOut";
const char* const kNoti_LogOut = "Noti_LogOut";
const char* const kNoti_FB_IM_Reconnecting = "Noti_FB_IM_Reconnecting";
const char* const kNoti_MX_Register = "Noti_MX_Register";
const char* const kNoti_MyInfoReady = "Noti_MyInfoReady";
const char* const kNoti_MyPicReady = "Noti_MyPicReady";
const char* const kNoti_ListMeeting = "Noti_ListMeeting";
const char* const kNoti_Buddy_Presence = "Noti_Buddy_Presence";
const char* const kNoti_Buddy_Name = "Noti_Buddy_Name";
const char* const kNoti_Buddy_Pic = "Noti_Buddy_Pic";
const char* const kNoti_Buddy_Add = "Noti_Buddy_Add";
const char* const kNoti_Buddy_Remove = "Noti_Buddy_Remove";
const char* const kNoti_Buddy_Sort = "Noti_Buddy_Sort";
const char* const kNoti_Buddy_Update = "Noti_Buddy_Update";
// Holds the same text as kNoti_StartLogin at the top of this block, so a post under either
// identifier reaches the observers of both. An observer that has to tell the two apart can't do it
// by name. The table below still has an entry for each, and a search by value stops at
// kNoti_StartLogin, which comes first.
const char* const kNoti_IM_Open = "Noti_StartLogin";
const char* const kNoti_IM_Received = "Noti_IM_Received";
// The unusual spelling "Unreaded" is in the text as well as in the identifier, so a search for
// "Unread" finds it but a search for "UnreadMsg" does not.
const char* const kNoti_IM_UpdateUnreadedMsg = "Noti_IM_UpdateUnreadedMsg";
const char* const kNoti_IM_InputStateChange = "Noti_IM_InputStateChange";
const char* const kNoti_IMCmd_Invitation = "Noti_IMCmd_Invitation";
const char* const kNoti_IMCmd_Accept = "Noti_IMCmd_Accept";
const char* const kNoti_IMCmd_Decline = "Noti_IMCmd_Decline";
const char* const kNoti_IMCmd_Hangup = "Noti_IMCmd_Hangup";
const char* const kNoti_IMCmd_CallCancelled = "Noti_IMCmd_CallCancelled";
const char* const kNoti_IMLogin_Connecting = "Noti_IMLogin_Connecting";
const char* const kNoti_IMLogin_Authenticating = "Noti_IMLogin_Authenticating";
const char* const kNoti_IMLogin_Negotiating = "Noti_IMLogin_Negotiating";
const char* const kNoti_Call_Incoming = "Noti_Call_Incoming";
const char* const kNoti_Call_Accepting = "Noti_Call_Accepting";
const char* const kNoti_Call_Declining = "Noti_Call_Declining";
const char* const kNoti_Call_InProgress = "Noti_Call_InProgress";
const char* const kNoti_Call_CallEnd = "Noti_Call_CallEnd";
// A finished step has its own text, apart from the one for the step in progress:
// "Noti_Call_Accepting" and "Noti_Call_Accepted" are different names, and so are the two for
// declining. "Noti_IMCmd_Accept" above is a third. Observing one of them gives no news of the
// others.
const char* const kNoti_Call_Accepted = "Noti_Call_Accepted";
const char* const kNoti_Call_Declined = "Noti_Call_Declined";
// The same literal is written out again for kNoti_Conf_Open_Invite in the conference block.
// Nothing in the language ties the two lines together, so a change to one has to be made to the
// other, or code that posts under one identifier loses the observers registered under the other.
const char* const kNoti_InviteBuddyFromConference = "Noti_InviteBuddyFromConference";
const char* const kNoti_IPC_InCall = "Noti_IPC_InCall";
const char* const kNoti_IPC_CallEnded = "Noti_IPC_CallEnded";
const char* const kNoti_IPC_CallStatusChange = "Noti_IPC_CallStatusChange";
const char* const kNoti_IPC_CallPListChange = "Noti_IPC_CallPListChange";
const char* const kNoti_IPC_Web_Join = "Noti_IPC_Web_Join";
const char* const kNoti_IPC_Web_Start_No_Login = "Noti_IPC_Web_Start_No_Login";
const char* const kNoti_IPC_Web_Start_LaunchCall = "Noti_IPC_Web_Start_LaunchCall";
const char* const kNoti_IPC_Event_WebstartNeedForceUpdate = "Noti_IPC_Event_WebstartNeedForceUpdate";
const char* const kNoti_IPC_ClaimHost = "Noti_IPC_ClaimHost";
const char* const kNoti_ShareCall_Invitation = "Noti_ShareCall_Invitation";
const char* const kNoti_ShareCall_Accept = "Noti_ShareCall_Accept";
const char* const kNoti_Setting_Changed = "Noti_Setting_Changed";
const char* const kNoti_OnCmdReturn_MsgDlg = "Noti_OnCmdReturn_MsgDlg";
const char* const kNoti_AutoLogin_WhenLaunch = "Noti_AutoLogin_WhenLaunch";
const char* const kNoti_PT_Minimized = "Noti_PT_Minimized";
const char* const kNoti_PT_NewVersionReady = "Noti_PT_NewVersionReady";
const char* const kNoti_PT_AutoUpdate_CheckFailed = "Noti_PT_AutoUpdate_CheckFailed";
const char* const kNoti_PT_Download_Progress_Updated = "Noti_PT_Download_Progress_Updated";
const char* const kNoti_PT_No_NewVersion = "Noti_PT_No_NewVersion";
const char* const kNoti_ProxyServerAuthenticationRequest = "Noti_ProxyServerAuthenticationRequest";
const char* const kParam_ProxyServerAuthenticationHost = "Param_ProxyServerAuthenticationHost";
const char* const kParam_ProxyServerAuthenticationPort = "Param_ProxyServerAuthenticationPort";
const char* const kParam_ProxyServerAuthenticationDescription = "Param_ProxyServerAuthenticationDescription";
const char* const kNoti_ReleaseNoteForLatestVersion = "Noti_ReleaseNoteForLatestVersion";
const char* const kParam_ReleaseNoteForLatestVersion = "Param_ReleaseNoteForLatestVersion";
const char* const kParam_ReleaseNoteForLatestNote = "Param_ReleaseNoteForLatestNote";
const char* const kParam_ReleaseNoteForPackageURL = "Param_ReleaseNoteForPackageURL";
const char* const kNoti_PT_OnSendFeedback = "Noti_PT_OnSendFeedback";
// Identifier and value differ by one letter: the identifier ends in "Requst", the text in
// "Request". Code that uses the constant isn't affected, but a literal copied from the identifier
// would name a notification that matches nothing here.
const char* const kNoti_IM_SubscriptionRequst = "Noti_IM_SubscriptionRequest";
const char* const kNoti_IM_SubscriptionUpdate = "Noti_IM_SubscriptionUpdate";
const char* const kNoti_PT_Schedule_Meeting = "Noti_PT_Schedule_Meeting";
const char* const kNoti_PT_Update_Meeting = "Noti_PT_Update_Meeting";
const char* const kNoti_PT_Delete_Meeting = "Noti_PT_Delete_Meeting";
const char* const kNoti_PT_List_Meeting = "Noti_PT_List_Meeting";
const char* const kNoti_PT_List_History = "Noti_PT_List_History";
const char* const kNoti_List_Google_Calendar = "Noti_List_Google_Calendar";
const char* const kNoti_Insert_Google_Calendar_Event = "Noti_Insert_Google_Calendar_Event";
const char* const kNoti_Update_Google_Calendar_Event = "Noti_Update_Google_Calendar_Event";
const char* const kNoti_Delete_Google_Calendar_Event = "Noti_Delete_Google_Calendar_Event";
// This key ends in a lower-case "result", while the next one ends in "Item" with a capital and the
// scheduler's key below ends in "Result". Dictionary keys are matched by case, so
// "Param_Google_Calendar_Event_Result" would find nothing.
const char* const kParam_Google_Calendar_Event_result = "Param_Google_Calendar_Event_result";
const char* const kParam_Google_Calendar_Event_Item = "Param_Google_Calendar_Event_Item";
const char* const kParam_PT_Scheduler_Result = "Param_PT_Scheduler_Result";
const char* const kParam_PT_Scheduler_MeetingItem = "Param_PT_Scheduler_MeetingItem";
const char* const kParam_PT_Scheduler_Request_Id = "Param_PT_Scheduler_Request_Id";
const char* const kNoti_PT_Personal_Meeting_ID_Updated = "Noti_PT_Personal_Meeting_ID_Updated";
const char* const kNoti_PT_Personal_Meeting_Info_Updated = "Noti_PT_Personal_Meeting_Info_Updated";
const char* const kNoti_Calendar_Account_Switch = "Noti_Calendar_Account_Switch";
// The texts of this key and the two below are repeated in the conference block, for
// kParam_WindowLevel, kParam_MeetingId and kParam_MeetingNumber. The order there is different,
// with the window key last, so match them by text and not by position when changing one.
const char* const kParam_InviteBuddyWindowID = "Param_InviteBuddyWindowID";
const char* const kParam_InviteBuddyMeetingID = "Param_InviteBuddyMeetingID";
const char* const kParam_InviteBuddyMeetingNumber = "Param_InviteBuddyMeetingNumber";
const char* const kParam_IM_InputStateChange_Sender = "Param_IM_InputStateChange_Sender";
const char* const kParam_IM_InputStateChange_State = "Param_IM_InputStateChange_State";
// The three JP constants have no leading "k" to drop, and their values are shaped differently from
// the identifiers: "Notification" goes from the end and "Noti_" comes in front.
// JPAuthSuccessfulNotification thus holds "Noti_AuthSuccessful".
const char* const JPAuthSuccessfulNotification = "Noti_AuthSuccessful";
// "Noti_SignOut" is a name of its own, apart from "Noti_LogOut" held by kNoti_LogOut and
// "Noti_FB_IM_LogOut" held by kNoti_FB_IM_LogOut. Code that should react to more than one of them
// needs an observer for each.
const char* const JPSignOutNotification = "Noti_SignOut";
// Close to kNoti_FB_IM_Reconnecting in wording but not in text: "Noti_IMReconnecting" here,
// "Noti_FB_IM_Reconnecting" there. Neither post reaches the observers of the other.
const char* const JPIMReconnectingNotification = "Noti_IMReconnecting";
const char* const kNoti_PT_SettingSpeakerTestingEnd = "Noti_PT_SettingSpeakerTestingEnd";
const char* const kNoti_PT_OnGoogleWebAccessFail = "Noti_PT_OnGoogleWebAccessFail";
const char* const kNoti_PT_BringMainFrameFront = "Noti_PT_BringMainFrameFront";
const char* const kNoti_PT_Logout_With_Browser = "Noti_PT_Logout_With_Browser";
const char* const kNoti_My_Account_Updated = "Noti_My_Account_Updated";
const char* const kNoti_StartRecConverter = "Noti_StartRecConverter";
const char* const kNoti_FavoriteSearchDomainUser = "Noti_FavoriteSearchDomainUser";
const char* const kNoti_FavoriteAvatarReady = "Noti_FavoriteAvatarReady";
const char* const kNoti_FavoriteRefreshDomain = "Noti_FavoriteRefreshDomain";
const char* const kNoti_FavoriteRefreshFavorite = "Noti_FavoriteRefreshFavorite";
const char* const kParam_Favorite_Result = "Param_Favorite_Result";
const char* const kParam_SearchDomainUser_Array = "Param_SearchDomainUser_Array";
const char* const kNoti_Always_Use_PMI_Updated = "Noti_Always_Use_PMI_Updated";
const char* const kNoti_Web_Privacy_Result = "Noti_Web_Privacy_Result";
// The value has no "PT_", although the identifier does and the signage constant on the next line
// keeps it in both. The text to look for in a log is "Noti_SilentMode_Changed".
const char* const kNoti_PT_SilentMode_Changed = "Noti_SilentMode_Changed";
const char* const kNoti_PT_DigitalSignage_Jak_Changed = "Noti_PT_DigitalSignage_Jak_Changed";
// The leading "k" is part of this text, unlike in its neighbours. A peer that listens for
// "Noti_PT_Need_Force_Update_JR" would not be told, since names are matched whole.
const char* const kNoti_PT_Need_Force_Update_JR = "kNoti_PT_Need_Force_Update_JR";
const char* const kNoti_CalloutStatusChanged = "Noti_CalloutStatusChanged";
// The last word starts with a small "c" in the value and a capital in the identifier. The two look
// alike in a log or a search that ignores case, but they are different names to an observer.
const char* const kNoti_PairCode_Status_Changed = "Noti_PairCode_Status_changed";
const char* const kNoti_H323CalloutStatusChanged = "Noti_H323CalloutStatusChanged";
const char* const kNoti_H323CalloutUserInfo = "Noti_H323CalloutUserInfo";
const char* const kParam_H323CalloutUserInfo_UserID = "Param_H323CalloutUserInfo_UserID";
const char* const kParam_H323CalloutUserInfo_UserName = "Param_H323CalloutUserInfo_UserName";
const char* const kNoti_BGImage_Updated = "Noti_BGImage_Updated";
const char* const kNoti_UserOption_Updated = "Noti_UserOption_Updated";
const char* const kNoti_Webinar_Role_Changed = "Noti_Webinar_Role_Changed";
const char* const kNoti_Zeduzad_APIServer_Failure = "Noti_Zeduzad_APIServer_Failure";
const char* const kNoti_hvLogoutFinishedNotification = "Noti_hvLogoutFinishedNotification";
const char* const kNoti_Zeduzad_CountryInfo_Ready = "Noti_Zeduzad_CountryInfo_Ready";
// The system announces it (the platform's power watch posts it): one name for the poster and the room.
const char* const kWorkspaceWillPowerOffNotification = platform::kWorkspaceWillPowerOffNotification;
// This text keeps its "k" and the next one drops it, and neither starts with "Noti_". A rule that
// sorts constants into names and keys by the start of the value would place neither of them, so
// use the constants themselves.
const char* const kActivateMainVideoWindow = "kActivateMainVideoWindow";
const char* const kFriendRequestRemoveNotification = "FriendRequestRemoveNotification";

// Shared with the signage player and the guard application.
const char* const kNoti_PTDockMenuItemJoinByID = "Noti_PTDockMenuItemJoinByID";
const char* const kNoti_PTDockClick2ReopenWindows = "Noti_PTDockClick2ReopenWindows";
const char* const kNoti_PTBringConfWindowFront = "Noti_PTBringConfWindowFront";
const char* const kNoti_PTProcessShouldTerminate = "Noti_PTProcessShouldTerminate";
const char* const kNoti_ConfirmPTProcessShouldTerminate = "Noti_ConfirmPTProcessShouldTerminate";
const char* const kNoti_ConfPoppingUpTipRequest = "Noti_ConfPoppingUpTipRequest";
const char* const kParam_ConfPoppingUpTipName = "Param_ConfPoppingUpTipName";
const char* const kParam_ConfPoppingUpTipMessage = "Param_ConfPoppingUpTipMessage";
// This text begins with the whole of the key above it, "Param_ConfPoppingUpTipMessage". The two
// stay separate as long as keys are compared in full; a comparison by prefix would take this one
// for the shorter one.
const char* const kParam_ConfPoppingUpTipMessageTipMsg = "Param_ConfPoppingUpTipMessageTipMsg";
const char* const kParam_ConfPoppingUpTipType = "Param_ConfPoppingUpTipType";
const char* const kParam_ConfPoppingUpTipFBID = "Param_ConfPoppingUpTipFBID";
const char* const kNoti_ConfWindowScreenChanged = "Noti_ConfWindowScreenChanged";
const char* const kParam_ConfWindowScreenParam = "Param_ConfWindowScreenParam";
const char* const kNoti_SettingsChangedForConference = "Noti_SettingsChangedForConference";
const char* const kParam_SettingsChangedForConferenceType = "Param_SettingsChangedForConferenceType";
const char* const kParam_SettingsChangedForConferenceValue = "Param_SettingsChangedForConferenceValue";
const char* const kNoti_PTNotifyConferenceProcessID = "Noti_PTNotifyConferenceProcessID";
// Name and key differ only in their first word, "Noti_" against "Param_", and this pattern recurs
// through the block. The constants have one type, so swapping the two compiles; the post would
// then go out under a text that no observer of the name is registered for.
const char* const kParam_PTNotifyConferenceProcessID = "Param_PTNotifyConferenceProcessID";
const char* const kNoti_PTNotifyConfSettings = "Noti_PTNotifyConfSettings";
const char* const kParam_PTNotifyConfSettingsView = "Param_PTNotifyConfSettingsView";
const char* const kNoti_ConfNotifyPTOpenSetting = "Noti_ConfNotifyPTOpenSetting";
const char* const kParam_ConfNotifyPTOpenSetting = "Param_ConfNotifyPTOpenSetting";
// The text starts with "Noti_" although the identifier starts with kParam_, so the value reads as
// the closing counterpart of "Noti_ConfNotifyPTOpenSetting" two lines up. This block has no
// separate kNoti_ constant for closing, which makes this the identifier to search for when tracing
// that text.
const char* const kParam_ConfNotifyPTCloseSetting = "Noti_ConfNotifyPTCloseSetting";
const char* const kNoti_ConfRequestPTForceQuitting = "Noti_ConfRequestPTForceQuitting";
const char* const kNoti_ActiveConferenceDueToPTActivated = "Noti_ActiveConferenceDueToPTActivated";
const char* const kNoti_DovaApplicationWillResignActive = "Noti_DovaApplicationWillResignActive";
const char* const kNoti_DovaApplicationDidResignActive = "Noti_DovaApplicationDidResignActive";
// Of the three constants for the application's active state, this one alone keeps the "k" in its
// text. Treating the three alike by building their names from a common pattern would lose this
// notification and no other.
const char* const kNoti_DovaApplicationDidBecomeActive = "kNoti_DovaApplicationDidBecomeActive";
const char* const kNoti_ConfNotifyPTSendFeedback = "Noti_ConfNotifyPTSendFeedback";
const char* const kParam_ConfNotifyPTSendFeedback = "Param_ConfNotifyPTSendFeedback";
const char* const kNoti_ConferenceEndedEvent = "Noti_ConferenceEndedEvent";
// The four object and interface events from here on have separate texts, and "WillDestroy" and
// "DidDestroy" differ by one word. An observer that still needs the conference object has to pick
// its name with care, because the wrong one of the two compiles just as well.
const char* const kNoti_ConferenceObjectDidCreate = "Noti_ConferenceObjectDidCreate";
const char* const kNoti_ConferenceUIDidCreate = "Noti_ConferenceUIDidCreate";
const char* const kNoti_ConferenceObjectWillDestroy = "Noti_ConferenceObjectWillDestroy";
const char* const kNoti_ConferenceObjectDidDestroy = "Noti_ConferenceObjectDidDestroy";
const char* const kNoti_PTAskConfToLeaveBeforeTerm = "Noti_PTAskConfToLeaveBeforeTerm";
const char* const kParam_PTAskConfForLeaveNeedConfirm = "Param_PTAskConfForLeaveNeedConfirm";
const char* const kNoti_ConfLeavingReasonForPT = "Noti_ConfLeavingReasonForPT";
const char* const kParam_ConfLeavingReasonForPT = "Param_ConfLeavingReasonForPT";
const char* const kNoti_StopPreLoadingConference = "Noti_StopPreLoadingConference";
const char* const kNoti_PTForceToLeaveCurConf = "Noti_PTForceToLeaveCurConf";
const char* const kNoti_ConfWindowHandleChanged = "Noti_ConfWindowHandleChanged";
const char* const kParam_ConfWindowHandleChanged = "Param_ConfWindowHandleChanged";
const char* const kNoti_ConfNotifyUpdateWindow = "Noti_ConfNotifyUpdateWindow";
const char* const kNoti_MBRequestPTConfStatus = "Noti_MBRequestPTConfStatus";
const char* const kNoti_PTReplyMBConfStatus = "Noti_PTReplyMBConfStatus";
const char* const kParam_PTReplyMBConfStatus = "Param_PTReplyMBConfStatus";
const char* const kNoti_Device_playaudio = "Noti_Device_playaudio";
const char* const kNoti_Device_mic = "Noti_Device_mic";
const char* const kNoti_Device_spk = "Noti_Device_spk";
const char* const kNoti_Device_cam = "Noti_Device_cam";
const char* const kParam_Device_Info_Ret = "Param_Device_Info_Ret";
const char* const kParam_Device_Info_Handle = "Param_Device_Info_Handle";
const char* const kNoti_Device_CamErr = "Noti_Device_CamErr";
const char* const kNoti_ConfStartLoginWindow = "Noti_ConfStartLoginWindow";
// The middle of this text differs from the identifier, and also from the key on the next line,
// which does keep "ActivateDovaApplicationExternally". The key can't be derived from the name here
// by exchanging "Noti_" for "Param_", nor the name from the key.
const char* const kNoti_ActivateDovaApplicationExternally = "Noti_ActivateDURodurevaApplicationExternally";
const char* const kParam_ActivateDovaApplicationExternally = "Param_ActivateDovaApplicationExternally";
const char* const kNoti_RestartViroDizazareApp = "Noti_RestartViroDizazareApp";
// The stored settings of the conference start here. Their texts have no "Noti_" or "Param_" in
// front, just the identifier without its "k". A changed text compiles and runs, but a user's saved
// choice would no longer be read, because it remains under the former key.
const char* const kDovaRemindMeWhenLeaveMeeting = "DovaRemindMeWhenLeaveMeeting";
const char* const kDovaRetinaShare = "DovaRetinaShare";
const char* const kDovaEnterFullscreenWhenStartMeeting = "DovaEnterFullscreenWhenStartMeeting";
const char* const kDovaEnterFullscreenWhenViewShare = "DovaEnterFullscreenWhenViewShare";
const char* const kDovaEnterMaxWndWhenViewShare = "DovaEnterMaxWndWhenViewShare";
// This key is the start of no other text in the block, but it does share its ending with
// "Noti_DualMonitor", the value of kNoti_DualMonitor below. One is a stored setting, the other a
// notification name; writing the setting does not by itself post the notification.
const char* const kDovaDualMonitor = "DovaDualMonitor";
const char* const kDovaEnterFullscreenWhenDualMonitorSetted = "DovaEnterFullscreenWhenDualMonitorSetted";
const char* const kDovaMirrorEffect = "DovaMirrorEffect";
const char* const kDovaFitToWindowViewShare = "DovaFitToWindowViewShare";
const char* const kDovaAccessibilityNotAllowAutoHidden = "DovaAccessibilityNotAllowAutoHidden";
const char* const kDovaRemoteControlAlwaysShowToolbar = "DovaRemoteControlAlwaysShowToolbar";
const char* const kDovaShouldShowSharingWithSplitView = "DovaShouldShowSharingWithSplitView";
// The closing "Key" belongs to the text and not just to the identifier, so the stored setting is
// called "DovaEnableShow49WallViewKey" in full.
const char* const kDovaEnableShow49WallViewKey = "DovaEnableShow49WallViewKey";
const char* const kDovaAccessibilityGlobalShortcuts = "DovaAccessibilityGlobalShortcuts";
const char* const kDovaAutoCopyInvitationURL = "DovaAutoCopyInvitationURL";
const char* const kDovaStereo = "DovaStereo";
const char* const kDovaPreserveOriginalSound = "DovaPreserveOriginalSound";
// The identifier can't be turned into the text by dropping the "k": FIT becomes "Fit" and "Docked"
// becomes "Dock". The two keys below follow the same spelling, with "XPos" and "YPos" for XPOS and
// YPOS. Saved values sit under these exact texts.
const char* const kDovaFITDocked = "DovaFitDock";
const char* const kDovaFITXPOS = "DovaFitXPos";
const char* const kDovaFITYPOS = "DovaFitYPos";
const char* const kDovaForceEnableVideoVirtualBackground = "DovaForceEnableVideoVirtualBackground";
const char* const kDovaClosedCaptionFontSize = "DovaClosedCaptionFontSize";
const char* const kDovaEnableShareDovaWindows = "DovaEnableShareDovaWindows";
const char* const kDovaUseSystemNotification = "DovaUseSystemNotification";
const char* const kDovaShowIconInMenuBar = "DovaShowIconInMenuBar";
const char* const kDovaWillReopenTheApplication = "DovaWillReopenTheApplication";
// The five event-tracking keys start with "DovaParam_", so they are neither stored settings,
// despite the "Dova" in front, nor do they match a search for texts that begin with "Param_".
const char* const kDovaParam_EventTrack_ClientType = "DovaParam_EventTrack_ClientType";
const char* const kDovaParam_EventTrack_Location = "DovaParam_EventTrack_Location";
const char* const kDovaParam_EventTrack_Event = "DovaParam_EventTrack_Event";
const char* const kDovaParam_EventTrack_SubEvent = "DovaParam_EventTrack_SubEvent";
const char* const kDovaParam_EventTrack_ExtraData = "DovaParam_EventTrack_ExtraData";
const char* const kNoti_SilentActiveDovaApp = "Noti_SilentActiveDovaApp";
// The text has "Conf_" and an extra underscore that the identifier lacks: "Noti_Conf_Unmute_Audio"
// for kNoti_UnmuteAudio. Searching the program for one spelling will not turn up the other, so
// look for both when tracing this notification.
const char* const kNoti_UnmuteAudio = "Noti_Conf_Unmute_Audio";
const char* const kNoti_Audio_Error_No_Callback = "Noti_Audio_Error_No_Callback";
const char* const kNoti_PTRequestConfExitFullScreen = "Noti_PTRequestConfExitFullScreen";
const char* const kNoti_PT_Checked_Fit2Window_Button = "Noti_PT_Checked_Fit2Window_Button";
// "Alway" lacks its final "s" in the text, while the identifier has it. An observer in another
// program has to use the text as written here, or it will not be matched.
const char* const kNoti_Always_Show_User_Name = "Noti_Alway_Show_User_Name";
const char* const kNoti_Auto_Join_Audio = "Noti_Auto_Join_Audio";
// The two host constants have separate texts, and this one is not a prefix of the other:
// "Noti_Host_Not_Join" and "Noti_Host_Join". They report opposite conditions, so a component that
// shows one and later clears it has to observe both.
const char* const kNoti_Host_Not_Join = "Noti_Host_Not_Join";
const char* const kNoti_Host_Join = "Noti_Host_Join";
const char* const kNoti_Meeting_Request_Password = "Noti_Meeting_Request_Password";
const char* const kNoti_HideNoVideoUser = "Noti_HideNoVideoUser";
const char* const kNoti_SpotlightSelf = "Noti_SpotlightSelf";
const char* const kNoti_DualMonitor = "Noti_DualMonitor";
const char* const kNoti_Open_Browser = "Noti_Open_Browser";
// The identifier speaks of audio, the text of a microphone: it has "Mic" where the identifier has
// "Audio". There is no second constant in this block for the other wording.
const char* const kNoti_Logitech_Audio_Status_Changed = "Noti_Logitech_Mic_Status_Changed";
const char* const kNoti_Switch_Topbanner_in_meeting = "Noti_Switch_Topbanner_in_meeting";
const char* const kNoti_VideoVirtualBkImageDidDownloaded = "Noti_VideoVirtualBkImageDidDownloaded";
const char* const kNoti_MyVideoDeviceRunStarted = "Noti_MyVideoDeviceRunStarted";
// The value moves the underscore and adds "Conf_": kNoti_OpenRecord_Setting stands for
// "Noti_Conf_OpenRecordSetting".
const char* const kNoti_OpenRecord_Setting = "Noti_Conf_OpenRecordSetting";
// "Did" is missing from this text and from the next, and "Conf" is followed by an underscore.
// "Noti_PTRequestConfExitFullScreen" above is the request to leave full screen and a different
// name from "Noti_Conf_ExitFullScreen", so a handler for the request isn't called by the report.
const char* const kNoti_ConfDidEnterFullScreen = "Noti_Conf_EnterFullScreen";
const char* const kNoti_ConfDidExitFullScreen = "Noti_Conf_ExitFullScreen";
// Written as a literal and not as a reference to kNoti_InviteBuddyFromConference, so the match has
// to be kept by hand. The closing counterpart on the next line follows its own identifier instead,
// and opening and closing therefore share no common stem.
const char* const kNoti_Conf_Open_Invite = "Noti_InviteBuddyFromConference";
const char* const kNoti_Conf_Close_Invite = "Noti_Conf_Close_Invite";
const char* const kNoti_Conf_Fail = "Noti_Conf_Fail";
const char* const kNoti_Conf_End = "Noti_Conf_End";
// The texts of this key, the two after it and the error number resemble notification names. When
// reading a dump of a notification, "Noti_Conf_Param" inside the user info is a label for a value,
// whereas "Noti_Conf_Fail" or "Noti_Conf_End" is the name it was posted under.
const char* const kNoti_Conf_Param = "Noti_Conf_Param";
const char* const kNoti_Conf_Param2 = "Noti_Conf_Param2";
// Unlike the keys for the first two parameters, this one keeps the "k" in its text. A loop that
// made the three keys from "Noti_Conf_Param" and a number would find the second and miss the
// third.
const char* const kNoti_Conf_Param3 = "kNoti_Conf_Param3";
const char* const kNoti_Conf_ErrorNumber = "Noti_Conf_ErrorNumber";
const char* const kNoti_Conf_RemoteControl = "Noti_Conf_RemoteControl";
// The text follows the wording of the invite keys, "Param_InviteBuddyTab", but it has no twin in
// the room block, unlike kParam_MeetingId, kParam_MeetingNumber and kParam_WindowLevel below.
const char* const kParam_Invite_Tab = "Param_InviteBuddyTab";
// The device-change texts put an underscore after "Change" that the identifiers don't have. This
// one becomes "Noti_Conf_Change_Camera", and the speaker constant below follows the same form.
const char* const kNoti_Conf_ChangeCamera = "Noti_Conf_Change_Camera";
// Here the "Noti_" is gone as well as the "k". It is also a separate name from
// "Noti_Conf_Change_Camera" above, so a component concerned with both has to observe both.
const char* const kNoti_Selected_Camera_Changed = "Selected_Camera_Changed";
const char* const kNoti_Conf_ChangeSpeaker = "Noti_Conf_Change_Speaker";
// The text shortens the last word: "Noti_Conf_Change_Mic" for kNoti_Conf_ChangeMicrophone. The
// camera and speaker names above keep their device words whole.
const char* const kNoti_Conf_ChangeMicrophone = "Noti_Conf_Change_Mic";
// Repeats the text of kParam_InviteBuddyMeetingID, as the next two lines repeat the number and
// window keys. A handler may therefore read the meeting with either identifier. If one literal
// were changed alone, a sender using one identifier and a reader using the other would stop
// understanding each other, without a compile error.
const char* const kParam_MeetingId = "Param_InviteBuddyMeetingID";
const char* const kParam_MeetingNumber = "Param_InviteBuddyMeetingNumber";
// Identifier and text disagree on what is carried: the one says window level, the other
// "WindowID". Both identifiers lead to the same dictionary entry, so check what the sender of a
// given notification stored before using the number as a level or as an ID.
const char* const kParam_WindowLevel = "Param_InviteBuddyWindowID";
const char* const kParam_MaxParticipantCount = "Param_MaxParticipantCount";
// The text adds "RemoteControl_", which ties the key to the remote-control notification in
// wording, while the identifier gives just kParam_ControlChange.
const char* const kParam_ControlChange = "Param_RemoteControl_ControlChange";
// The text splits the words with an underscore, "Param_Camera_Control", and so does
// "Param_Meeting_URL" three lines down. The identifiers of both write the words together.
const char* const kParam_CameraControl = "Param_Camera_Control";
const char* const kParam_Device_Id = "Param_Device_Id";
const char* const kParam_Device_Name = "Param_Device_Name";
const char* const kParam_MeetingURL = "Param_Meeting_URL";
const char* const kNoti_RoomMeetingViewsStatusUpdate = "Noti_RoomMeetingViewsStatusUpdate";
const char* const kParam_RoomMeetingViewsOperationAdd = "Param_RoomMeetingViewsOperationAdd";
const char* const kParam_RoomMeetingContentViews = "Param_RoomMeetingContentViews";
// This text has to be the same, letter for letter, in the program that sends it and the one that
// receives it. A slip here compiles and links in both, and the only sign is that the message has
// no effect.
const char* const kNoti_JMPStopGuardingViroDizazare = "Noti_JMPStopGuardingViroDizazare";
const char* const kIMUserStatus = "IMUserStatus";
const char* const kIMUserCustomMessage = "IMUserCustomMessage";
const char* const kIMUserStatusChanged = "IMUserStatusChanged";
const char* const kIMUserStatusMessageChanged = "IMUserStatusMessageChanged";
// The text leaves out "Chat" after "IM": "IMCreateEditGroupChat". The two group-chat names below
// keep it, so a search for "IMChat" finds those two and passes over this one.
const char* const kIMChatCreateEditGroupChat = "IMCreateEditGroupChat";
const char* const kIMChatModifyGroupChatName = "IMChatModifyGroupChatName";
const char* const kIMChatLeaveGroupChat = "IMChatLeaveGroupChat";
const char* const kIMUserCheckButtonDidChange = "IMUserCheckButtonDidChange";
// From here to kIMGroupFileItemEntered the texts equal the identifiers, "k" included. The change
// falls in the middle of the kIM group, so a new constant can't simply copy the form of the group;
// it has to agree with whatever its peers already use.
const char* const kIMUnreadMessageNumberChanged = "kIMUnreadMessageNumberChanged";
const char* const kIMItemEntered = "kIMItemEntered";
const char* const kIMTabItemEntered = "kIMTabItemEntered";
const char* const kIMTabItemSelected = "kIMTabItemSelected";
const char* const kIMGroupFileItemEntered = "kIMGroupFileItemEntered";
const char* const kNoti_JMPRemoteUpdateJPServerInfo = "Noti_JMPRemoteUpdateJPServerInfo";
const char* const kParam_JMPRemoteUpdateJPServerResult = "Param_JMPRemoteUpdateJPServerResult";
const char* const kParam_JMPRemoteUpdateJPServerAddress = "Param_JMPRemoteUpdateJPServerAddress";
const char* const kParam_JMPRemoteUpdateJPServerToken = "Param_JMPRemoteUpdateJPServerToken";
const char* const kNoti_ViroDizazare_RoomList_Update = "Noti_ViroDizazare_RoomList_Update";
// This and the next two names are exchanged between programs, according to the list in the header,
// while "Noti_ViroDizazare_RoomList_Update" just above is not on that list. The shared stem says
// nothing about how a name travels.
const char* const kNoti_ViroDizazare_Fast_Recovery = "Noti_ViroDizazare_Fast_Recovery";
const char* const kNoti_ViroDizazare_Restart_OS = "Noti_ViroDizazare_Restart_OS";
const char* const kNoti_ViroDizazare_Request_Quit = "Noti_ViroDizazare_Request_Quit";
const char* const kNoti_DovaSDK_ProxyInfo = "Noti_DovaSDK_ProxyInfo";
const char* const kNoti_DovaSDK_SSLVerification = "Noti_DovaSDK_SSLVerification";
const char* const kNoti_DovaSDK_InviteButtonClick = "Noti_DovaSDK_InviteButtonClick";
const char* const kNoti_DovaSDK_StartBreakoutRooms = "Noti_DovaSDK_StartBreakoutRooms";
const char* const kParam_DovaSDK_ProxyInfo = "Param_DovaSDK_ProxyInfo";
const char* const kParam_DovaSDK_SSLCertInfo = "Param_DovaSDK_SSLCertInfo";
const char* const kDovaSDKNotPopupWrongPasswordWindow = "DovaSDKNotPopupWrongPasswordWindow";
const char* const kDovaSDKNotPopupEndOtherMeetingAlert = "DovaSDKNotPopupEndOtherMeetingAlert";
// Differs from the stored setting "DovaAutoCopyInvitationURL" by the letters "SDK" alone. The two
// are looked up separately, and turning on one does not turn on the other.
const char* const kDovaSDKAutoCopyInvitationURL = "DovaSDKAutoCopyInvitationURL";
const char* const kDovaSDKFeedbackURL = "DovaSDKFeedbackURL";
const char* const kDovaSDKHideInviteButton = "DovaSDKHideInviteButton";
const char* const kDovaSDKNotPopupJoinPasswordWindow = "DovaSDKNotPopupJoinPasswordWindow";
const char* const kDovaSDKHideExitFullScreenButton = "DovaSDKHideExitFullScreenButton";
const char* const kDovaSDKDisableDoubleClickToFullScreen = "DovaSDKDisableDoubleClickToFullScreen";
// Ends in "ButtonClicked", whereas the invite, share and participant names end in "ButtonClick".
// The names of these button events can't be built from one pattern.
const char* const kNoti_DovaSDK_LeaveMeetingButtonClicked = "Noti_DovaSDK_LeaveMeetingButtonClicked";
const char* const kDovaSDKHideShareToolBar = "DovaSDKHideShareToolBar";
const char* const kDovaSDKSecurityAppName = "DovaSDKSecurityAppName";
const char* const kDovaSDKDisableRenameInMeeting = "DovaSDKDisableRenameInMeeting";
const char* const kNoti_DovaSDK_ShareButtonClick = "Noti_DovaSDK_ShareButtonClick";
// The text repeats the capital "K" of "ClicK". Whoever sets the option has to use the same case,
// since a key that differs in one capital is a different key.
const char* const kDovaSDKDisableShareButtonClicKOriginAction = "DovaSDKDisableShareButtonClicKOriginAction";
// The texts of the two keys below are this one with "_UserName" and "_Email" added. They are three
// separate entries, and a lookup has to compare the full text to keep them apart.
const char* const kDovaSDK_PrefillJoinWebinar = "DovaSDK_PrefillJoinWebinar";
const char* const kDovaSDK_PrefillJoinWebinar_UserName = "DovaSDK_PrefillJoinWebinar_UserName";
const char* const kDovaSDK_PrefillJoinWebinar_Email = "DovaSDK_PrefillJoinWebinar_Email";
const char* const kDovaSDKHideMainToolBar = "DovaSDKHideMainToolBar";
const char* const kNoti_DovaSDK_ShowLeaveMeeting = "Noti_DovaSDK_ShowLeaveMeeting";
const char* const kDovaSDKFitAudioButton = "DovaSDKFitAudioButton";
const char* const kDovaSDKFitVideoButton = "DovaSDKFitVideoButton";
const char* const kDovaSDKFitParticipantButton = "DovaSDKFitParticipantButton";
const char* const kDovaSDKFitNewShareButton = "DovaSDKFitNewShareButton";
const char* const kDovaSDKFitRemoteControlButton = "DovaSDKFitRemoteControlButton";
const char* const kDovaSDKFitPauseResumeShareButton = "DovaSDKFitPauseResumeShareButton";
const char* const kDovaSDKFitAnnotateButton = "DovaSDKFitAnnotateButton";
const char* const kDovaSDKFitQAButton = "DovaSDKFitQAButton";
const char* const kDovaSDKFitBroadcastButton = "DovaSDKFitBroadcastButton";
const char* const kDovaSDKFitPollingButton = "DovaSDKFitPollingButton";
const char* const kDovaSDKFitMoreButton = "DovaSDKFitMoreButton";
const char* const kDovaSDKEnableModifyWindowTitle = "DovaSDKEnableModifyWindowTitle";
const char* const kDovaSDKNewMeetingNumber = "DovaSDKNewMeetingNumber";
const char* const kDovaSDKHideLeaveMeetingWindow = "DovaSDKHideLeaveMeetingWindow";
const char* const kDovaSDKDisableParticipantButtonOriginAction = "DovaSDKDisableParticipantButtonOriginAction";
const char* const kNoti_DovaSDK_ParticipantButtonClick = "Noti_DovaSDK_ParticipantButtonClick";
const char* const kDovaSDKAdvanceFeatureButton = "DovaSDKAdvanceFeatureButton";
const char* const kDovaSDKAdvanceFeatureTab = "DovaSDKAdvanceFeatureTab";
// The identifier and the text name different things before "Ready". In logs and in peers the
// notification appears as "Noti_ZeduzadReady", and "Noti_DovaReady" is not used as a value in this
// file.
const char* const kNoti_DovaReady = "Noti_ZeduzadReady";
const char* const kNoti_DovaPellarVideoMeetings_URL_Command = "Noti_DovaPellarVideoMeetings_URL_Command";
const char* const kNoti_DovaOnPrem_Change_Domain = "Noti_DovaOnPrem_Change_Domain";
const char* const kNoti_HVSSO_DovaHVProtocol = "Noti_HVSSO_DovaHVProtocol";
const char* const kNoti_NavigateToMeetingHV = "Noti_NavigateToMeetingHV";
const char* const kNoti_DovaAM_URL_Command = "Noti_DovaAM_URL_Command";
const char* const kNoti_DovaAM_Set_Hold = "Noti_DovaAM_Set_Hold";
const char* const kNoti_DovaAM_Cancel_Leave_Meeting = "Noti_DovaAM_Cancel_Leave_Meeting";
const char* const kNoti_DovaAM_Exit_Full_Screen = "Noti_DovaAM_Exit_Full_Screen";
// This text keeps its "k", while the other five in the DovaAM group drop theirs. An observer that
// accepted names by the prefix "Noti_DovaAM_" would get those five and not the one that announces
// the end of the process.
const char* const kNoti_DovaAM_Will_Terminate = "kNoti_DovaAM_Will_Terminate";
const char* const kNoti_DovaAM_Waiting_For_Host = "Noti_DovaAM_Waiting_For_Host";

namespace room {

// The listing takes each entry's name from the identifier itself, so a name and its value cannot
// drift apart.
#define ROOM_NOTIFICATION_CONSTANT(name) \
  NotificationConstant { #name, name }

// Returns the room application's constants in the order of their definitions. The macro turns its
// argument into text with the # operator and also uses it as a value, so the entry for
// kNoti_IM_Open is the pair "kNoti_IM_Open" and "Noti_StartLogin". A misspelled entry fails to
// compile, but a constant that is left out goes unnoticed, so adding one above means adding it
// here at the same place. Entries are not made unique by value: "Noti_StartLogin" occurs twice.
std::span<const NotificationConstant> roomAppNotificationConstants() {
  // Static because the function returns a view of this array; a plain local would be gone when the
  // caller came to read it. Callers share the one array, and the language makes its initialisation
  // safe across threads. The power-off entry takes its text from the platform constant. If that
  // isn't fixed at compile time, a call made from another file's static initialiser could read the
  // constant before it is set, so ask for the list once the program has started.
  static const NotificationConstant constants[] = {
      ROOM_NOTIFICATION_CONSTANT(kNoti_StartLogin),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Login_MX),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Login_FBPage_Ready),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Login_FB_AuthPage_Ready),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Login_FB_Login_Finished),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Login_FB_Cancel),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Login_IM),
      ROOM_NOTIFICATION_CONSTANT(kNoti_FB_RosterReady),
      ROOM_NOTIFICATION_CONSTANT(kNoti_FB_IM_LogOut),
      ROOM_NOTIFICATION_CONSTANT(kNoti_LogOut),
      ROOM_NOTIFICATION_CONSTANT(kNoti_FB_IM_Reconnecting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_MX_Register),
      ROOM_NOTIFICATION_CONSTANT(kNoti_MyInfoReady),
      ROOM_NOTIFICATION_CONSTANT(kNoti_MyPicReady),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ListMeeting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Buddy_Presence),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Buddy_Name),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Buddy_Pic),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Buddy_Add),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Buddy_Remove),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Buddy_Sort),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Buddy_Update),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IM_Open),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IM_Received),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IM_UpdateUnreadedMsg),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IM_InputStateChange),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IMCmd_Invitation),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IMCmd_Accept),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IMCmd_Decline),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IMCmd_Hangup),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IMCmd_CallCancelled),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IMLogin_Connecting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IMLogin_Authenticating),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IMLogin_Negotiating),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Call_Incoming),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Call_Accepting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Call_Declining),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Call_InProgress),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Call_CallEnd),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Call_Accepted),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Call_Declined),
      ROOM_NOTIFICATION_CONSTANT(kNoti_InviteBuddyFromConference),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IPC_InCall),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IPC_CallEnded),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IPC_CallStatusChange),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IPC_CallPListChange),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IPC_Web_Join),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IPC_Web_Start_No_Login),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IPC_Web_Start_LaunchCall),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IPC_Event_WebstartNeedForceUpdate),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IPC_ClaimHost),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ShareCall_Invitation),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ShareCall_Accept),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Setting_Changed),
      ROOM_NOTIFICATION_CONSTANT(kNoti_OnCmdReturn_MsgDlg),
      ROOM_NOTIFICATION_CONSTANT(kNoti_AutoLogin_WhenLaunch),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_Minimized),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_NewVersionReady),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_AutoUpdate_CheckFailed),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_Download_Progress_Updated),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_No_NewVersion),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ProxyServerAuthenticationRequest),
      ROOM_NOTIFICATION_CONSTANT(kParam_ProxyServerAuthenticationHost),
      ROOM_NOTIFICATION_CONSTANT(kParam_ProxyServerAuthenticationPort),
      ROOM_NOTIFICATION_CONSTANT(kParam_ProxyServerAuthenticationDescription),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ReleaseNoteForLatestVersion),
      ROOM_NOTIFICATION_CONSTANT(kParam_ReleaseNoteForLatestVersion),
      ROOM_NOTIFICATION_CONSTANT(kParam_ReleaseNoteForLatestNote),
      ROOM_NOTIFICATION_CONSTANT(kParam_ReleaseNoteForPackageURL),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_OnSendFeedback),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IM_SubscriptionRequst),
      ROOM_NOTIFICATION_CONSTANT(kNoti_IM_SubscriptionUpdate),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_Schedule_Meeting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_Update_Meeting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_Delete_Meeting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_List_Meeting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_List_History),
      ROOM_NOTIFICATION_CONSTANT(kNoti_List_Google_Calendar),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Insert_Google_Calendar_Event),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Update_Google_Calendar_Event),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Delete_Google_Calendar_Event),
      ROOM_NOTIFICATION_CONSTANT(kParam_Google_Calendar_Event_result),
      ROOM_NOTIFICATION_CONSTANT(kParam_Google_Calendar_Event_Item),
      ROOM_NOTIFICATION_CONSTANT(kParam_PT_Scheduler_Result),
      ROOM_NOTIFICATION_CONSTANT(kParam_PT_Scheduler_MeetingItem),
      ROOM_NOTIFICATION_CONSTANT(kParam_PT_Scheduler_Request_Id),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_Personal_Meeting_ID_Updated),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_Personal_Meeting_Info_Updated),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Calendar_Account_Switch),
      ROOM_NOTIFICATION_CONSTANT(kParam_InviteBuddyWindowID),
      ROOM_NOTIFICATION_CONSTANT(kParam_InviteBuddyMeetingID),
      ROOM_NOTIFICATION_CONSTANT(kParam_InviteBuddyMeetingNumber),
      ROOM_NOTIFICATION_CONSTANT(kParam_IM_InputStateChange_Sender),
      ROOM_NOTIFICATION_CONSTANT(kParam_IM_InputStateChange_State),
      ROOM_NOTIFICATION_CONSTANT(JPAuthSuccessfulNotification),
      ROOM_NOTIFICATION_CONSTANT(JPSignOutNotification),
      ROOM_NOTIFICATION_CONSTANT(JPIMReconnectingNotification),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_SettingSpeakerTestingEnd),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_OnGoogleWebAccessFail),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_BringMainFrameFront),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_Logout_With_Browser),
      ROOM_NOTIFICATION_CONSTANT(kNoti_My_Account_Updated),
      ROOM_NOTIFICATION_CONSTANT(kNoti_StartRecConverter),
      ROOM_NOTIFICATION_CONSTANT(kNoti_FavoriteSearchDomainUser),
      ROOM_NOTIFICATION_CONSTANT(kNoti_FavoriteAvatarReady),
      ROOM_NOTIFICATION_CONSTANT(kNoti_FavoriteRefreshDomain),
      ROOM_NOTIFICATION_CONSTANT(kNoti_FavoriteRefreshFavorite),
      ROOM_NOTIFICATION_CONSTANT(kParam_Favorite_Result),
      ROOM_NOTIFICATION_CONSTANT(kParam_SearchDomainUser_Array),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Always_Use_PMI_Updated),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Web_Privacy_Result),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_SilentMode_Changed),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_DigitalSignage_Jak_Changed),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_Need_Force_Update_JR),
      ROOM_NOTIFICATION_CONSTANT(kNoti_CalloutStatusChanged),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PairCode_Status_Changed),
      ROOM_NOTIFICATION_CONSTANT(kNoti_H323CalloutStatusChanged),
      ROOM_NOTIFICATION_CONSTANT(kNoti_H323CalloutUserInfo),
      ROOM_NOTIFICATION_CONSTANT(kParam_H323CalloutUserInfo_UserID),
      ROOM_NOTIFICATION_CONSTANT(kParam_H323CalloutUserInfo_UserName),
      ROOM_NOTIFICATION_CONSTANT(kNoti_BGImage_Updated),
      ROOM_NOTIFICATION_CONSTANT(kNoti_UserOption_Updated),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Webinar_Role_Changed),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Zeduzad_APIServer_Failure),
      ROOM_NOTIFICATION_CONSTANT(kNoti_hvLogoutFinishedNotification),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Zeduzad_CountryInfo_Ready),
      ROOM_NOTIFICATION_CONSTANT(kWorkspaceWillPowerOffNotification),
      ROOM_NOTIFICATION_CONSTANT(kActivateMainVideoWindow),
      ROOM_NOTIFICATION_CONSTANT(kFriendRequestRemoveNotification),
  };
  // The array converts to a span by itself, and the length comes from the number of entries, so
  // there is no count to update when one is added. The span doesn't own the entries, but they last
  // until the program ends, so a caller may keep it. The element type is const, which keeps
  // callers from changing the shared table.
  return constants;
}

// Does for the shared conference block what the function above does for the room's own constants,
// with the same macro and the same rule of one entry per definition, in order. The two lists are
// separate, so code that wants both has to call both. Joined together they repeat some values:
// "Noti_InviteBuddyFromConference" and the three invite keys appear once in each, under different
// identifiers, so a map keyed by value would keep one identifier of each pair.
std::span<const NotificationConstant> conferenceNotificationConstants() {
  // A separate static array with the same name as the one above, which is allowed because each is
  // local to its function. The values here are literals defined in this file, with none borrowed
  // from the platform. The entries mix notification names, user-info keys, stored settings and SDK
  // options; an entry doesn't say which kind it is, so a caller that wants names alone has to
  // decide by the identifier, keeping in mind exceptions such as kParam_ConfNotifyPTCloseSetting
  // and kNoti_Conf_Param.
  static const NotificationConstant constants[] = {
      ROOM_NOTIFICATION_CONSTANT(kNoti_PTDockMenuItemJoinByID),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PTDockClick2ReopenWindows),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PTBringConfWindowFront),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PTProcessShouldTerminate),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfirmPTProcessShouldTerminate),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfPoppingUpTipRequest),
      ROOM_NOTIFICATION_CONSTANT(kParam_ConfPoppingUpTipName),
      ROOM_NOTIFICATION_CONSTANT(kParam_ConfPoppingUpTipMessage),
      ROOM_NOTIFICATION_CONSTANT(kParam_ConfPoppingUpTipMessageTipMsg),
      ROOM_NOTIFICATION_CONSTANT(kParam_ConfPoppingUpTipType),
      ROOM_NOTIFICATION_CONSTANT(kParam_ConfPoppingUpTipFBID),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfWindowScreenChanged),
      ROOM_NOTIFICATION_CONSTANT(kParam_ConfWindowScreenParam),
      ROOM_NOTIFICATION_CONSTANT(kNoti_SettingsChangedForConference),
      ROOM_NOTIFICATION_CONSTANT(kParam_SettingsChangedForConferenceType),
      ROOM_NOTIFICATION_CONSTANT(kParam_SettingsChangedForConferenceValue),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PTNotifyConferenceProcessID),
      ROOM_NOTIFICATION_CONSTANT(kParam_PTNotifyConferenceProcessID),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PTNotifyConfSettings),
      ROOM_NOTIFICATION_CONSTANT(kParam_PTNotifyConfSettingsView),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfNotifyPTOpenSetting),
      ROOM_NOTIFICATION_CONSTANT(kParam_ConfNotifyPTOpenSetting),
      ROOM_NOTIFICATION_CONSTANT(kParam_ConfNotifyPTCloseSetting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfRequestPTForceQuitting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ActiveConferenceDueToPTActivated),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaApplicationWillResignActive),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaApplicationDidResignActive),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaApplicationDidBecomeActive),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfNotifyPTSendFeedback),
      ROOM_NOTIFICATION_CONSTANT(kParam_ConfNotifyPTSendFeedback),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConferenceEndedEvent),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConferenceObjectDidCreate),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConferenceUIDidCreate),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConferenceObjectWillDestroy),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConferenceObjectDidDestroy),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PTAskConfToLeaveBeforeTerm),
      ROOM_NOTIFICATION_CONSTANT(kParam_PTAskConfForLeaveNeedConfirm),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfLeavingReasonForPT),
      ROOM_NOTIFICATION_CONSTANT(kParam_ConfLeavingReasonForPT),
      ROOM_NOTIFICATION_CONSTANT(kNoti_StopPreLoadingConference),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PTForceToLeaveCurConf),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfWindowHandleChanged),
      ROOM_NOTIFICATION_CONSTANT(kParam_ConfWindowHandleChanged),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfNotifyUpdateWindow),
      ROOM_NOTIFICATION_CONSTANT(kNoti_MBRequestPTConfStatus),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PTReplyMBConfStatus),
      ROOM_NOTIFICATION_CONSTANT(kParam_PTReplyMBConfStatus),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Device_playaudio),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Device_mic),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Device_spk),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Device_cam),
      ROOM_NOTIFICATION_CONSTANT(kParam_Device_Info_Ret),
      ROOM_NOTIFICATION_CONSTANT(kParam_Device_Info_Handle),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Device_CamErr),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfStartLoginWindow),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ActivateDovaApplicationExternally),
      ROOM_NOTIFICATION_CONSTANT(kParam_ActivateDovaApplicationExternally),
      ROOM_NOTIFICATION_CONSTANT(kNoti_RestartViroDizazareApp),
      ROOM_NOTIFICATION_CONSTANT(kDovaRemindMeWhenLeaveMeeting),
      ROOM_NOTIFICATION_CONSTANT(kDovaRetinaShare),
      ROOM_NOTIFICATION_CONSTANT(kDovaEnterFullscreenWhenStartMeeting),
      ROOM_NOTIFICATION_CONSTANT(kDovaEnterFullscreenWhenViewShare),
      ROOM_NOTIFICATION_CONSTANT(kDovaEnterMaxWndWhenViewShare),
      ROOM_NOTIFICATION_CONSTANT(kDovaDualMonitor),
      ROOM_NOTIFICATION_CONSTANT(kDovaEnterFullscreenWhenDualMonitorSetted),
      ROOM_NOTIFICATION_CONSTANT(kDovaMirrorEffect),
      ROOM_NOTIFICATION_CONSTANT(kDovaFitToWindowViewShare),
      ROOM_NOTIFICATION_CONSTANT(kDovaAccessibilityNotAllowAutoHidden),
      ROOM_NOTIFICATION_CONSTANT(kDovaRemoteControlAlwaysShowToolbar),
      ROOM_NOTIFICATION_CONSTANT(kDovaShouldShowSharingWithSplitView),
      ROOM_NOTIFICATION_CONSTANT(kDovaEnableShow49WallViewKey),
      ROOM_NOTIFICATION_CONSTANT(kDovaAccessibilityGlobalShortcuts),
      ROOM_NOTIFICATION_CONSTANT(kDovaAutoCopyInvitationURL),
      ROOM_NOTIFICATION_CONSTANT(kDovaStereo),
      ROOM_NOTIFICATION_CONSTANT(kDovaPreserveOriginalSound),
      ROOM_NOTIFICATION_CONSTANT(kDovaFITDocked),
      ROOM_NOTIFICATION_CONSTANT(kDovaFITXPOS),
      ROOM_NOTIFICATION_CONSTANT(kDovaFITYPOS),
      ROOM_NOTIFICATION_CONSTANT(kDovaForceEnableVideoVirtualBackground),
      ROOM_NOTIFICATION_CONSTANT(kDovaClosedCaptionFontSize),
      ROOM_NOTIFICATION_CONSTANT(kDovaEnableShareDovaWindows),
      ROOM_NOTIFICATION_CONSTANT(kDovaUseSystemNotification),
      ROOM_NOTIFICATION_CONSTANT(kDovaShowIconInMenuBar),
      ROOM_NOTIFICATION_CONSTANT(kDovaWillReopenTheApplication),
      ROOM_NOTIFICATION_CONSTANT(kDovaParam_EventTrack_ClientType),
      ROOM_NOTIFICATION_CONSTANT(kDovaParam_EventTrack_Location),
      ROOM_NOTIFICATION_CONSTANT(kDovaParam_EventTrack_Event),
      ROOM_NOTIFICATION_CONSTANT(kDovaParam_EventTrack_SubEvent),
      ROOM_NOTIFICATION_CONSTANT(kDovaParam_EventTrack_ExtraData),
      ROOM_NOTIFICATION_CONSTANT(kNoti_SilentActiveDovaApp),
      ROOM_NOTIFICATION_CONSTANT(kNoti_UnmuteAudio),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Audio_Error_No_Callback),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PTRequestConfExitFullScreen),
      ROOM_NOTIFICATION_CONSTANT(kNoti_PT_Checked_Fit2Window_Button),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Always_Show_User_Name),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Auto_Join_Audio),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Host_Not_Join),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Host_Join),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Meeting_Request_Password),
      ROOM_NOTIFICATION_CONSTANT(kNoti_HideNoVideoUser),
      ROOM_NOTIFICATION_CONSTANT(kNoti_SpotlightSelf),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DualMonitor),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Open_Browser),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Logitech_Audio_Status_Changed),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Switch_Topbanner_in_meeting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_VideoVirtualBkImageDidDownloaded),
      ROOM_NOTIFICATION_CONSTANT(kNoti_MyVideoDeviceRunStarted),
      ROOM_NOTIFICATION_CONSTANT(kNoti_OpenRecord_Setting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfDidEnterFullScreen),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ConfDidExitFullScreen),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_Open_Invite),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_Close_Invite),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_Fail),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_End),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_Param),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_Param2),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_Param3),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_ErrorNumber),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_RemoteControl),
      ROOM_NOTIFICATION_CONSTANT(kParam_Invite_Tab),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_ChangeCamera),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Selected_Camera_Changed),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_ChangeSpeaker),
      ROOM_NOTIFICATION_CONSTANT(kNoti_Conf_ChangeMicrophone),
      ROOM_NOTIFICATION_CONSTANT(kParam_MeetingId),
      ROOM_NOTIFICATION_CONSTANT(kParam_MeetingNumber),
      ROOM_NOTIFICATION_CONSTANT(kParam_WindowLevel),
      ROOM_NOTIFICATION_CONSTANT(kParam_MaxParticipantCount),
      ROOM_NOTIFICATION_CONSTANT(kParam_ControlChange),
      ROOM_NOTIFICATION_CONSTANT(kParam_CameraControl),
      ROOM_NOTIFICATION_CONSTANT(kParam_Device_Id),
      ROOM_NOTIFICATION_CONSTANT(kParam_Device_Name),
      ROOM_NOTIFICATION_CONSTANT(kParam_MeetingURL),
      ROOM_NOTIFICATION_CONSTANT(kNoti_RoomMeetingViewsStatusUpdate),
      ROOM_NOTIFICATION_CONSTANT(kParam_RoomMeetingViewsOperationAdd),
      ROOM_NOTIFICATION_CONSTANT(kParam_RoomMeetingContentViews),
      ROOM_NOTIFICATION_CONSTANT(kNoti_JMPStopGuardingViroDizazare),
      ROOM_NOTIFICATION_CONSTANT(kIMUserStatus),
      ROOM_NOTIFICATION_CONSTANT(kIMUserCustomMessage),
      ROOM_NOTIFICATION_CONSTANT(kIMUserStatusChanged),
      ROOM_NOTIFICATION_CONSTANT(kIMUserStatusMessageChanged),
      ROOM_NOTIFICATION_CONSTANT(kIMChatCreateEditGroupChat),
      ROOM_NOTIFICATION_CONSTANT(kIMChatModifyGroupChatName),
      ROOM_NOTIFICATION_CONSTANT(kIMChatLeaveGroupChat),
      ROOM_NOTIFICATION_CONSTANT(kIMUserCheckButtonDidChange),
      ROOM_NOTIFICATION_CONSTANT(kIMUnreadMessageNumberChanged),
      ROOM_NOTIFICATION_CONSTANT(kIMItemEntered),
      ROOM_NOTIFICATION_CONSTANT(kIMTabItemEntered),
      ROOM_NOTIFICATION_CONSTANT(kIMTabItemSelected),
      ROOM_NOTIFICATION_CONSTANT(kIMGroupFileItemEntered),
      ROOM_NOTIFICATION_CONSTANT(kNoti_JMPRemoteUpdateJPServerInfo),
      ROOM_NOTIFICATION_CONSTANT(kParam_JMPRemoteUpdateJPServerResult),
      ROOM_NOTIFICATION_CONSTANT(kParam_JMPRemoteUpdateJPServerAddress),
      ROOM_NOTIFICATION_CONSTANT(kParam_JMPRemoteUpdateJPServerToken),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ViroDizazare_RoomList_Update),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ViroDizazare_Fast_Recovery),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ViroDizazare_Restart_OS),
      ROOM_NOTIFICATION_CONSTANT(kNoti_ViroDizazare_Request_Quit),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaSDK_ProxyInfo),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaSDK_SSLVerification),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaSDK_InviteButtonClick),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaSDK_StartBreakoutRooms),
      ROOM_NOTIFICATION_CONSTANT(kParam_DovaSDK_ProxyInfo),
      ROOM_NOTIFICATION_CONSTANT(kParam_DovaSDK_SSLCertInfo),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKNotPopupWrongPasswordWindow),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKNotPopupEndOtherMeetingAlert),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKAutoCopyInvitationURL),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFeedbackURL),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKHideInviteButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKNotPopupJoinPasswordWindow),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKHideExitFullScreenButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKDisableDoubleClickToFullScreen),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaSDK_LeaveMeetingButtonClicked),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKHideShareToolBar),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKSecurityAppName),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKDisableRenameInMeeting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaSDK_ShareButtonClick),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKDisableShareButtonClicKOriginAction),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDK_PrefillJoinWebinar),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDK_PrefillJoinWebinar_UserName),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDK_PrefillJoinWebinar_Email),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKHideMainToolBar),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaSDK_ShowLeaveMeeting),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFitAudioButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFitVideoButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFitParticipantButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFitNewShareButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFitRemoteControlButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFitPauseResumeShareButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFitAnnotateButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFitQAButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFitBroadcastButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFitPollingButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKFitMoreButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKEnableModifyWindowTitle),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKNewMeetingNumber),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKHideLeaveMeetingWindow),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKDisableParticipantButtonOriginAction),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaSDK_ParticipantButtonClick),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKAdvanceFeatureButton),
      ROOM_NOTIFICATION_CONSTANT(kDovaSDKAdvanceFeatureTab),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaReady),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaPellarVideoMeetings_URL_Command),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaOnPrem_Change_Domain),
      ROOM_NOTIFICATION_CONSTANT(kNoti_HVSSO_DovaHVProtocol),
      ROOM_NOTIFICATION_CONSTANT(kNoti_NavigateToMeetingHV),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaAM_URL_Command),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaAM_Set_Hold),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaAM_Cancel_Leave_Meeting),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaAM_Exit_Full_Screen),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaAM_Will_Terminate),
      ROOM_NOTIFICATION_CONSTANT(kNoti_DovaAM_Waiting_For_Host),
  };
  // As in the room's function, the length is taken from the array and the view stays valid for the
  // life of the program. The macro is undefined right after this, so a further table has to be
  // added above that point.
  return constants;
}

#undef ROOM_NOTIFICATION_CONSTANT

}  // namespace room
