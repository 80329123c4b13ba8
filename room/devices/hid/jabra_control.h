#pragma once

// The control of Jabra speakerphones (vendor 0x0B0E) without a report layout of their own: buttons
// in report 2 (answer 0x01 and reject 0x10 while ringing, mute 0x07 in a call) and one light report
// 2 holding the off-hook (0x01), mute (0x02) and ring (0x04) lights.

#include "room/devices/hid/device_control.h"

namespace JJ {

class CJabraControl final : public CDeviceHidControl {
 public:
  static constexpr uint32_t kVendorID = 0x0B0E;

  static IDeviceHidControl* CreateInstance(IJJHostEnvironment& environment, IHostDeviceSink* sink);
  ~CJabraControl() override { Uninit(); }

 private:
  explicit CJabraControl(IJJHostEnvironment& environment) : CDeviceHidControl(environment, kVendorID, true) {}

  bool AcceptsDevice(const platform::hid::DeviceInfo& device) override { return device.vendorId == kVendorID; }
  void WriteOpeningReports() override {}
  bool ReadsReport(uint8_t reportID, size_t length) const override { return reportID == 2 && length == 3; }
  void HandleInputReport(std::span<const uint8_t> report) override;
  void ShowMute(bool muted) override;
  void ShowCallStateFromRoom(CallState state) override;
  void WriteCallState(CallState state) override;
};

}  // namespace JJ
