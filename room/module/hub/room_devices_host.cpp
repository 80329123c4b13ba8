/*
 * Answers the devices code's questions and passes on its news by looking up the right room object
 * at the time of the call. Most calls run from the hub, or from a process-wide instance, through
 * one or more pointers that may be null; a gap turns a notice into nothing and a question into
 * false, 0, null or an empty optional. The file also makes and releases four device objects, most
 * of which get this host as their way back to the room. The peripheral helper needs the HID
 * environment set up before it and taken down after it.
 */
#include "room/module/hub/room_devices_host.h"

#include "engine/api/conf_api.h"
#include "platform/foundation/check.h"
#include "platform/foundation/user_defaults.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/mx_pt_ui.h"
#include "room/core/util/pt_util_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/devices/audio_device_tests.h"
#include "room/devices/audio_gain_rules.h"
#include "room/devices/device_access_authorization_helper.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hdmi_device_plugin_helper.h"
#include "room/devices/hid/jj_host_environment.h"
#include "room/devices/media_event_hub.h"
#include "room/devices/room_device_helper.h"
#include "room/devices/room_hid_environment.h"
#include "room/devices/rooms_profiles_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/meeting_window_answers.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/operations/operations_objects.h"
#include "room/screens/room_util_helper.h"
#include "room/telephony/telephony_objects.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

// Returns a reference, so the shared media helper must exist before a method that goes through
// here is called; there is no fallback answer as there is for the controller link.
JPPTMediaHelper& media() { return *JPPTMediaHelper::sharedMediaHelper(); }

// The SIP registration's device notice.
void tellSipRegistration(JRSIPCallHelper* phone) {
  // The phone and its registration object can each be absent, and both are tested so that an audio
  // device change without SIP passes quietly.
  if (phone && phone->sipRegisteHelper()) phone->sipRegisteHelper()->onAudioDeviceUpdated();
}

}  // namespace

JMRoomDevicesHost::JMRoomDevicesHost(JMRoomControlHelper& hub) : hub_(hub) {}

// Releases in a chosen order instead of leaving it to the order of the members, since the HID
// environment's callback uses this host and must be gone before the host is.
JMRoomDevicesHost::~JMRoomDevicesHost() { releaseAll(); }

// Resetting an empty holder does nothing, so this can run early and then again from the
// destructor. The peripheral helper goes last, together with the HID environment it was built on.
void JMRoomDevicesHost::releaseAll() {
  releaseRoomsProfilesHelper();
  releaseHdmiPluginHelper();
  releaseAudioSpecialProcess();
  releaseExtentionHelper();
}

// ---- The objects this assembler makes ----

void JMRoomDevicesHost::createExtentionHelper() {
  // Creating twice without a release in between breaks this precondition. A second environment
  // would replace the one whose raw pointer is held by the set callback below.
  ROOM_CHECK(!extentionHelper_ && !hidEnvironment_);
  // The callback asks for the engine's audio interface on each use and does not store it, so it
  // follows an engine that appears later or goes away and gives null meanwhile. It captures this
  // host, which must therefore outlive the environment.
  hidEnvironment_ = std::make_unique<JRRoomHidEnvironment>([this]() -> IKitAudioAPI* {
    IKitConfMgrAPI* conf = confApi();
    return conf ? conf->GetAudioAPI() : nullptr;
  });
  // The callbacks capture this plain pointer and not the host. It stays valid as long as
  // hidEnvironment_ is not reset or replaced.
  JRRoomHidEnvironment* environment = hidEnvironment_.get();
  // Pairs the call that publishes the environment process-wide with the one that withdraws it by
  // setting null, so the two are kept together in one holder.
  hidEnvironmentHost_.emplace([environment] { JJ::SetSharedHostEnvironment(environment); },
                              [] { JJ::SetSharedHostEnvironment(nullptr); });
  // Comes last because the environment and its holder have to be in place before the helper
  // exists.
  extentionHelper_ = std::make_unique<JRExtentionHelper>(*this, platform::UserDefaults::standard());
}

