/*
 * Stands between the conference data provider and the hub: the provider asks this object, and this
 * object asks whichever helper of the hub, shared object or window bridge holds the answer. It
 * stores no room state of its own, just the hub reference and the provider it owns, so answers
 * follow the room as it changes. Helpers the hub may not have yet are tested before use, and their
 * absence turns into false, zero, an empty optional or a skipped command. The provider must be
 * created before it can ask anything, and released before it can be created again.
 */
#include "room/module/hub/room_conf_data_host.h"

#include "room/controller/feature_list_helper.h"
#include "room/core/conf_data/pt_data_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hdmi_device_plugin_helper.h"
#include "room/devices/media_event_hub.h"
#include "room/devices/rooms_profiles_helper.h"
#include "room/meetings/meeting_waiting_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/meeting_window_answers.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/hub/room_usage_host.h"
#include "room/operations/operations_objects.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "room/screens/alerts/user_muted_alert.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/touch/idle_view.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "room/telephony/telephony_objects.h"
#include "room/usage/usage_event_center.h"

namespace {

// No caller below tests this for null, so the screen functions may run only while the shared
// utility exists.
JMRoomUtilHelper* screens() { return JMRoomUtilHelper::sharedUtilHelper(); }

}  // namespace

// The hub is held by reference and must live longer than this object. Nothing is asked of it
// during construction.
JMRoomConfDataHost::JMRoomConfDataHost(JMRoomControlHelper& hub) : hub_(hub) {}

// Placed in the source file so that the unique_ptr's deleter sees the full provider type.
JMRoomConfDataHost::~JMRoomConfDataHost() = default;

// Hands *this to the provider as its host, so the provider must not outlive this object; owning it
// through ptDataHelper_ ensures that. makeOnce refuses to replace an existing provider.
void JMRoomConfDataHost::createPTDataHelper() { room::hub::makeOnce(ptDataHelper_, *this); }

// Does no clean-up beyond the provider's destructor, so any steps that need a working provider
// must come before this call. Afterwards createPTDataHelper may run again.
void JMRoomConfDataHost::releasePTDataHelper() { ptDataHelper_.reset(); }

// ---- Screens ----

int32_t JMRoomConfDataHost::screenCount() const { return screens()->getCountOfCurrentScreens(); }
std::vector<appkit::Screen> JMRoomConfDataHost::supportedScreens() const {
  return screens()->getCurrentSupportedScreens();
}
std::vector<appkit::Screen> JMRoomConfDataHost::sortedScreens() const { return screens()->getSortedScreens(); }
// Converts between two numberings, from geographical position to screen index, so the result
// shouldn't be passed to videoScreenForPosition.
int32_t JMRoomConfDataHost::screenIndexForPosition(int32_t position) const {
  return screens()->getNSScreenIndexByGeographicalScreenPos(position);
}
// The optional is passed on unchanged, so a caller must be ready for a position that has no video
// screen.
std::optional<appkit::Screen> JMRoomConfDataHost::videoScreenForPosition(int32_t position) const {
  return screens()->getVideoScreenForGeographicalPostion(position);
}
std::optional<appkit::Screen> JMRoomConfDataHost::mainVideoScreen() const { return screens()->getMainVideoScreen(); }
int32_t JMRoomConfDataHost::mainVideoScreenPosition() const { return screens()->getMainVideoScreenGeographicalPos(); }

// ---- Room identity and state ----

namespace {

// Tests the link before asking it for its data. The result can still be null when the link exists,
// so callers test it again.
JPRoomDataHelper* roomData(const JMRoomControlHelper& hub) {
  return hub.remoteControlHelper() ? hub.remoteControlHelper()->roomDataHelpler() : nullptr;
}

}  // namespace

std::optional<std::string> JMRoomConfDataHost::roomAbbreviatedName() const {
  JPRoomDataHelper* data = roomData(hub_);
  return data ? data->getRoomAbbreviatedName() : std::nullopt;
}

// Both branches give an empty optional when there is nothing to report, so the caller needs just
// one check.
std::optional<std::string> JMRoomConfDataHost::roomName() const {
  JPRoomDataHelper* data = roomData(hub_);
  return data ? data->getRoomName() : std::nullopt;
}

