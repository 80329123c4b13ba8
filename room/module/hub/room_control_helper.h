#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"
#include "platform/foundation/observer_list.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"
#include "room/core/room_protocols.h"
#include "room/core/util/pt_util_helper_host.h"
#include "room/daemonlink/daemon_client_host.h"
#include "room/module/hub/room_conf_data_assembler.h"
#include "room/module/hub/room_conference_events_host.h"
#include "room/module/hub/room_controller_link_assembler.h"
#include "room/module/hub/room_daemonlink_assembler.h"
#include "room/module/hub/room_devices_assembler.h"
#include "room/module/hub/room_event_lists.h"
#include "room/module/hub/room_jaapi_assembler.h"
#include "room/module/hub/room_meetings_host.h"
#include "room/module/hub/room_messaging_assembler.h"
#include "room/module/hub/room_operations_assembler.h"
#include "room/module/hub/room_remote_management_assembler.h"
#include "room/module/hub/room_screens_assembler.h"
#include "room/module/hub/room_signage_assembler.h"
#include "room/module/hub/room_signin_assembler.h"
#include "room/module/hub/room_telephony_assembler.h"
#include "room/module/hub/room_touch_assembler.h"
#include "room/module/hub/room_update_assembler.h"
#include "room/module/hub/room_usage_host.h"
#include "room/module/hub/shared_host_registration.h"

// The objects the hub owns; their classes live in their subsystems' folders.
namespace room {
class JRMessagingHost;
}
class JMTouchWindowController;
class JMRoomMainVideoController;
class JMRoomAuxVideoController;
class JMRoomTelevisionAlerts;
class JRCallOutWaitingWindowController;
class JRFrontInfoWindowController;
class JMRoomIdleHelper;
class JMPMouseMoveEvnentHelper;
class JRMeetingAlertHelper;
class JRUserMutedAlertHelper;
class JRMeetingTopBannerHelper;
class JMRemoteControlHelper;
class JMPPasscodeWarning;
class JRRoomWarningsHelper;
class JMPDisplayUtilHelper;
class JRDovaScreensHelper;
class JMRHealthReportHelper;
class JRRemoteManagementHelper;
class JROperationTimeHelper;
class JRRoomIdleStatusHelper;
class JRDigitalSignageManager;
class JRGDPRHelper;
class JRFaceCountHelper;
class JMDovaIMDataMgr;
class JMIMUIHelper;
class JMIncomingCallViewController;
class JMPH323CallHelper;
class PSTNCallOutHelper;
class JRSIPCallHelper;
class JMMeetingSchedule;
class JMCalendarUtilHelper;
class JMRoomControlDelegate;
class JRMeetingStatusHelper;
class JRMeetingAutoLauncher;
class JRCheckInHelper;
class JRMeetingWaitingHelper;
class JRAutoUpdateHelper;
class JMRoomUpdateAssembler;
class JMRoomDaemonLinkAssembler;
class JRRecyclingUseHelper;
class JRSystemInfoHelper;
class JRJAAPIHelper;
class jLogAssistantHelper;
class JRExtentionHelper;
namespace room {
class JRAudioSpecialProcess;
}
using room::JRAudioSpecialProcess;
class JRHdmiDevicePluginHelper;
namespace room {
class JRRoomsProfilesHelper;
class JRDevicesHost;
class JRPeripheralsHost;
}  // namespace room
using room::JRRoomsProfilesHelper;
class JMRoomDevicesAssembler;
class JRNewSetupHelper;
class JMPTDataHelper;
class JMRoomConfDataAssembler;
class JMRoomControllerLinkAssembler;
class JMRoomUsageHost;
class JMRoomScreensHost;
class JMRoomScreensAssembler;
class JMRoomTouchAssembler;
class JMRoomOperationsAssembler;
class JMRoomSignageAssembler;
class JRDigitalSignagePlayerLink;
class JMRoomRemoteManagementAssembler;
class JMRoomJAAPIAssembler;
class JMRoomTelephonyAssembler;
class JMRoomMessagingAssembler;
class JMRoomMeetingsAssembler;
class JMRoomPTConfUtilsHelper;
namespace room {
class JRDaemonHelper;
}
using JRDaemonHelper = room::JRDaemonHelper;

