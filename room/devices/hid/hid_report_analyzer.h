#pragma once

// The report-descriptor analyser of the generic HID telephony control: where a device reports its
// hook switch and mute button, and how to light its mute, off-hook, ring and hold LEDs.
//
// It does not read the descriptor from the device. It holds a descriptor for each supported vendor
// and product (hid_report_descriptors.h) in a simplified form, in which every item but End
// Collection carries exactly one data byte, reads it with a simple item walk into field records,
// gives each field a bit mask, and keeps the report IDs and masks of the fields the control needs:
//
//   JJ::CHidreportAnalyzer analyzer;
//   if (!analyzer.Init({.inputReportLength = 2, .outputReportLength = 2, .vendorID = 0x095D,
//                       .productID = 0x9125})) return;          // no descriptor for this device
//   if (analyzer.CheckHookOffInputReport(report[0], report[1])) ...
//   uint8_t out[2];
//   if (analyzer.WriteOutput(out, sizeof out, JJ::kCapRingOn)) device.setReport(Output, out);
//
// Every walk is bounded: a descriptor that ends inside an item reads the missing byte as 0, a
// descriptor with more fields than the record table holds stops the walk at the table's end, and
// what was read before counts; nothing outside the tables is touched, whatever the bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace JJ {

struct hiddeviceinfo {
  uint8_t inputReportLength = 0;  // bytes, the report ID included
  uint8_t outputReportLength = 0;
  uint32_t vendorID = 0;
  uint32_t productID = 0;
};

// The kind of output report to build.
enum device_cap : int {
  kCapMuteOn = 0,
  kCapMuteOff = 1,
  kCapMuteOffWithoutOffHook = 2,
  kCapRingOn = 7,
  kCapRingOff = 8,
  kCapOffHookOn = 17,
  kCapOffHookOff = 18,
  kCapHoldOn = 34,
};

// One field of the descriptor as the walk collects it.
struct HidFieldRecord {
  uint32_t usagePage = 0;  // 0x08 LED, 0x0B Telephony, 0x0C Consumer
  uint32_t usage = 255;    // 255: no usage yet
  uint32_t reportID = 0;
  uint32_t reportSize = 0;  // bits per field
  uint32_t reportCount = 0;
  uint32_t bitMask = 0;      // the field's bits within the report's data
  uint32_t direction = 255;  // 1 input, 0 output, 255 not given by an Input or Output item
  bool operator==(const HidFieldRecord&) const = default;
};

// What the analysis finds; zero where the descriptor has no such field.
struct HidReportResults {
  uint8_t muteInputReportID = 0;
  uint32_t muteInputMask = 0;
  uint8_t hookOffReportID = 0;
  uint32_t hookOffValue = 0;
  uint8_t hookOnReportID = 0;
  uint32_t hookOnValue = 0;
  uint8_t muteLedReportID = 0;
  uint32_t muteLedMask = 0;
  uint8_t muteOffReportID = 0;
  uint32_t muteOffValue = 0;
  uint8_t offHookLedReportID = 0;
  uint32_t offHookLedMask = 0;
  uint8_t offHookOffReportID = 0;
  uint32_t offHookOffValue = 0;
  uint8_t holdLedReportID = 0;
  uint32_t holdLedMask = 0;
  uint8_t ringLedReportID = 0;
  uint32_t ringLedMask = 0;
  bool operator==(const HidReportResults&) const = default;
};

class CHidreportAnalyzer {
 public:
  static constexpr size_t kMaxItems = 512;
  static constexpr size_t kMaxRecords = 256;

  // Keeps the information, takes the built-in descriptor for its vendor and product (false when
  // there is none), and analyses it.
  bool Init(const hiddeviceinfo& info);
  // The same analysis of the given descriptor bytes (at most 65535 are read).
  void InitWithDescriptor(const hiddeviceinfo& info, std::span<const uint8_t> descriptor);
  void Unint() {}

  // The report is the mute input report and the value has one of its bits.
  bool CheckMuteInputReport(uint8_t reportID, uint32_t value) const;
  // The report is the hook report and the value is exactly the hook-off value.
  bool CheckHookOffInputReport(uint8_t reportID, uint32_t value) const;
  // The same for hook on, which is never taken in the mute input report.
  bool CheckHookonInputReport(uint8_t reportID, uint32_t value) const;
  // Fills an output report of `length` bytes for a device_cap: the report ID, then the value
  // little-endian. False, with nothing or only the report ID written, as described in the .cpp.
  bool WriteOutput(uint8_t* buffer, size_t length, int cap) const;

  // The analysis steps on their own: formatting the stored descriptor into item pairs (from the
  // given bytes, for the stored length), collecting the fields, and the bit masks and results.
  void generate_formated_report(std::span<const uint8_t> descriptor);
  void Formats_Report_Descriptor();
  void Analyze_Report_Descriptor();

  const hiddeviceinfo& Info() const { return info_; }
  const HidReportResults& Results() const { return results_; }
  const HidFieldRecord& Record(size_t index) const { return records_[index < kMaxRecords ? index : 0]; }
  // One formatted item: its prefix and data byte.
  std::array<uint8_t, 2> FormattedItem(size_t index) const {
    const Item& item = items_[index < kMaxItems ? index : 0];
    return {item.prefix, item.data};
  }

 private:
  struct Item {
    uint8_t prefix = 0;
    uint8_t data = 0;
  };
  void Reset(const hiddeviceinfo& info, size_t descriptorLength);

  hiddeviceinfo info_;
  uint16_t descriptorLength_ = 0;
  std::array<Item, kMaxItems> items_{};
  std::array<HidFieldRecord, kMaxRecords> records_{};
  HidReportResults results_;
};

}  // namespace JJ
