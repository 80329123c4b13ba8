/*
 * Answers the conference data provider's questions about the room and carries out its requests by
 * passing each one to the object that can handle it. The provider is built with this object as its
 * host, so control runs from the provider into these functions and on to the context, the shared
 * screen and media objects, the usage centre or the meeting window bridge. Targets are looked up
 * again on each call and no pointer to them is kept, so they may come and go between calls. Where
 * a target is tested and absent, a question gives false, zero or an empty optional and a command
 * does nothing.
 */
#include "room/module/hub/room_conf_data_assembler.h"
#include "room/module/hub/controller_link_parts.h"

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

// The screen functions use the result without a null test, so the shared utility has to exist
// whenever one of them runs.
JMRoomUtilHelper* screens() { return JMRoomUtilHelper::sharedUtilHelper(); }

}  // namespace

// Keeps a reference, not a copy, so the context must outlive this object. The provider is not made
// here but waits for createPTDataHelper.
JMRoomConfDataAssembler::JMRoomConfDataAssembler(JMRoomConfDataContext& context) : context_(context) {}

// Defined here because destroying the unique_ptr needs the complete provider type, which the
// header only forward-declares.
JMRoomConfDataAssembler::~JMRoomConfDataAssembler() = default;

// The slot is filled after the provider's constructor returns, so ptDataHelper() still gives null
// to code that runs during construction. A second call fails the check in makeOnce unless
// releasePTDataHelper came between.
void JMRoomConfDataAssembler::createPTDataHelper() { room::hub::makeOnce(ptDataHelper_, *this); }

// reset() empties the slot before it deletes the object, so ptDataHelper() already gives null
// while the provider's destructor runs. Calling this with an empty slot does nothing.
void JMRoomConfDataAssembler::releasePTDataHelper() { ptDataHelper_.reset(); }

// ---- Screens ----

int32_t JMRoomConfDataAssembler::screenCount() const { return screens()->getCountOfCurrentScreens(); }
std::vector<appkit::Screen> JMRoomConfDataAssembler::supportedScreens() const {
  return screens()->getCurrentSupportedScreens();
}
std::vector<appkit::Screen> JMRoomConfDataAssembler::sortedScreens() const { return screens()->getSortedScreens(); }
// The argument is a geographical position and the result a screen index. Both are int32_t, so the
// compiler won't notice if a caller mixes them up.
int32_t JMRoomConfDataAssembler::screenIndexForPosition(int32_t position) const {
  return screens()->getNSScreenIndexByGeographicalScreenPos(position);
}
std::optional<appkit::Screen> JMRoomConfDataAssembler::videoScreenForPosition(int32_t position) const {
  return screens()->getVideoScreenForGeographicalPostion(position);
}
std::optional<appkit::Screen> JMRoomConfDataAssembler::mainVideoScreen() const { return screens()->getMainVideoScreen(); }
// Gives a geographical position, the kind of number videoScreenForPosition takes, and not a screen
// index.
int32_t JMRoomConfDataAssembler::mainVideoScreenPosition() const { return screens()->getMainVideoScreenGeographicalPos(); }

// ---- Room identity and state ----

namespace {

// Null has two causes that callers can't tell apart: there is no controller link, or the link has
// no room data yet.
JPRoomDataHelper* roomData(const JMRoomConfDataContext& context) {
  return room::hub::roomDataOf(context.remoteControlHelper());
}

}  // namespace

// An empty result means either that there is no room data or that the data itself has no name to
// give.
std::optional<std::string> JMRoomConfDataAssembler::roomAbbreviatedName() const {
  JPRoomDataHelper* data = roomData(context_);
  return data ? data->getRoomAbbreviatedName() : std::nullopt;
}

std::optional<std::string> JMRoomConfDataAssembler::roomName() const {
  JPRoomDataHelper* data = roomData(context_);
  return data ? data->getRoomName() : std::nullopt;
}