// The room's composition root. The loader creates one hub, which creates the room's windows and
// feature objects in a fixed order, owns them, hands each out through its accessor and destroys them
// in a fixed order of its own (cleanup). Room-wide events (sign-in and sign-out, the conference
// becoming ready or being left, controllers, mouse movement, screen changes, options from the web)
// reach the feature objects as calls from the hub in fixed orders; room-state questions are
// answered by the object that owns the answer. The hub keeps no room state of its own.
//
// The wiring is explicit: the hub implements what its objects need of the room (the daemon
// client's host, the utility object's host, the facade's host, the conference data's host, the
// usage-tracking host) and hands it to them. Each room-wide event (room/core/room_events.h) has an
// ordered list of the objects that hear it (room_event_lists.h), which the hub owns: the assembler
// that makes an object registers it there and takes it out before it drops it (after the hub's
// clean-up of the object); the hub registers its own steps of each event once. Every other call
// reaches its one object through the object's accessor.
//
// An accessor answers null before its creation step and after clean-up, and a call on a missing
// object is skipped. Everything runs on the main thread.
class JMRoomControlHelper : public JMRoomMgrProtocol,
                            public JMPMouseMoveEvnentProtocol,
                            public JMRSinkLoginProtocol,
                            public room::JRDaemonClientHost,
                            public JPPTUtilHelperHost,
                            public JPPTAppHelperAdapterHost,
                            public JMRoomConfDataContext,
                            public JMRoomDaemonLinkContext,
                            public JMRoomUpdateContext,
                            public JMRoomJAAPIContext,
                            public JMRoomRemoteManagementContext,
                            public JMRoomSignageContext,
                            public JMRoomUsageContext,
                            public JMRoomDevicesContext,
                            public JMRoomOperationsContext,
                            public JMRoomScreensContext,
                            public JMRoomTouchContext,
                            public JMRoomTelephonyContext,
                            public JMRoomMessagingContext,
                            public JMRoomMeetingsContext,
                            public JMRoomConferenceEventsContext,
                            public JMRoomControllerLinkContext,
                            public JMRoomSignInContext {
 public:
  // Builds the object graph (init).
  JMRoomControlHelper();
  ~JMRoomControlHelper() override;
  JMRoomControlHelper(const JMRoomControlHelper&) = delete;
  JMRoomControlHelper& operator=(const JMRoomControlHelper&) = delete;

  // The module's start once the engine is bound.
  void initModule();
  // Tears the graph down; safe on a partly built graph and when repeated.
  void cleanup();

  // ---- Extra television windows ----
  // One window per extra display, in creation order; null after cleanup.
  const std::vector<std::unique_ptr<JMRoomAuxVideoController>>* auxVideoControllers() const override;
  void addAuxVideoController() override;
  void deleteAuxVideoController() override;

  // ---- Sign-in, sign-out and the conference ----
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void onDovaBoxLoginFinshedAfterDealy() override;
  void notifyOnConfReady() override;
  void notifyOnConfLeave() override;
  void notifyOnConfPreReconnecting() override;
  void notifyOnEnteringMeeting() override;
  void goingToMeetingWithInfo(const std::string& info) override;
  void notifyHasAutoReconnectingMeeting(bool has) override;
  void notifyOnSipCallEstablished() override;
  void notifyOnSipCallTerminated() override;

  // ---- Controllers and manual operations ----
  void onControllerConnected() override;
  void onControllerDisconnected() override;
  void onEventBoardConnected() override;
  void onEventBoardDisconnected() override;
  void onAutomationControllerConnected() override;
  void onAutomationControllerDisconnected() override;
  void onAutomationControllerOnline() override;
  void onAutomationControllerRegisterDevice(const std::string& appVersion, const std::string& deviceOS) override;
  void notifyOnControllerDeviceUpdated() override;
  void onJRCCommandReceived() override;
  void onMouseStartMoving() override;
  void onMouseStopMoving() override;

  // ---- Screens and windows ----
  void onScreenConfigurationChanged() override;
  void adjust1stScreenWindow() override;
  void adjustAuxScreenWindows() override;
  void reveal2ndScreenWindow() override;
  void relayoutOtherWindows() override;
  void displayScreenChangedOnPT() override;
  void onMainScreenButtonsVisibilityChanged() override;
  void onRoomUIAvailabilityUpdated() override;

  // ---- Alerts on every television window ----
  void showUpcomingMeetingTime(int32_t minutes) override;
  void hideUpcomingMeetingTime() override;
  void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) override;
  void hideEndingCurrentEventTime() override;
  void showRoomWillBeOccupied() override;
  void hideRoomWillBeOccupied() override;
  void showConfAudioOnHoldAlert() override;
  void hideConfAudioOnHoldAlert() override;
  void wantsToShowPTInfo(bool show) override;
  void showCheckInAlert() override;
  void hideCheckInAlert() override;

  // ---- Meeting views and the idle view ----
  // kNoti_RoomMeetingViewsStatusUpdate: kParam_RoomMeetingViewsOperationAdd (flag) and
  // kParam_RoomMeetingContentViews (a list of objects holding appkit::View*).
  void onNotificationConfViewUpdated(const platform::Dictionary& userInfo);
  void addMeetingTouchView(const std::vector<appkit::View*>& views) override;
  void removeMeetingTouchAndVideoView() override;
  void attachIdleView() override;
  void detachIdleView() override;

  // ---- Web options, calendars and signage ----
  void onNotificationUserOptionUpdated();
  void updateMeetingList() override;
  void updateDirectPresentationPasscode() override;
  void updateDigitalSignageRoomInfo() override;
  void updateTopBannerInfo() override;
  void onDigitalSignageOptionUpdatedWithSettings(const platform::Value& settings) override;
  void onDigitalSignageOptionUpdatedWithPlaylist(const platform::Value& playlist) override;
  void onDigitalSignageOptionUpdatedWithSchedulelist(const platform::Value& schedules) override;
  void onOperationTimeStartTime() override;
  void onOperationTimeEndTime() override;
  void notifyEnteringIdleStatusOutofOperationTime() override;
  void notifyLeavingIdleStatusOutofOperationTime() override;
  void onUpdateRoomProfile(const platform::Value& templates) override;
  void onNetworkAddrUpdated() override;

  // ---- Room state ----
  bool isMeetingInProgress() const override;
  bool isEnteringMeeting() const override;
  bool isEnteringOrEnteredMeeting() const override;
  bool hasAutoReconnectingMeetingInProgress() const override;
  bool isRoomLoggedOn() const override;
  bool isJoinOnlyMode() const override;
  bool isDigitalSignageEnabled() const override;
  bool isJRDigitalSignageOnly() const override;
  bool isShowingNetworkDiagnostic() const override;
  bool isShowingPersonWindow() const override;
  std::string getDisplayingRoomName() const override;
  bool isLoggedInWithGoogle() const override;
  bool isLoggedInWithOutlook() const override;
  bool isLoggedInWithVoduzo() const override;
  bool didScreensSleep() const override;
  JMRoomPTConfUtilsHelper* getPTConfUtil() const override;
  std::string getDisplayingSharingCode() const override;
  bool dovaHasGoogleCalendar() const override;
  bool dovaHasOutlookCalendar() const override;
  bool hasDovaCalendar() const override;

  // What the room screens need of the room (room_screens_assembler.h), for the screen objects the hub
  // creates.
  JMRoomScreensHost& screensHost() const override;
  // What the media devices need of the room (room/devices/devices_host.h), for the device objects
  // the hub and the controller link create.
  room::JRDevicesHost* devicesHost() const override;
  // What the peripheral bridge, the HDMI capture monitor and the loader's access object need of the room.
  room::JRPeripheralsHost* peripheralsHost() const;
  // What messaging needs of the room (the IM manager and the IM UI helper are made with it).
  room::JRMessagingHost& messagingHost() const;

  // ---- Who hears each room-wide event now: the registered members, in each event's order ----
  const JMRoomEvents& events() const { return events_; }

  // ---- The owned objects, as the hub built them ----
  // Each accessor hands out the object the hub or its assembler made; nothing replaces an object.
  JMTouchWindowController* touchController() const override;
  JMRoomMainVideoController* mainVideoController() const override;
  JMRoomIdleHelper* idleViewController() const;
  JMRemoteControlHelper* remoteControlHelper() const override;
  JMPPasscodeWarning* passcodeWarning() const override;
  JRRoomWarningsHelper* roomWarningsHelper() const override;
  JMPMouseMoveEvnentHelper* mouseEventHelper() const;
  JMDovaIMDataMgr* dovaIMDataMgr() const override;
  JMPDisplayUtilHelper* displayHelper() const override;
  JMIncomingCallViewController* incomingCallController() const override;
  JRCallOutWaitingWindowController* callOutWaitingController() const;
  JRFrontInfoWindowController* incomingCallWindow() const;
  JMMeetingSchedule* meetingScheduler() const override;
  JMPH323CallHelper* h323CallHelper() const override;
  PSTNCallOutHelper* pstnCallOutHelper() const override;
  JRAutoUpdateHelper* autoUpdateHelper() const;
  JRRecyclingUseHelper* recyclingHelper() const override;
  // The device inventory gathered afresh, as one log text (the problem report's diagnostic block).
  std::string deviceInventoryDescription() const override;
  JRDovaScreensHelper* dovaScreensHelper() const override;
  JMRHealthReportHelper* healthReportHelper() const override;
  JRExtentionHelper* extentionHelper() const override;
  JMPTDataHelper* ptDataHelper() const;
  JMCalendarUtilHelper* calendarUtilHelper() const override;
  JRAudioSpecialProcess* audioSpecialProcess() const;
  JMRoomControlDelegate* roomDelegate() const;
  JRDaemonHelper* daemonHelper() const override;
  JRSIPCallHelper* sipCallHelper() const override;
  JRMeetingStatusHelper* meetingStatusHelper() const override;
  JRRemoteManagementHelper* remoteManagementHelper() const override;
  JRHdmiDevicePluginHelper* hdmiPluginHelper() const override;
  JROperationTimeHelper* operationTimeHelper() const override;
  JRMeetingAlertHelper* meetingAlertHelper() const override;
  JRMeetingAutoLauncher* meetingAutoLauncher() const override;
  JRRoomIdleStatusHelper* roomIdleStatusHelper() const override;
  JRDigitalSignageManager* digitalSignageManager() const;
  JRSystemInfoHelper* systemInfoHelper() const override;
  // The daemon-link assembler: what the daemon link's companion objects need of the room.
  JMRoomDaemonLinkAssembler* daemonLinkAssembler() const override { return daemonLinkAssembler_.get(); }
  // The sign-in assembler: a controller's sign-in goes to the new-room setup object through it.
  JMRoomSignInAssembler* signInAssembler() const override { return signInAssembler_.get(); }
  JRJAAPIHelper* jaapiHelper() const override;
  JRNewSetupHelper* setupHelper() const override;
  JMIMUIHelper* imUIHelper() const override;
  JRCheckInHelper* checkInHelper() const override;
  JRGDPRHelper* gdprHelper() const override;
  JRMeetingWaitingHelper* meetingWaitingHelpler() const override;
  JRUserMutedAlertHelper* userMutedAlertHelper() const override;
  JRMeetingTopBannerHelper* meetingTopBannerHelpler() const override;
  JRFaceCountHelper* faceCountHelper() const override;
  jLogAssistantHelper* logAssistHelper() const override;
  JRRoomsProfilesHelper* roomsProfilesHelper() const override;

 private:
  void createRoomIdleStatusHelper();
  void registerNotifications();
  void createTouchController();
  void createMainVideoController();
  void createIMDataMgr();
  void createAuxVideoControllers();
  void createRemoteController();
  void createIdleView();
  void createPasscodeWarning();
  void createRoomWarningsHelper();
  void createMouseEventHellper();
  void createDisplayHelper();
  void createH323Helper();
  void createIncomingCallItems();
  void createMeetingScheduler();
  void createPSTNCallOutHelper();
  void createAutoUpdateHelper();
  void createRecyclingHelper();
  void createDovaScreensHelper();
  void createHealthReportHelper();
  void createExtentionHelper();
  void createPTDataHelper();
  void createCalendarUtilHelper();
  void createAudioSpecialProcess();
  void createRoomDelegate();
  void createDaemonHelper();
  void createSIPCallHelper();
  void createMeetingStatusHelper();
  void createRemoteManagementHelper();
  void createHdmiPluginHelper();
  void createOperationTimeHelper();
  void createMeetingAlertHelper();
  void createMeetingAutoLauncher();
  void createDigitalSignageManager();
  void createJRJAAPIHelper();
  void createSystemInfoHelper();
  void createSetupHelper();
  void createIMUIHelper();
  void createCheckInHelper();
  void createJRGDPRHelper();
  void createMeetingWaitingHelper();
  void createUserMutedAlertHelper();
  void createMeetingTopBannerHelper();
  void createFaceCountHelper();
  void createLogAssistHelper();
  void createRoomsProfilesHelper();
  void registerSharedHosts();

  // room::JRDaemonClientHost: what happens on the daemon link, passed to its receivers.
  void onDaemonConnected() override;
  void onDaemonDisconnected() override;
  void onSetOSAutoLoginResponse(int32_t result) override;
  void onDisableOSAutoLoginResponse(int32_t result) override;
  void onInstallAudioDeviceResult(int32_t result) override;

  // JPPTUtilHelperHost (the rest of it is the hub's own room state and meeting switches).
  bool joinMeetingWithNumber(const std::string& meetingNumber) override;
  bool startLocalPresentationMeeting(const JPMeetingItemAdapter& item) override;
  std::optional<std::string> selectedCameraID() const override;
  void cameraIntelligentDodu(bool& supported, bool& enabled) const override;
  std::optional<std::string> controllerDevicePlatform() const override;
  bool hasAutomationControllerOnlineConnection() const override;
  // ... and the in-meeting link (the host's meeting window and the controllers).
  std::optional<std::string> meetingWindowMeetingNumber() const override;
  std::optional<JPPTUtilHelperCalendarMeeting> calendarMeetingToBeStarted() const override;
  void onRemoteRequestPresetShareInstructionType(bool supported, int32_t type) override;
  void readyToJoinDirectPresentationMeeting() override;
  void meetingStartedByDirectPresentation() override;
  void notifyPTWillAcceptCall() override;
  void mirrorMySharingVideo(bool mirror, const std::string& deviceId) override;
  void notifyGoingToBeInMeetingWithType(int32_t kind, bool isStarting) override;

  // JPPTAppHelperAdapterHost (dovaHasGoogleCalendar and dovaHasOutlookCalendar are the hub's own).
  void transpondLoginDovaRoomsWithToken(bool isGoogleToken, bool isAuto) override;
  void transpondLoginDovaRooms(bool isGoogle) override;
  // Also the name the screens show (JMRoomScreensContext): the room data provider's.
  std::optional<std::string> roomAbbreviatedName() const override;
  std::optional<std::string> roomAccountURL() const override;
  bool fillDeviceInfo(MX_webservice::JRDeviceInfo_s& info) const override;
  bool fillWebDeviceInfos(MX_webservice::JRInfos& infos) const override;
  void onInviteCallOutStarted() override;
  void onInviteCallOutFailed() override;
  bool isNormalVideoMeeting() const override;

  // The lists the assemblers register their objects in (their contexts' roomEvents()).
  JMRoomEvents& roomEvents() override { return events_; }
  // Registers the hub's own steps of the room-wide events (once, before any object is made).
  void registerEventSteps();
  // Calls the object's clean-up operation and has its assembler drop it, which first takes it out
  // of the event lists it is in.
  template <typename T, typename Operation, typename Assembler>
  void release(T* object, Operation cleanupOperation, Assembler& assembler, void (Assembler::*drop)());
  void rebuildTelevisionWindows();
  void forEachAuxWindow(const std::function<void(JMRoomAuxVideoController&)>& fn) const;

  // Who hears each room-wide event. Declared before the assemblers, so that it outlives the objects
  // registered in it.
  JMRoomEvents events_;

  // Declared next, so that they outlive the objects that use them (the conference data provider,
  // the controller link, usage tracking, the screens and telephony). The conference-data assembler
  // holds the conference data provider; the controller-link assembler the controller link; the
  // sign-in assembler the new-room setup object.
  std::unique_ptr<JMRoomConfDataAssembler> confDataAssembler_;
  // The devices assembler: the peripheral bridge with the HID library's environment, the microphone
  // gain rules, the HDMI capture monitor, the room profiles, and their host.
  std::unique_ptr<JMRoomDevicesAssembler> devicesAssembler_;
  std::unique_ptr<JMRoomControllerLinkAssembler> controllerLinkAssembler_;
  std::unique_ptr<JMRoomSignInAssembler> signInAssembler_;
  std::unique_ptr<JMRoomUsageHost> usageHost_;
  // The television assembler: the main and extra television windows, the mouse monitor, the
  // meeting alert, the muted alert, the top banner, and their host.
  std::unique_ptr<JMRoomScreensAssembler> screensAssembler_;
  // The telephony assembler: the room-system and phone dial-outs, the room phone, the incoming-call
  // cards and window and the call-out waiting window.
  std::unique_ptr<JMRoomTelephonyAssembler> telephonyAssembler_;
  // The messaging assembler: the IM data manager and the IM UI helper.
  std::unique_ptr<JMRoomMessagingAssembler> messagingAssembler_;
  // The meetings assembler: the meeting scheduler, the calendar object, the room delegate, the
  // meeting status, the automatic meeting starter, the check-in and the waiting-for-the-host objects.
  std::unique_ptr<JMRoomMeetingsAssembler> meetingsAssembler_;
  // The touch-panel assembler: the touch window, the idle page, and their host.
  std::unique_ptr<JMRoomTouchAssembler> touchAssembler_;
  std::unique_ptr<JMRoomUpdateAssembler> updateAssembler_;
  // The operations assembler: the idle status, passcode warning, room warnings, display object,
  // screens report, health report, operation hours, privacy notice and face count, and their host.
  std::unique_ptr<JMRoomOperationsAssembler> operationsAssembler_;
  // The signage assembler: the signage manager, its player link and its host.
  std::unique_ptr<JMRoomSignageAssembler> signageAssembler_;
  // The updater's assembler holds the updater; the daemon-link assembler the daemon client,
  // nightly maintenance, the system report and the log assistant; the remote-management and
  // automation-API assemblers their one object each.
  std::unique_ptr<JMRoomDaemonLinkAssembler> daemonLinkAssembler_;
  std::unique_ptr<JMRoomRemoteManagementAssembler> remoteManagementAssembler_;
  std::unique_ptr<JMRoomJAAPIAssembler> jaapiAssembler_;

  // The television windows that show the room's alerts: the main one, then the extra ones in order.
  platform::ObserverList<JMRoomTelevisionAlerts> televisionWindows_;

  // The hub's hosts in the process-wide shared objects. Declared last, so that a hub dropped without
  // its clean-up takes them back before any of its objects goes.
  std::optional<JMRoomSharedHostRegistration> meetingsHub_;  // construction to destruction
  std::optional<JMRoomSharedHostRegistration> sharedHosts_;  // end of construction to clean-up
};