// Undoes createExtentionHelper backwards. The helper goes first, while the environment still
// exists; the holder of the set and clear callbacks follows, and the environment is destroyed last
// because those callbacks deal in its raw pointer.
void JMRoomDevicesHost::releaseExtentionHelper() {
  extentionHelper_.reset();
  hidEnvironmentHost_.reset();
  hidEnvironment_.reset();
}

void JMRoomDevicesHost::createAudioSpecialProcess() {
  room::hub::makeOnce(audioSpecialProcess_, *this, platform::UserDefaults::standard(), ROOM_AGC_CUSTOMER_DOMAIN);
}

void JMRoomDevicesHost::releaseAudioSpecialProcess() { audioSpecialProcess_.reset(); }

void JMRoomDevicesHost::createHdmiPluginHelper() { room::hub::makeOnce(hdmiPluginHelper_, *this); }

void JMRoomDevicesHost::releaseHdmiPluginHelper() { hdmiPluginHelper_.reset(); }

void JMRoomDevicesHost::createRoomsProfilesHelper() { room::hub::makeOnce(roomsProfilesHelper_, *this); }

void JMRoomDevicesHost::releaseRoomsProfilesHelper() { roomsProfilesHelper_.reset(); }

// The link is asked of the hub on each call and not kept, so a link that is replaced or removed is
// noticed at the next call.
JMRemoteControlHelper* JMRoomDevicesHost::link() const { return hub_.remoteControlHelper(); }

// Null when either the link or its composer is absent. The notify and response methods below test
// this result, so a message with no composer is dropped and not queued for later.
JPComposeCmdHelper* JMRoomDevicesHost::composer() const { return link() ? link()->cmdComposer() : nullptr; }

// Walks from the link to its util helper to the device helper and stops with null at the first
// gap. The caller must test the result.
room::JPRoomDeviceHelper* JMRoomDevicesHost::deviceHelper() {
  return link() && link()->utilHelper() ? link()->utilHelper()->deviceHelper() : nullptr;
}

void JMRoomDevicesHost::notifyMediaDeviceUpdate() {
  if (auto* c = composer()) c->notifyMediaDeviceUpdate();
}
void JMRoomDevicesHost::notifyAllExceptJRCMediaDeviceUpdate() {
  if (auto* c = composer()) c->notifyAllExceptJRCMediaDeviceUpdate();
}
void JMRoomDevicesHost::notifyAllExceptSipMediaDeviceUpdate() {
  if (auto* c = composer()) c->notifyAllExceptSipMediaDeviceUpdate();
}
void JMRoomDevicesHost::notifyPeripheralAudioStatus() {
  if (auto* c = composer()) c->notifyPeripheralAudioStatus();
}
// The caller supplies the outcome; nothing is returned, so it can't learn whether a composer was
// there to send the answer.
void JMRoomDevicesHost::responseAdjustMediaDevice(bool success) {
  if (auto* c = composer()) c->responseAdjustMediaDevice(success);
}
void JMRoomDevicesHost::responseTestDevice(bool success, int32_t deviceType, bool isStop) {
  if (auto* c = composer()) c->responseTestDevice(success, deviceType, isStop);
}
void JMRoomDevicesHost::notifyTestSpeakerEnded(bool ended, int32_t volume) {
  if (auto* c = composer()) c->notifyTestSpeakerEnded(ended, volume);
}
void JMRoomDevicesHost::notifyTestMicVolume(int32_t level) {
  if (auto* c = composer()) c->notifyTestMicVolume(level);
}
// The flag goes to notifyCameraIntelligentDodu, so a search for this method's name alone doesn't
// find the composer's end.
void JMRoomDevicesHost::notifyCameraIntelligentDova(bool enabled) {
  if (auto* c = composer()) c->notifyCameraIntelligentDodu(enabled);
}
void JMRoomDevicesHost::notifyRoomProfileList() {
  if (auto* c = composer()) c->notifyRoomProfileList();
}
void JMRoomDevicesHost::notifyTestMicRecordingStatus() {
  if (auto* c = composer()) c->notifyTestMicRecordingStatus();
}

