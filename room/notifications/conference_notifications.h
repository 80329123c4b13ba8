/*
 * Declares, at global scope, the string constants that name conference events and label the values
 * sent or stored with them. The texts themselves are in notification_names.cpp, so code that
 * includes this header depends on the identifier alone. The extern keyword matters: a plain const
 * at this scope would be private to each source file and would need its value here. Since a
 * constant is just a pointer to characters, names have to be compared by text and not by address.
 * A new constant takes three edits: a declaration here, its definition, and its entry in the
 * listing.
 */
#pragma once

// Names shared by the room module, the signage player and the guard application: conference,
// window, device, messaging and conference SDK notifications, plus the user-defaults keys of the
// conference. Each process that takes part defines this block with the same values, so a name
// posted by one process is recognised by the others.
//
// As in room_app_notifications.h, code uses the value a constant holds, never its spelling. The
// value is normally the name without the leading "k"; a few constants hold older spellings that
// peers and stored defaults rely on (some even keep the leading "k"), and a few share one value.
//
// Kinds by prefix: kNoti_ notification names; kParam_ user-info keys; kDova (without Param or SDK)
// user-defaults keys of the conference; kDovaSDK option keys of the conference SDK;
// kDovaParam_EventTrack_ keys of an event-tracking dictionary; kIM names of the messaging screens.
//
// Four names travel between processes through the distributed notification centre:
// kNoti_JMPStopGuardingViroDizazare, kNoti_ViroDizazare_Fast_Recovery, kNoti_ViroDizazare_Restart_OS
// and kNoti_ViroDizazare_Request_Quit. The failure, end and display-option notifications of a
// conference carry their main value under the key held by kNoti_Conf_Param; a failure also carries
// kNoti_Conf_ErrorNumber and kParam_MaxParticipantCount.
//
// The order of declaration is kept stable; conferenceNotificationConstants() (notification_names.h)
// lists the constants in this order.

