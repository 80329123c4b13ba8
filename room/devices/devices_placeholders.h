#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/dictionary.h"

// The device objects the room already holds or calls, until they are built: peripherals,
// audio-processing defaults, HDMI capture, the loader's camera and microphone access object, and the device manager's
// and media event hub's helpers not built yet. Each answers what a missing object answers and does nothing else; the
// few values a test steers are plain public fields. Building the subsystem replaces these declarations with the real
// classes. Everything runs on the main thread.

class JRDeviceAccessAuthorizationHelper {
 public:
  void cleanup() {}
};

class JRExtentionHelper {
 public:
  void cleanup() {}
  bool isDeviceMicMuted() const { return false; }
};

class JRHdmiDevicePluginHelper {
 public:
  void cleanup() {}
  void notifyOnConfReady() {}
  void onBlackMagicDataReady(bool) {}
  bool isHdmiDataReady() const { return hdmiDataReady; }
  void startLocalPresentation4AutoHdmi() {}
  void setIsAutoHdmiLocalSharingMeeting(bool v) { autoHdmiSharing = v; }
  bool isAutoHdmiLocalSharingMeeting() const { return autoHdmiSharing; }
  bool shouldStopMonitoringCaptureCard() const { return false; }
  bool hdmiDataReady = false;
  bool autoHdmiSharing = false;
};

namespace room {

// Objects the device manager holds that are not built yet: the echo-cancellation choice and the USB
// extender audio solution. Each answers what a missing object answers: nothing is done, and an
// operation asked to act answers NO.
class JRAudioAECStatusHelper {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void onSetDefaultSpeaker() {}
  void onSetDefaultMicrophone() {}
  void onMicStatusChanged(int32_t) {}
  void onSpeakerStatusChanged(int32_t) {}
  void updateMicrophoneSettings2Device() {}
  bool isAECEnabled() const { return false; }
  bool enableMicrophoneAEC(bool) { return false; }
};

class JRUsbExtenderAudioSolutionHelper {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
};

}  // namespace room
