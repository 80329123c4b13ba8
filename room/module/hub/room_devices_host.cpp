#include "room/module/hub/room_devices_host.h"

#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/mx_pt_ui.h"
#include "room/devices/audio_special_process.h"
#include "room/devices/media_event_hub.h"
#include "room/devices/rooms_profiles_helper.h"
#include "room/module/hub/room_control_helper.h"

namespace {

JPPTMediaHelper& media() { return *JPPTMediaHelper::sharedMediaHelper(); }

}  // namespace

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

void JMRoomDevicesHost::onDeviceListUpdate(int32_t type) {
  if (auto* profiles = hub_.roomsProfilesHelper()) profiles->onDeviceListUpdate(type);
}

void JMRoomDevicesHost::onSpeakerVolumeChanged(float volume, bool persistent) {
  if (auto* profiles = hub_.roomsProfilesHelper()) profiles->onSpeakerVolumeChanged(volume, persistent);
}

void JMRoomDevicesHost::onMicVolumeChanged(float volume, bool persistent) {
  if (auto* profiles = hub_.roomsProfilesHelper()) profiles->onMicVolumeChanged(volume, persistent);
}

void JMRoomDevicesHost::onSelectedDeviceChanged(const std::string& id, const std::string& name,
                                                const std::string& alias, int32_t type) {
  if (auto* profiles = hub_.roomsProfilesHelper()) profiles->onSelectedDeviceChanged(id, name, alias, type);
}

void JMRoomDevicesHost::onAECChanged(bool aecDisabled) {
  if (auto* profiles = hub_.roomsProfilesHelper()) profiles->onAECChanged(aecDisabled);
}

void JMRoomDevicesHost::onHRRChanged(bool on) {
  if (auto* profiles = hub_.roomsProfilesHelper()) profiles->onHRRChanged(on);
}

bool JMRoomDevicesHost::updateDovaRoomsProfileInfos(const std::string& profileID) {
  auto* adapter = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return adapter && adapter->updateDovaRoomsProfileInfos(profileID);
}

bool JMRoomDevicesHost::needsSpecialMicrophoneProcess() {
  auto* special = hub_.audioSpecialProcess();
  return special && special->needsSpecialMicrophoneProcess();
}

void JMRoomDevicesHost::onControllerSetMicrophoneVolume(float volume) {
  if (auto* special = hub_.audioSpecialProcess()) special->onControllerSetMicrophoneVolume(volume);
}

void JMRoomDevicesHost::onControllerEnableMicrophoneAGC(bool enabled) {
  if (auto* special = hub_.audioSpecialProcess()) special->onControllerEnableMicrophoneAGC(enabled);
}
