#include "room/core/conf_data/pt_data_helper.h"

#include "platform/commonkit/logging.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/hub/pending_calls.h"
#include "room/core/hub/room_control_helper.h"
#include "room/core/hub/room_util_helper.h"
#include "room/core/loader.h"
#include "room/core/util/pt_util_helper.h"

namespace {

JMRoomControlHelper* hub() {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader ? loader->roomControlHelper() : nullptr;
}

JMRemoteControlHelper* linkOwner() {
  JMRoomControlHelper* h = hub();
  return h ? h->remoteControlHelper() : nullptr;
}

JPRoomDataHelper* roomData() {
  JMRemoteControlHelper* link = linkOwner();
  return link ? link->roomDataHelpler() : nullptr;
}

JRCFeatureListHelper* capabilities() {
  JMRemoteControlHelper* link = linkOwner();
  return link ? link->jrcFeatureListHelper() : nullptr;
}

JRHdmiDevicePluginHelper* hdmi() {
  JMRoomControlHelper* h = hub();
  return h ? h->hdmiPluginHelper() : nullptr;
}

JMRoomUtilHelper* screens() { return JMRoomUtilHelper::sharedUtilHelper(); }
JPPTAppHelperAdapter* roomFacade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }
JPUserProfileAdapter* userProfile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

// The usage events of sharing kinds 1 to 4 and wall-view styles 0 to 3; others record nothing.
bool isSharingKind(int32_t kind) { return kind >= 1 && kind <= 4; }
bool isWallViewStyle(int32_t style) { return style >= 0 && style <= 3; }

}  // namespace

JMPTDataHelper::JMPTDataHelper() {
  LOG_INFO_LINE << "[JMPTDataHelper init]";
  JMUIInterfaceBridge::sharedInstance()->setJmPTData(static_cast<JMPPTDataProtocol*>(this));
}

JMPTDataHelper::~JMPTDataHelper() {
  LOG_INFO_LINE << "[JMPTDataHelper dealloc]";
  // A provider released without its clean-up must not stay registered behind the host's back.
  auto* bridge = JMUIInterfaceBridge::sharedInstance();
  if (bridge->jmPTData() == static_cast<JMPPTDataProtocol*>(this)) bridge->setJmPTData(nullptr);
}

void JMPTDataHelper::cleanup() {
  LOG_INFO_LINE << "[JMPTDataHelper cleanup]";
  JMUIInterfaceBridge::sharedInstance()->setJmPTData(nullptr);
}

// ---- Screens ----

int32_t JMPTDataHelper::getLegalScreenCount() { return screens()->getCountOfCurrentScreens(); }
std::vector<appkit::Screen> JMPTDataHelper::getLegalScreens() { return screens()->getCurrentSupportedScreens(); }
std::vector<appkit::Screen> JMPTDataHelper::getSortedScreens() { return screens()->getSortedScreens(); }
int32_t JMPTDataHelper::getNSScreenIndexByGeographicalScreenPos(int32_t position) {
  return screens()->getNSScreenIndexByGeographicalScreenPos(position);
}
std::optional<appkit::Screen> JMPTDataHelper::getVideoScreenForGeographicalPostion(int32_t position) {
  return screens()->getVideoScreenForGeographicalPostion(position);
}
std::optional<appkit::Screen> JMPTDataHelper::getMainVideoScreen() { return screens()->getMainVideoScreen(); }
int32_t JMPTDataHelper::getMainVideoScreenPosition() { return screens()->getMainVideoScreenGeographicalPos(); }

// ---- Room identity and state ----

std::optional<std::string> JMPTDataHelper::abbreviatedRoomName() {
  JPRoomDataHelper* data = roomData();
  return data ? data->getRoomAbbreviatedName() : std::nullopt;
}

std::optional<std::string> JMPTDataHelper::fullRoomName() {
  JPRoomDataHelper* data = roomData();
  return data ? data->getRoomName() : std::nullopt;
}

bool JMPTDataHelper::isRoomLoggedOn() { return hub() && hub()->isRoomLoggedOn(); }

bool JMPTDataHelper::isJoinOnlyMode() {
  return hub() && hub()->setupHelper() && hub()->setupHelper()->isJoinOnlyMode();
}

bool JMPTDataHelper::isEnteringMeeting() {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader && loader->isEnteringMeeting();
}

bool JMPTDataHelper::hasPendingPSTNCall() {
  return hub() && hub()->pstnCallOutHelper() && hub()->pstnCallOutHelper()->isCalling();
}

bool JMPTDataHelper::isInSIPCall() { return hub() && hub()->sipCallHelper() && hub()->sipCallHelper()->isInSIPCall(); }

bool JMPTDataHelper::isJRIdleOutOfOperationTime() {
  return hub() && hub()->operationTimeHelper() && hub()->operationTimeHelper()->isJRIdleOutOfOperationTime();
}

