/*
 * Builds the room's device objects and carries calls between them and the rest of the room. Calls
 * from the device side come in through the host interfaces and are forwarded to the controller
 * link's composer, the meeting window, the phone, the settings window's sink or one of the objects
 * made here. Collaborators are looked up again on each call instead of being cached, since many of
 * them come and go during the room's life. Where a lookup is tested and finds nothing, a notice is
 * dropped and a question gets a neutral answer such as false, 0 or an empty value. Objects that
 * join the room's observer lists are added after they are made and must be removed before they are
 * destroyed.
 */
#include "room/module/hub/room_devices_assembler.h"
#include "room/module/hub/controller_link_parts.h"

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
#include "room/module/hub/room_event_lists.h"
#include "room/module/loader.h"
#include "room/operations/operations_objects.h"
#include "room/screens/room_util_helper.h"
#include "room/telephony/telephony_objects.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

// Returns a reference with no null test, so the forwarders built on it need the shared media
// helper to exist when they are called.
JPPTMediaHelper& media() { return *JPPTMediaHelper::sharedMediaHelper(); }

// The SIP registration's device notice.
void tellSipRegistration(JRSIPCallHelper* phone) {
  // The phone can exist without a registration helper, so both are tested; if either is absent the
  // notice is dropped.
  if (phone && phone->sipRegisteHelper()) phone->sipRegisteHelper()->onAudioDeviceUpdated();
}

}  // namespace

// Stores the context and makes nothing; each object waits for its own create call, so the
// accessors answer null until then.
JMRoomDevicesAssembler::JMRoomDevicesAssembler(JMRoomDevicesContext& room) : room_(room) {}

// The releases below call room_.roomEvents(), so the context must still be alive and able to
// answer when this runs.
JMRoomDevicesAssembler::~JMRoomDevicesAssembler() { releaseAll(); }

// Also runs after the hub has released objects one by one. The slots are then empty, so remove()
// is called with null and the resets do nothing.
void JMRoomDevicesAssembler::releaseAll() {
  releaseRoomsProfilesHelper();
  releaseHdmiPluginHelper();
  releaseAudioSpecialProcess();
  releaseExtentionHelper();
}

// ---- The objects this assembler makes ----

void JMRoomDevicesAssembler::createExtentionHelper() {
  // Catches a second create without a release in between. Assigning hidEnvironment_ again would
  // destroy the environment that the HID library still points at.
  ROOM_CHECK(!extentionHelper_ && !hidEnvironment_);
  // The environment gets a lookup, not a pointer, because the conference API may be absent now and
  // appear later. Each call fetches the audio API afresh and gives null while there is no
  // conference manager. The lambda captures this, so the environment must not outlive the
  // assembler.
  hidEnvironment_ = std::make_unique<JRRoomHidEnvironment>([this]() -> IKitAudioAPI* {
    IKitConfMgrAPI* conf = confApi();
    return conf ? conf->GetAudioAPI() : nullptr;
  });
  // A plain pointer copy for the lambda below, so that the registration does not depend on the
  // unique_ptr member itself.
  JRRoomHidEnvironment* environment = hidEnvironment_.get();
  // The first callable points the HID library at the environment and the second sets the shared
  // pointer back to null. This comes before the bridge is made, so that the bridge starts with the
  // library already on the room's environment.
  hidEnvironmentHost_.emplace([environment] { JJ::SetSharedHostEnvironment(environment); },
                              [] { JJ::SetSharedHostEnvironment(nullptr); });
  // The bridge calls back into this object as its host. Unlike the other three objects made here,
  // it is not added to the room's observer lists, so its release has nothing to remove.
  extentionHelper_ = std::make_unique<JRExtentionHelper>(*this, platform::UserDefaults::standard());
}

// The order matters. The bridge goes first, while the library still has its environment; then the
// registration is undone; the environment goes last. Destroying the environment any earlier would
// leave the library holding a dangling pointer.
void JMRoomDevicesAssembler::releaseExtentionHelper() {
  extentionHelper_.reset();
  hidEnvironmentHost_.reset();
  hidEnvironment_.reset();
}

// The object has to be made before it is added, because the observer lists are given the raw
// pointer out of the slot.
void JMRoomDevicesAssembler::createAudioSpecialProcess() {
  room::hub::makeOnce(audioSpecialProcess_, *this, platform::UserDefaults::standard(), ROOM_AGC_CUSTOMER_DOMAIN);
  room_.roomEvents().add(JMRoomMember::audioSpecialProcess, audioSpecialProcess_.get());
}

