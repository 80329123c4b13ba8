#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/commonkit/logging.h"
#include "platform/foundation/dictionary.h"
#include "room/core/adapters/objects/screen_render_options.h"

namespace appkit {
// Only pointers to these types are used below, so forward declarations are enough and the header
// does not pull in the window classes.
class View;
class Window;
}  // namespace appkit
class JMPMouseMoveEvnentProtocol;

// The room objects whose subsystems are not built yet. Each keeps its place in the loader's and the
// hub's fixed creation, tear-down and fan-out orders as an empty slot: the owner holds a null
// pointer, and every call through it does nothing, as a message to nil does. The subsystem that
// builds an object replaces its declaration here with the real class.
//
// The operations write the line "[Class operation]" and do nothing else, so that a test can put
// instances into the slots and read the order in which the hub reaches them. Queries answer the
// value a missing object gives; the few a test needs to steer are plain public fields.

#define ROOM_PENDING_STEP(text) LOG_INFO_LINE << text

// ---- Application-level objects of other subsystems (held by the loader) ----

class JPLoginWindowController {
 public:
  // Both controllers are typed as void pointers, so a caller can test them for null but cannot
  // call through them without a cast.
  void* settingWindowController() const { return nullptr; }
  void* mainWindowController() const { return nullptr; }
  bool isMainWindowLoaded() const { return false; }
  bool logged() const { return false; }
  // This line and the one for handleReopen carry no square brackets, unlike the one for
  // showAboutDialog. A test that compares text has to match each form exactly.
  void cleanBeforeShuttingDown() { ROOM_PENDING_STEP("JPLoginWindowController cleanBeforeShuttingDown"); }
  void handleReopen() { ROOM_PENDING_STEP("JPLoginWindowController handleReopen"); }
  void showAboutDialog() { ROOM_PENDING_STEP("[JPLoginWindowController showAboutDialog]"); }
};

class JPConferenceStatusIndicator {
 public:
  // Reads the public field, which starts false; setting it to true before the call is the way to
  // steer a caller down the joining path.
  bool canJoinByIDNow() const { return canJoinByIDNowForTesting; }
  bool canJoinByIDNowForTesting = false;
};

class JPMXPTUIHelper {
 public:
  // The message is not written to the log, so two different errors leave identical lines.
  void showMeetingErrorViewWithString(const std::string&) {
    ROOM_PENDING_STEP("[JPMXPTUIHelper showMeetingErrorViewWithString]");
  }
};

class JPJoinConfHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JPJoinConfHelper cleanup]"); }
};

class JPConfWindowFollower {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JPConfWindowFollower cleanup]"); }
  appkit::Window* confWindow() const { return confWindowForTesting; }
  // A plain pointer that this class does not own or delete. Whoever sets it must keep the window
  // alive, or reset the field, for as long as confWindow may be called.
  appkit::Window* confWindowForTesting = nullptr;
};

class JPMeetingListHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JPMeetingListHelper cleanup]"); }
};

class JMFavoriteHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JMFavoriteHelper cleanup]"); }
};

class JMPTNavigatorHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JMPTNavigatorHelper cleanup]"); }
};

class JMRoomAutoLaunchController {
 public:
  // Leaves no trace, neither a log line nor a stored value, so a test cannot observe this call
  // through the class.
  void setLaunchAtLogin(bool) {}
  // The line starts with a minus sign, and the method is spelled with a capital U, unlike the
  // cleanup methods of the neighbouring classes.
  void cleanUp() { ROOM_PENDING_STEP("-[JMRoomAutoLaunchController cleanUp]"); }
};

class JRDeviceAccessAuthorizationHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRDeviceAccessAuthorizationHelper cleanup]"); }
};

class JPProxyAuthenticationController {
 public:
  // All three arguments are dropped: the line shows that the prompt was requested, but not with
  // which values.
  void showAuthentication(const std::string&, uint32_t, const std::string&) {
    ROOM_PENDING_STEP("[JPProxyAuthenticationController showAuthentication]");
  }
  void cleanup() { ROOM_PENDING_STEP("[JPProxyAuthenticationController cleanup]"); }
};

// ---- Process-wide objects of other subsystems (reached through their shared accessors) ----