// The early return lets the getter's result convert to the optional by itself. A conditional
// expression would need a common type for both branches, which a plain string and std::nullopt
// don't have.
std::optional<std::string> JMRoomConfDataAssembler::dovaShareURL() const {
  JPRoomDataHelper* data = roomData(context_);
  if (!data) return std::nullopt;
  return data->getDovaShareURL();
}

bool JMRoomConfDataAssembler::isRoomLoggedOn() const { return context_.isRoomLoggedOn(); }
bool JMRoomConfDataAssembler::isJoinOnlyMode() const { return context_.isJoinOnlyMode(); }
bool JMRoomConfDataAssembler::isEnteringMeeting() const { return context_.isEnteringMeeting(); }

// The accessor is called twice, once for the test and once for the use, so it must give the same
// pointer both times within a call. The other one-line questions of this shape rely on this too.
bool JMRoomConfDataAssembler::isPSTNCalling() const {
  return context_.pstnCallOutHelper() && context_.pstnCallOutHelper()->isCalling();
}

bool JMRoomConfDataAssembler::isInSIPCall() const {
  return context_.sipCallHelper() && context_.sipCallHelper()->isInSIPCall();
}

bool JMRoomConfDataAssembler::isJRIdleOutOfOperationTime() const {
  return context_.operationTimeHelper() && context_.operationTimeHelper()->isJRIdleOutOfOperationTime();
}

// False also covers a missing peripheral object, so it doesn't prove that the microphone is live.
bool JMRoomConfDataAssembler::isDeviceMicMuted() const {
  return context_.extentionHelper() && context_.extentionHelper()->isDeviceMicMuted();
}

std::optional<JMPTDataHost::RoomProfile> JMRoomConfDataAssembler::currentRoomProfile() const {
  // Folds both cases, no profiles object and no current profile, into one null that the next test
  // handles.
  const JRRoomsProfilesItem* profile =
      context_.roomsProfilesHelper() ? context_.roomsProfilesHelper()->currentRoomsProfile() : nullptr;
  if (!profile) return std::nullopt;
  // The values are matched to the fields by position, so their order must follow the declaration
  // of RoomProfile.
  return RoomProfile{profile->profileName(), profile->renderOption()};
}

std::optional<JMPTDataHost::ControllerFeatures> JMRoomConfDataAssembler::controllerFeatures() const {
  const JRCFeatureListHelper* list =
      context_.remoteControlHelper() ? context_.remoteControlHelper()->jrcFeatureListHelper() : nullptr;
  // No list gives an empty optional, which differs from a filled struct of false values: the first
  // means the capabilities are unknown, the second that the controller lacks them.
  if (!list) return std::nullopt;
  // Fields are copied one by one, so a new capability reaches the provider only when a line is
  // added here.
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

bool JMRoomConfDataAssembler::isHdmiDataReady() const {
  return context_.hdmiPluginHelper() && context_.hdmiPluginHelper()->isHdmiDataReady();
}

// With no plugin object the report is dropped, not queued, so a plugin made later won't learn of
// it from this call.
void JMRoomConfDataAssembler::onBlackMagicDataReady(bool ready) {
  if (auto* hdmi = context_.hdmiPluginHelper()) hdmi->onBlackMagicDataReady(ready);
}

void JMRoomConfDataAssembler::startLocalPresentation4AutoHdmi() {
  if (auto* hdmi = context_.hdmiPluginHelper()) hdmi->startLocalPresentation4AutoHdmi();
}

// The flag goes to the plugin object and no copy stays here. Setting true while there is no plugin
// is therefore lost, and isAutoHdmiLocalSharingMeeting still answers false afterwards.
void JMRoomConfDataAssembler::setIsAutoHdmiLocalSharingMeeting(bool value) {
  if (auto* hdmi = context_.hdmiPluginHelper()) hdmi->setIsAutoHdmiLocalSharingMeeting(value);
}

bool JMRoomConfDataAssembler::isAutoHdmiLocalSharingMeeting() const {
  return context_.hdmiPluginHelper() && context_.hdmiPluginHelper()->isAutoHdmiLocalSharingMeeting();
}

bool JMRoomConfDataAssembler::shouldStopMonitoringCaptureCard() const {
  return context_.hdmiPluginHelper() && context_.hdmiPluginHelper()->shouldStopMonitoringCaptureCard();
}

// ---- The shared media object and the usage event centre ----

std::optional<std::string> JMRoomConfDataAssembler::exclusiveCameraName4Video() const {
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  return media ? media->getExclusiveCameraName4Video() : std::nullopt;
}

void JMRoomConfDataAssembler::cancelAudioDiagTest() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->cancelAudioDiagTest();
}