bool JMRoomDevicesHost::hasControllerConnected() { return link() && link()->hasControllerConnected(); }
bool JMRoomDevicesHost::isControllerInSettings() { return link() && link()->isControllerInSettings(); }
// Needs both a link and its feature list; if either is absent the setting reads as off, just as if
// the controller had switched it off.
bool JMRoomDevicesHost::isAECSettingOnJR() {
  return link() && link()->jrcFeatureListHelper() && link()->jrcFeatureListHelper()->isAECSettingOnJR();
}
bool JMRoomDevicesHost::supportsMicrophoneSAP() {
  return link() && link()->jrcFeatureListHelper() && link()->jrcFeatureListHelper()->supportsMicrophoneSAP();
}

bool JMRoomDevicesHost::isSelfVideoMirrored() { return JPPTUtilHelper::sharedHelper()->getSyncedMirrorEffectValue(); }
int32_t JMRoomDevicesHost::screenCount() { return JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens(); }
// The phone may be null here, as tellSipRegistration does the testing.
void JMRoomDevicesHost::onAudioDeviceUpdated() { tellSipRegistration(hub_.sipCallHelper()); }
// False means either that there is no adapter or that the adapter itself answered false, so a
// caller can't take it as proof that an update was tried.
bool JMRoomDevicesHost::updateDovaRoomsDeviceInfos() {
  auto* adapter = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return adapter && adapter->updateDovaRoomsDeviceInfos();
}

// Gives null while there is no engine sink. The HID environment's audio callback comes through
// here and relies on that null to answer null itself.
IKitConfMgrAPI* JMRoomDevicesHost::confApi() {
  CMXPTUI* sink = CMXPTUI::GetInstance();
  return sink ? sink->GetConfAppApi() : nullptr;
}

bool JMRoomDevicesHost::isMeetingInProgress() { return hub_.isMeetingInProgress(); }
bool JMRoomDevicesHost::isRoomLoggedOn() { return hub_.isRoomLoggedOn(); }
bool JMRoomDevicesHost::isRunningAudioDiagTest() { return media().isRunningAudioDiagTest(); }
bool JMRoomDevicesHost::isRinging() { return media().isRinging(); }
bool JMRoomDevicesHost::isTestingMicrophone() { return media().isTestingMicrophone(); }
bool JMRoomDevicesHost::isTestingSpeaker() { return media().isTestingSpeaker(); }
void JMRoomDevicesHost::updateMicrophoneWarnings() { media().updateMicrophoneWarnings(); }
void JMRoomDevicesHost::updateSpeakerWarnings() { media().updateSpeakerWarnings(); }
void JMRoomDevicesHost::updateCameraWarnings() { media().updateCameraWarnings(); }
void JMRoomDevicesHost::checkAndShowWarningForAllDefaultDevices() { media().checkAndShowWarningForAllDefaultDevices(); }

// A missing loader leaves the sink null, so one test covers both gaps. The level goes to the
// settings sink alone; volume changes take another path, through onMicVolumeChanged to the room
// profiles.
void JMRoomDevicesHost::onMicLevelChanged(int32_t level) {
  JPLoader* loader = JPLoader::sharedInstance();
  if (room::JPAudioSettingSinkProtocol* sink = loader ? loader->getAudioSettingSink() : nullptr) {
    sink->onMicLevelChanged(level);
  }
}

void JMRoomDevicesHost::onSpeakerLevelChanged(int32_t level) {
  JPLoader* loader = JPLoader::sharedInstance();
  if (room::JPAudioSettingSinkProtocol* sink = loader ? loader->getAudioSettingSink() : nullptr) {
    sink->onSpeakerLevelChanged(level);
  }
}

// This and the change notices below feed the room profiles. While that object does not exist a
// change is dropped, and nothing here replays it once the object is made.
void JMRoomDevicesHost::onDeviceListUpdate(int32_t type) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onDeviceListUpdate(type);
}

// The persistent flag is passed through untouched, so telling a lasting change from a passing one
// is left to the profiles object.
void JMRoomDevicesHost::onSpeakerVolumeChanged(float volume, bool persistent) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onSpeakerVolumeChanged(volume, persistent);
}

void JMRoomDevicesHost::onMicVolumeChanged(float volume, bool persistent) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onMicVolumeChanged(volume, persistent);
}

