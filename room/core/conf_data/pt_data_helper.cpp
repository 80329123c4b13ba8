/*
 * Serves the meeting UI as its source of room data and its channel for reporting events. The
 * object registers itself with JMUIInterfaceBridge when constructed, and calls arriving through
 * that bridge are passed to the host, the room facade, the user profile or the shared utility
 * helper. Most methods hand the answer straight through; the rest add a rule, such as a controller
 * capability check, a range filter on usage events or a fallback between two option sources. The
 * host is held by reference and must outlive this object, and cleanup() or the destructor ends the
 * registration.
 */
#include "room/core/conf_data/pt_data_helper.h"

#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/conf_data/pt_data_host.h"
#include "room/core/util/pt_util_helper.h"

namespace {

// Both accessors ask for the shared instance at each use instead of storing it, and callers test
// the result before using it. Without an instance, queries give false or nothing and share events
// go no further.
JPPTAppHelperAdapter* roomFacade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }
JPUserProfileAdapter* userProfile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

// The usage events of sharing kinds 1 to 4 and wall-view styles 0 to 3; others record nothing.
bool isSharingKind(int32_t kind) { return kind >= 1 && kind <= 4; }
// Style 0 is valid here, whereas sharing kind 0 is not; the two ranges must not be merged.
bool isWallViewStyle(int32_t style) { return style >= 0 && style <= 3; }

using Features = JMPTDataHost::ControllerFeatures;

}  // namespace

// Registration comes after host_ is bound, so a call through the bridge already finds its host.
// The bridge gets the pointer as a JMPPTDataProtocol, the same type the destructor compares with.
JMPTDataHelper::JMPTDataHelper(JMPTDataHost& host) : host_(host) {
  LOG_INFO_LINE << "[JMPTDataHelper init]";
  JMUIInterfaceBridge::sharedInstance()->setJmPTData(static_cast<JMPPTDataProtocol*>(this));
}

JMPTDataHelper::~JMPTDataHelper() {
  LOG_INFO_LINE << "[JMPTDataHelper dealloc]";
  // A provider released without its clean-up must not stay registered behind the host's back.
  auto* bridge = JMUIInterfaceBridge::sharedInstance();
  // The comparison protects a successor. If a second helper registers before this one is
  // destroyed, the bridge holds the second one's pointer, the test fails and that registration
  // stays.
  if (bridge->jmPTData() == static_cast<JMPPTDataProtocol*>(this)) bridge->setJmPTData(nullptr);
}

// Clears the bridge without checking who is registered, so it has to run before a replacement
// helper is constructed. The destructor later finds a pointer other than its own and does nothing
// more.
void JMPTDataHelper::cleanup() {
  LOG_INFO_LINE << "[JMPTDataHelper cleanup]";
  JMUIInterfaceBridge::sharedInstance()->setJmPTData(nullptr);
}

// ---- Screens ----

int32_t JMPTDataHelper::getLegalScreenCount() { return host_.screenCount(); }
std::vector<appkit::Screen> JMPTDataHelper::getLegalScreens() { return host_.supportedScreens(); }
std::vector<appkit::Screen> JMPTDataHelper::getSortedScreens() { return host_.sortedScreens(); }
int32_t JMPTDataHelper::getNSScreenIndexByGeographicalScreenPos(int32_t position) {
  return host_.screenIndexForPosition(position);
}
std::optional<appkit::Screen> JMPTDataHelper::getVideoScreenForGeographicalPostion(int32_t position) {
  return host_.videoScreenForPosition(position);
}
std::optional<appkit::Screen> JMPTDataHelper::getMainVideoScreen() { return host_.mainVideoScreen(); }
int32_t JMPTDataHelper::getMainVideoScreenPosition() { return host_.mainVideoScreenPosition(); }

// ---- Room identity and state ----

std::optional<std::string> JMPTDataHelper::abbreviatedRoomName() { return host_.roomAbbreviatedName(); }

std::optional<std::string> JMPTDataHelper::fullRoomName() { return host_.roomName(); }

bool JMPTDataHelper::isRoomLoggedOn() { return host_.isRoomLoggedOn(); }

bool JMPTDataHelper::isJoinOnlyMode() { return host_.isJoinOnlyMode(); }

bool JMPTDataHelper::isEnteringMeeting() { return host_.isEnteringMeeting(); }