class JPPTMediaHelper {
 public:
  // Null until the media subsystem exists; tests may install an instance.
  static JPPTMediaHelper* sharedMediaHelper() { return sharedSlot(); }
  // The slot does not take ownership. An installed instance must outlive its use, and passing null
  // puts back the state in which callers find no helper.
  static void setSharedForTesting(JPPTMediaHelper* helper) { sharedSlot() = helper; }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JPPTMediaHelper onDovaBoxLoginFinshed]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JPPTMediaHelper onDovaBoxLogoutFinshed]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JPPTMediaHelper notifyOnConfReady]"); }
  void resetHandleEventDeviceNoCallback() { ROOM_PENDING_STEP("[JPPTMediaHelper resetHandleEventDeviceNoCallback]"); }
  void relayoutForScreenChange() { ROOM_PENDING_STEP("[JPPTMediaHelper relayoutForScreenChange]"); }
  void onMainScreenButtonsVisibilityChanged() {
    ROOM_PENDING_STEP("[JPPTMediaHelper onMainScreenButtonsVisibilityChanged]");
  }
  // Answers no value rather than an empty name, so the caller must test the result before using
  // it.
  std::optional<std::string> getExclusiveCameraName4Video() { return std::nullopt; }
  bool cancelAudioDiagTest() {
    ROOM_PENDING_STEP("[JPPTMediaHelper cancelAudioDiagTest]");
    // The call is logged like an operation but also has an answer: false, which a caller must take
    // as nothing having been cancelled.
    return false;
  }
  void checkAndShowWarningForAllDefaultDevices() {
    ROOM_PENDING_STEP("[JPPTMediaHelper checkAndShowWarningForAllDefaultDevices]");
  }

 private:
  // Returns a reference to the pointer, so the getter and the setter work on the same variable. As
  // a static inside an inline member function, it is one variable for the whole program and needs
  // no definition in a source file. It starts null.
  static JPPTMediaHelper*& sharedSlot() {
    static JPPTMediaHelper* helper = nullptr;
    return helper;
  }
};

class JRUsageEventCenter {
 public:
  // Null until usage tracking exists; tests may install an instance.
  static JRUsageEventCenter* shareInstance() { return sharedSlot(); }
  // This slot is separate from the media helper's, so installing or clearing one leaves the other
  // as it was. Ownership stays with the caller here too.
  static void setSharedForTesting(JRUsageEventCenter* center) { sharedSlot() = center; }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRUsageEventCenter notifyOnConfReady]"); }
  void notifyOnConfLeave() { ROOM_PENDING_STEP("[JRUsageEventCenter notifyOnConfLeave]"); }
  void transpondDeviceConnectEvent(int32_t kind) {
    // The macro places its text straight after the stream operator, so further values can be
    // chained on. With kind 3 the line ends in "transpondDeviceConnectEvent] 3".
    ROOM_PENDING_STEP("[JRUsageEventCenter transpondDeviceConnectEvent] " << kind);
  }
  void transpondDeviceDisconnectEvent(int32_t kind) {
    ROOM_PENDING_STEP("[JRUsageEventCenter transpondDeviceDisconnectEvent] " << kind);
  }
  void transpondSharingStartEvent(int32_t kind) {
    ROOM_PENDING_STEP("[JRUsageEventCenter transpondSharingStartEvent] " << kind);
  }
  void transpondSharingEndEvent(int32_t kind) {
    ROOM_PENDING_STEP("[JRUsageEventCenter transpondSharingEndEvent] " << kind);
  }
  // The style is written as a bare number, in the same form as the event kinds above; only the
  // operation name in the line tells them apart.
  void transpondWallViewSytleUpdatedEvent(int32_t style) {
    ROOM_PENDING_STEP("[JRUsageEventCenter transpondWallViewSytleUpdatedEvent] " << style);
  }

 private:
  static JRUsageEventCenter*& sharedSlot() {
    static JRUsageEventCenter* center = nullptr;
    return center;
  }
};

// ---- Records and helper objects handed out by feature objects ----

class JRRoomsProfilesItem {
 public:
  std::string profileName() const { return name; }
  // Returns another reference to the same options object, not a copy of the options, so a change
  // made through the result is seen by everyone holding this item's options.
  std::shared_ptr<JRScreenRenderAllOptions> renderOption() const { return option; }
  std::string name;
  // Each new item creates its own default options, so renderOption is non-null unless someone
  // assigns null here. Copying an item shares the options between both copies.
  std::shared_ptr<JRScreenRenderAllOptions> option = std::make_shared<JRScreenRenderAllOptions>();
};

class JMGoogleCalendarItemAdapter {
 public:
  // Texts answer "" where the item has none.
  std::string getSummary() const { return summary; }
  std::string getCreatorName() const { return creatorName; }
  std::string getCreatorEmail() const { return creatorEmail; }
  std::string getMeetingNumber() const { return meetingNumber; }
  std::string getPersonalLink() const { return personalLink; }
  // Filled in directly by whoever creates the item. They start empty, which is how the getters
  // come to answer an empty string for a text that was not set.
  std::string summary, creatorName, creatorEmail, meetingNumber, personalLink;
};

class JPRoomDataHelper {
 public:
  void updateTokenIfChanged() { ROOM_PENDING_STEP("[JPRoomDataHelper updateTokenIfChanged]"); }
  // Both calendar checks answer false, so a caller that asks first does not go on to read
  // calendars.
  bool voduzoCanAccessGoogleCalendar() const { return false; }
  bool voduzoCanAccessOutlookCalendar() const { return false; }
  // This and the three queries below use an optional so that an unknown text differs from an empty
  // one. Callers have to supply their own fallback.
  std::optional<std::string> getRoomAbbreviatedName() const { return std::nullopt; }
  std::optional<std::string> getRoomName() const { return std::nullopt; }
  std::optional<std::string> getDovaShareURL() const { return std::nullopt; }
  std::optional<std::string> controllerDevicePlatform() const { return std::nullopt; }
};