// Removal comes before the reset: the lists hold a plain pointer, which would dangle if an event
// arrived after the object was destroyed.
void JMRoomDevicesAssembler::releaseAudioSpecialProcess() {
  room_.roomEvents().remove(audioSpecialProcess_.get());
  audioSpecialProcess_.reset();
}

void JMRoomDevicesAssembler::createHdmiPluginHelper() {
  room::hub::makeOnce(hdmiPluginHelper_, *this);
  room_.roomEvents().add(JMRoomMember::hdmiPluginHelper, hdmiPluginHelper_.get());
}

// The same order as for the gain rules: out of the observer lists first, then destroyed.
void JMRoomDevicesAssembler::releaseHdmiPluginHelper() {
  room_.roomEvents().remove(hdmiPluginHelper_.get());
  hdmiPluginHelper_.reset();
}

void JMRoomDevicesAssembler::createRoomsProfilesHelper() {
  room::hub::makeOnce(roomsProfilesHelper_, *this);
  room_.roomEvents().add(JMRoomMember::roomsProfilesHelper, roomsProfilesHelper_.get());
}

// Once this has run, the device-change forwarders further down find a null helper and drop what
// they are told.
void JMRoomDevicesAssembler::releaseRoomsProfilesHelper() {
  room_.roomEvents().remove(roomsProfilesHelper_.get());
  roomsProfilesHelper_.reset();
}

// Read from the context at every use, because the controller link can be absent; do not keep the
// result beyond the current call.
JMRemoteControlHelper* JMRoomDevicesAssembler::link() const { return room_.remoteControlHelper(); }

// Null either when there is no link or when the link has no composer; callers need only the one
// test.
JPComposeCmdHelper* JMRoomDevicesAssembler::composer() const { return link() ? link()->cmdComposer() : nullptr; }

// The link may be null when it is passed on here.
room::JPRoomDeviceHelper* JMRoomDevicesAssembler::deviceHelper() {
  return room::hub::deviceManagerOf(link());
}

// With no composer the notice is lost: nothing is queued or replayed, and the caller is not told.
// The same holds for the other composer forwarders.
void JMRoomDevicesAssembler::notifyMediaDeviceUpdate() {
  if (auto* c = composer()) c->notifyMediaDeviceUpdate();
}
void JMRoomDevicesAssembler::notifyAllExceptJRCMediaDeviceUpdate() {
  if (auto* c = composer()) c->notifyAllExceptJRCMediaDeviceUpdate();
}
void JMRoomDevicesAssembler::notifyAllExceptSipMediaDeviceUpdate() {
  if (auto* c = composer()) c->notifyAllExceptSipMediaDeviceUpdate();
}
void JMRoomDevicesAssembler::notifyPeripheralAudioStatus() {
  if (auto* c = composer()) c->notifyPeripheralAudioStatus();
}
void JMRoomDevicesAssembler::responseAdjustMediaDevice(bool success) {
  if (auto* c = composer()) c->responseAdjustMediaDevice(success);
}
void JMRoomDevicesAssembler::responseTestDevice(bool success, int32_t deviceType, bool isStop) {
  if (auto* c = composer()) c->responseTestDevice(success, deviceType, isStop);
}
void JMRoomDevicesAssembler::notifyTestSpeakerEnded(bool ended, int32_t volume) {
  if (auto* c = composer()) c->notifyTestSpeakerEnded(ended, volume);
}
void JMRoomDevicesAssembler::notifyTestMicVolume(int32_t level) {
  if (auto* c = composer()) c->notifyTestMicVolume(level);
}
// The composer spells this method's name differently; the flag is passed on unchanged.
void JMRoomDevicesAssembler::notifyCameraIntelligentDova(bool enabled) {
  if (auto* c = composer()) c->notifyCameraIntelligentDodu(enabled);
}
void JMRoomDevicesAssembler::notifyRoomProfileList() {
  if (auto* c = composer()) c->notifyRoomProfileList();
}
void JMRoomDevicesAssembler::notifyTestMicRecordingStatus() {
  if (auto* c = composer()) c->notifyTestMicRecordingStatus();
}

// False covers both a missing link and a link with no controller, so it does not show which of the
// two applies.
bool JMRoomDevicesAssembler::hasControllerConnected() { return link() && link()->hasControllerConnected(); }
bool JMRoomDevicesAssembler::isControllerInSettings() { return link() && link()->isControllerInSettings(); }
// Tests the link, then its feature list, then the setting, stopping at the first one missing.
// Until a feature list exists the answer is therefore false.
bool JMRoomDevicesAssembler::isAECSettingOnJR() {
  return link() && link()->jrcFeatureListHelper() && link()->jrcFeatureListHelper()->isAECSettingOnJR();
}
bool JMRoomDevicesAssembler::supportsMicrophoneSAP() {
  return link() && link()->jrcFeatureListHelper() && link()->jrcFeatureListHelper()->supportsMicrophoneSAP();
}

