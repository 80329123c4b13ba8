#pragma once

// The host: at most one open device control, chosen by a plugin ID, between the room and that
// control.
//
// SetTargetPluginID opens the control the ID names (see jj_device_tables.h for the ID's form),
// closing the one open before unless the ID is the same and its device still present. Mute and call
// states go from the room to the control while it is open and its device present; the control's
// button events come back to the room's callback:
//
//   control event   callback
//   OnMute          OnStateChange(0, byte 1)
//   OnUnmute        OnStateChange(0, byte 0)
//   OnCallPickup    OnCommand(0, nullptr)
//   OnCallHangup    OnCommand(1, nullptr)
//   OnDeviceRemoved (none; the host stops forwarding until an ID is given again)
//   (its watch opens the named device on its arrival)  OnDeviceArrived()
//
// Giving the same ID again after the device was removed closes the stale control and opens a new
// one, which finds the device again once it is plugged back in. The host takes no lock: it is
// called on the main thread, and the controls report there.
//
// StartSync also starts watching the HID devices come and go (the HID layer's hot-plug poll, once a
// second): while the device the stored ID names is absent (not plugged in yet when the ID was given,
// or removed since), its arrival opens it, so a speakerphone plugged in after the room started is
// found within about a second without the room naming it again. The room tells its mute and call
// states once, when they change, so the host keeps the last of each (also while no device is
// present) and tells them to a control its watch opens: a speakerphone plugged back in during a
// meeting knows the call is on, and its mute button works again.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/hid/hid_manager.h"
#include "room/devices/hid/jj_host_interface.h"

namespace JJ {

class IJJHostEnvironment;

// A plugin ID read apart: the vendor (characters 2-5), the type (7-9) and the product (13-16, for
// "HID" IDs). A field that is not four hexadecimal digits reads as 0, which opens nothing.
struct PluginID {
  enum class Type { kNone, kGeneric, kVendor };
  Type type = Type::kNone;
  unsigned int vendorID = 0;
  unsigned int productID = 0;

  // kNone for an ID shorter than 18 characters or of another type.
  static PluginID Parse(const std::string& id);
};

class CJJHostHidImp final : public IJJHost, public IHostDeviceSink, private platform::hid::HidManagerSink {
 public:
  CJJHostHidImp(IJJHostCallback* callback, IJJHostEnvironment& environment);
  virtual ~CJJHostHidImp();
  CJJHostHidImp(const CJJHostHidImp&) = delete;
  CJJHostHidImp& operator=(const CJJHostHidImp&) = delete;

  // IJJHost
  bool SetTargetPluginID(const char* pluginID) override;
  bool SetTargetHIDDeviceID(const char* deviceID, unsigned int index) override;
  void SendCommand(JJCommand command, void* data) override;
  void SendState(JJState state, void* data) override;
  bool GetCurState(JJState state, void* data) override;
  bool StartSync() override;

  // IHostDeviceSink
  void OnMute() override;
  void OnUnmute() override;
  void OnCallPickup() override;
  void OnCallHangup() override;
  void OnDeviceRemoved() override;

  const std::string& PluginIDString() const { return pluginID_; }
  // Whether StartSync's watch for arriving devices runs.
  bool IsWatchingDevices() const { return watch_ != nullptr; }
  bool IsActive() const { return active_; }
  bool IsGeneric() const { return generic_; }
  IDeviceHidControl* Control() const { return control_; }

 private:
  void CloseControl();
  bool Forwarding() const { return active_ && control_; }
  // Whether the device is the one the stored ID names.
  bool IsTargetDevice(const platform::hid::DeviceInfo& device) const;
  // Tells an opened control the room's call and mute states as last given.
  void TellLastStates();

  // platform::hid::HidManagerSink
  void onDeviceMatched(const platform::hid::DeviceInfo& device) override;
  void onDeviceRemoved(const platform::hid::DeviceInfo& device) override;

  IJJHostCallback* callback_;
  IJJHostEnvironment& environment_;
  IDeviceHidControl* control_ = nullptr;
  std::string pluginID_;
  // The room's last mute and call states, in the forms the room gives them.
  std::optional<uint8_t> lastMute_;
  std::optional<uint8_t> lastCallState_;
  bool active_ = false;
  bool generic_ = false;
  std::unique_ptr<platform::hid::HidManager> watch_;
};

}  // namespace JJ