class JPRoomDeviceHelper {
 public:
  std::optional<std::string> getSelectedCameraID() const { return std::nullopt; }
  // The two output pointers are not written. A caller must initialise its variables beforehand and
  // go by the false result, or it would read indeterminate values.
  bool getCameraIntelligentDoduSupported(bool*, bool*) const { return false; }
};

class JPRemoteControlUtilHelper {
 public:
  // Written in the form with two colons and no brackets, unlike the bracketed lines of the other
  // helpers; a text match must allow for that.
  void onCommandReceived() { ROOM_PENDING_STEP("JPRemoteControlUtilHelper::onCommandReceived"); }
  // Null even when a test has installed a utility helper, so the path from the remote control
  // helper to a device helper ends here.
  JPRoomDeviceHelper* deviceHelper() const { return nullptr; }
};

class JRCFeatureListHelper {
 public:
  bool supportsClosedCaption() const { return false; }
  bool supportsMuteVideoByOther() const { return false; }
  // The one feature in this class that is reported as present. The others answer false, with
  // multi-share following the field below.
  bool initiativeMeetingParticipantList() const { return true; }
  bool supportsMultiShare() const { return supportsMultiShareForTesting; }
  bool supportsSilentMode() const { return false; }
  bool supportsRecordingConsent() const { return false; }
  bool supportsMeetingViewChat() const { return false; }
  bool supportsMeetingAudioTroubleshooting() const { return false; }
  // Set to true by a test to exercise the multi-share path; until then the feature counts as
  // unsupported.
  bool supportsMultiShareForTesting = false;
};

class JMContactUpdateHelper {
 public:
  void notifyRefreshContactList() { ROOM_PENDING_STEP("[JMContactUpdateHelper notifyRefreshContactList]"); }
};

class JMCalendarEngine {
 public:
  void onLogoutFinished() { ROOM_PENDING_STEP("[JMCalendarEngine onLogoutFinished]"); }
};

// ---- Feature objects of the room control hub ----

class JMRoomIdleHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JMRoomIdleHelper cleanup]"); }
  // Null, so a caller that wants to show or lay out the idle view has to skip that step.
  appkit::View* getIdleView() const { return nullptr; }
};

class JMRemoteControlHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JMRemoteControlHelper cleanup]"); }
  // Start and stop only log. No listening state is kept, so repeated or unpaired calls are neither
  // noticed nor refused.
  void startListen() { ROOM_PENDING_STEP("[JMRemoteControlHelper startListen]"); }
  void stopListen() { ROOM_PENDING_STEP("[JMRemoteControlHelper stopListen]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JMRemoteControlHelper onDovaBoxLoginFinshed]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JMRemoteControlHelper onDovaBoxLogoutFinshed]"); }
  void onScreenConfigurationChanged() { ROOM_PENDING_STEP("[JMRemoteControlHelper onScreenConfigurationChanged]"); }
  // The three screen saver calls also keep no state: disabling and then enabling leaves two lines
  // in that order and nothing to query.
  void dismissScreenSaver() { ROOM_PENDING_STEP("[JMRemoteControlHelper dismissScreenSaver]"); }
  void disableScreenSaver() { ROOM_PENDING_STEP("[JMRemoteControlHelper disableScreenSaver]"); }
  void enableScreenSaver() { ROOM_PENDING_STEP("[JMRemoteControlHelper enableScreenSaver]"); }
  void onConfObjectsWillDestroy() { ROOM_PENDING_STEP("[JMRemoteControlHelper onConfObjectsWillDestroy]"); }
  bool hasAutomationControllerConnected() const { return false; }
  // This accessor and the two after it return the matching fields below, which are null by
  // default. A caller reaching through them needs a check at every step, for example helper, then
  // room data, then the optional room name.
  JPRoomDataHelper* roomDataHelpler() const { return roomDataForTesting; }
  JPRemoteControlUtilHelper* utilHelper() const { return utilForTesting; }
  JRCFeatureListHelper* jrcFeatureListHelper() const { return featureListForTesting; }
  // These three fields are borrowed pointers. The class does not delete them, so a test must keep
  // the objects alive while the accessors are in use.
  JRCFeatureListHelper* featureListForTesting = nullptr;
  JPRoomDataHelper* roomDataForTesting = nullptr;
  JPRemoteControlUtilHelper* utilForTesting = nullptr;
};

class JMPPasscodeWarning {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JMPPasscodeWarning cleanup]"); }
};

class JRRoomWarningsHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRRoomWarningsHelper cleanup]"); }
  void relayoutForScreenChange() { ROOM_PENDING_STEP("[JRRoomWarningsHelper relayoutForScreenChange]"); }
  void displayScreenChangedOnPT() { ROOM_PENDING_STEP("[JRRoomWarningsHelper displayScreenChangedOnPT]"); }
  void onMainScreenButtonsVisibilityChanged() {
    ROOM_PENDING_STEP("[JRRoomWarningsHelper onMainScreenButtonsVisibilityChanged]");
  }
  void onRoomUIAvailabilityUpdated() { ROOM_PENDING_STEP("[JRRoomWarningsHelper onRoomUIAvailabilityUpdated]"); }
};

