#include "platform/hid/report_descriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::hid::topLevelUsages;
using platform::hid::Usage;
using platform::hid::usesNumberedReports;
using Bytes = std::vector<uint8_t>;

// A telephony headset with a consumer-control collection, in the standard item form (two-byte items
// included).
const Bytes kHeadset = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x15, 0x00, 0x25, 0x01, 0x09, 0xE9, 0x09, 0xEA, 0x75, 0x01,
    0x95, 0x02, 0x81, 0x06, 0x95, 0x06, 0x81, 0x01, 0xC0,  // consumer control
    0x05, 0x0B, 0x09, 0x05, 0xA1, 0x01, 0x85, 0x02, 0x09, 0x20, 0x09, 0x2F, 0x95, 0x02, 0x81, 0x06, 0xA1, 0x02,
    0x05, 0x08, 0x09, 0x09, 0x91, 0x22, 0xC0,  // a nested collection is not top-level
    0xC0, 0x06, 0x00, 0xFF, 0x09, 0x03, 0xA1, 0x01, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F, 0xB1, 0x02, 0xC0,
};

struct DescriptorCase {
  const char* name;
  Bytes descriptor;
  bool numbered;
  std::vector<Usage> usages;
};
void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

class ReportDescriptorTest : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(ReportDescriptorTest, FindsReportIdsAndTopLevelCollections) {
  const DescriptorCase& c = GetParam();
  EXPECT_EQ(usesNumberedReports(c.descriptor), c.numbered);
  EXPECT_EQ(topLevelUsages(c.descriptor), c.usages);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, ReportDescriptorTest,
    ::testing::Values(
        DescriptorCase{"headset", kHeadset, true, {{0x0C, 0x01}, {0x0B, 0x05}, {0xFF00, 0x03}}},
        DescriptorCase{"empty", {}, false, {}},
        DescriptorCase{"unnumbered mouse",
                       {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0xC0, 0xC0},
                       false,
                       {{0x01, 0x02}}},
        // A four-byte usage carries its page.
        DescriptorCase{"extended usage", {0x0B, 0x05, 0x00, 0x0B, 0x00, 0xA1, 0x01, 0xC0}, false, {{0x0B, 0x05}}},
        // A long item is stepped over as a whole, even when its data looks like items.
        DescriptorCase{"long item",
                       {0xFE, 0x02, 0x10, 0x85, 0x07, 0x05, 0x0B, 0x09, 0x01, 0xA1, 0x01, 0xC0},
                       false,
                       {{0x0B, 0x01}}},
        // An item running past the end stops the walk; what came before counts.
        DescriptorCase{"cut in an item", {0x05, 0x0B, 0x09, 0x01, 0xA1, 0x01, 0x86, 0x02}, false, {{0x0B, 0x01}}},
        DescriptorCase{
            "cut in a long item", {0x05, 0x0B, 0x09, 0x01, 0xA1, 0x01, 0xFE, 0x09, 0x01, 0x85}, false, {{0x0B, 0x01}}},
        // A collection without a usage is not listed; End Collection without a collection is ignored.
        DescriptorCase{"no usage", {0xC0, 0xA1, 0x01, 0xC0, 0x85, 0x01}, true, {}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (auto& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
