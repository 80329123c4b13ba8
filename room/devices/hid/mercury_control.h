#pragma once

// The control of the Mercury speakerphone (vendor 0x14BE): a mute button sent as the byte pair 3
// then 2 in report 8, a mute light (report 0x09) and a call light (report 0x17). Only "in call" of
// the room's call states is shown.

#include "room/devices/hid/device_control.h"

namespace JJ {

class CMercuryControl final : public CDeviceHidControl {
 public:
  static constexpr uint32_t kVendorID = 0x14BE;

  static IDeviceHidControl* CreateInstance(IJJHostEnvironment& environment, IHostDeviceSink* sink);
  ~CMercuryControl() override { Uninit(); }

 private:
  explicit CMercuryControl(IJJHostEnvironment& environment) : CDeviceHidControl(environment, kVendorID, true) {}

  bool AcceptsDevice(const platform::hid::DeviceInfo& device) override;
  void WriteOpeningReports() override;
  bool ReadsReport(uint8_t reportID, size_t length) const override { return reportID == 8 && length == 2; }
  void HandleInputReport(std::span<const uint8_t> report) override;
  void ShowMute(bool muted) override;
  void ShowCallStateFromRoom(CallState state) override;
  void WriteCallState(CallState state) override;
};

}  // namespace JJ