class JMPMouseMoveEvnentHelper {
 public:
  // Stores the sink but does not call it, so no mouse events are delivered from here. Built
  // without an argument, the helper has a null sink, and explicit prevents a silent conversion
  // from a sink pointer.
  explicit JMPMouseMoveEvnentHelper(JMPMouseMoveEvnentProtocol* sink = nullptr) : sink_(sink) {}
  void cleanup() { ROOM_PENDING_STEP("[JMPMouseMoveEvnentHelper cleanup]"); }
  // Lets the owner or a test confirm which receiver was handed over at construction.
  JMPMouseMoveEvnentProtocol* sink() const { return sink_; }

 private:
  JMPMouseMoveEvnentProtocol* sink_;
};

class JMDovaIMDataMgr {
 public:
  void cleanUp() { ROOM_PENDING_STEP("[JMDovaIMDataMgr cleanUp]"); }
  // Points to a member embedded in this object, so unlike the pointer slots it is not null while
  // the manager lives. It must not be deleted, nor kept after the manager is gone.
  JMContactUpdateHelper* contactUpdateHelper() { return &contacts_; }

 private:
  JMContactUpdateHelper contacts_;
};

class JMPDisplayUtilHelper {
 public:
  void initDisplaySetting() { ROOM_PENDING_STEP("[JMPDisplayUtilHelper initDisplaySetting]"); }
  void cleanup() { ROOM_PENDING_STEP("[JMPDisplayUtilHelper cleanup]"); }
  void updateScreensMirrorState() { ROOM_PENDING_STEP("[JMPDisplayUtilHelper updateScreensMirrorState]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JMPDisplayUtilHelper onDovaBoxLogoutFinshed]"); }
  void notifyOnSipCallTerminated() { ROOM_PENDING_STEP("[JMPDisplayUtilHelper notifyOnSipCallTerminated]"); }
  // The displays are reported as awake at all times, whatever display operations were logged
  // before.
  bool didScreensSleep() const { return false; }
};

class JMIncomingCallViewController {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JMIncomingCallViewController cleanup]"); }
};

class JMMeetingSchedule {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JMMeetingSchedule cleanup]"); }
};

class JMPH323CallHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JMPH323CallHelper cleanup]"); }
  // Named onConfLeave here, whereas other helpers use notifyOnConfLeave. The logged text follows
  // the method name, so a search for the longer name misses this step.
  void onConfLeave() { ROOM_PENDING_STEP("[JMPH323CallHelper onConfLeave]"); }
};

class PSTNCallOutHelper {
 public:
  void notifyOnConfReady() { ROOM_PENDING_STEP("[PSTNCallOutHelper notifyOnConfReady]"); }
  // Independent of removeCallingNumber, which only logs: the answer is false before and after it.
  bool isCalling() const { return false; }
  void removeCallingNumber() { ROOM_PENDING_STEP("[PSTNCallOutHelper removeCallingNumber]"); }
};

class JRAutoUpdateHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRAutoUpdateHelper cleanup]"); }
};

class JRRecyclingUseHelper {
 public:
  void initModule() { ROOM_PENDING_STEP("[JRRecyclingUseHelper initModule]"); }
  void cleanup() { ROOM_PENDING_STEP("[JRRecyclingUseHelper cleanup]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JRRecyclingUseHelper onDovaBoxLoginFinshed]"); }
  // A second login hook beside onDovaBoxLoginFinshed. The two write different lines, so a log
  // shows whether and when each stage reached this object.
  void onDovaBoxLoginFinshedAfterDealy() {
    ROOM_PENDING_STEP("[JRRecyclingUseHelper onDovaBoxLoginFinshedAfterDealy]");
  }
  void onControllerConnected() { ROOM_PENDING_STEP("[JRRecyclingUseHelper onControllerConnected]"); }
  void onControllerDisconnected() { ROOM_PENDING_STEP("[JRRecyclingUseHelper onControllerDisconnected]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRRecyclingUseHelper notifyOnConfReady]"); }
  void notifyOnConfLeave() { ROOM_PENDING_STEP("[JRRecyclingUseHelper notifyOnConfLeave]"); }
};

class JRDovaScreensHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRDovaScreensHelper cleanup]"); }
  // The four numbers are appended in parameter order, separated by spaces. Type 1, screen 2,
  // position 0 and quantity 3 end the line with "1 2 0 3".
  void handleRoomScreens(int32_t type, int32_t screen, int32_t position, int32_t quantity) {
    ROOM_PENDING_STEP("[JRDovaScreensHelper handleRoomScreens] " << type << " " << screen << " " << position << " "
                                                                 << quantity);
  }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JRDovaScreensHelper onDovaBoxLogoutFinshed]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRDovaScreensHelper notifyOnConfReady]"); }
  void onControllerConnected() { ROOM_PENDING_STEP("[JRDovaScreensHelper onControllerConnected]"); }
  // Has its own line, so a change in the number of displays can be told from the controller and
  // conference steps of this helper.
  void onDisplayScreenCountsChange() { ROOM_PENDING_STEP("[JRDovaScreensHelper onDisplayScreenCountsChange]"); }
};

