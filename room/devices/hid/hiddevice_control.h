#pragma once

// The generic HID telephony control: for a device of the Telephony page (a headset or a phone) whose
// report layout the analyser knows for the configured vendor and product, it reads the hook switch
// and mute button where the layout puts them and lights the mute, off-hook and ring LEDs. Polycom
// Trio siblings (products 0x9120-0x9129 and 0x9130-0x9139) are read with the layout of 0x9125 and
// 0x9135.

#include "room/devices/hid/device_control.h"
#include "room/devices/hid/hid_report_analyzer.h"

namespace JJ {

class CHiddeviceControl final : public CDeviceHidControl {
 public:
  // Whether a device of that product is the configured product or one of its siblings, which is read
  // with the configured product's layout.
  static bool ServesProduct(uint32_t vendorID, uint32_t productID, uint16_t deviceProduct);
  static IDeviceHidControl* CreateInstance(IJJHostEnvironment& environment, IHostDeviceSink* sink, uint32_t vendorID,
                                           uint32_t productID);
  ~CHiddeviceControl() override { Uninit(); }

  const CHidreportAnalyzer& Analyzer() const { return analyzer_; }
  uint8_t InputReportLength() const { return inputReportLength_; }
  uint8_t OutputReportLength() const { return outputReportLength_; }

 private:
  CHiddeviceControl(IJJHostEnvironment& environment, uint32_t vendorID, uint32_t productID)
      : CDeviceHidControl(environment, vendorID, true), vendorID_(vendorID), productID_(productID) {}

  bool AcceptsDevice(const platform::hid::DeviceInfo& device) override;
  void WriteOpeningReports() override;
  bool ReadsReport(uint8_t reportID, size_t length) const override;
  void HandleInputReport(std::span<const uint8_t> report) override;
  void ShowMute(bool muted) override;
  void WriteCallState(CallState state) override;

  // Builds and writes one output report; nothing when the layout cannot build it.
  void WriteOutput(int cap);

  const uint32_t vendorID_;
  const uint32_t productID_;
  // Set when the device is matched, before the writer starts; read-only afterwards.
  uint8_t inputReportLength_ = 0;
  uint8_t outputReportLength_ = 0;
  CHidreportAnalyzer analyzer_;
};

}  // namespace JJ