bool JMRoomDevicesAssembler::isSelfVideoMirrored() { return JPPTUtilHelper::sharedHelper()->getSyncedMirrorEffectValue(); }
int32_t JMRoomDevicesAssembler::screenCount() { return JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens(); }
void JMRoomDevicesAssembler::onAudioDeviceUpdated() { tellSipRegistration(room_.sipCallHelper()); }
// False means either that the adapter is missing or that its update returned false.
bool JMRoomDevicesAssembler::updateDovaRoomsDeviceInfos() {
  auto* adapter = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return adapter && adapter->updateDovaRoomsDeviceInfos();
}

// Null in two cases: the UI sink does not exist, or it has no conference API to give. The HID
// environment's audio lookup above goes through here as well, so callers must test the result.
IKitConfMgrAPI* JMRoomDevicesAssembler::confApi() {
  CMXPTUI* sink = CMXPTUI::GetInstance();
  return sink ? sink->GetConfAppApi() : nullptr;
}

bool JMRoomDevicesAssembler::isMeetingInProgress() { return room_.isMeetingInProgress(); }
bool JMRoomDevicesAssembler::isRoomLoggedOn() { return room_.isRoomLoggedOn(); }
// The test and ringing states come from the shared media helper, whereas the meeting and sign-in
// states just above come from the context.
bool JMRoomDevicesAssembler::isRunningAudioDiagTest() { return media().isRunningAudioDiagTest(); }
bool JMRoomDevicesAssembler::isRinging() { return media().isRinging(); }
bool JMRoomDevicesAssembler::isTestingMicrophone() { return media().isTestingMicrophone(); }
bool JMRoomDevicesAssembler::isTestingSpeaker() { return media().isTestingSpeaker(); }
void JMRoomDevicesAssembler::updateMicrophoneWarnings() { media().updateMicrophoneWarnings(); }
void JMRoomDevicesAssembler::updateSpeakerWarnings() { media().updateSpeakerWarnings(); }
void JMRoomDevicesAssembler::updateCameraWarnings() { media().updateCameraWarnings(); }
void JMRoomDevicesAssembler::checkAndShowWarningForAllDefaultDevices() { media().checkAndShowWarningForAllDefaultDevices(); }

// The sink pointer ends up null both when there is no loader and when the loader has no audio
// sink, so one test covers the two cases and the level is simply dropped.
void JMRoomDevicesAssembler::onMicLevelChanged(int32_t level) {
  JPLoader* loader = JPLoader::sharedInstance();
  if (room::JPAudioSettingSinkProtocol* sink = loader ? loader->getAudioSettingSink() : nullptr) {
    sink->onMicLevelChanged(level);
  }
}

void JMRoomDevicesAssembler::onSpeakerLevelChanged(int32_t level) {
  JPLoader* loader = JPLoader::sharedInstance();
  if (room::JPAudioSettingSinkProtocol* sink = loader ? loader->getAudioSettingSink() : nullptr) {
    sink->onSpeakerLevelChanged(level);
  }
}

// The casts keep the bits but not the sign: a handle of 0xFFFFFFFF reaches the sink as -1. Code
// that compares handles has to convert back to unsigned first.
void JMRoomDevicesAssembler::onSoundStatusChanged(uint32_t status, uint32_t handle) {
  JPLoader* loader = JPLoader::sharedInstance();
  if (room::JPAudioSettingSinkProtocol* sink = loader ? loader->getAudioSettingSink() : nullptr) {
    // The sink's command 0 is the engine's sound status; its other commands are not the engine's.
    sink->onDeviceStatusChanged(0, static_cast<int32_t>(status), static_cast<int32_t>(handle));
  }
}

// The command is passed on without a range check, and the last argument is 0 because there is no
// handle here. Command 2 with value 5, for example, becomes onDeviceStatusChanged(2, 5, 0).
// Callers must keep to 1 to 3, since a 0 would look like a sound status to the sink.
void JMRoomDevicesAssembler::onDeviceStatusChanged(uint32_t command, uint32_t value) {
  JPLoader* loader = JPLoader::sharedInstance();
  if (room::JPAudioSettingSinkProtocol* sink = loader ? loader->getAudioSettingSink() : nullptr) {
    // The sink's commands 1 to 3 are the engine's microphone, speaker and camera statuses.
    sink->onDeviceStatusChanged(static_cast<int32_t>(command), static_cast<int32_t>(value), 0);
  }
}