std::optional<std::string> JMRoomConfDataHost::dovaShareURL() const {
  JPRoomDataHelper* data = roomData(hub_);
  // Returning early keeps the getter's result out of a conditional expression, where it would have
  // to share a type with std::nullopt.
  if (!data) return std::nullopt;
  return data->getDovaShareURL();
}

bool JMRoomConfDataHost::isRoomLoggedOn() const { return hub_.isRoomLoggedOn(); }
bool JMRoomConfDataHost::isJoinOnlyMode() const { return hub_.isJoinOnlyMode(); }
bool JMRoomConfDataHost::isEnteringMeeting() const { return hub_.isEnteringMeeting(); }

// The && stops at a null helper, so the second lookup happens only after the first found an
// object. Both lookups must give the same one.
bool JMRoomConfDataHost::isPSTNCalling() const {
  return hub_.pstnCallOutHelper() && hub_.pstnCallOutHelper()->isCalling();
}

bool JMRoomConfDataHost::isInSIPCall() const { return hub_.sipCallHelper() && hub_.sipCallHelper()->isInSIPCall(); }

// A room without an operation-time object answers false and so never counts as idle outside its
// hours.
bool JMRoomConfDataHost::isJRIdleOutOfOperationTime() const {
  return hub_.operationTimeHelper() && hub_.operationTimeHelper()->isJRIdleOutOfOperationTime();
}

bool JMRoomConfDataHost::isDeviceMicMuted() const {
  return hub_.extentionHelper() && hub_.extentionHelper()->isDeviceMicMuted();
}

std::optional<JMPTDataHost::RoomProfile> JMRoomConfDataHost::currentRoomProfile() const {
  // The pointer is null if either the profiles object or its current profile is absent, which
  // leaves one test for both.
  const JRRoomsProfilesItem* profile =
      hub_.roomsProfilesHelper() ? hub_.roomsProfilesHelper()->currentRoomsProfile() : nullptr;
  if (!profile) return std::nullopt;
  return RoomProfile{profile->profileName(), profile->renderOption()};
}

// An empty optional tells the provider that no feature list is available. For example, a link
// without a list gives nullopt, while a list that supports just silent mode gives a struct whose
// silentMode is true.
std::optional<JMPTDataHost::ControllerFeatures> JMRoomConfDataHost::controllerFeatures() const {
  const JRCFeatureListHelper* list =
      hub_.remoteControlHelper() ? hub_.remoteControlHelper()->jrcFeatureListHelper() : nullptr;
  if (!list) return std::nullopt;
  // The struct is filled from the list at this moment and isn't updated later, so the provider has
  // to ask again to see changed capabilities.
  ControllerFeatures features;
  features.closedCaption = list->supportsClosedCaption();
  features.muteVideoByOther = list->supportsMuteVideoByOther();
  features.initiativeMeetingParticipantList = list->initiativeMeetingParticipantList();
  features.multiShare = list->supportsMultiShare();
  features.silentMode = list->supportsSilentMode();
  features.recordingConsent = list->supportsRecordingConsent();
  features.meetingViewChat = list->supportsMeetingViewChat();
  features.meetingAudioTroubleshooting = list->supportsMeetingAudioTroubleshooting();
  return features;
}

// ---- HDMI capture ----

bool JMRoomConfDataHost::isHdmiDataReady() const {
  return hub_.hdmiPluginHelper() && hub_.hdmiPluginHelper()->isHdmiDataReady();
}

// The pointer is fetched once and lives only inside the if, so the test and the call use the same
// object.
void JMRoomConfDataHost::onBlackMagicDataReady(bool ready) {
  if (auto* hdmi = hub_.hdmiPluginHelper()) hdmi->onBlackMagicDataReady(ready);
}

void JMRoomConfDataHost::startLocalPresentation4AutoHdmi() {
  if (auto* hdmi = hub_.hdmiPluginHelper()) hdmi->startLocalPresentation4AutoHdmi();
}

void JMRoomConfDataHost::setIsAutoHdmiLocalSharingMeeting(bool value) {
  if (auto* hdmi = hub_.hdmiPluginHelper()) hdmi->setIsAutoHdmiLocalSharingMeeting(value);
}

// Reads the flag back from the plugin object, so it is false whenever that object is absent,
// whatever was set before.
bool JMRoomConfDataHost::isAutoHdmiLocalSharingMeeting() const {
  return hub_.hdmiPluginHelper() && hub_.hdmiPluginHelper()->isAutoHdmiLocalSharingMeeting();
}

