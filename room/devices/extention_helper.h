#pragma once

// The peripheral bridge: the room-facing end of the USB speakerphone and headset support.
//
// When the selected microphone is one of the devices the HID library knows (by name), the bridge
// has the library open it; from then on the room's mute and call state show on the device, and the
// device's buttons act on the room: mute acts on the room phone's call or the meeting (or is told to
// the controllers while the room is idle), answer and reject act on the first incoming call.
//
//   JRExtentionHelper bridge(host, platform::UserDefaults::standard());
//   bridge.updateDefaultMicName("Jabra SPEAK 510 USB");   // opens the speakerphone
//   bridge.setDeviceCallState(JJ::kPeripheralRinging);    // an incoming call is shown
//   ...
//   bridge.cleanup();                                     // closes it
//
// With the user-defaults flag "TestingExternalMicFlag" set, any microphone named "Built-in" counts
// as an external device whose plugin ID names no control: the routing runs without hardware.
// Everything runs on the main thread.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/main_queue.h"
#include "room/devices/audio_extention_mgr.h"

namespace platform {
class UserDefaults;
}
namespace room {
class JRPeripheralsHost;
}

class JRExtentionHelper final : public JRAudioExtentionSinkProtocol {
 public:
  static constexpr const char* kTestingExternalMicFlag = "TestingExternalMicFlag";
  static constexpr const char* kTestPluginID = "27E348E34651450BACF17103E68154C4";
  // The device is brought back to the meeting's mute state this long after the meeting refused a
  // mute from the device.
  static constexpr platform::Duration kMeetingResyncDelay = std::chrono::seconds(1);

  JRExtentionHelper(room::JRPeripheralsHost& host, platform::UserDefaults& defaults);
  ~JRExtentionHelper() override;
  JRExtentionHelper(const JRExtentionHelper&) = delete;
  JRExtentionHelper& operator=(const JRExtentionHelper&) = delete;

  // Chooses the plugin ID for the selected microphone and has the library open, keep or close it.
  void updateDefaultMicName(const std::string& micName);
  void setTargetPluginID();
  void onMuteAudio(bool mute);
  // A controller's mute or unmute while no meeting runs. In a room-phone call with the device in use
  // it is the call's mute, as the device's own button is; idle, the device shows it and the
  // controllers hear of the peripheral's state when it changed.
  void onControllerMuteAudio(bool mute);
  void setDeviceCallState(int32_t state);
  bool isDeviceMicMuted();
  bool isUsingExternalDevice() const { return externalDeviceID_ && !externalDeviceID_->empty(); }
  bool onRestartDevice();
  void onAudioReady();
  void syncSIPCallAudioStatus2Device();
  void syncMeetingAudioStatus2Device();
  void delaySyncMeetingAudioStatus2Device();
  void syncDeviceStatus2JRC();
  void notifyPeripheralAudioStatus();
  void cleanup();

  // The device's buttons.
  void onAudioMuted(bool muted) override;
  void onCallAccepted() override;
  void onCallDeclined() override;
  void onDeviceArrived() override;

  // nullopt after init and clean-up; "" when the microphone is not a supported device.
  const std::optional<std::string>& externalDeviceID() const { return externalDeviceID_; }
  const JRDeviceMap& deviceDictionary() const { return deviceDictionary_; }
  JRAudioExtentionWrapper* wrapper() const { return wrapper_.get(); }

 private:
  // Has the library target the chosen device and puts it in step with the room; the controllers hear
  // of the peripheral's mute outside calls and meetings only with `tellControllers`.
  void applyTargetPluginID(bool tellControllers);
  // Shows the mute on the device; outside calls and meetings the controllers hear of the peripheral's
  // state with `tellControllers`.
  void showMute(bool mute, bool tellControllers);
  // Has the controllers told the peripheral's state, noting the state they hear.
  void tellPeripheralStatus();

  room::JRPeripheralsHost& host_;
  std::unique_ptr<JRAudioExtentionWrapper> wrapper_;
  JRDeviceMap deviceDictionary_;
  std::optional<std::string> externalDeviceID_;
  // The device's mute when the controllers were last told the peripheral's state; nullopt before.
  std::optional<bool> toldMuted_;
  // The microphone the last device report named.
  std::string selectedMicName_;
  // Main-thread calls deferred from a device event, so the event handler returns first.
  platform::TimerHandle refusedMute_;
  platform::TimerHandle idleNotify_;
  // The delayed re-sync of the device with the meeting.
  platform::TimerHandle meetingResync_;
};