bool JMPTDataHelper::hasPendingPSTNCall() { return host_.isPSTNCalling(); }

bool JMPTDataHelper::isInSIPCall() { return host_.isInSIPCall(); }

bool JMPTDataHelper::isJRIdleOutOfOperationTime() { return host_.isJRIdleOutOfOperationTime(); }

bool JMPTDataHelper::isMicMutedByExtendedDevice() {
  // Read once into a local, so the logged value is the very one returned.
  const bool muted = host_.isDeviceMicMuted();
  LOG_INFO_LINE << "[JMPTDataHelper isMicMutedByExtendedDevice], muted = " << (muted ? 1 : 0);
  return muted;
}

// ---- Settings, profile and sharing values ----

bool JMPTDataHelper::isOptimized4VideoSharing() { return JPPTUtilHelper::sharedHelper()->isOptimized4VideoSharing(); }

void JMPTDataHelper::enableOptimizeVideoSharing(bool enable) {
  JPPTUtilHelper::sharedHelper()->enableOptimizeVideoSharing(enable);
}

bool JMPTDataHelper::isSelfVideoMirrored(const std::optional<std::string>& deviceId) {
  return JPPTUtilHelper::sharedHelper()->isSelfVideoMirrored(deviceId);
}

std::shared_ptr<JRScreenRenderAllOptions> JMPTDataHelper::getWebScreenRenderOptions() {
  // The host's current room profile takes precedence over the web portal. Its renderOption is
  // returned as it is, even when unset; the portal's options are consulted only when there is no
  // current profile.
  if (auto profile = host_.currentRoomProfile()) {
    LOG_INFO_LINE << "[JMPTDataHelper getWebScreenRenderOptions], profileName = " << profile->name;
    return profile->renderOption;
  }
  return userProfile() ? userProfile()->getWebScreenRenderOptions() : nullptr;
}

std::optional<std::string> JMPTDataHelper::getExclusiveCameraName4Video() { return host_.exclusiveCameraName4Video(); }

std::optional<std::string> JMPTDataHelper::getDovaShareURL() { return host_.dovaShareURL(); }

bool JMPTDataHelper::shouldHideShareInstructionFromTV() {
  return userProfile() && userProfile()->shouldHideShareInstructionFromTV();
}

bool JMPTDataHelper::shouldMeetingStartWithMultiShareSwitchedOn() {
  // The paired controller must support multi-share before the room option counts. With the option
  // on but no controller capabilities known, the answer is still false.
  if (!doesJRCSupportMultiShare()) return false;
  return userProfile() && userProfile()->shouldMeetingStartWithMultiShareSwitchedOn();
}

std::optional<Kit::CSensitiveString> JMPTDataHelper::getDirazarShareToken() {
  // The token stays in its sensitive wrapper all the way to the caller and is not logged here.
  return userProfile() ? userProfile()->getDirazarShareToken() : std::nullopt;
}

bool JMPTDataHelper::shouldShowAudioParticipants() {
  return userProfile() && userProfile()->shouldShowAudioParticipants();
}

std::optional<std::string> JMPTDataHelper::getCustomHDMIText() {
  return userProfile() ? userProfile()->getCustomHDMIText() : std::nullopt;
}

bool JMPTDataHelper::isDirectShareEncryptOptionEnabled() {
  return userProfile() && userProfile()->isDirectShareEncryptOptionEnabled();
}

// ---- Capabilities of the paired touch controller ----

// Each answers NO while the controller link knows no capabilities.
bool JMPTDataHelper::doesJRCSupportClosedCaption() {
  // When the host has no capabilities to report, value_or supplies a default-built Features, and
  // the flag is read from that. All the capability getters work this way, so the flags in
  // ControllerFeatures must default to false for an unknown controller to count as lacking them.
  return host_.controllerFeatures().value_or(Features{}).closedCaption;
}
bool JMPTDataHelper::doesJRCSupportMuteVideoByOther() {
  return host_.controllerFeatures().value_or(Features{}).muteVideoByOther;
}
bool JMPTDataHelper::doesJRCSupportInitiativeMeetingParticipantList() {
  return host_.controllerFeatures().value_or(Features{}).initiativeMeetingParticipantList;
}
bool JMPTDataHelper::doesJRCSupportMultiShare() { return host_.controllerFeatures().value_or(Features{}).multiShare; }
bool JMPTDataHelper::doesJRCSupportSilentMode() { return host_.controllerFeatures().value_or(Features{}).silentMode; }
bool JMPTDataHelper::doesJRCSupportRecordingConsent() {
  return host_.controllerFeatures().value_or(Features{}).recordingConsent;
}
bool JMPTDataHelper::doesJRCSupportMeetingViewChat() {
  return host_.controllerFeatures().value_or(Features{}).meetingViewChat;
}
bool JMPTDataHelper::doesJRCSupportMeetingAudioTroubleshooting() {
  return host_.controllerFeatures().value_or(Features{}).meetingAudioTroubleshooting;
}

