#pragma once

// The HID host library's interfaces: the room's handle on the library (IJJHost), what the library
// reports to the room (IJJHostCallback), and, inside the library, one open device control
// (IDeviceHidControl) and what it reports to its host (IHostDeviceSink).
//
// The room creates a host with CreateJJHost (jj_host_api.h), gives it the plugin ID of the
// speakerphone or headset in use (SetTargetPluginID), shows its mute and call state on the device
// with SendState, and hears the device's buttons through its callback:
//
//   class Bridge : public JJ::IJJHostCallback {
//     void OnCommand(JJ::JJCommand command, void*) override { /* 0 picked up, 1 hung up */ }
//     void OnStateChange(JJ::JJState state, void* data) override { /* state 0: *(uint8_t*)data muted */ }
//   };
//   JJ::IJJHost* host = CreateJJHost(&bridge);
//   host->SetTargetPluginID("0x0B0E-HID-0x0420#Jabra SPEAK 510");
//   int32_t ringing = JJ::kPeripheralRinging;
//   host->SendState(JJ::kJJStateCall, &ringing);
//   ...
//   DestroyJJHost(host);
//
// Everything is called on the main thread, and the callback is called there too.

#include <cstdint>

namespace JJ {

// Plain integers in every interface.
using JJState = int32_t;
using JJCommand = int32_t;
using JovooRoomsPeripheralState = int32_t;

// JJState: 0 the mute state (data: one byte, 1 muted, 0 not); 1 the call state (data: a
// JovooRoomsPeripheralState in a 32-bit integer, of which the controls read the low-order byte).
inline constexpr JJState kJJStateMute = 0;
inline constexpr JJState kJJStateCall = 1;

// JJCommand: 0 and 1 go from the device to the room, 5 from the room to the device.
inline constexpr JJCommand kJJCommandCallPickup = 0;
inline constexpr JJCommand kJJCommandCallHangup = 1;
inline constexpr JJCommand kJJCommandRestartDevice = 5;

// JovooRoomsPeripheralState
inline constexpr JovooRoomsPeripheralState kPeripheralRinging = 0;
inline constexpr JovooRoomsPeripheralState kPeripheralInCall = 1;
inline constexpr JovooRoomsPeripheralState kPeripheralIdle = 2;

// The room's handle on the library.
class IJJHost {
 public:
  // Selects the device to control; see CJJHostHidImp. Callers do not use the result.
  virtual bool SetTargetPluginID(const char* pluginID) = 0;
  // Accepted and ignored.
  virtual bool SetTargetHIDDeviceID(const char* deviceID, unsigned int index) = 0;
  virtual void SendCommand(JJCommand command, void* data) = 0;
  virtual void SendState(JJState state, void* data) = 0;
  virtual bool GetCurState(JJState state, void* data) = 0;
  virtual bool StartSync() = 0;

 protected:
  // Ended with DestroyJJHost.
  ~IJJHost() = default;
};

// What a device control reports to its host.
class IHostDeviceSink {
 public:
  virtual void OnMute() = 0;
  virtual void OnUnmute() = 0;
  virtual void OnCallPickup() = 0;
  virtual void OnCallHangup() = 0;
  virtual void OnDeviceRemoved() = 0;

 protected:
  ~IHostDeviceSink() = default;
};

// What the host reports to the room.
class IJJHostCallback {
 public:
  virtual void OnCommand(JJCommand command, void* data) = 0;
  virtual void OnStateChange(JJState state, void* data) = 0;
  // The device the room named was plugged in (again) and opened: from now on it is in use.
  virtual void OnDeviceArrived() = 0;
  virtual ~IJJHostCallback() = default;
};

// One open device.
class IDeviceHidControl {
 public:
  virtual void SendCommand(JJCommand command, void* data) = 0;
  virtual void SendState(JJState state, void* data) = 0;
  virtual bool GetCurState(JJState state, void* data) = 0;
  virtual bool StartSync() = 0;
  virtual ~IDeviceHidControl() = default;
};

}  // namespace JJ