class JMRHealthReportHelper {
 public:
  void onDaemonConnected() { ROOM_PENDING_STEP("[JMRHealthReportHelper onDaemonConnected]"); }
  void onDaemonDisconnected() { ROOM_PENDING_STEP("[JMRHealthReportHelper onDaemonDisconnected]"); }
  void cleanup() { ROOM_PENDING_STEP("[JMRHealthReportHelper cleanup]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JMRHealthReportHelper onDovaBoxLoginFinshed]"); }
  void onControllerConnected() { ROOM_PENDING_STEP("[JMRHealthReportHelper onControllerConnected]"); }
  void onControllerDisconnected() { ROOM_PENDING_STEP("[JMRHealthReportHelper onControllerDisconnected]"); }
  void onEventBoardConnected() { ROOM_PENDING_STEP("[JMRHealthReportHelper onEventBoardConnected]"); }
  void onEventBoardDisconnected() { ROOM_PENDING_STEP("[JMRHealthReportHelper onEventBoardDisconnected]"); }
  void onAutomationControllerConnected() {
    ROOM_PENDING_STEP("[JMRHealthReportHelper onAutomationControllerConnected]");
  }
  void onAutomationControllerDisconnected() {
    ROOM_PENDING_STEP("[JMRHealthReportHelper onAutomationControllerDisconnected]");
  }
  // Online and connected are separate steps with separate lines; neither implies the other here,
  // and no connection state is stored.
  void onAutomationControllerOnline() { ROOM_PENDING_STEP("[JMRHealthReportHelper onAutomationControllerOnline]"); }
  // Both strings are dropped, so registering two devices leaves two identical lines.
  void onAutomationControllerRegisterDevice(const std::string&, const std::string&) {
    ROOM_PENDING_STEP("[JMRHealthReportHelper onAutomationControllerRegisterDevice]");
  }
};

class JRExtentionHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRExtentionHelper cleanup]"); }
  // Reports the device microphone as not muted, so a caller that reacts to a muted device stays on
  // its normal path.
  bool isDeviceMicMuted() const { return false; }
};

class JMCalendarUtilHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JMCalendarUtilHelper cleanup]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JMCalendarUtilHelper onDovaBoxLoginFinshed]"); }
  // The engine is embedded and exists as long as this helper does. The caller gets a borrowed
  // pointer and can call onLogoutFinished on it without a null check of its own.
  JMCalendarEngine* calendarEngine() { return &engine_; }

 private:
  JMCalendarEngine engine_;
};

class JRAudioSpecialProcess {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRAudioSpecialProcess cleanup]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JRAudioSpecialProcess onDovaBoxLoginFinshed]"); }
};

class JMRoomControlDelegate {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JMRoomControlDelegate cleanup]"); }
  void disableOptimizeVideoSharing() { ROOM_PENDING_STEP("[JMRoomControlDelegate disableOptimizeVideoSharing]"); }
  // The flag is turned into 1 or 0 before it is streamed, so the text does not depend on how the
  // stream formats a bool. With force set, the line ends in "] 1".
  void updateHideMyScreenVideoOption(bool force) {
    ROOM_PENDING_STEP("[JMRoomControlDelegate updateHideMyScreenVideoOption] " << (force ? 1 : 0));
  }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JMRoomControlDelegate notifyOnConfReady]"); }
  void notifyOnConfLeave() { ROOM_PENDING_STEP("[JMRoomControlDelegate notifyOnConfLeave]"); }
  // Changes the field without logging, so this call does not show up among the ordered steps. Its
  // effect is visible only through hasAutoReconnectingMeetingInProgress.
  void notifyHasAutoReconnectingMeeting(bool has) { autoReconnecting = has; }
  bool hasAutoReconnectingMeetingInProgress() const { return autoReconnecting; }
  bool autoReconnecting = false;
};

class JRSIPCallHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRSIPCallHelper cleanup]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JRSIPCallHelper onDovaBoxLoginFinshed]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JRSIPCallHelper onDovaBoxLogoutFinshed]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRSIPCallHelper notifyOnConfReady]"); }
  void notifyOnConfLeave() { ROOM_PENDING_STEP("[JRSIPCallHelper notifyOnConfLeave]"); }
  void onUserOptionUpdated() { ROOM_PENDING_STEP("[JRSIPCallHelper onUserOptionUpdated]"); }
  void relayoutForScreenChange() { ROOM_PENDING_STEP("[JRSIPCallHelper relayoutForScreenChange]"); }
  // No SIP call is ever reported as active, whatever conference hooks have been received before.
  bool isInSIPCall() const { return false; }
};

class JRMeetingStatusHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRMeetingStatusHelper cleanup]"); }
  // Logs only and does not set meetingInProgress. A test that needs the in-meeting state has to
  // set the field itself, besides sending this hook.
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRMeetingStatusHelper notifyOnConfReady]"); }
  void notifyOnConfLeave() { ROOM_PENDING_STEP("[JRMeetingStatusHelper notifyOnConfLeave]"); }
  void notifyOnConfPreReconnecting() { ROOM_PENDING_STEP("[JRMeetingStatusHelper notifyOnConfPreReconnecting]"); }
  bool isMeetingInProgress() const { return meetingInProgress; }
  bool isEnteringMeeting() const { return enteringMeeting; }
  // True if either flag is set. With enteringMeeting true and meetingInProgress false it answers
  // true while isMeetingInProgress still answers false, so the choice of query matters during the
  // joining phase.
  bool isEnteringOrEnteredMeeting() const { return meetingInProgress || enteringMeeting; }
  // The number is left out of the line, and the false result tells the caller that no join was
  // started. Neither flag below changes.
  bool joinMeetingWithNumber(const std::string&) {
    ROOM_PENDING_STEP("[JRMeetingStatusHelper joinMeetingWithNumber]");
    return false;
  }
  // The two flags are independent and nothing in this class changes them, so a test can produce
  // any combination, including both at once.
  bool meetingInProgress = false;
  bool enteringMeeting = false;
};

class JRRemoteManagementHelper {
 public:
  // The logged text has a colon before the closing bracket, followed by the result: a result of 0
  // ends the line with "onSetOSAutoLoginResponse:] 0".
  void onSetOSAutoLoginResponse(int32_t result) {
    ROOM_PENDING_STEP("[JRRemoteManagementHelper onSetOSAutoLoginResponse:] " << result);
  }
  void onDisableOSAutoLoginResponse(int32_t result) {
    ROOM_PENDING_STEP("[JRRemoteManagementHelper onDisableOSAutoLoginResponse:] " << result);
  }
  void cleanup() { ROOM_PENDING_STEP("[JRRemoteManagementHelper cleanup]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRRemoteManagementHelper notifyOnConfReady]"); }
  void notifyOnConfLeave() { ROOM_PENDING_STEP("[JRRemoteManagementHelper notifyOnConfLeave]"); }
};

class JRHdmiDevicePluginHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRHdmiDevicePluginHelper cleanup]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRHdmiDevicePluginHelper notifyOnConfReady]"); }
  // Writes the value as 1 or 0 but leaves hdmiDataReady alone, so isHdmiDataReady keeps answering
  // what the field was last set to.
  void onBlackMagicDataReady(bool ready) {
    ROOM_PENDING_STEP("[JRHdmiDevicePluginHelper onBlackMagicDataReady] " << (ready ? 1 : 0));
  }
  bool isHdmiDataReady() const { return hdmiDataReady; }
  void startLocalPresentation4AutoHdmi() {
    ROOM_PENDING_STEP("[JRHdmiDevicePluginHelper startLocalPresentation4AutoHdmi]");
  }
  // Stores the value silently, and isAutoHdmiLocalSharingMeeting reads it back. It stays set until
  // it is changed, since the conference and cleanup steps do not reset it.
  void setIsAutoHdmiLocalSharingMeeting(bool v) { autoHdmiSharing = v; }
  bool isAutoHdmiLocalSharingMeeting() const { return autoHdmiSharing; }
  // Monitoring of the capture card is not asked to stop, whatever the two fields below hold.
  bool shouldStopMonitoringCaptureCard() const { return false; }
  bool hdmiDataReady = false;
  bool autoHdmiSharing = false;
};

class JROperationTimeHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JROperationTimeHelper cleanup]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JROperationTimeHelper onDovaBoxLoginFinshed]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JROperationTimeHelper onDovaBoxLogoutFinshed]"); }
  void onUserOptionUpdated() { ROOM_PENDING_STEP("[JROperationTimeHelper onUserOptionUpdated]"); }
  void relayoutForScreenChange() { ROOM_PENDING_STEP("[JROperationTimeHelper relayoutForScreenChange]"); }
  // The room is reported as not idle outside operation time, so callers do not enter the behaviour
  // meant for closed hours.
  bool isJRIdleOutOfOperationTime() const { return false; }
};

class JRMeetingAlertHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRMeetingAlertHelper cleanup]"); }
  void onControllerDisconnected() { ROOM_PENDING_STEP("[JRMeetingAlertHelper onControllerDisconnected]"); }
  void relayoutForScreenChange() { ROOM_PENDING_STEP("[JRMeetingAlertHelper relayoutForScreenChange]"); }
  void onMainScreenButtonsVisibilityChanged() {
    ROOM_PENDING_STEP("[JRMeetingAlertHelper onMainScreenButtonsVisibilityChanged]");
  }
};

class JRMeetingAutoLauncher {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRMeetingAutoLauncher cleanup]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JRMeetingAutoLauncher onDovaBoxLoginFinshed]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JRMeetingAutoLauncher onDovaBoxLogoutFinshed]"); }
  void onUserOptionUpdated() { ROOM_PENDING_STEP("[JRMeetingAutoLauncher onUserOptionUpdated]"); }
  void onControllerConnected() { ROOM_PENDING_STEP("[JRMeetingAutoLauncher onControllerConnected]"); }
  // The list itself is not passed in. This step only marks that an update happened, and its place
  // among the other lines is all a test can check.
  void onMeetingListUpdated() { ROOM_PENDING_STEP("[JRMeetingAutoLauncher onMeetingListUpdated]"); }
};

class JRRoomIdleStatusHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRRoomIdleStatusHelper cleanup]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JRRoomIdleStatusHelper onDovaBoxLoginFinshed]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JRRoomIdleStatusHelper onDovaBoxLogoutFinshed]"); }
  void onCommandReceived() { ROOM_PENDING_STEP("[JRRoomIdleStatusHelper onCommandReceived]"); }
  // Together with onCommandReceived this records activity as log lines only; no idle timer is
  // restarted and no idle state is kept.
  void onMouseStartMoving() { ROOM_PENDING_STEP("[JRRoomIdleStatusHelper onMouseStartMoving]"); }
};

class JRDigitalSignageManager {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRDigitalSignageManager cleanup]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JRDigitalSignageManager onDovaBoxLoginFinshed]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JRDigitalSignageManager onDovaBoxLogoutFinshed]"); }
  void onUserOptionUpdated() { ROOM_PENDING_STEP("[JRDigitalSignageManager onUserOptionUpdated]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRDigitalSignageManager notifyOnConfReady]"); }
  void onScreenSettingUpdated() { ROOM_PENDING_STEP("[JRDigitalSignageManager onScreenSettingUpdated]"); }
  void onRoomInfoUpdated() { ROOM_PENDING_STEP("[JRDigitalSignageManager onRoomInfoUpdated]"); }
  // The settings are not written to the log. The settings, playlist and schedule updates each have
  // their own text, so a log shows which kind arrived but not its content.
  void onDigitalSignageOptionUpdatedWithSettings(const platform::Value&) {
    ROOM_PENDING_STEP("[JRDigitalSignageManager onDigitalSignageOptionUpdatedWithSettings]");
  }
  void onDigitalSignageOptionUpdatedWithPlaylist(const platform::Value&) {
    ROOM_PENDING_STEP("[JRDigitalSignageManager onDigitalSignageOptionUpdatedWithPlaylist]");
  }
  void onDigitalSignageOptionUpdatedWithSchedulelist(const platform::Value&) {
    ROOM_PENDING_STEP("[JRDigitalSignageManager onDigitalSignageOptionUpdatedWithSchedulelist]");
  }
  void onOperationTimeStartTime() { ROOM_PENDING_STEP("[JRDigitalSignageManager onOperationTimeStartTime]"); }
  void onOperationTimeEndTime() { ROOM_PENDING_STEP("[JRDigitalSignageManager onOperationTimeEndTime]"); }
  bool enabled() const { return signageEnabled; }
  // Off by default and not changed by any operation here. The option updates above do not switch
  // it on; a test sets it directly.
  bool signageEnabled = false;
};

class JRSystemInfoHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRSystemInfoHelper cleanup]"); }
  // This helper has no hook for the immediate login step, only for the delayed one, so one line
  // per login is expected from it.
  void onDovaBoxLoginFinshedAfterDealy() { ROOM_PENDING_STEP("[JRSystemInfoHelper onDovaBoxLoginFinshedAfterDealy]"); }
};

class JRJAAPIHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRJAAPIHelper cleanup]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JRJAAPIHelper onDovaBoxLogoutFinshed]"); }
  // Reports no automation controller online. The health report helper's online step has no
  // influence on this answer.
  bool isAutomationControllerOnline() const { return false; }
};

class JRNewSetupHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRNewSetupHelper cleanup]"); }
  void onControllerConnected() { ROOM_PENDING_STEP("[JRNewSetupHelper onControllerConnected]"); }
  void onControllerDisconnected() { ROOM_PENDING_STEP("[JRNewSetupHelper onControllerDisconnected]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JRNewSetupHelper onDovaBoxLogoutFinshed]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRNewSetupHelper notifyOnConfReady]"); }
  void notifyOnConfLeave() { ROOM_PENDING_STEP("[JRNewSetupHelper notifyOnConfLeave]"); }
  bool isJoinOnlyMode() const { return joinOnlyMode; }
  // Not reset by cleanup or by the logout step, so a test that sets it and reuses the object must
  // clear it again.
  bool joinOnlyMode = false;
};

class JMIMUIHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JMIMUIHelper cleanup]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JMIMUIHelper onDovaBoxLogoutFinshed]"); }
};

class JRCheckInHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRCheckInHelper cleanup]"); }
};

class JRGDPRHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRGDPRHelper cleanup]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JRGDPRHelper onDovaBoxLoginFinshed]"); }
};

class JRMeetingWaitingHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRMeetingWaitingHelper cleanup]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRMeetingWaitingHelper notifyOnConfReady]"); }
  void relayoutForScreenChange() { ROOM_PENDING_STEP("[JRMeetingWaitingHelper relayoutForScreenChange]"); }
  void onMainScreenButtonsVisibilityChanged() {
    ROOM_PENDING_STEP("[JRMeetingWaitingHelper onMainScreenButtonsVisibilityChanged]");
  }
  // Showing and hiding use the same operation: true ends the line with 1 and false with 0. Nothing
  // records whether the notice is currently shown.
  void showWaitingForHostStart(bool show) {
    ROOM_PENDING_STEP("[JRMeetingWaitingHelper showWaitingForHostStart] " << (show ? 1 : 0));
  }
  void showWaitingForHostAdmit(bool show) {
    ROOM_PENDING_STEP("[JRMeetingWaitingHelper showWaitingForHostAdmit] " << (show ? 1 : 0));
  }
};

class JRUserMutedAlertHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRUserMutedAlertHelper cleanup]"); }
  void notifyOnConfLeave() { ROOM_PENDING_STEP("[JRUserMutedAlertHelper notifyOnConfLeave]"); }
  void relayoutForScreenChange() { ROOM_PENDING_STEP("[JRUserMutedAlertHelper relayoutForScreenChange]"); }
  // Two flags follow the text, show first and voip second. Showing an alert without voip ends the
  // line with "1 0", and hiding the same alert with "0 0".
  void showMuteAlert(bool show, bool voip) {
    ROOM_PENDING_STEP("[JRUserMutedAlertHelper showMuteAlert] " << (show ? 1 : 0) << " " << (voip ? 1 : 0));
  }
  // Stays false even after showMuteAlert was called with show set, because that call keeps no
  // state.
  bool isShowingSelfMutedAlert() const { return false; }
};

class JRMeetingTopBannerHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRMeetingTopBannerHelper cleanup]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRMeetingTopBannerHelper notifyOnConfReady]"); }
  void notifyOnConfLeave() { ROOM_PENDING_STEP("[JRMeetingTopBannerHelper notifyOnConfLeave]"); }
  void onUserOptionUpdated() { ROOM_PENDING_STEP("[JRMeetingTopBannerHelper onUserOptionUpdated]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JRMeetingTopBannerHelper onDovaBoxLoginFinshed]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JRMeetingTopBannerHelper onDovaBoxLogoutFinshed]"); }
  void relayoutForScreenChange() { ROOM_PENDING_STEP("[JRMeetingTopBannerHelper relayoutForScreenChange]"); }
  void onMeetingTopBannerInfoUpdated() {
    ROOM_PENDING_STEP("[JRMeetingTopBannerHelper onMeetingTopBannerInfoUpdated]");
  }
  // A zero offset, so layout code that adds it leaves its views where they were.
  float getOffsetBlowTopBannerLeft() const { return 0.0f; }
};

class JRFaceCountHelper {
 public:
  // Spelled with a capital U, as in the auto-launch controller and the IM data manager. Code that
  // calls cleanup on a group of helpers needs the other name here.
  void cleanUp() { ROOM_PENDING_STEP("[JRFaceCountHelper cleanUp]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JRFaceCountHelper onDovaBoxLoginFinshed]"); }
  void onUserOptionUpdated() { ROOM_PENDING_STEP("[JRFaceCountHelper onUserOptionUpdated]"); }
  // Spelled Finished, unlike the login hook of this class and the logout hooks of most helpers.
  // Both the call and a search of the log depend on that spelling.
  void onDovaBoxLogoutFinished() { ROOM_PENDING_STEP("[JRFaceCountHelper onDovaBoxLogoutFinished]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRFaceCountHelper notifyOnConfReady]"); }
  void notifyOnConfLeave() { ROOM_PENDING_STEP("[JRFaceCountHelper notifyOnConfLeave]"); }
};

class jLogAssistantHelper {
 public:
  void initModule() { ROOM_PENDING_STEP("[jLogAssistantHelper initModule]"); }
  // The counterpart of initModule; this helper has no cleanup method, so its owner has to use this
  // name when tearing down.
  void uninitModule() { ROOM_PENDING_STEP("[jLogAssistantHelper uninitModule]"); }
  // Answers true, unlike the usual false of the fixed queries in these classes, so callers treat
  // log assistance as switched on.
  bool isLogAssistEnabled() const { return true; }
};

class JRRoomsProfilesHelper {
 public:
  void cleanup() { ROOM_PENDING_STEP("[JRRoomsProfilesHelper cleanup]"); }
  void onDovaBoxLoginFinshed() { ROOM_PENDING_STEP("[JRRoomsProfilesHelper onDovaBoxLoginFinshed]"); }
  void onDovaBoxLogoutFinshed() { ROOM_PENDING_STEP("[JRRoomsProfilesHelper onDovaBoxLogoutFinshed]"); }
  void notifyOnConfReady() { ROOM_PENDING_STEP("[JRRoomsProfilesHelper notifyOnConfReady]"); }
  void notifyOnConfLeave() { ROOM_PENDING_STEP("[JRRoomsProfilesHelper notifyOnConfLeave]"); }
  // Only marks that an update arrived. The value is dropped and the current profile stays as it
  // was.
  void onRoomProfileUpdate(const platform::Value&) { ROOM_PENDING_STEP("[JRRoomsProfilesHelper onRoomProfileUpdate]"); }
  // Null means that no profile is selected, which callers must handle before they ask for a name
  // or render options. The const pointer gives read access to the item itself.
  const JRRoomsProfilesItem* currentRoomsProfile() const { return current; }
  // Borrowed, not owned. The item it points to must outlive its use here, and neither logout nor
  // cleanup resets it to null.
  const JRRoomsProfilesItem* current = nullptr;
};
