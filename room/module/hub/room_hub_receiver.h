#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "platform/foundation/dictionary.h"

// What the room control hub passes to the objects it owns, and the slots it keeps them in.
//
// The hub owns its feature objects as concrete classes, but it passes every event, set-up and
// clean-up step to a slot through one receiver: the slot's target. A slot's own target forwards each
// operation to the object in the slot, when there is one and its class has that operation
// (room_slot_forwarder.h). A test can put a recording probe in a slot's place instead
// (JMRoomControlHelper::setEventTarget) and read the order in which the hub reaches its slots,
// whatever the objects in them do or write.
//
// JMR_HUB_OPERATIONS lists every operation once: X(name, (parameters), (arguments)). The receiver,
// the slot forwarder and the tests' probe are all made from it.
#define JMR_HUB_OPERATIONS(X)                                                                           \
  /* Set-up and clean-up */                                                                             \
  X(initModule, (), ())                                                                                 \
  X(initDisplaySetting, (), ())                                                                         \
  X(clearUpdateRecord, (), ())                                                                          \
  X(connectDaemon, (), ())                                                                              \
  X(cleanup, (), ())                                                                                    \
  X(cleanUp, (), ())                                                                                    \
  X(uninitModule, (), ())                                                                               \
  /* Sign-in and sign-out */                                                                            \
  X(onDovaBoxLoginFinshed, (), ())                                                                      \
  X(onDovaBoxLogoutFinshed, (), ())                                                                     \
  X(onDovaBoxLogoutFinished, (), ())                                                                    \
  X(onDovaBoxLoginFinshedAfterDealy, (), ())                                                            \
  X(startListen, (), ())                                                                                \
  X(stopListen, (), ())                                                                                 \
  X(disableOptimizeVideoSharing, (), ())                                                                \
  X(updateHideMyScreenVideoOption, (bool force), (force))                                               \
  X(updateScreensMirrorState, (), ())                                                                   \
  X(onLogoutFinished, (), ())                                                                           \
  X(updateCalendarType, (), ())                                                                         \
  /* The conference */                                                                                  \
  X(notifyOnConfReady, (), ())                                                                          \
  X(notifyOnConfLeave, (), ())                                                                          \
  X(notifyOnConfPreReconnecting, (), ())                                                                \
  X(resetHandleEventDeviceNoCallback, (), ())                                                           \
  X(onConfLeave, (), ())                                                                                \
  X(handleRoomScreens, (int32_t type, int32_t screen, int32_t position, int32_t quantity),              \
    (type, screen, position, quantity))                                                                 \
  X(goingToMeetingWithInfo, (const std::string& info), (info))                                          \
  X(notifyHasAutoReconnectingMeeting, (bool has), (has))                                                \
  X(notifyOnSipCallEstablished, (), ())                                                                 \
  X(notifyOnSipCallTerminated, (), ())                                                                  \
  /* Controllers, manual operations and the mouse */                                                    \
  X(onControllerConnected, (), ())                                                                      \
  X(onControllerDisconnected, (), ())                                                                   \
  X(onEventBoardConnected, (), ())                                                                      \
  X(onEventBoardDisconnected, (), ())                                                                   \
  X(onAutomationControllerConnected, (), ())                                                            \
  X(onAutomationControllerDisconnected, (), ())                                                         \
  X(onAutomationControllerOnline, (), ())                                                               \
  X(onAutomationControllerRegisterDevice, (const std::string& appVersion, const std::string& deviceOS), \
    (appVersion, deviceOS))                                                                             \
  X(transpondDeviceConnectEvent, (int32_t kind), (kind))                                                \
  X(transpondDeviceDisconnectEvent, (int32_t kind), (kind))                                             \
  X(notifyRefreshContactList, (), ())                                                                   \
  X(notifyOnControllerDeviceUpdated, (), ())                                                            \
  X(onCommandReceived, (), ())                                                                          \
  X(onMouseStartMoving, (), ())                                                                         \
  X(onMouseStopMoving, (), ())                                                                          \
  /* Screens and windows */                                                                             \
  X(onScreenConfigurationChanged, (), ())                                                               \
  X(relayoutForScreenChange, (), ())                                                                    \
  X(onScreenSettingUpdated, (), ())                                                                     \
  X(relayoutWithScreen, (), ())                                                                         \
  X(displayScreenChangedOnPT, (), ())                                                                   \
  X(onDisplayScreenCountsChange, (), ())                                                                \
  X(onMainScreenButtonsVisibilityChanged, (), ())                                                       \
  X(onRoomUIAvailabilityUpdated, (), ())                                                                \
  /* Web options, calendars, signage and operation hours */                                             \
  X(onUserOptionUpdated, (), ())                                                                        \
  X(updateTokenIfChanged, (), ())                                                                       \
  X(updateMeetingList, (), ())                                                                          \
  X(onMeetingListUpdated, (), ())                                                                       \
  X(updateDirectPresentationPasscode, (), ())                                                           \
  X(onRoomInfoUpdated, (), ())                                                                          \
  X(onMeetingTopBannerInfoUpdated, (), ())                                                              \
  X(onDigitalSignageOptionUpdatedWithSettings, (const platform::Value& settings), (settings))           \
  X(onDigitalSignageOptionUpdatedWithPlaylist, (const platform::Value& playlist), (playlist))           \
  X(onDigitalSignageOptionUpdatedWithSchedulelist, (const platform::Value& schedules), (schedules))     \
  X(onOperationTimeStartTime, (), ())                                                                   \
  X(onOperationTimeEndTime, (), ())                                                                     \
  X(onRoomProfileUpdate, (const platform::Value& templates), (templates))                               \
  X(onNetworkAddrUpdated, (), ())                                                                       \
  /* The daemon link */                                                                                 \
  X(onDaemonConnected, (), ())                                                                          \
  X(onDaemonDisconnected, (), ())                                                                       \
  X(onSetOSAutoLoginResponse, (int32_t result), (result))                                               \
  X(onDisableOSAutoLoginResponse, (int32_t result), (result))