void JMRoomDevicesHost::onSelectedDeviceChanged(const std::string& id, const std::string& name,
                                                const std::string& alias, int32_t type) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onSelectedDeviceChanged(id, name, alias, type);
}

// True means echo cancellation is off, the reverse of isAECSettingOnJR, where true means on.
// Mixing the two up would hand the profiles the opposite setting.
void JMRoomDevicesHost::onAECChanged(bool aecDisabled) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onAECChanged(aecDisabled);
}

void JMRoomDevicesHost::onHRRChanged(bool on) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onHRRChanged(on);
}

bool JMRoomDevicesHost::updateDovaRoomsProfileInfos(const std::string& profileID) {
  auto* adapter = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return adapter && adapter->updateDovaRoomsProfileInfos(profileID);
}

// Without the special process object the answer is false, which matches the two setters below:
// they do nothing in that state.
bool JMRoomDevicesHost::needsSpecialMicrophoneProcess() {
  auto* special = audioSpecialProcess();
  return special && special->needsSpecialMicrophoneProcess();
}

void JMRoomDevicesHost::onControllerSetMicrophoneVolume(float volume) {
  if (auto* special = audioSpecialProcess()) special->onControllerSetMicrophoneVolume(volume);
}

void JMRoomDevicesHost::onControllerEnableMicrophoneAGC(bool enabled) {
  if (auto* special = audioSpecialProcess()) special->onControllerEnableMicrophoneAGC(enabled);
}

// ---- The echo-cancellation choice ----

void JMRoomDevicesHost::notifyJRCAECStatusUpdate() {
  if (auto* c = composer()) c->notifyJRCAECStatusUpdate();
}

// ---- The peripheral bridge, the HDMI capture monitor and the access object ----

void JMRoomDevicesHost::updateDefaultMicName(const std::string& name) {
  if (auto* bridge = extentionHelper()) bridge->updateDefaultMicName(name);
}

void JMRoomDevicesHost::onRestartDevice() {
  if (auto* bridge = extentionHelper()) bridge->onRestartDevice();
}

// 0 is also the answer when the loader or the access object is absent, so it doesn't prove that
// the access object was asked.
int32_t JMRoomDevicesHost::micAuthorizationStatus() {
  JPLoader* loader = JPLoader::sharedInstance();
  JRDeviceAccessAuthorizationHelper* access = loader ? loader->deviceAccessAuthorizationHelper() : nullptr;
  return access ? access->audioAuthorizeStatus() : 0;
}

bool JMRoomDevicesHost::isInSIPCall() { return hub_.sipCallHelper() && hub_.sipCallHelper()->isInSIPCall(); }

// False also when there is no phone, so it doesn't by itself show an open microphone in a call;
// isInSIPCall tells whether there is a call.
bool JMRoomDevicesHost::isSIPCallMuted() { return hub_.sipCallHelper() && hub_.sipCallHelper()->isMuted(); }

void JMRoomDevicesHost::muteSIPCall(bool mute) {
  if (auto* phone = hub_.sipCallHelper()) phone->muteCall("", mute);
}

bool JMRoomDevicesHost::isNormalVideoMeeting() {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return meeting && meeting->isNormalVideoMeeting();
}

// Needs a meeting and the room's own user entry in it. With either missing the optional stays
// empty and the answer is false, the same as for an unmuted user.
bool JMRoomDevicesHost::isMeetingAudioMuted() {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const std::optional<JMPMeetingUser> me = meeting ? meeting->getMyUserInfo() : std::nullopt;
  return me && me->audioStatus.isMuted;
}

bool JMRoomDevicesHost::requestUpdateMyAudioFromPeripheral(int32_t status) {
  // User 0 (the room itself) and source 2, the peripheral.
  JMPRCConfActionProtocol* action = JRMeetingWindowBridge::confAction();
  // The status is passed as received, in the middle position: status 1 becomes the call (0, 1, 2).
  // Without an action object the request is not made and the answer is false.
  return action && action->onRemoteRequestUpdateMyAudio(0, status, 2);
}

