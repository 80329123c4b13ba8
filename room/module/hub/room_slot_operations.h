/*
 * Maps, at compile time, an object class to the type of target that passes the hub's operations on
 * to it. forwardToObject<T> asks JMRoomSlotOperations<T> for its Target, and the specialisations
 * below answer with a stack of forwarding layers over JMRoomSlotTargetBase<T>. An operation sent
 * to such a target runs in the layer that overrides it, or falls through to the base, which logs
 * it. Only types are defined here, so there is no state and the entries can stand in any order, as
 * long as a class's entry is seen before forwardToObject is used with that class.
 */
#pragma once

// What the hub passes to each class of object it keeps in a slot: one line per class, naming the
// operations its slot's target calls on the object (room_slot_forwarder.h). Every operation named
// here is called directly, so the compiler refuses a name the class does not have; an operation
// the hub sends to a slot whose class does not list it is the hub's mistake and is logged as an
// assertion. A class that takes a new hub operation gets it added here.

#include "room/module/hub/room_slot_forwarder.h"

// Forward declarations are enough here, because an entry only names its target type and does not
// instantiate it. The full class is needed where forwardToObject<T> is compiled: there the bodies
// of the layers call the object's methods, so that source file has to include the class's own
// header.
class jLogAssistantHelper;
class JMCalendarEngine;
class JMCalendarUtilHelper;
class JMDovaIMDataMgr;
class JMIMUIHelper;
class JMIncomingCallViewController;
class JMLoginMainViewController;
class JMMeetingSchedule;
class JMPDisplayUtilHelper;
class JMPH323CallHelper;
class JMPMouseMoveEvnentHelper;
class JMPPasscodeWarning;
class JMPTDataHelper;
class JMRemoteControlHelper;
class JMRHealthReportHelper;
class JMRoomAuxVideoController;
class JMRoomControlDelegate;
class JMRoomIdleHelper;
class JMRoomMainVideoController;
class JMTouchWindowController;
class JPRemoteControlUtilHelper;
class JPRoomDataHelper;
class JRAutoUpdateHelper;
class JRCallOutWaitingWindowController;
class JRCheckInHelper;
class JRDigitalSignageContentDownloader;
class JRDigitalSignageManager;
class JRDovaScreensHelper;
class JRExtentionHelper;
class JRFaceCountHelper;
class JRFrontInfoWindowController;
class JRGDPRHelper;
class JRHdmiDevicePluginHelper;
class JRIMContactUpdateHelper;
class JRJAAPIHelper;
class JRMeetingAlertHelper;
class JRMeetingAutoLauncher;
class JRMeetingStatusHelper;
class JRMeetingTopBannerHelper;
class JRMeetingWaitingHelper;
class JRNewSetupHelper;
class JROperationTimeHelper;
class JRRecyclingUseHelper;
class JRRemoteManagementHelper;
class JRRoomIdleStatusHelper;
class JRRoomWarningsHelper;
class JRSIPCallHelper;
class JRSystemInfoHelper;
class JRUserMutedAlertHelper;
class PSTNCallOutHelper;
class PTTranscodeLauncher;
namespace room {
// These classes are declared inside namespace room, since a declaration outside it would name a
// different class. Their entries below write the name in full, as in room::JPPTMediaHelper, and
// stay at global scope, because a template declared there cannot be specialised from inside
// another namespace.
class JPPTMediaHelper;
class JRAudioSpecialProcess;
class JRDaemonHelper;
class JRRoomsProfilesHelper;
class JRUsageEventCenter;
}  // namespace room

