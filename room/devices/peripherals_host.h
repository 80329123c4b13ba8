#pragma once

// What the room's peripherals need of the rest of the room module: the USB speakerphone bridge
// (JRExtentionHelper), the HDMI capture monitor (JRHdmiDevicePluginHelper) and the camera and
// microphone access object (JRDeviceAccessAuthorizationHelper).
//
// A speakerphone's buttons act on the room phone's call, the meeting or the incoming-call screens,
// and the device shows their state; the capture monitor starts a local presentation when a laptop
// is plugged into the room's HDMI input; the access object tells the room warnings and the health
// report when the room may not use its camera or microphone. The assembly implements this interface
// over the objects it owns:
//
//   class JMRoomDevicesAssembler : public room::JRDevicesHost, public room::JRPeripheralsHost {
//     bool isInSIPCall() override { return hub_.sipCallHelper() && hub_.sipCallHelper()->isInSIPCall(); }
//     ...
//   };
//   auto bridge = std::make_unique<JRExtentionHelper>(devicesHost, platform::UserDefaults::standard());
//
// Every call arrives on the main thread. Each receiver may be missing: the host then does nothing
// and answers NO (or 0), as a message to nil does. Every operation is pure, so the compiler names
// any link the assembly forgets.

#include <cstdint>
#include <string>

namespace room {

class JRPeripheralsHost {
 public:
  virtual ~JRPeripheralsHost() = default;

  // --- The room phone ---
  virtual bool isInSIPCall() = 0;
  virtual bool isSIPCallMuted() = 0;
  // Mutes or unmutes the phone's call (the empty call id: the active one).
  virtual void muteSIPCall(bool /*mute*/) = 0;

  // --- The meeting (the host's meeting window) ---
  virtual bool isMeetingInProgress() = 0;
  virtual bool isNormalVideoMeeting() = 0;
  // The room's own microphone in the meeting: muted or not.
  virtual bool isMeetingAudioMuted() = 0;
  // Asks the meeting window to mute (status 1) or unmute (status 2) the room's own microphone, for
  // a peripheral; YES when the window carried it out.
  virtual bool requestUpdateMyAudioFromPeripheral(int32_t /*status*/) = 0;

  // --- The incoming-call screens ---
  virtual void acceptsFirstCall() = 0;
  virtual void declinesFirstCall() = 0;

  // --- Controllers (the controller link's composer) ---
  virtual void notifyPeripheralAudioStatus() = 0;

  // --- A local presentation for the HDMI input ---
  // The share-instruction type the host's common-action object holds.
  virtual int32_t remoteShareInstructionType() = 0;
  virtual bool startLocalPresentMeeting(int32_t /*minutes*/, const std::string& /*password*/, bool /*forShareLaptop*/,
                                        bool /*supportPresetShareInstructionType*/,
                                        int32_t /*shareInstructionType*/) = 0;
  virtual void goingToBeLocalShareMeetingAndSwitchUI(bool /*switchUI*/, bool /*notifyJRC*/, bool /*isStarting*/) = 0;

  // --- Camera and microphone access (room warnings 0 microphone, 2 camera; the health report) ---
  virtual void reportWarningUnauthorized(int32_t /*type*/) = 0;
  virtual void reportCameraAuthorization(bool /*unauthorized*/) = 0;
  virtual void reportMicrophoneAuthorization(bool /*unauthorized*/) = 0;
};

}  // namespace room