// ---- Sharing and presentation events ----

void JMPTDataHelper::onDirazarConnected() {
  LOG_INFO_LINE << "[JMPTDataHelper onDirazarConnected]";
  // A device connecting to the screen-share receiver stops a running audio self-test.
  host_.cancelAudioDiagTest();
}

// Leaves a log line and nothing else; an audio self-test cancelled by the connection is not
// started again here.
void JMPTDataHelper::onDirazarDisconnected() { LOG_INFO_LINE << "[JMPTDataHelper onDirazarDisconnected]"; }

void JMPTDataHelper::onLocalShareStart() {
  LOG_INFO_LINE << "[JMPTDataHelper onLocalShareStart]";
  // The event is logged first, so it shows in the log even when there is no facade to receive it.
  if (roomFacade()) roomFacade()->onLocalShareStart();
}

void JMPTDataHelper::onLocalShareStop() {
  LOG_INFO_LINE << "[JMPTDataHelper onLocalShareStop]";
  if (roomFacade()) roomFacade()->onLocalShareStop();
}

void JMPTDataHelper::notifyLocalShareStatus(bool sharing) {
  LOG_INFO_LINE << "[JMPTDataHelper notifyLocalShareStatus], sharing = " << (sharing ? 1 : 0);
  if (roomFacade()) roomFacade()->notifyLocalShareStatus(sharing);
}

void JMPTDataHelper::onBlackMagicDataReady(bool ready) {
  LOG_INFO_LINE << "[JMPTDataHelper onBlackMagicDataReady], ready = " << (ready ? 1 : 0);
  host_.onBlackMagicDataReady(ready);
}

void JMPTDataHelper::startLocalPresentation4AutoHdmi() {
  LOG_INFO_LINE << "[JMPTDataHelper startLocalPresentation4AutoHdmi]";
  host_.startLocalPresentation4AutoHdmi();
}

// Detects the change from not ready to ready. Old 0 and new 1 gives true; 0 to 0, 1 to 1 and 1 to
// 0 give false, so a repeated "ready" does not ask for a second start.
bool JMPTDataHelper::needsStartLocalPresentation4AutoHdmi(bool newState) {
  // The host must still hold the previous state at this point. Had the new one been stored
  // already, oldState would be true and the start would be missed.
  const bool oldState = host_.isHdmiDataReady();
  LOG_INFO_LINE << "-[JMPTDataHelper needsStartLocalPresentation4AutoHdmi:] oldStatus = " << (oldState ? 1 : 0)
                << ", newStatus = " << (newState ? 1 : 0);
  return !oldState && newState;
}

void JMPTDataHelper::setIsAutoHdmiLocalSharingMeeting(bool value) {
  LOG_INFO_LINE << "[JMPTDataHelper setIsAutoHdmiLocalSharingMeeting], value = " << (value ? 1 : 0);
  host_.setIsAutoHdmiLocalSharingMeeting(value);
}

bool JMPTDataHelper::isAutoHdmiLocalSharingMeeting() { return host_.isAutoHdmiLocalSharingMeeting(); }

bool JMPTDataHelper::shouldStopMonitoringCaptureCard() { return host_.shouldStopMonitoringCaptureCard(); }

void JMPTDataHelper::onSharingStart(int32_t kind) {
  // Kinds such as 0 or 5 are dropped silently. The end event applies the same filter, so a kind
  // ignored at its start is ignored at its end too.
  if (!isSharingKind(kind)) return;
  host_.transpondSharingStartEvent(kind);
}