// The first name listed becomes the outermost layer: this Target is
// JMRForward_initModule<JMRForward_cleanup<JMRForward_uninitModule<JMRoomSlotTargetBase<jLogAssistantHelper>>>>.
// Each layer overrides a different operation and calls the object itself, not the next layer, so
// the order of names inside an entry does not change what happens. This is the only entry that
// takes uninitModule.
JMR_SLOT_OPERATIONS(jLogAssistantHelper, JMRForward_initModule, JMRForward_cleanup, JMRForward_uninitModule);
// onLogoutFinished is an operation of its own, separate from the onDovaBoxLogoutFinshed that other
// entries list. Sending onDovaBoxLogoutFinshed to this slot ends in the base and is logged, and
// the engine is not called.
JMR_SLOT_OPERATIONS(JMCalendarEngine, JMRForward_cleanup, JMRForward_onLogoutFinished, JMRForward_updateCalendarType);
// An empty slot and an unlisted operation behave differently. If the slot holds no object,
// notifyOnConfReady reaches its layer, finds nothing to call and returns silently.
// onDovaBoxLogoutFinshed is not listed here, so it is logged whether or not the slot holds an
// object.
JMR_SLOT_OPERATIONS(JMCalendarUtilHelper, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_notifyOnConfReady, JMRForward_notifyOnConfLeave);
// The spelling cleanUp, with a capital U, is a separate operation from cleanup. This class,
// room::JPPTMediaHelper and JRFaceCountHelper take cleanUp, so a tear-down that sends cleanup to
// their slots would only log an assertion and leave the objects untouched.
JMR_SLOT_OPERATIONS(JMDovaIMDataMgr, JMRForward_cleanUp, JMRForward_notifyOnConfReady, JMRForward_notifyOnConfLeave,
                    JMRForward_notifyOnSipCallEstablished, JMRForward_notifyOnSipCallTerminated);
// Hears of the end of a login and of a meeting but not of their start; the matching
// onDovaBoxLoginFinshed and notifyOnConfReady would be logged if sent here.
JMR_SLOT_OPERATIONS(JMIMUIHelper, JMRForward_cleanup, JMRForward_onDovaBoxLogoutFinshed, JMRForward_notifyOnConfLeave);
// The hub only cleans this controller up. Other work reaches it directly, through the pointer that
// JMRoomTelephonyAssembler::incomingCallController() returns.
JMR_SLOT_OPERATIONS(JMIncomingCallViewController, JMRForward_cleanup);
JMR_SLOT_OPERATIONS(JMLoginMainViewController, JMRForward_initModule, JMRForward_cleanup, JMRForward_notifyOnConfReady,
                    JMRForward_notifyOnConfLeave, JMRForward_relayoutForScreenChange, JMRForward_onNetworkAddrUpdated,
                    JMRForward_sinkLoginGoogle, JMRForward_sinkLoginGoogleRefreshToken);
JMR_SLOT_OPERATIONS(JMMeetingSchedule, JMRForward_cleanup);
// Takes the end of a SIP call but not its beginning, so notifyOnSipCallEstablished must not be
// sent to this slot. JMDovaIMDataMgr and JMRoomMainVideoController take both.
JMR_SLOT_OPERATIONS(JMPDisplayUtilHelper, JMRForward_initDisplaySetting, JMRForward_cleanup,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_updateScreensMirrorState,
                    JMRForward_notifyOnSipCallTerminated);
// onConfLeave is not the notifyOnConfLeave of the other entries; the two need separate calls from
// the hub, and this slot logs the second.
JMR_SLOT_OPERATIONS(JMPH323CallHelper, JMRForward_cleanup, JMRForward_onConfLeave);
JMR_SLOT_OPERATIONS(JMPMouseMoveEvnentHelper, JMRForward_cleanup);
JMR_SLOT_OPERATIONS(JMPPasscodeWarning, JMRForward_cleanup);
JMR_SLOT_OPERATIONS(JMPTDataHelper, JMRForward_cleanup, JMRForward_onRoomUIAvailabilityUpdated);
JMR_SLOT_OPERATIONS(JMRemoteControlHelper, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_startListen, JMRForward_stopListen,
                    JMRForward_onScreenConfigurationChanged);
// Connections come in pairs here: controller, event board, automation controller and daemon each
// have a connected and a disconnected operation. Listing only one half of a new pair would leave
// the object untold of the other, with nothing but the log to show it.
JMR_SLOT_OPERATIONS(JMRHealthReportHelper, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_onControllerConnected,
                    JMRForward_onControllerDisconnected, JMRForward_onEventBoardConnected,
                    JMRForward_onEventBoardDisconnected, JMRForward_onAutomationControllerConnected,
                    JMRForward_onAutomationControllerDisconnected, JMRForward_onAutomationControllerOnline,
                    JMRForward_onAutomationControllerRegisterDevice, JMRForward_onDaemonConnected,
                    JMRForward_onDaemonDisconnected);
