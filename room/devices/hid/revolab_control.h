#pragma once

// The control of the Revolabs speakerphone (vendor 0x2ABF). Its buttons arrive in report 2 (0x00
// unmute, 0x01 hang up, 0x02 mute, 0x04 answer) in any call state; its mute is the mute of its audio
// device's input rather than a light, and it keeps no call state. The room can restart it (command
// 5), which writes report 4 from the control's own serial queue.

#include <memory>

#include "room/devices/hid/device_control.h"
#include "room/devices/hid/jj_serial_queue.h"

namespace JJ {

class CRevolabControl final : public CDeviceHidControl {
 public:
  static constexpr uint32_t kVendorID = 0x2ABF;

  static IDeviceHidControl* CreateInstance(IJJHostEnvironment& environment, IHostDeviceSink* sink);
  ~CRevolabControl() override;

 private:
  explicit CRevolabControl(IJJHostEnvironment& environment) : CDeviceHidControl(environment, kVendorID, false) {}

  bool AcceptsDevice(const platform::hid::DeviceInfo& device) override { return device.vendorId == kVendorID; }
  void WriteOpeningReports() override;
  bool ReadsReport(uint8_t reportID, size_t length) const override { return reportID == 2 && length == 2; }
  void HandleInputReport(std::span<const uint8_t> report) override;
  void ShowMute(bool muted) override;
  void ShowCallStateFromRoom(CallState /*state*/) override {}
  void OnCommand(JJCommand command) override;

  void MuteAudioInput(bool mute);

  std::unique_ptr<CSerialQueue> sendStateQueue_;
};

}  // namespace JJ
