#pragma once

// The room's side of the media devices: what the device manager, the media event hub and the room
// profiles need of the rest of the room, answered from the room control hub's objects. The hub owns
// one and hands it to the devices objects it creates and to the process-wide media event hub.

#include "room/devices/devices_host.h"

class JMRoomControlHelper;

class JMRoomDevicesHost final : public room::JRDevicesHost {
 public:
  explicit JMRoomDevicesHost(JMRoomControlHelper& hub) : hub_(hub) {}

  IKitConfMgrAPI* confApi() override;
  bool isMeetingInProgress() override;
  bool isRoomLoggedOn() override;
  bool isRunningAudioDiagTest() override;
  bool isRinging() override;
  bool isTestingMicrophone() override;
  bool isTestingSpeaker() override;
  void updateMicrophoneWarnings() override;
  void updateSpeakerWarnings() override;
  void updateCameraWarnings() override;
  void checkAndShowWarningForAllDefaultDevices() override;
  void onDeviceListUpdate(int32_t type) override;
  void onSpeakerVolumeChanged(float volume, bool persistent) override;
  void onMicVolumeChanged(float volume, bool persistent) override;
  void onSelectedDeviceChanged(const std::string& id, const std::string& name, const std::string& alias,
                               int32_t type) override;
  void onAECChanged(bool aecDisabled) override;
  void onHRRChanged(bool on) override;
  bool updateDovaRoomsProfileInfos(const std::string& profileID) override;
  bool needsSpecialMicrophoneProcess() override;
  void onControllerSetMicrophoneVolume(float volume) override;
  void onControllerEnableMicrophoneAGC(bool enabled) override;

 private:
  JMRoomControlHelper& hub_;
};