// Absence gives false, so a missing plugin object never tells the provider to stop monitoring.
bool JMRoomConfDataHost::shouldStopMonitoringCaptureCard() const {
  return hub_.hdmiPluginHelper() && hub_.hdmiPluginHelper()->shouldStopMonitoringCaptureCard();
}

// ---- The shared media object and the usage event centre ----

std::optional<std::string> JMRoomConfDataHost::exclusiveCameraName4Video() const {
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  return media ? media->getExclusiveCameraName4Video() : std::nullopt;
}

// Without the shared media object the request is skipped, and the caller gets no sign of it.
void JMRoomConfDataHost::cancelAudioDiagTest() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->cancelAudioDiagTest();
}

void JMRoomConfDataHost::checkAndShowWarningForAllDefaultDevices() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->checkAndShowWarningForAllDefaultDevices();
}

void JMRoomConfDataHost::transpondSharingStartEvent(int32_t kind) {
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) usage->transpondSharingStartEvent(kind);
}

// The kind is passed on unchecked, and nothing here makes sure that a start event with the same
// kind came first.
void JMRoomConfDataHost::transpondSharingEndEvent(int32_t kind) {
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) usage->transpondSharingEndEvent(kind);
}

void JMRoomConfDataHost::transpondWallViewSytleUpdatedEvent(int32_t style) {
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) {
    usage->transpondWallViewSytleUpdatedEvent(style);
  }
}

// ---- The hub's windows and the controller link ----

void JMRoomConfDataHost::updateDirectPresentationPasscode() { hub_.updateDirectPresentationPasscode(); }
void JMRoomConfDataHost::onRoomUIAvailabilityUpdated() { hub_.onRoomUIAvailabilityUpdated(); }
void JMRoomConfDataHost::wantsToShowPTInfo(bool show) { hub_.wantsToShowPTInfo(show); }

// Acts through the controller link, so without a link the screen saver is left as it is.
void JMRoomConfDataHost::dismissScreenSaver() {
  if (auto* link = hub_.remoteControlHelper()) link->dismissScreenSaver();
}

void JMRoomConfDataHost::disableScreenSaver() {
  if (auto* link = hub_.remoteControlHelper()) link->disableScreenSaver();
}

void JMRoomConfDataHost::enableScreenSaver() {
  if (auto* link = hub_.remoteControlHelper()) link->enableScreenSaver();
}

// The link is told before this returns, so the provider can call it while the conference objects
// still exist and destroy them afterwards.
void JMRoomConfDataHost::onConfObjectsWillDestroy() {
  if (auto* link = hub_.remoteControlHelper()) link->onConfObjectsWillDestroy();
}

// ---- Alerts ----

float JMRoomConfDataHost::offsetBelowTopBannerLeft() const {
  // With no banner object the offset is 0, so the caller can use the result in its layout without
  // a special case.
  return hub_.meetingTopBannerHelpler() ? hub_.meetingTopBannerHelpler()->getOffsetBlowTopBannerLeft() : 0.0f;
}

void JMRoomConfDataHost::showWaitingForHostStart(bool show) {
  if (auto* waiting = hub_.meetingWaitingHelpler()) waiting->showWaitingForHostStart(show);
}

void JMRoomConfDataHost::showWaitingForHostAdmit(bool show) {
  if (auto* waiting = hub_.meetingWaitingHelpler()) waiting->showWaitingForHostAdmit(show);
}

// Both values go on unchanged, and the alert object keeps the shown state that
// isShowingSelfMutedAlert reads back.
void JMRoomConfDataHost::showMuteAlert(bool show, bool isVoip) {
  if (auto* muted = hub_.userMutedAlertHelper()) muted->showMuteAlert(show, isVoip);
}

bool JMRoomConfDataHost::isShowingSelfMutedAlert() const {
  return hub_.userMutedAlertHelper() && hub_.userMutedAlertHelper()->isShowingSelfMutedAlert();
}

// ---- The host's meeting window ----

int32_t JMRoomConfDataHost::remoteShareInstructionType() const { return room::hub::windowShareInstructionType(); }

// Goes through the window bridge and not the hub, so it has no effect while the bridge has no
// common action.
void JMRoomConfDataHost::meetingStartedByDirectPresentation() {
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->meetingStartedByDirectPresentation();
}