// Every operation does nothing unless overridden.
class JMRoomHubReceiver {
 public:
  virtual ~JMRoomHubReceiver() = default;
#define JMR_DECLARE_OPERATION(name, params, args) \
  virtual void name params { (void)std::forward_as_tuple args; }
  JMR_HUB_OPERATIONS(JMR_DECLARE_OPERATION)
#undef JMR_DECLARE_OPERATION
};

// The hub's slots: one per object it owns (named as its accessor), the extra television windows as
// one slot, and the objects it reaches through another one (the calendars' engine, the messaging
// data manager's contact updater, the controller link's room data and utility object) or through a
// shared accessor (the media object and the usage event centre).
enum class JMRoomSlot {
  touchController,
  mainVideoController,
  auxVideoControllers,
  idleViewController,
  remoteControlHelper,
  roomDataHelpler,
  remoteControlUtilHelper,
  passcodeWarning,
  roomWarningsHelper,
  mouseEventHelper,
  dovaIMDataMgr,
  contactUpdateHelper,
  displayHelper,
  incomingCallController,
  callOutWaitingController,
  incomingCallWindow,
  meetingScheduler,
  h323CallHelper,
  pstnCallOutHelper,
  autoUpdateHelper,
  recyclingHelper,
  dovaScreensHelper,
  healthReportHelper,
  extentionHelper,
  ptDataHelper,
  calendarUtilHelper,
  calendarEngine,
  audioSpecialProcess,
  roomDelegate,
  daemonHelper,
  sipCallHelper,
  meetingStatusHelper,
  remoteManagementHelper,
  hdmiPluginHelper,
  operationTimeHelper,
  meetingAlertHelper,
  meetingAutoLauncher,
  roomIdleStatusHelper,
  digitalSignageManager,
  systemInfoHelper,
  jaapiHelper,
  setupHelper,
  imUIHelper,
  checkInHelper,
  gdprHelper,
  meetingWaitingHelpler,
  userMutedAlertHelper,
  meetingTopBannerHelpler,
  faceCountHelper,
  logAssistHelper,
  roomsProfilesHelper,
  sharedMediaHelper,
  usageEventCenter,
  count
};

inline constexpr size_t kRoomSlotCount = static_cast<size_t>(JMRoomSlot::count);

// The slot's name as a test reads it: the accessor's name ("sipCallHelper"), or the path to the
// object ("calendarUtilHelper.calendarEngine").
const char* roomSlotName(JMRoomSlot slot);
