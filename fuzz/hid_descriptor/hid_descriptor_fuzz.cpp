// Report descriptors on untrusted bytes: the HID host library's analyser (with the input report
// length the first byte chooses), the output reports it builds from what it found, and the HID
// layer's own item walk that every real device's descriptor goes through.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/hid/report_descriptor.h"
#include "room/devices/hid/hid_report_analyzer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t inputLength = data[0] % 8;
  const std::span<const uint8_t> descriptor(data + 1, size - 1);

  platform::hid::usesNumberedReports(descriptor);
  const auto usages = platform::hid::topLevelUsages(descriptor);
  if (usages.size() > descriptor.size()) std::abort();

  static JJ::CHidreportAnalyzer analyzer;  // large tables; one is enough
  analyzer.InitWithDescriptor({inputLength, inputLength, 0x1234, 0x5678}, descriptor);
  for (size_t i = 0; i < JJ::CHidreportAnalyzer::kMaxRecords; ++i) {
    const JJ::HidFieldRecord& r = analyzer.Record(i);
    if (r.direction != 0 && r.direction != 1 && r.direction != 255) std::abort();
  }
  const auto& results = analyzer.Results();
  analyzer.CheckMuteInputReport(results.muteInputReportID, results.muteInputMask);
  analyzer.CheckHookOffInputReport(results.hookOffReportID, results.hookOffValue);
  analyzer.CheckHookonInputReport(results.hookOnReportID, results.hookOnValue);

  // Every kind of output report into buffers of every small length, the report ID never beyond them.
  for (int cap : {0, 1, 2, 7, 8, 17, 18, 34, 3}) {
    for (size_t length = 0; length <= 6; ++length) {
      std::array<uint8_t, 8> buffer{};
      buffer.fill(0xA5);
      analyzer.WriteOutput(buffer.data(), length, cap);
      for (size_t i = length; i < buffer.size(); ++i) {
        if (buffer[i] != 0xA5) std::abort();
      }
    }
  }
  return 0;
}