JMR_SLOT_OPERATIONS(JMRoomAuxVideoController, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_notifyOnConfReady, JMRForward_notifyOnConfLeave,
                    JMRForward_onRoomUIAvailabilityUpdated, JMRForward_onUserOptionUpdated,
                    JMRForward_updateDirectPresentationPasscode);
JMR_SLOT_OPERATIONS(JMRoomControlDelegate, JMRForward_cleanup, JMRForward_disableOptimizeVideoSharing,
                    JMRForward_updateHideMyScreenVideoOption, JMRForward_notifyOnConfReady,
                    JMRForward_notifyOnConfLeave, JMRForward_notifyHasAutoReconnectingMeeting);
JMR_SLOT_OPERATIONS(JMRoomIdleHelper, JMRForward_cleanup);
// The longest entry. It takes onControllerConnected without onControllerDisconnected, so a hub
// change that tells this slot of a lost controller needs the operation added here and a method of
// that name on the class.
JMR_SLOT_OPERATIONS(JMRoomMainVideoController, JMRForward_initModule, JMRForward_cleanup,
                    JMRForward_onDovaBoxLoginFinshed, JMRForward_onDovaBoxLogoutFinshed, JMRForward_notifyOnConfReady,
                    JMRForward_notifyOnConfLeave, JMRForward_goingToMeetingWithInfo,
                    JMRForward_notifyOnSipCallEstablished, JMRForward_notifyOnSipCallTerminated,
                    JMRForward_onControllerConnected, JMRForward_notifyOnControllerDeviceUpdated,
                    JMRForward_onMouseStartMoving, JMRForward_onMouseStopMoving, JMRForward_relayoutForScreenChange,
                    JMRForward_onRoomUIAvailabilityUpdated, JMRForward_onUserOptionUpdated,
                    JMRForward_updateMeetingList, JMRForward_updateDirectPresentationPasscode,
                    JMRForward_onNetworkAddrUpdated);
JMR_SLOT_OPERATIONS(JMTouchWindowController, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed);
// Told when a meeting is ready but not when it is left, and torn down with cleanUp rather than
// cleanup.
JMR_SLOT_OPERATIONS(room::JPPTMediaHelper, JMRForward_cleanUp, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_notifyOnConfReady,
                    JMRForward_resetHandleEventDeviceNoCallback, JMRForward_relayoutForScreenChange,
                    JMRForward_onMainScreenButtonsVisibilityChanged, JMRForward_onDeviceStatusChanged,
                    JMRForward_onMicLevelChanged, JMRForward_onSpeakerLevelChanged, JMRForward_onSentProblemReport);
JMR_SLOT_OPERATIONS(JPRemoteControlUtilHelper, JMRForward_cleanup, JMRForward_onCommandReceived);
JMR_SLOT_OPERATIONS(JPRoomDataHelper, JMRForward_cleanup, JMRForward_notifyOnConfLeave,
                    JMRForward_updateTokenIfChanged);
JMR_SLOT_OPERATIONS(room::JRAudioSpecialProcess, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed);
JMR_SLOT_OPERATIONS(JRAutoUpdateHelper, JMRForward_cleanup);
// relayoutWithScreen is particular to this entry; the other classes that lay themselves out again
// take relayoutForScreenChange, which this slot would log.
JMR_SLOT_OPERATIONS(JRCallOutWaitingWindowController, JMRForward_cleanup, JMRForward_relayoutWithScreen);
JMR_SLOT_OPERATIONS(JRCheckInHelper, JMRForward_cleanup);
JMR_SLOT_OPERATIONS(room::JRDaemonHelper, JMRForward_clearUpdateRecord, JMRForward_connectDaemon, JMRForward_cleanup);
JMR_SLOT_OPERATIONS(JRDigitalSignageContentDownloader, JMRForward_cleanup, JMRForward_onDownloadDigitalSignage);
// Digital signage changes arrive as three separate operations, for settings, playlist and schedule
// list. A layer forwards just the one it is named after, so each needs its own name in the list.
JMR_SLOT_OPERATIONS(JRDigitalSignageManager, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_notifyOnConfReady, JMRForward_onScreenSettingUpdated,
                    JMRForward_onUserOptionUpdated, JMRForward_onRoomInfoUpdated,
                    JMRForward_onDigitalSignageOptionUpdatedWithSettings,
                    JMRForward_onDigitalSignageOptionUpdatedWithPlaylist,
                    JMRForward_onDigitalSignageOptionUpdatedWithSchedulelist, JMRForward_onOperationTimeStartTime,
                    JMRForward_onOperationTimeEndTime);