bool JMPTDataHelper::isMicMutedByExtendedDevice() {
  const bool muted = hub() && hub()->extentionHelper() && hub()->extentionHelper()->isDeviceMicMuted();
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
  JRRoomsProfilesHelper* profiles = hub() ? hub()->roomsProfilesHelper() : nullptr;
  if (profiles && profiles->currentRoomsProfile()) {
    const JRRoomsProfilesItem* profile = profiles->currentRoomsProfile();
    LOG_INFO_LINE << "[JMPTDataHelper getWebScreenRenderOptions], profileName = " << profile->profileName();
    return profile->renderOption();
  }
  return userProfile() ? userProfile()->getWebScreenRenderOptions() : nullptr;
}

std::optional<std::string> JMPTDataHelper::getExclusiveCameraName4Video() {
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  return media ? media->getExclusiveCameraName4Video() : std::nullopt;
}

std::optional<std::string> JMPTDataHelper::getDovaShareURL() {
  JPRoomDataHelper* data = roomData();
  return data ? data->getDovaShareURL() : std::nullopt;
}

bool JMPTDataHelper::shouldHideShareInstructionFromTV() {
  return userProfile() && userProfile()->shouldHideShareInstructionFromTV();
}

bool JMPTDataHelper::shouldMeetingStartWithMultiShareSwitchedOn() {
  if (!doesJRCSupportMultiShare()) return false;
  return userProfile() && userProfile()->shouldMeetingStartWithMultiShareSwitchedOn();
}