void JMPTDataHelper::onSharingEnd(int32_t kind) {
  if (!isSharingKind(kind)) return;
  host_.transpondSharingEndEvent(kind);
}

void JMPTDataHelper::onWallViewStyleUpdate(int32_t style) {
  if (!isWallViewStyle(style)) return;
  host_.transpondWallViewSytleUpdatedEvent(style);
}

// ---- Direct presentation ----

void JMPTDataHelper::onDirectPresentationDataReady() {
  LOG_INFO_LINE << "[JMPTDataHelper onDirectPresentationDataReady]";
  int32_t type = host_.remoteShareInstructionType();
  // An instruction type of 0 is replaced by 1 before the start request; other values go through
  // unchanged.
  if (type == 0) type = 1;
  auto* util = JPPTUtilHelper::sharedHelper();
  const bool started =
      util->startLocalPresentMeeting(JPPTUtilHelper::kDefaultLocalPresentationMinutes, "", true, true, type);
  LOG_INFO_LINE << "[JMPTDataHelper onDirectPresentationDataReady], started = " << (started ? 1 : 0);
  // A refused start ends here: the host is not told of a meeting and the UI is not switched. Both
  // steps below rely on the meeting having been started.
  if (!started) return;
  // The host learns of the meeting before the UI switch is requested, so its record of how the
  // meeting began is made first.
  host_.meetingStartedByDirectPresentation();
  util->goingToBeLocalShareMeetingAndSwitchUI(false, true, true);
}

// Unconditional: neither the host nor the profile can hide the code through this answer.
bool JMPTDataHelper::isDirectPresentationCodeAllowedToShow() { return true; }

void JMPTDataHelper::onDirectPresentationPasscodeUpdated() {
  LOG_INFO_LINE << "[JMPTDataHelper onDirectPresentationPasscodeUpdated]";
  host_.updateDirectPresentationPasscode();
}

// ---- Screen saver and room windows ----

void JMPTDataHelper::dismissScreenSaver() {
  LOG_INFO_LINE << "[JMPTDataHelper dismissScreenSaver]";
  host_.dismissScreenSaver();
}

void JMPTDataHelper::disableScreenSaver() {
  LOG_INFO_LINE << "[JMPTDataHelper disableScreenSaver]";
  host_.disableScreenSaver();
}

void JMPTDataHelper::enableScreenSaver() {
  LOG_INFO_LINE << "[JMPTDataHelper enableScreenSaver]";
  host_.enableScreenSaver();
}

void JMPTDataHelper::onConfObjectsWillDestroy() { host_.onConfObjectsWillDestroy(); }

void JMPTDataHelper::onRoomUIAvailabilityUpdated() {
  LOG_INFO_LINE << "[JMPTDataHelper onRoomUIAvailabilityUpdated]";
  host_.onRoomUIAvailabilityUpdated();
}

void JMPTDataHelper::wantsToShowPTInfo(bool show) {
  LOG_INFO_LINE << "[JMPTDataHelper wantsToShowPTInfo], show = " << (show ? 1 : 0);
  host_.wantsToShowPTInfo(show);
}

float JMPTDataHelper::getOffsetBlowTopBannerLeft() { return host_.offsetBelowTopBannerLeft(); }

// ---- Alerts and prompts ----

void JMPTDataHelper::showWaitingPrompt(int32_t type, bool display) {
  LOG_INFO_LINE << "[JMPTDataHelper showWaitingPrompt], type = " << type << ", display = " << (display ? 1 : 0);
  // Type 1 is the wait to be admitted and type 0 the wait for the host to start. Any other type is
  // logged and otherwise ignored. The display flag is passed on, so the same branch serves showing
  // and hiding.
  if (type == 1) {
    host_.showWaitingForHostAdmit(display);
  } else if (type == 0) {
    host_.showWaitingForHostStart(display);
  }
}

void JMPTDataHelper::showUserMutedAlert(bool show, bool isVoip) { host_.showMuteAlert(show, isVoip); }

// Asks the host for the current state instead of remembering the last show value passed above, so
// an alert closed by other means is reported correctly.
bool JMPTDataHelper::isShowingUserMutedAlert() { return host_.isShowingSelfMutedAlert(); }

void JMPTDataHelper::checkAndShowWarningForAllDefaultDevices() { host_.checkAndShowWarningForAllDefaultDevices(); }