// handleRoomScreens also has a caller that does not pass through the slot:
// JMRoomTelephonyAssembler::cancelScreensArrangement calls the helper itself. Taking the name out
// of this entry would therefore stop the hub's calls only.
JMR_SLOT_OPERATIONS(JRDovaScreensHelper, JMRForward_cleanup, JMRForward_onDovaBoxLogoutFinshed,
                    JMRForward_notifyOnConfReady, JMRForward_handleRoomScreens, JMRForward_onControllerConnected,
                    JMRForward_onDisplayScreenCountsChange);
JMR_SLOT_OPERATIONS(JRExtentionHelper, JMRForward_cleanup);
// The names differ in spelling within this one entry: login ends in Finshed, logout in Finished,
// and the tear-down is cleanUp. They have to match both the hub's operation and the class's
// method, so making them uniform here alone would not compile or would pick another operation.
JMR_SLOT_OPERATIONS(JRFaceCountHelper, JMRForward_cleanUp, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinished, JMRForward_notifyOnConfReady, JMRForward_notifyOnConfLeave,
                    JMRForward_onUserOptionUpdated);
JMR_SLOT_OPERATIONS(JRFrontInfoWindowController, JMRForward_cleanup);
JMR_SLOT_OPERATIONS(JRGDPRHelper, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed);
JMR_SLOT_OPERATIONS(JRHdmiDevicePluginHelper, JMRForward_cleanup, JMRForward_notifyOnConfReady,
                    JMRForward_notifyOnConfLeave);
JMR_SLOT_OPERATIONS(JRIMContactUpdateHelper, JMRForward_cleanup, JMRForward_notifyRefreshContactList);
JMR_SLOT_OPERATIONS(JRJAAPIHelper, JMRForward_cleanup, JMRForward_onDovaBoxLogoutFinshed,
                    JMRForward_onAutomationControllerConnected, JMRForward_onAutomationControllerDisconnected);
JMR_SLOT_OPERATIONS(JRMeetingAlertHelper, JMRForward_cleanup, JMRForward_onControllerDisconnected,
                    JMRForward_relayoutForScreenChange, JMRForward_onMainScreenButtonsVisibilityChanged);
JMR_SLOT_OPERATIONS(JRMeetingAutoLauncher, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_notifyOnConfLeave, JMRForward_onControllerConnected,
                    JMRForward_onUserOptionUpdated, JMRForward_onMeetingListUpdated,
                    JMRForward_notifyStart3rdPartyCallByController);
JMR_SLOT_OPERATIONS(JRMeetingStatusHelper, JMRForward_cleanup, JMRForward_notifyOnConfReady,
                    JMRForward_notifyOnConfLeave, JMRForward_notifyOnConfPreReconnecting);
JMR_SLOT_OPERATIONS(JRMeetingTopBannerHelper, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_notifyOnConfReady, JMRForward_notifyOnConfLeave,
                    JMRForward_relayoutForScreenChange, JMRForward_onUserOptionUpdated,
                    JMRForward_onMeetingTopBannerInfoUpdated);
JMR_SLOT_OPERATIONS(JRMeetingWaitingHelper, JMRForward_cleanup, JMRForward_notifyOnConfReady,
                    JMRForward_relayoutForScreenChange, JMRForward_onMainScreenButtonsVisibilityChanged);
