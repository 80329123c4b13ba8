#pragma once

// Names of the notifications that the parts of the room application post to each other, and the
// user-info keys of their payloads.
//
// Poster and observers must use the same text, so every name lives here once. Code posts and
// compares the value a constant holds, never the constant's own spelling: a value is normally the
// constant's name without the leading "k", but a few deliberately differ (historic spellings that
// peers already rely on), and some constants share one value so that a notification posted under
// either reaches the observers of both.
//
// Kinds by prefix: kNoti_ notification names; kParam_ user-info keys; the JP...Notification names
// are the sign-in notifications.
//
// Payload conventions: a number travels under the key "wparam" as a signed 32-bit integer, an object
// under "param" (the objects of kNoti_IM_Received, kNoti_Buddy_Pic and kNoti_IM_SubscriptionRequst
// travel under "wparam"). Dictionary payloads use the kParam_ keys.
// The sign-in notification JPAuthSuccessfulNotification carries the literal keys "logged", "type",
// "errorCode", "error", "googleCode", "accessToken", "refreshToken" and "newType".
//
// The order of declaration is kept stable; roomAppNotificationConstants() (notification_names.h)
// lists the constants in this order.

extern const char* const kNoti_StartLogin;
extern const char* const kNoti_Login_MX;
extern const char* const kNoti_Login_FBPage_Ready;
extern const char* const kNoti_Login_FB_AuthPage_Ready;
extern const char* const kNoti_Login_FB_Login_Finished;
extern const char* const kNoti_Login_FB_Cancel;
extern const char* const kNoti_Login_IM;
extern const char* const kNoti_FB_RosterReady;
extern const char* const kNoti_FB_IM_LogOut;
extern const char* const kNoti_LogOut;
extern const char* const kNoti_FB_IM_Reconnecting;
extern const char* const kNoti_MX_Register;
extern const char* const kNoti_MyInfoReady;
extern const char* const kNoti_MyPicReady;
extern const char* const kNoti_ListMeeting;
extern const char* const kNoti_Buddy_Presence;
extern const char* const kNoti_Buddy_Name;
extern const char* const kNoti_Buddy_Pic;
extern const char* const kNoti_Buddy_Add;
extern const char* const kNoti_Buddy_Remove;
extern const char* const kNoti_Buddy_Sort;
extern const char* const kNoti_Buddy_Update;
extern const char* const kNoti_IM_Open;  // same value as kNoti_StartLogin
extern const char* const kNoti_IM_Received;
extern const char* const kNoti_IM_UpdateUnreadedMsg;
extern const char* const kNoti_IM_InputStateChange;
extern const char* const kNoti_IMCmd_Invitation;
extern const char* const kNoti_IMCmd_Accept;
extern const char* const kNoti_IMCmd_Decline;
extern const char* const kNoti_IMCmd_Hangup;
extern const char* const kNoti_IMCmd_CallCancelled;
extern const char* const kNoti_IMLogin_Connecting;
extern const char* const kNoti_IMLogin_Authenticating;
extern const char* const kNoti_IMLogin_Negotiating;
extern const char* const kNoti_Call_Incoming;
extern const char* const kNoti_Call_Accepting;
extern const char* const kNoti_Call_Declining;
extern const char* const kNoti_Call_InProgress;
extern const char* const kNoti_Call_CallEnd;
extern const char* const kNoti_Call_Accepted;
extern const char* const kNoti_Call_Declined;
extern const char* const kNoti_InviteBuddyFromConference;
extern const char* const kNoti_IPC_InCall;
extern const char* const kNoti_IPC_CallEnded;
extern const char* const kNoti_IPC_CallStatusChange;
extern const char* const kNoti_IPC_CallPListChange;
extern const char* const kNoti_IPC_Web_Join;
extern const char* const kNoti_IPC_Web_Start_No_Login;
extern const char* const kNoti_IPC_Web_Start_LaunchCall;
extern const char* const kNoti_IPC_Event_WebstartNeedForceUpdate;
extern const char* const kNoti_IPC_ClaimHost;
extern const char* const kNoti_ShareCall_Invitation;
extern const char* const kNoti_ShareCall_Accept;
extern const char* const kNoti_Setting_Changed;
extern const char* const kNoti_OnCmdReturn_MsgDlg;
extern const char* const kNoti_AutoLogin_WhenLaunch;
extern const char* const kNoti_PT_Minimized;
extern const char* const kNoti_PT_NewVersionReady;
extern const char* const kNoti_PT_AutoUpdate_CheckFailed;
extern const char* const kNoti_PT_Download_Progress_Updated;
extern const char* const kNoti_PT_No_NewVersion;
extern const char* const kNoti_ProxyServerAuthenticationRequest;
extern const char* const kParam_ProxyServerAuthenticationHost;
extern const char* const kParam_ProxyServerAuthenticationPort;
extern const char* const kParam_ProxyServerAuthenticationDescription;
extern const char* const kNoti_ReleaseNoteForLatestVersion;
extern const char* const kParam_ReleaseNoteForLatestVersion;
extern const char* const kParam_ReleaseNoteForLatestNote;
extern const char* const kParam_ReleaseNoteForPackageURL;
extern const char* const kNoti_PT_OnSendFeedback;
extern const char* const kNoti_IM_SubscriptionRequst;
extern const char* const kNoti_IM_SubscriptionUpdate;
extern const char* const kNoti_PT_Schedule_Meeting;
extern const char* const kNoti_PT_Update_Meeting;
extern const char* const kNoti_PT_Delete_Meeting;
extern const char* const kNoti_PT_List_Meeting;
extern const char* const kNoti_PT_List_History;
extern const char* const kNoti_List_Google_Calendar;
extern const char* const kNoti_Insert_Google_Calendar_Event;
extern const char* const kNoti_Update_Google_Calendar_Event;
extern const char* const kNoti_Delete_Google_Calendar_Event;
extern const char* const kParam_Google_Calendar_Event_result;
extern const char* const kParam_Google_Calendar_Event_Item;
extern const char* const kParam_PT_Scheduler_Result;
extern const char* const kParam_PT_Scheduler_MeetingItem;
extern const char* const kParam_PT_Scheduler_Request_Id;
extern const char* const kNoti_PT_Personal_Meeting_ID_Updated;
extern const char* const kNoti_PT_Personal_Meeting_Info_Updated;
extern const char* const kNoti_Calendar_Account_Switch;
extern const char* const kParam_InviteBuddyWindowID;
extern const char* const kParam_InviteBuddyMeetingID;
extern const char* const kParam_InviteBuddyMeetingNumber;
extern const char* const kParam_IM_InputStateChange_Sender;
extern const char* const kParam_IM_InputStateChange_State;
extern const char* const JPAuthSuccessfulNotification;
extern const char* const JPSignOutNotification;
extern const char* const JPIMReconnectingNotification;
extern const char* const kNoti_PT_SettingSpeakerTestingEnd;
extern const char* const kNoti_PT_OnGoogleWebAccessFail;
extern const char* const kNoti_PT_BringMainFrameFront;
extern const char* const kNoti_PT_Logout_With_Browser;
extern const char* const kNoti_My_Account_Updated;
extern const char* const kNoti_StartRecConverter;
extern const char* const kNoti_FavoriteSearchDomainUser;
extern const char* const kNoti_FavoriteAvatarReady;
extern const char* const kNoti_FavoriteRefreshDomain;
extern const char* const kNoti_FavoriteRefreshFavorite;
extern const char* const kParam_Favorite_Result;
extern const char* const kParam_SearchDomainUser_Array;
extern const char* const kNoti_Always_Use_PMI_Updated;
extern const char* const kNoti_Web_Privacy_Result;
extern const char* const kNoti_PT_SilentMode_Changed;
extern const char* const kNoti_PT_DigitalSignage_Jak_Changed;
extern const char* const kNoti_PT_Need_Force_Update_JR;
extern const char* const kNoti_CalloutStatusChanged;
extern const char* const kNoti_PairCode_Status_Changed;
extern const char* const kNoti_H323CalloutStatusChanged;
extern const char* const kNoti_H323CalloutUserInfo;
extern const char* const kParam_H323CalloutUserInfo_UserID;
extern const char* const kParam_H323CalloutUserInfo_UserName;
extern const char* const kNoti_BGImage_Updated;
extern const char* const kNoti_UserOption_Updated;
extern const char* const kNoti_Webinar_Role_Changed;
extern const char* const kNoti_Zeduzad_APIServer_Failure;
extern const char* const kNoti_hvLogoutFinishedNotification;
extern const char* const kNoti_Zeduzad_CountryInfo_Ready;
// The system and the host application's windows: the computer is about to power off, the main
// television's window is to come to the front, a contact's friend request went away.
extern const char* const kWorkspaceWillPowerOffNotification;
extern const char* const kActivateMainVideoWindow;
extern const char* const kFriendRequestRemoveNotification;