extern const char* const kNoti_PTDockMenuItemJoinByID;
extern const char* const kNoti_PTDockClick2ReopenWindows;
extern const char* const kNoti_PTBringConfWindowFront;
extern const char* const kNoti_PTProcessShouldTerminate;
extern const char* const kNoti_ConfirmPTProcessShouldTerminate;
extern const char* const kNoti_ConfPoppingUpTipRequest;
// This key and the four below it have the same type as the notification name above them, so the
// compiler can't tell a key from a name. Passing one where the other is expected still builds, and
// the receiver then finds nothing under the text it looks for.
extern const char* const kParam_ConfPoppingUpTipName;
extern const char* const kParam_ConfPoppingUpTipMessage;
extern const char* const kParam_ConfPoppingUpTipMessageTipMsg;
extern const char* const kParam_ConfPoppingUpTipType;
extern const char* const kParam_ConfPoppingUpTipFBID;
extern const char* const kNoti_ConfWindowScreenChanged;
extern const char* const kParam_ConfWindowScreenParam;
extern const char* const kNoti_SettingsChangedForConference;
extern const char* const kParam_SettingsChangedForConferenceType;
extern const char* const kParam_SettingsChangedForConferenceValue;
extern const char* const kNoti_PTNotifyConferenceProcessID;
extern const char* const kParam_PTNotifyConferenceProcessID;
extern const char* const kNoti_PTNotifyConfSettings;
extern const char* const kParam_PTNotifyConfSettingsView;
extern const char* const kNoti_ConfNotifyPTOpenSetting;
extern const char* const kParam_ConfNotifyPTOpenSetting;
extern const char* const kParam_ConfNotifyPTCloseSetting;  // a key constant whose value is a notification name
extern const char* const kNoti_ConfRequestPTForceQuitting;
extern const char* const kNoti_ActiveConferenceDueToPTActivated;
extern const char* const kNoti_DovaApplicationWillResignActive;
extern const char* const kNoti_DovaApplicationDidResignActive;
// The value behind this constant keeps the leading "k", while those of the two resign-active
// constants above do not. Code that works out a name by cutting the "k" off the identifier would
// get those two right and miss this one.
extern const char* const kNoti_DovaApplicationDidBecomeActive;
extern const char* const kNoti_ConfNotifyPTSendFeedback;
extern const char* const kParam_ConfNotifyPTSendFeedback;
// Separate from kNoti_Conf_End further down: the values are "Noti_ConferenceEndedEvent" and
// "Noti_Conf_End". An observer registered for one does not hear the other, so check which of the
// two a piece of code posts before moving an observer across.
extern const char* const kNoti_ConferenceEndedEvent;
extern const char* const kNoti_ConferenceObjectDidCreate;
extern const char* const kNoti_ConferenceUIDidCreate;
extern const char* const kNoti_ConferenceObjectWillDestroy;
extern const char* const kNoti_ConferenceObjectDidDestroy;
extern const char* const kNoti_PTAskConfToLeaveBeforeTerm;
extern const char* const kParam_PTAskConfForLeaveNeedConfirm;
// The reason bits that go with this notification are defined in conference_leave_reasons.h.
// Because they are bits, a value may hold more than one, and the order of tests described there
// then decides: 0x05 has both kConfLeaveQuit (0x01) and kConfLeaveEndedByHost (0x04) set, and it
// counts as quitting, since that bit is tested first.
extern const char* const kNoti_ConfLeavingReasonForPT;
// Not the key named in conference_leave_reasons.h for the reason bits. That one is
// kConfLeaveReasonKey, whose text is "keyVoduzoMeetingLeaveReason", while this constant holds
// "Param_ConfLeavingReasonForPT". A value stored under one of them can't be read back through the
// other.
extern const char* const kParam_ConfLeavingReasonForPT;
extern const char* const kNoti_StopPreLoadingConference;
extern const char* const kNoti_PTForceToLeaveCurConf;
extern const char* const kNoti_ConfWindowHandleChanged;
extern const char* const kParam_ConfWindowHandleChanged;
extern const char* const kNoti_ConfNotifyUpdateWindow;
extern const char* const kNoti_MBRequestPTConfStatus;
extern const char* const kNoti_PTReplyMBConfStatus;
extern const char* const kParam_PTReplyMBConfStatus;
extern const char* const kNoti_Device_playaudio;
extern const char* const kNoti_Device_mic;
extern const char* const kNoti_Device_spk;
extern const char* const kNoti_Device_cam;
extern const char* const kParam_Device_Info_Ret;
extern const char* const kParam_Device_Info_Handle;
extern const char* const kNoti_Device_CamErr;
extern const char* const kNoti_ConfStartLoginWindow;
extern const char* const kNoti_ActivateDovaApplicationExternally;
extern const char* const kParam_ActivateDovaApplicationExternally;
extern const char* const kNoti_RestartViroDizazareApp;
// From here to kDovaWillReopenTheApplication the constants are keys of stored settings, so their
// values outlive the process. Changing one doesn't move what is already saved: the old entry stays
// under the old text, and a read with the new text finds no setting.
extern const char* const kDovaRemindMeWhenLeaveMeeting;
extern const char* const kDovaRetinaShare;
extern const char* const kDovaEnterFullscreenWhenStartMeeting;
extern const char* const kDovaEnterFullscreenWhenViewShare;
extern const char* const kDovaEnterMaxWndWhenViewShare;
extern const char* const kDovaDualMonitor;
extern const char* const kDovaEnterFullscreenWhenDualMonitorSetted;
extern const char* const kDovaMirrorEffect;
extern const char* const kDovaFitToWindowViewShare;
extern const char* const kDovaAccessibilityNotAllowAutoHidden;
extern const char* const kDovaRemoteControlAlwaysShowToolbar;
extern const char* const kDovaShouldShowSharingWithSplitView;
extern const char* const kDovaEnableShow49WallViewKey;
extern const char* const kDovaAccessibilityGlobalShortcuts;
extern const char* const kDovaAutoCopyInvitationURL;
extern const char* const kDovaStereo;
extern const char* const kDovaPreserveOriginalSound;
// The values of the three FIT keys are spelled "Fit", and this one ends in "Dock" where the
// identifier ends in "Docked". Anyone inspecting the stored settings by hand should look for
// "DovaFitDock", "DovaFitXPos" and "DovaFitYPos".
extern const char* const kDovaFITDocked;
extern const char* const kDovaFITXPOS;
extern const char* const kDovaFITYPOS;
extern const char* const kDovaForceEnableVideoVirtualBackground;
extern const char* const kDovaClosedCaptionFontSize;
extern const char* const kDovaEnableShareDovaWindows;
extern const char* const kDovaUseSystemNotification;
extern const char* const kDovaShowIconInMenuBar;
extern const char* const kDovaWillReopenTheApplication;
extern const char* const kDovaParam_EventTrack_ClientType;
extern const char* const kDovaParam_EventTrack_Location;
extern const char* const kDovaParam_EventTrack_Event;
extern const char* const kDovaParam_EventTrack_SubEvent;
extern const char* const kDovaParam_EventTrack_ExtraData;
extern const char* const kNoti_SilentActiveDovaApp;
extern const char* const kNoti_UnmuteAudio;
extern const char* const kNoti_Audio_Error_No_Callback;
extern const char* const kNoti_PTRequestConfExitFullScreen;
extern const char* const kNoti_PT_Checked_Fit2Window_Button;
extern const char* const kNoti_Always_Show_User_Name;
extern const char* const kNoti_Auto_Join_Audio;
extern const char* const kNoti_Host_Not_Join;
extern const char* const kNoti_Host_Join;
extern const char* const kNoti_Meeting_Request_Password;
extern const char* const kNoti_HideNoVideoUser;
extern const char* const kNoti_SpotlightSelf;
extern const char* const kNoti_DualMonitor;
extern const char* const kNoti_Open_Browser;
extern const char* const kNoti_Logitech_Audio_Status_Changed;
extern const char* const kNoti_Switch_Topbanner_in_meeting;
extern const char* const kNoti_VideoVirtualBkImageDidDownloaded;
extern const char* const kNoti_MyVideoDeviceRunStarted;
extern const char* const kNoti_OpenRecord_Setting;
// The value leaves out the "Did" of the identifier, as does the exit constant below. A log or a
// peer therefore shows "Noti_Conf_EnterFullScreen" and "Noti_Conf_ExitFullScreen", and a search
// for the identifier's spelling will not find them.
extern const char* const kNoti_ConfDidEnterFullScreen;
extern const char* const kNoti_ConfDidExitFullScreen;
extern const char* const kNoti_Conf_Open_Invite;  // same value as kNoti_InviteBuddyFromConference
extern const char* const kNoti_Conf_Close_Invite;
extern const char* const kNoti_Conf_Fail;
extern const char* const kNoti_Conf_End;
// A key inside the user info, although its prefix is the one used for notification names. It is
// meant for looking up the main value once a conference notification has arrived, and not for
// registering an observer.
extern const char* const kNoti_Conf_Param;
extern const char* const kNoti_Conf_Param2;
extern const char* const kNoti_Conf_Param3;
extern const char* const kNoti_Conf_ErrorNumber;
extern const char* const kNoti_Conf_RemoteControl;
extern const char* const kParam_Invite_Tab;
extern const char* const kNoti_Conf_ChangeCamera;
// The value is "Selected_Camera_Changed", with no "Noti_" in front. A filter that picks out
// notifications by that prefix would pass over this one.
extern const char* const kNoti_Selected_Camera_Changed;
extern const char* const kNoti_Conf_ChangeSpeaker;
extern const char* const kNoti_Conf_ChangeMicrophone;
// As this constant and the next two share their texts with the invite keys, one dictionary can't
// hold both members of a pair as separate entries. Setting kParam_MeetingId after
// kParam_InviteBuddyMeetingID replaces the earlier value, and reading either key gives the same
// result.
extern const char* const kParam_MeetingId;      // same value as kParam_InviteBuddyMeetingID
extern const char* const kParam_MeetingNumber;  // same value as kParam_InviteBuddyMeetingNumber
extern const char* const kParam_WindowLevel;    // same value as kParam_InviteBuddyWindowID
extern const char* const kParam_MaxParticipantCount;
extern const char* const kParam_ControlChange;
extern const char* const kParam_CameraControl;
extern const char* const kParam_Device_Id;
extern const char* const kParam_Device_Name;
extern const char* const kParam_MeetingURL;
extern const char* const kNoti_RoomMeetingViewsStatusUpdate;
extern const char* const kParam_RoomMeetingViewsOperationAdd;
extern const char* const kParam_RoomMeetingContentViews;
extern const char* const kNoti_JMPStopGuardingViroDizazare;  // also posted between processes
extern const char* const kIMUserStatus;
extern const char* const kIMUserCustomMessage;
extern const char* const kIMUserStatusChanged;
extern const char* const kIMUserStatusMessageChanged;
extern const char* const kIMChatCreateEditGroupChat;
extern const char* const kIMChatModifyGroupChatName;
extern const char* const kIMChatLeaveGroupChat;
extern const char* const kIMUserCheckButtonDidChange;
// This value and the four that follow it keep the leading "k", whereas the eight kIM constants
// before them drop it. The prefix alone therefore doesn't tell which spelling a messaging constant
// uses.
extern const char* const kIMUnreadMessageNumberChanged;
extern const char* const kIMItemEntered;
extern const char* const kIMTabItemEntered;
extern const char* const kIMTabItemSelected;
extern const char* const kIMGroupFileItemEntered;
extern const char* const kNoti_JMPRemoteUpdateJPServerInfo;
extern const char* const kParam_JMPRemoteUpdateJPServerResult;
extern const char* const kParam_JMPRemoteUpdateJPServerAddress;
extern const char* const kParam_JMPRemoteUpdateJPServerToken;
extern const char* const kNoti_ViroDizazare_RoomList_Update;
// The three constants here that are marked as crossing processes work only while sender and
// receiver hold the same text. A new value has to reach the programs on both ends together; when
// just one is rebuilt, nothing fails at compile time and the message is simply not matched.
extern const char* const kNoti_ViroDizazare_Fast_Recovery;  // also posted between processes
extern const char* const kNoti_ViroDizazare_Restart_OS;     // also posted between processes
extern const char* const kNoti_ViroDizazare_Request_Quit;   // also posted between processes
extern const char* const kNoti_DovaSDK_ProxyInfo;
extern const char* const kNoti_DovaSDK_SSLVerification;
extern const char* const kNoti_DovaSDK_InviteButtonClick;
extern const char* const kNoti_DovaSDK_StartBreakoutRooms;
extern const char* const kParam_DovaSDK_ProxyInfo;
extern const char* const kParam_DovaSDK_SSLCertInfo;
extern const char* const kDovaSDKNotPopupWrongPasswordWindow;
extern const char* const kDovaSDKNotPopupEndOtherMeetingAlert;
// A different key from kDovaAutoCopyInvitationURL above. The values are
// "DovaSDKAutoCopyInvitationURL" and "DovaAutoCopyInvitationURL", one an option of the SDK and the
// other a stored setting, so writing one leaves the other as it was.
extern const char* const kDovaSDKAutoCopyInvitationURL;
extern const char* const kDovaSDKFeedbackURL;
extern const char* const kDovaSDKHideInviteButton;
extern const char* const kDovaSDKNotPopupJoinPasswordWindow;
extern const char* const kDovaSDKHideExitFullScreenButton;
extern const char* const kDovaSDKDisableDoubleClickToFullScreen;
extern const char* const kNoti_DovaSDK_LeaveMeetingButtonClicked;
extern const char* const kDovaSDKHideShareToolBar;
extern const char* const kDovaSDKSecurityAppName;
extern const char* const kDovaSDKDisableRenameInMeeting;
extern const char* const kNoti_DovaSDK_ShareButtonClick;
// The capital "K" in "ClicK" is part of the value as well as of the identifier. Keys are matched
// by case, so tidying the spelling on one side would stop the option from being found.
extern const char* const kDovaSDKDisableShareButtonClicKOriginAction;
extern const char* const kDovaSDK_PrefillJoinWebinar;
extern const char* const kDovaSDK_PrefillJoinWebinar_UserName;
extern const char* const kDovaSDK_PrefillJoinWebinar_Email;
extern const char* const kDovaSDKHideMainToolBar;
extern const char* const kNoti_DovaSDK_ShowLeaveMeeting;
extern const char* const kDovaSDKFitAudioButton;
extern const char* const kDovaSDKFitVideoButton;
extern const char* const kDovaSDKFitParticipantButton;
extern const char* const kDovaSDKFitNewShareButton;
extern const char* const kDovaSDKFitRemoteControlButton;
extern const char* const kDovaSDKFitPauseResumeShareButton;
extern const char* const kDovaSDKFitAnnotateButton;
extern const char* const kDovaSDKFitQAButton;
extern const char* const kDovaSDKFitBroadcastButton;
extern const char* const kDovaSDKFitPollingButton;
extern const char* const kDovaSDKFitMoreButton;
extern const char* const kDovaSDKEnableModifyWindowTitle;
extern const char* const kDovaSDKNewMeetingNumber;
extern const char* const kDovaSDKHideLeaveMeetingWindow;
extern const char* const kDovaSDKDisableParticipantButtonOriginAction;
extern const char* const kNoti_DovaSDK_ParticipantButtonClick;
extern const char* const kDovaSDKAdvanceFeatureButton;
extern const char* const kDovaSDKAdvanceFeatureTab;
// The value, "Noti_ZeduzadReady", has a different word in the middle from the identifier. Use the
// constant when posting or observing; a literal typed from the identifier would not match.
extern const char* const kNoti_DovaReady;
extern const char* const kNoti_DovaPellarVideoMeetings_URL_Command;
extern const char* const kNoti_DovaOnPrem_Change_Domain;
extern const char* const kNoti_HVSSO_DovaHVProtocol;
extern const char* const kNoti_NavigateToMeetingHV;
extern const char* const kNoti_DovaAM_URL_Command;
extern const char* const kNoti_DovaAM_Set_Hold;
extern const char* const kNoti_DovaAM_Cancel_Leave_Meeting;
extern const char* const kNoti_DovaAM_Exit_Full_Screen;
// Another value that keeps the leading "k", unlike the other kNoti_DovaAM_ constants around it.
extern const char* const kNoti_DovaAM_Will_Terminate;
extern const char* const kNoti_DovaAM_Waiting_For_Host;