// Changes that arrive before the profiles helper is made, or after its release, are not kept for
// later. This applies equally to the volume, selection, AEC and HRR forwarders that follow.
void JMRoomDevicesAssembler::onDeviceListUpdate(int32_t type) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onDeviceListUpdate(type);
}

void JMRoomDevicesAssembler::onSpeakerVolumeChanged(float volume, bool persistent) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onSpeakerVolumeChanged(volume, persistent);
}

void JMRoomDevicesAssembler::onMicVolumeChanged(float volume, bool persistent) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onMicVolumeChanged(volume, persistent);
}

void JMRoomDevicesAssembler::onSelectedDeviceChanged(const std::string& id, const std::string& name,
                                                const std::string& alias, int32_t type) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onSelectedDeviceChanged(id, name, alias, type);
}

// Mind the polarity: true means echo cancellation is off. The value goes on to the profiles
// without being flipped.
void JMRoomDevicesAssembler::onAECChanged(bool aecDisabled) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onAECChanged(aecDisabled);
}

void JMRoomDevicesAssembler::onHRRChanged(bool on) {
  if (auto* profiles = roomsProfilesHelper()) profiles->onHRRChanged(on);
}

bool JMRoomDevicesAssembler::updateDovaRoomsProfileInfos(const std::string& profileID) {
  auto* adapter = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return adapter && adapter->updateDovaRoomsProfileInfos(profileID);
}

// While the gain-rules object does not exist the answer is false, and the two controller notices
// below do nothing.
bool JMRoomDevicesAssembler::needsSpecialMicrophoneProcess() {
  auto* special = audioSpecialProcess();
  return special && special->needsSpecialMicrophoneProcess();
}

void JMRoomDevicesAssembler::onControllerSetMicrophoneVolume(float volume) {
  if (auto* special = audioSpecialProcess()) special->onControllerSetMicrophoneVolume(volume);
}

void JMRoomDevicesAssembler::onControllerEnableMicrophoneAGC(bool enabled) {
  if (auto* special = audioSpecialProcess()) special->onControllerEnableMicrophoneAGC(enabled);
}

// ---- The echo-cancellation choice ----

void JMRoomDevicesAssembler::notifyJRCAECStatusUpdate() {
  if (auto* c = composer()) c->notifyJRCAECStatusUpdate();
}

// ---- The peripheral bridge, the HDMI capture monitor and the access object ----

void JMRoomDevicesAssembler::updateDefaultMicName(const std::string& name) {
  // Reaches the bridge made by createExtentionHelper; before that call, or after the release, the
  // name is dropped.
  if (auto* bridge = extentionHelper()) bridge->updateDefaultMicName(name);
}

void JMRoomDevicesAssembler::onRestartDevice() {
  if (auto* bridge = extentionHelper()) bridge->onRestartDevice();
}

// The access object belongs to the loader, not to this assembler. If either is missing the answer
// is 0.
int32_t JMRoomDevicesAssembler::micAuthorizationStatus() {
  JPLoader* loader = JPLoader::sharedInstance();
  JRDeviceAccessAuthorizationHelper* access = loader ? loader->deviceAccessAuthorizationHelper() : nullptr;
  return access ? access->audioAuthorizeStatus() : 0;
}

bool JMRoomDevicesAssembler::isInSIPCall() { return room_.sipCallHelper() && room_.sipCallHelper()->isInSIPCall(); }

bool JMRoomDevicesAssembler::isSIPCallMuted() { return room_.sipCallHelper() && room_.sipCallHelper()->isMuted(); }

// Without a phone object the request is dropped silently; a caller that needs the outcome can ask
// isSIPCallMuted.
void JMRoomDevicesAssembler::muteSIPCall(bool mute) {
  if (auto* phone = room_.sipCallHelper()) phone->muteCall("", mute);
}

// Without meeting data from the window bridge the answer is false, the same as for a meeting of
// another kind.
bool JMRoomDevicesAssembler::isNormalVideoMeeting() {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return meeting && meeting->isNormalVideoMeeting();
}

// False does not prove that the microphone is live: it is also the answer when there is no meeting
// data, or when the meeting has no record of the room's own user yet.
bool JMRoomDevicesAssembler::isMeetingAudioMuted() {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  const std::optional<JMPMeetingUser> me = meeting ? meeting->getMyUserInfo() : std::nullopt;
  return me && me->audioStatus.isMuted;
}