void JMRoomDevicesHost::acceptsFirstCall() {
  if (auto* incoming = hub_.incomingCallController()) incoming->acceptsFirstCall();
}

void JMRoomDevicesHost::declinesFirstCall() {
  if (auto* incoming = hub_.incomingCallController()) incoming->declinesFirstCall();
}

// Falls back to 0 when there is no common action object, so a caller can't tell that case from an
// object that answers 0.
int32_t JMRoomDevicesHost::remoteShareInstructionType() {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  return common ? common->getRemoteShareInstructionType() : 0;
}

// The order of the arguments matters: the two flags are both bool and sit side by side, so a swap
// would compile and start a different kind of share.
bool JMRoomDevicesHost::startLocalPresentMeeting(int32_t minutes, const std::string& password, bool forShareLaptop,
                                                 bool supportPresetShareInstructionType, int32_t shareInstructionType) {
  return JPPTUtilHelper::sharedHelper()->startLocalPresentMeeting(
      minutes, password, forShareLaptop, supportPresetShareInstructionType, shareInstructionType);
}

// Three bool values in a row are forwarded by position, so the order has to stay the same here, in
// the interface and in the util helper.
void JMRoomDevicesHost::goingToBeLocalShareMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) {
  JPPTUtilHelper::sharedHelper()->goingToBeLocalShareMeetingAndSwitchUI(switchUI, notifyJRC, isStarting);
}

// ---- The room ----

bool JMRoomDevicesHost::isAirPlayClientConnected() { return room::hub::windowHasScreenShareClient(); }

// Reads isAutoIntelligentDoduEnabled from the profile; without a profile the feature counts as
// off.
bool JMRoomDevicesHost::isAutoIntelligentDovaEnabled() {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isAutoIntelligentDoduEnabled();
}

// Folds three gaps into a plain string, so callers need no null test: no link, no data object, or
// a data object without an email.
std::string JMRoomDevicesHost::accountEmail() {
  JPRoomDataHelper* data = link() ? link()->roomDataHelpler() : nullptr;
  return data ? data->getAccountEmail().value_or("") : std::string();
}

bool JMRoomDevicesHost::isPSTNCalloutMeeting() { return room::hub::meetingIsPSTNCallout(); }

// ---- The room warnings ----

// ---- The health report ----

// ---- Others the media event hub tells ----

void JMRoomDevicesHost::onAudioTimestampIssue(int32_t type) {
  // The report goes to the maintenance object and not to the room warnings; without that object it
  // is lost.
  if (JRRecyclingUseHelper* maintenance = hub_.recyclingHelper()) maintenance->onAudioTimestampIssue(type);
}

void JMRoomDevicesHost::onCameraChangedWithResult(int32_t status) {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction())
    common->onCameraChangedWithResult(status);
}

// ---- What the device reports read ----

bool JMRoomDevicesHost::canControlMyCamera() {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return meeting && meeting->canControlMyCamera(std::nullopt);
}

// Support is tested before the stored value is read, so a camera that can't set its speed gives an
// empty optional even if a percentage is stored. A supported camera with 40 stored gives 40.
// Callers must keep empty apart from 0.
std::optional<int32_t> JMRoomDevicesHost::cameraMovingSpeedPercentage() {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  if (!meeting || !meeting->isCamraSupportSetMovingSpeed(std::nullopt)) return std::nullopt;
  return meeting->getStoredCamMovingSpeedPercentage(std::nullopt);
}

// ---- What the room profiles tell others ----

void JMRoomDevicesHost::notifyUpdateScreenPolicy() {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->notifyUpdateScreenPolicy();
}

// Uses the hub's display object, unlike notifyUpdateScreenPolicy above, which goes through the
// meeting window's common action.
void JMRoomDevicesHost::updateScreensMirrorState() {
  if (JMPDisplayUtilHelper* display = hub_.displayHelper()) display->updateScreensMirrorState();
}

void JMRoomDevicesHost::logRoomProfile(int32_t trigger, bool switchedToDisconnected, bool inMeeting) {
  room::JRUsageTrackingHelper::sharedInstance()->LogRoomProfile(trigger, switchedToDisconnected, inMeeting);
}