std::optional<Kit::CSensitiveString> JMPTDataHelper::getDirazarShareToken() {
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

bool JMPTDataHelper::doesJRCSupportClosedCaption() { return capabilities() && capabilities()->supportsClosedCaption(); }
bool JMPTDataHelper::doesJRCSupportMuteVideoByOther() {
  return capabilities() && capabilities()->supportsMuteVideoByOther();
}
bool JMPTDataHelper::doesJRCSupportInitiativeMeetingParticipantList() {
  return capabilities() && capabilities()->initiativeMeetingParticipantList();
}
bool JMPTDataHelper::doesJRCSupportMultiShare() { return capabilities() && capabilities()->supportsMultiShare(); }
bool JMPTDataHelper::doesJRCSupportSilentMode() { return capabilities() && capabilities()->supportsSilentMode(); }
bool JMPTDataHelper::doesJRCSupportRecordingConsent() {
  return capabilities() && capabilities()->supportsRecordingConsent();
}
bool JMPTDataHelper::doesJRCSupportMeetingViewChat() {
  return capabilities() && capabilities()->supportsMeetingViewChat();
}
bool JMPTDataHelper::doesJRCSupportMeetingAudioTroubleshooting() {
  return capabilities() && capabilities()->supportsMeetingAudioTroubleshooting();
}

// ---- Sharing and presentation events ----

void JMPTDataHelper::onDirazarConnected() {
  LOG_INFO_LINE << "[JMPTDataHelper onDirazarConnected]";
  // A device connecting to the screen-share receiver stops a running audio self-test.
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->cancelAudioDiagTest();
}

void JMPTDataHelper::onDirazarDisconnected() { LOG_INFO_LINE << "[JMPTDataHelper onDirazarDisconnected]"; }

void JMPTDataHelper::onLocalShareStart() {
  LOG_INFO_LINE << "[JMPTDataHelper onLocalShareStart]";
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
  if (JRHdmiDevicePluginHelper* h = hdmi()) h->onBlackMagicDataReady(ready);
}

void JMPTDataHelper::startLocalPresentation4AutoHdmi() {
  LOG_INFO_LINE << "[JMPTDataHelper startLocalPresentation4AutoHdmi]";
  if (JRHdmiDevicePluginHelper* h = hdmi()) h->startLocalPresentation4AutoHdmi();
}

bool JMPTDataHelper::needsStartLocalPresentation4AutoHdmi(bool newState) {
  JRHdmiDevicePluginHelper* h = hdmi();
  const bool oldState = h && h->isHdmiDataReady();
  LOG_INFO_LINE << "-[JMPTDataHelper needsStartLocalPresentation4AutoHdmi:] oldStatus = " << (oldState ? 1 : 0)
                << ", newStatus = " << (newState ? 1 : 0);
  return !oldState && newState;
}

void JMPTDataHelper::setIsAutoHdmiLocalSharingMeeting(bool value) {
  LOG_INFO_LINE << "[JMPTDataHelper setIsAutoHdmiLocalSharingMeeting], value = " << (value ? 1 : 0);
  if (JRHdmiDevicePluginHelper* h = hdmi()) h->setIsAutoHdmiLocalSharingMeeting(value);
}

bool JMPTDataHelper::isAutoHdmiLocalSharingMeeting() { return hdmi() && hdmi()->isAutoHdmiLocalSharingMeeting(); }

bool JMPTDataHelper::shouldStopMonitoringCaptureCard() { return hdmi() && hdmi()->shouldStopMonitoringCaptureCard(); }

void JMPTDataHelper::onSharingStart(int32_t kind) {
  if (!isSharingKind(kind)) return;
  if (JRUsageEventCenter* usage = JRUsageEventCenter::shareInstance()) usage->transpondSharingStartEvent(kind);
}

void JMPTDataHelper::onSharingEnd(int32_t kind) {
  if (!isSharingKind(kind)) return;
  if (JRUsageEventCenter* usage = JRUsageEventCenter::shareInstance()) usage->transpondSharingEndEvent(kind);
}

void JMPTDataHelper::onWallViewStyleUpdate(int32_t style) {
  if (!isWallViewStyle(style)) return;
  if (JRUsageEventCenter* usage = JRUsageEventCenter::shareInstance()) {
    usage->transpondWallViewSytleUpdatedEvent(style);
  }
}

// ---- Direct presentation ----

void JMPTDataHelper::onDirectPresentationDataReady() {
  LOG_INFO_LINE << "[JMPTDataHelper onDirectPresentationDataReady]";
  int32_t type = room::pending::commonActionRemoteShareInstructionType();
  if (type == 0) type = 1;
  auto* util = JPPTUtilHelper::sharedHelper();
  const bool started = util->startLocalPresentMeeting(30, "", true, true, type);
  LOG_INFO_LINE << "[JMPTDataHelper onDirectPresentationDataReady], started = " << (started ? 1 : 0);
  if (!started) return;
  room::pending::commonActionMeetingStartedByDirectPresentation();
  util->goingToBeLocalShareMeetingAndSwitchUI(false, true, true);
}

bool JMPTDataHelper::isDirectPresentationCodeAllowedToShow() { return true; }

void JMPTDataHelper::onDirectPresentationPasscodeUpdated() {
  LOG_INFO_LINE << "[JMPTDataHelper onDirectPresentationPasscodeUpdated]";
  if (JMRoomControlHelper* h = hub()) h->updateDirectPresentationPasscode();
}

// ---- Screen saver and room windows ----

void JMPTDataHelper::dismissScreenSaver() {
  LOG_INFO_LINE << "[JMPTDataHelper dismissScreenSaver]";
  if (JMRemoteControlHelper* link = linkOwner()) link->dismissScreenSaver();
}

void JMPTDataHelper::disableScreenSaver() {
  LOG_INFO_LINE << "[JMPTDataHelper disableScreenSaver]";
  if (JMRemoteControlHelper* link = linkOwner()) link->disableScreenSaver();
}

void JMPTDataHelper::enableScreenSaver() {
  LOG_INFO_LINE << "[JMPTDataHelper enableScreenSaver]";
  if (JMRemoteControlHelper* link = linkOwner()) link->enableScreenSaver();
}

void JMPTDataHelper::onConfObjectsWillDestroy() {
  if (JMRemoteControlHelper* link = linkOwner()) link->onConfObjectsWillDestroy();
}

void JMPTDataHelper::onRoomUIAvailabilityUpdated() {
  LOG_INFO_LINE << "[JMPTDataHelper onRoomUIAvailabilityUpdated]";
  if (JMRoomControlHelper* h = hub()) h->onRoomUIAvailabilityUpdated();
}

void JMPTDataHelper::wantsToShowPTInfo(bool show) {
  LOG_INFO_LINE << "[JMPTDataHelper wantsToShowPTInfo], show = " << (show ? 1 : 0);
  if (JMRoomControlHelper* h = hub()) h->wantsToShowPTInfo(show);
}

float JMPTDataHelper::getOffsetBlowTopBannerLeft() {
  JRMeetingTopBannerHelper* banner = hub() ? hub()->meetingTopBannerHelpler() : nullptr;
  return banner ? banner->getOffsetBlowTopBannerLeft() : 0.0f;
}

// ---- Alerts and prompts ----

void JMPTDataHelper::showWaitingPrompt(int32_t type, bool display) {
  LOG_INFO_LINE << "[JMPTDataHelper showWaitingPrompt], type = " << type << ", display = " << (display ? 1 : 0);
  JRMeetingWaitingHelper* waiting = hub() ? hub()->meetingWaitingHelpler() : nullptr;
  if (!waiting) return;
  if (type == 1) {
    waiting->showWaitingForHostAdmit(display);
  } else if (type == 0) {
    waiting->showWaitingForHostStart(display);
  }
}

void JMPTDataHelper::showUserMutedAlert(bool show, bool isVoip) {
  if (JRUserMutedAlertHelper* muted = hub() ? hub()->userMutedAlertHelper() : nullptr)
    muted->showMuteAlert(show, isVoip);
}

bool JMPTDataHelper::isShowingUserMutedAlert() {
  JRUserMutedAlertHelper* muted = hub() ? hub()->userMutedAlertHelper() : nullptr;
  return muted && muted->isShowingSelfMutedAlert();
}

void JMPTDataHelper::checkAndShowWarningForAllDefaultDevices() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->checkAndShowWarningForAllDefaultDevices();
}