bool JMRoomDevicesAssembler::requestUpdateMyAudioFromPeripheral(int32_t status) {
  // User 0 (the room itself) and source 2, the peripheral.
  JMPRCConfActionProtocol* action = JRMeetingWindowBridge::confAction();
  // Only the status varies between calls: a status of 1 goes out as (0, 1, 2). False means that
  // there is no meeting action object or that it returned false.
  return action && action->onRemoteRequestUpdateMyAudio(0, status, 2);
}

// The card controller may be absent, in which case accepting, like declining below, does nothing.
void JMRoomDevicesAssembler::acceptsFirstCall() {
  if (auto* incoming = room_.incomingCallController()) incoming->acceptsFirstCall();
}

void JMRoomDevicesAssembler::declinesFirstCall() {
  if (auto* incoming = room_.incomingCallController()) incoming->declinesFirstCall();
}

int32_t JMRoomDevicesAssembler::remoteShareInstructionType() {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  return common ? common->getRemoteShareInstructionType() : 0;
}

// Arguments go through in the same order. The two adjacent bools would compile if swapped, so
// check their positions when changing either signature.
bool JMRoomDevicesAssembler::startLocalPresentMeeting(int32_t minutes, const std::string& password, bool forShareLaptop,
                                                 bool supportPresetShareInstructionType, int32_t shareInstructionType) {
  return JPPTUtilHelper::sharedHelper()->startLocalPresentMeeting(
      minutes, password, forShareLaptop, supportPresetShareInstructionType, shareInstructionType);
}

// Three bools in a row are matched by position only; keep the order in step with the shared
// helper's method.
void JMRoomDevicesAssembler::goingToBeLocalShareMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) {
  JPPTUtilHelper::sharedHelper()->goingToBeLocalShareMeetingAndSwitchUI(switchUI, notifyJRC, isStarting);
}

// ---- The room ----

bool JMRoomDevicesAssembler::isAirPlayClientConnected() { return room::hub::windowHasScreenShareClient(); }

bool JMRoomDevicesAssembler::isAutoIntelligentDovaEnabled() {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isAutoIntelligentDoduEnabled();
}

// No link, no room data and no stored address all end up as an empty string, so callers have one
// case to test.
std::string JMRoomDevicesAssembler::accountEmail() {
  JPRoomDataHelper* data = room::hub::roomDataOf(link());
  return data ? data->getAccountEmail().value_or("") : std::string();
}

bool JMRoomDevicesAssembler::isPSTNCalloutMeeting() { return room::hub::meetingIsPSTNCallout(); }

// ---- The room warnings ----

// ---- The health report ----

// ---- Others the media event hub tells ----

void JMRoomDevicesAssembler::onAudioTimestampIssue(int32_t type) {
  // Nightly maintenance belongs to another part of the room and is reached through the context;
  // the issue is dropped while it does not exist.
  if (JRRecyclingUseHelper* maintenance = room_.recyclingHelper()) maintenance->onAudioTimestampIssue(type);
}

void JMRoomDevicesAssembler::onCameraChangedWithResult(int32_t status) {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction())
    common->onCameraChangedWithResult(status);
}

// ---- What the device reports read ----

bool JMRoomDevicesAssembler::canControlMyCamera() {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  return meeting && meeting->canControlMyCamera(std::nullopt);
}

// Support is checked before the stored speed is read, so an empty result means no meeting data or
// a camera without adjustable speed. A stored 0 comes back as a real 0, which is why callers
// should test for a value and not for zero.
std::optional<int32_t> JMRoomDevicesAssembler::cameraMovingSpeedPercentage() {
  JMPMTDataProtocol* meeting = JRMeetingWindowBridge::meetingData();
  if (!meeting || !meeting->isCamraSupportSetMovingSpeed(std::nullopt)) return std::nullopt;
  return meeting->getStoredCamMovingSpeedPercentage(std::nullopt);
}

// ---- What the room profiles tell others ----

void JMRoomDevicesAssembler::notifyUpdateScreenPolicy() {
  // Goes to the meeting window's common actions, so nothing happens while the window provides
  // none.
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->notifyUpdateScreenPolicy();
}

void JMRoomDevicesAssembler::updateScreensMirrorState() {
  // The display object comes from the context and may be null, in which case the mirror state is
  // left as it is.
  if (JMPDisplayUtilHelper* display = room_.displayHelper()) display->updateScreensMirrorState();
}

void JMRoomDevicesAssembler::logRoomProfile(int32_t trigger, bool switchedToDisconnected, bool inMeeting) {
  room::JRUsageTrackingHelper::sharedInstance()->LogRoomProfile(trigger, switchedToDisconnected, inMeeting);
}