JMR_SLOT_OPERATIONS(JRNewSetupHelper, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_notifyOnConfReady, JMRForward_notifyOnConfLeave,
                    JMRForward_onControllerConnected, JMRForward_onControllerDisconnected,
                    JMRForward_onLocalAddressChangedFrom, JMRForward_onGetPairingCode);
JMR_SLOT_OPERATIONS(JROperationTimeHelper, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_relayoutForScreenChange,
                    JMRForward_onUserOptionUpdated);
// Takes both login operations, the plain one and the one ending in AfterDealy. They are
// independent layers, so one login may reach the object twice, once through each;
// JRSystemInfoHelper below takes only the second.
JMR_SLOT_OPERATIONS(JRRecyclingUseHelper, JMRForward_initModule, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLoginFinshedAfterDealy, JMRForward_notifyOnConfReady,
                    JMRForward_notifyOnConfLeave, JMRForward_onControllerConnected,
                    JMRForward_onControllerDisconnected);
JMR_SLOT_OPERATIONS(JRRemoteManagementHelper, JMRForward_cleanup, JMRForward_notifyOnConfReady,
                    JMRForward_notifyOnConfLeave, JMRForward_onSetOSAutoLoginResponse,
                    JMRForward_onDisableOSAutoLoginResponse, JMRForward_onUpdateInfo2WebFinished,
                    JMRForward_onWebProfileAmendment, JMRForward_onWebRemoteControlRequest,
                    JMRForward_onWebPhoneIntegration, JMRForward_onWebRoomProfileTemplates);
JMR_SLOT_OPERATIONS(JRRoomIdleStatusHelper, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_onCommandReceived, JMRForward_onMouseStartMoving);
JMR_SLOT_OPERATIONS(room::JRRoomsProfilesHelper, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_notifyOnConfReady, JMRForward_notifyOnConfLeave,
                    JMRForward_onRoomProfileUpdate);
JMR_SLOT_OPERATIONS(JRRoomWarningsHelper, JMRForward_cleanup, JMRForward_relayoutForScreenChange,
                    JMRForward_displayScreenChangedOnPT, JMRForward_onMainScreenButtonsVisibilityChanged,
                    JMRForward_onRoomUIAvailabilityUpdated, JMRForward_reportWarningUntrustedCertificate);
JMR_SLOT_OPERATIONS(JRSIPCallHelper, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshed,
                    JMRForward_onDovaBoxLogoutFinshed, JMRForward_notifyOnConfReady, JMRForward_notifyOnConfLeave,
                    JMRForward_relayoutForScreenChange, JMRForward_onUserOptionUpdated,
                    JMRForward_onPhoneIntegrationUpdated);
JMR_SLOT_OPERATIONS(JRSystemInfoHelper, JMRForward_cleanup, JMRForward_onDovaBoxLoginFinshedAfterDealy);
// Has no cleanup or cleanUp, and neither do PSTNCallOutHelper and PTTranscodeLauncher below. A
// tear-down that goes over the slots has to leave these three out or it logs an assertion for
// each.
JMR_SLOT_OPERATIONS(room::JRUsageEventCenter, JMRForward_notifyOnConfReady, JMRForward_notifyOnConfLeave,
                    JMRForward_transpondDeviceConnectEvent, JMRForward_transpondDeviceDisconnectEvent,
                    JMRForward_transpondLoginDovaRoomsWithToken, JMRForward_transpondLoginDovaRooms);
JMR_SLOT_OPERATIONS(JRUserMutedAlertHelper, JMRForward_cleanup, JMRForward_notifyOnConfLeave,
                    JMRForward_relayoutForScreenChange);
// Takes notifyOnConfReady but not notifyOnConfLeave. The object's end comes from
// JMRoomTelephonyAssembler::releasePSTNCallOutHelper, not from an operation of the hub.
JMR_SLOT_OPERATIONS(PSTNCallOutHelper, JMRForward_notifyOnConfReady, JMRForward_removeCallingNumber);
JMR_SLOT_OPERATIONS(PTTranscodeLauncher, JMRForward_launchTranscodeAppWithFilesArray);
