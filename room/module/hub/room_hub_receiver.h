#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/api/engine_records_fwd.h"
#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/dictionary.h"

// What the room control hub passes to the objects it owns, and the slots it keeps them in.
//
// The hub owns its feature objects as concrete classes, but it passes every event, set-up and
// clean-up step to a slot through one receiver: the slot's target. A slot's own target forwards each
// operation to the object in the slot, when there is one and its class takes that operation
// (room_slot_forwarder.h; each class's operations are listed in room_slot_operations.h). A test can put a recording probe in a slot's place instead
// (JMRoomControlHelper::setEventTarget) and read the order in which the hub reaches its slots,
// whatever the objects in them do or write.
//
// JMR_HUB_OPERATIONS lists every operation once: X(name, (parameters), (arguments)), and
// JMR_HUB_CALLBACK_OPERATIONS those that carry the engine's and the engine adapters' callbacks to
// the room's objects. The receiver, the slot forwarder and the tests' probe are all made from both.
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

#define JMR_HUB_CALLBACK_OPERATIONS(X)                                                                          \
  /* Usage events of a sign-in (the room-application facade) */                                                 \
  X(transpondLoginDovaRoomsWithToken, (bool isGoogleToken, bool isAuto), (isGoogleToken, isAuto))               \
  X(transpondLoginDovaRooms, (bool isGoogle), (isGoogle))                                                       \
  /* A phone call-out the engine took or refused (the room-application facade) */                               \
  X(notifyStart3rdPartyCallByController, (), ())                                                                \
  X(removeCallingNumber, (), ())                                                                                \
  /* Engine callbacks for room objects (the event router) */                                                    \
  X(onDeviceStatusChanged, (int32_t cmd, int32_t param, int64_t handle), (cmd, param, handle))                  \
  X(onMicLevelChanged, (int32_t level), (level))                                                                \
  X(onSpeakerLevelChanged, (int32_t level), (level))                                                            \
  X(onSentProblemReport, (const std::optional<std::string>& requestID, int32_t result), (requestID, result))    \
  X(launchTranscodeAppWithFilesArray, (const std::vector<std::string>& paths, int64_t fileID, bool play),       \
    (paths, fileID, play))                                                                                      \
  X(onPhoneIntegrationUpdated, (), ())                                                                          \
  X(sinkLoginGoogle, (const std::optional<std::string>& code, int32_t error, const std::string& errorText),     \
    (code, error, errorText))                                                                                   \
  X(sinkLoginGoogleRefreshToken,                                                                                \
    (const Kit::CSensitiveString& accessToken, const Kit::CSensitiveString& refreshToken, int32_t error,        \
     const std::string& errorText),                                                                             \
    (accessToken, refreshToken, error, errorText))                                                              \
  X(onLocalAddressChangedFrom,                                                                                  \
    (const std::optional<std::string>& oldAddress, const std::optional<std::string>& newAddress),               \
    (oldAddress, newAddress))                                                                                   \
  X(onGetPairingCode,                                                                                           \
    (uint32_t result, const std::optional<std::string>& pairingCode,                                            \
     const std::optional<Kit::CSensitiveString>& token, uint32_t secondsToLive),                                \
    (result, pairingCode, token, secondsToLive))                                                                \
  X(reportWarningUntrustedCertificate, (), ())                                                                  \
  X(onDownloadDigitalSignage, (const std::string& url, const std::string& requestID, int32_t result),           \
    (url, requestID, result))                                                                                   \
  /* The web portal (the event router's remote-management sink wrapper) */                                      \
  X(onUpdateInfo2WebFinished, (uint32_t result), (result))                                                      \
  X(onWebProfileAmendment, (const std::string& name, const MX_webservice::ProfileAmendment_s& amendment),       \
    (name, amendment))                                                                                          \
  X(onWebRemoteControlRequest, (const std::string& name, const MX_webservice::RemoteControlRequest_s& request), \
    (name, request))                                                                                            \
  X(onWebPhoneIntegration,                                                                                      \
    (const std::string& name, const MX_webservice::SipPhoneIntegration_s& integration,                          \
     const MX_webservice::CloudPBX& pbx),                                                                       \
    (name, integration, pbx))                                                                                   \
  X(onWebRoomProfileTemplates, (const std::vector<MX_webservice::RoomProfileTemplate>& templates), (templates))

// Every operation does nothing unless overridden.
class JMRoomHubReceiver {
 public:
  virtual ~JMRoomHubReceiver() = default;
#define JMR_DECLARE_OPERATION(name, params, args) \
  virtual void name params { (void)std::forward_as_tuple args; }
  JMR_HUB_OPERATIONS(JMR_DECLARE_OPERATION)
  JMR_HUB_CALLBACK_OPERATIONS(JMR_DECLARE_OPERATION)
#undef JMR_DECLARE_OPERATION
};

// The hub's slots: one per object it owns (named as its accessor), the extra television windows as
// one slot, and the objects it reaches through another one (the calendars' engine, the messaging
// data manager's contact updater, the controller link's room data and utility object, the main
// television window's sign-in controller) or through a shared accessor (the media object, the usage
// event centre, the signage content downloader and the recording transcoder launcher).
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
  loginMainController,
  signageContentDownloader,
  transcodeLauncher,
  count
};

inline constexpr size_t kRoomSlotCount = static_cast<size_t>(JMRoomSlot::count);

// The slot's name as a test reads it: the accessor's name ("sipCallHelper"), or the path to the
// object ("calendarUtilHelper.calendarEngine").
const char* roomSlotName(JMRoomSlot slot);
