#pragma once

// The control of Logitech speakerphones and headsets (vendor 0x046D). The device's product ID
// chooses one of six variants, which differ in their light reports and buttons:
//
//   variant  products                  lights
//   0        0x0838, 0x0846, 0x0882    mute 0x09, off-hook 0x17, hold 0x20, ring 0x18
//   1        0x084C, 0x0867            one report 0x31: mute 0x01, in call 0x02, ringing 0x04
//   2        0x0A49                    a 17-byte report 2 for mute; no call lights
//   3, 4     0x0A56, 0x0A46            mute and off-hook share report 0x17
//   5        0x0885                    mute in report 0x31, call lights as variant 0
//
// Buttons arrive in report 8 (and, for variant 2, in a 5-byte report 2).

#include "room/devices/hid/device_control.h"

namespace JJ {

class CLogitechControl final : public CDeviceHidControl {
 public:
  static constexpr uint32_t kVendorID = 0x046D;

  static IDeviceHidControl* CreateInstance(IJJHostEnvironment& environment, IHostDeviceSink* sink);
  ~CLogitechControl() override { Uninit(); }

  // The variant of a product ID; -1 for a product the control passes over.
  static int VariantOfProduct(uint16_t productID);
  int Variant() const { return variant_; }

 private:
  explicit CLogitechControl(IJJHostEnvironment& environment) : CDeviceHidControl(environment, kVendorID, true) {}

  bool AcceptsDevice(const platform::hid::DeviceInfo& device) override;
  void WriteOpeningReports() override { SetMuteState(0); }
  bool ReadsReport(uint8_t reportID, size_t length) const override;
  void HandleInputReport(std::span<const uint8_t> report) override;
  void ShowMute(bool muted) override { SetMuteState(muted ? 1 : 0); }
  void WriteCallState(CallState state) override;

  // Records muted = (m is 1) and writes the variant's mute report.
  void SetMuteState(uint8_t m);

  // Set once, when the device is found, before the writer starts.
  int variant_ = -1;
};

}  // namespace JJ