void JMRoomConfDataAssembler::checkAndShowWarningForAllDefaultDevices() {
  if (JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper()) media->checkAndShowWarningForAllDefaultDevices();
}

// Start and end look up the usage centre separately. If it becomes bound between the two calls, it
// gets an end without the matching start.
void JMRoomConfDataAssembler::transpondSharingStartEvent(int32_t kind) {
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) usage->transpondSharingStartEvent(kind);
}

void JMRoomConfDataAssembler::transpondSharingEndEvent(int32_t kind) {
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) usage->transpondSharingEndEvent(kind);
}

void JMRoomConfDataAssembler::transpondWallViewSytleUpdatedEvent(int32_t style) {
  if (room::JRUsageEventCenter* usage = boundUsageEventCenter()) {
    usage->transpondWallViewSytleUpdatedEvent(style);
  }
}

// ---- The hub's windows and the controller link ----

void JMRoomConfDataAssembler::updateDirectPresentationPasscode() { context_.updateDirectPresentationPasscode(); }
// The context is a reference, so these forwards need no null test, unlike the link calls below.
void JMRoomConfDataAssembler::onRoomUIAvailabilityUpdated() { context_.onRoomUIAvailabilityUpdated(); }
void JMRoomConfDataAssembler::wantsToShowPTInfo(bool show) { context_.wantsToShowPTInfo(show); }

void JMRoomConfDataAssembler::dismissScreenSaver() {
  if (auto* link = context_.remoteControlHelper()) link->dismissScreenSaver();
}

// Disabling and enabling are not counted here; two disables followed by one enable reach the link
// as just those three calls.
void JMRoomConfDataAssembler::disableScreenSaver() {
  if (auto* link = context_.remoteControlHelper()) link->disableScreenSaver();
}

void JMRoomConfDataAssembler::enableScreenSaver() {
  if (auto* link = context_.remoteControlHelper()) link->enableScreenSaver();
}

void JMRoomConfDataAssembler::onConfObjectsWillDestroy() {
  if (auto* link = context_.remoteControlHelper()) link->onConfObjectsWillDestroy();
}

// ---- Alerts ----

float JMRoomConfDataAssembler::offsetBelowTopBannerLeft() const {
  return context_.meetingTopBannerHelpler() ? context_.meetingTopBannerHelpler()->getOffsetBlowTopBannerLeft() : 0.0f;
}

// Showing this notice doesn't hide the one for host admission; the caller switches each by its own
// call.
void JMRoomConfDataAssembler::showWaitingForHostStart(bool show) {
  if (auto* waiting = context_.meetingWaitingHelpler()) waiting->showWaitingForHostStart(show);
}

void JMRoomConfDataAssembler::showWaitingForHostAdmit(bool show) {
  if (auto* waiting = context_.meetingWaitingHelpler()) waiting->showWaitingForHostAdmit(show);
}

void JMRoomConfDataAssembler::showMuteAlert(bool show, bool isVoip) {
  if (auto* muted = context_.userMutedAlertHelper()) muted->showMuteAlert(show, isVoip);
}

bool JMRoomConfDataAssembler::isShowingSelfMutedAlert() const {
  return context_.userMutedAlertHelper() && context_.userMutedAlertHelper()->isShowingSelfMutedAlert();
}

// ---- The host's meeting window ----

int32_t JMRoomConfDataAssembler::remoteShareInstructionType() const { return room::hub::windowShareInstructionType(); }

void JMRoomConfDataAssembler::meetingStartedByDirectPresentation() {
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->meetingStartedByDirectPresentation();
}
