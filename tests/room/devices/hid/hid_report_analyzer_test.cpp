/*
 * Checks how CHidreportAnalyzer turns a HID report descriptor into report IDs and bit masks, and
 * how it uses these to judge input and build output. Descriptors reach it in two ways: Init looks
 * one up by vendor and product, InitWithDescriptor is handed the bytes. Both lead to Results,
 * which the table-driven suites compare as a whole; other tests look at the stages before it, the
 * formatted items and the field records. The last tests run the input checks and WriteOutput on
 * built-in devices. An analyzer must be initialised before it is asked for anything, and each test
 * creates its own.
 */
#include "room/devices/hid/hid_report_analyzer.h"

#include "hid_test_support.h"

#include <gtest/gtest.h>

#include <vector>

#include "room/devices/hid/hid_report_descriptors.h"

namespace {

using JJ::CHidreportAnalyzer;
using JJ::HidFieldRecord;
using JJ::HidReportResults;
using room::test::CaseName;
using Bytes = std::vector<uint8_t>;

// A place in a report: the report's ID and the bits, or the value, that count there.
struct Field {
  uint8_t reportID;
  uint32_t value;
};
// Stands for a function the device lacks, so a row ending in kNone expects hold report 0 and hold
// mask 0.
constexpr Field kNone{0, 0};

// Results as the table of devices gives them; the off values and hook on follow from the rest.
HidReportResults Expected(Field muteIn, Field hookOff, Field muteLed, Field offHook, Field ring, Field hold) {
  HidReportResults r;
  r.muteInputReportID = muteIn.reportID;
  r.muteInputMask = muteIn.value;
  r.hookOffReportID = hookOff.reportID;
  r.hookOffValue = hookOff.value;
  // Hook on is expected in the hook off report with no bit set: {8, 0x2} gives 0x2 for off hook
  // and 0 for on hook, both in report 8.
  r.hookOnReportID = hookOff.reportID;
  r.hookOnValue = 0;
  r.muteLedReportID = muteLed.reportID;
  r.muteLedMask = muteLed.value;
  // Switching a light off goes to the report that switches it on, so only the ID is filled in
  // here; the off value keeps the struct's default.
  r.muteOffReportID = muteLed.reportID;
  r.offHookLedReportID = offHook.reportID;
  r.offHookLedMask = offHook.value;
  r.offHookOffReportID = offHook.reportID;
  r.ringLedReportID = ring.reportID;
  r.ringLedMask = ring.value;
  r.holdLedReportID = hold.reportID;
  r.holdLedMask = hold.value;
  return r;
}

// One known device; length is the size in bytes of its built-in descriptor.
struct BuiltInCase {
  uint32_t vendor;
  uint32_t product;
  size_t length;
  HidReportResults results;
};
// GoogleTest finds this by argument type and shows the pair in a failure, for example b0e:420,
// instead of raw bytes.
void PrintTo(const BuiltInCase& c, std::ostream* os) { *os << std::hex << c.vendor << ":" << c.product; }

std::vector<BuiltInCase> BuiltInCases() {
  // Arguments run mute input, hook off, mute light, off-hook light, ring light, hold light.
  // Devices with the same layout share one of these values below.
  const auto blackwire = Expected({8, 0x1}, {8, 0x2}, {0x09, 0x1}, {0x17, 0x1}, {0x18, 0x1}, {0x20, 0x1});
  const auto polycom = Expected({2, 0x2}, {2, 0x1}, {4, 0x1}, {5, 0x1}, {3, 0x1}, {6, 0x1});
  const auto aver = Expected({2, 0x1}, {2, 0x2}, {3, 0x1}, {4, 0x1}, {5, 0x1}, kNone);
  const auto plantronicsC710 = Expected({1, 0x2}, {1, 0x1}, {4, 0x1}, {5, 0x1}, {2, 0x1}, kNone);
  const auto plantronicsDect = Expected({2, 0x2}, {2, 0x1}, {0x09, 0x1}, {0x17, 0x1}, {0x18, 0x1}, {0x20, 0x1});
  // A report ID can serve both directions. In the first row 0x10 of report 3 is mute as input and
  // the hold light as output, which is no clash, because HID input and output reports are
  // separate.
  return {
      {0x0B0E, 0x0420, 140, Expected({3, 0x10}, {3, 0x1}, {3, 0x4}, {3, 0x1}, {3, 0x8}, {3, 0x10})},
      {0x0B0E, 0x2475, 153, Expected({2, 0x4}, {2, 0x1}, {2, 0x2}, {2, 0x1}, {2, 0x4}, {2, 0x8})},
      {0x0B0E, 0x1016, 103, Expected({2, 0x10}, {2, 0x1}, {2, 0x4}, {2, 0x1}, {2, 0x8}, {2, 0x10})},
      {0x14ED, 0x1101, 118, Expected({4, 0x8}, {4, 0x1}, {4, 0x4}, {4, 0x1}, {4, 0x8}, {4, 0x10})},
      {0x2574, 0x0901, 106, aver},
      {0x2574, 0x0961, 161, aver},
      {0x046D, 0x0A56, 124, Expected({8, 0x1}, {8, 0x2}, {0x17, 0x2}, {0x17, 0x1}, {0x17, 0x8}, kNone)},
      {0x046D, 0x0857, 210, Expected({8, 0x10}, {8, 0x1}, {0x09, 0x1}, {0x17, 0x1}, {0x18, 0x1}, {0x20, 0x1})},
      {0x047F, 0x02F7, 107, Expected({1, 0x2}, {1, 0x1}, {3, 0x1}, {4, 0x1}, {1, 0x1}, {5, 0x1})},
      {0x047F, 0x0139, 123, plantronicsC710},
      {0x047F, 0x0415, 123, plantronicsC710},
      {0x047F, 0xAB01, 132, plantronicsDect},
      {0x047F, 0xAC01, 132, plantronicsDect},
      {0x047F, 0xC019, 441, blackwire},
      {0x047F, 0xC022, 180, blackwire},
      {0x047F, 0xC034, 180, blackwire},
      {0x047F, 0xC035, 180, blackwire},
      {0x047F, 0xC03A, 184, blackwire},
      {0x047F, 0xC058, 184, blackwire},
      {0x095D, 0x0050, 104, polycom},
      {0x095D, 0x9125, 104, polycom},
      {0x095D, 0x9135, 104, polycom},
  };
}

class BuiltInDescriptorTest : public ::testing::TestWithParam<BuiltInCase> {};

TEST_P(BuiltInDescriptorTest, GivesTheDevicesReportsAndMasks) {
  const BuiltInCase& c = GetParam();
  EXPECT_EQ(JJ::BuiltInReportDescriptor(c.vendor, c.product).size(), c.length);
  CHidreportAnalyzer analyzer;
  // Report lengths include the ID byte, so 3 means two data bytes and 2 means one. The length
  // matters to the result: a two-bit hook switch is read differently when no data byte is left.
  const uint8_t inputLength = c.vendor == 0x0B0E ? 3 : 2;
  ASSERT_TRUE(analyzer.Init({inputLength, inputLength, c.vendor, c.product}));
  EXPECT_EQ(analyzer.Results(), c.results);
}

INSTANTIATE_TEST_SUITE_P(Devices, BuiltInDescriptorTest, ::testing::ValuesIn(BuiltInCases()), [](const auto& info) {
  // Two full 32-bit values would need 8 + 1 + 8 characters and the terminator, 18 of the 32. A
  // pair may appear only once in the table, as GoogleTest wants unique names.
  char name[32];
  std::snprintf(name, sizeof name, "%04X_%04X", info.param.vendor, info.param.product);
  return std::string(name);
});

TEST(HidReportAnalyzerTest, NoDescriptorMeansNoAnalysis) {
  CHidreportAnalyzer analyzer;
  EXPECT_FALSE(analyzer.Init({2, 2, 0x0B0E, 0x9999}));
  // A known pair the wrong way round: the lookup must tell vendor from product.
  EXPECT_FALSE(analyzer.Init({2, 2, 0x0420, 0x0B0E}));
  EXPECT_FALSE(analyzer.Init({2, 2, 0x095D, 0x9127})) << "a sibling has no descriptor of its own";
  EXPECT_EQ(analyzer.Results(), HidReportResults{});
}

// The fields of the one descriptor given in full, record by record.
TEST(HidReportAnalyzerTest, CollectsTheTrioFieldsRecordByRecord) {
  const auto trio = JJ::BuiltInReportDescriptor(0x095D, 0x9125);
  CHidreportAnalyzer analyzer;
  analyzer.InitWithDescriptor({2, 2, 0x095D, 0x9125}, trio);
  // page, usage, report ID, size, count, mask, direction
  const std::vector<HidFieldRecord> expected = {
      {0x0C, 0x01, 0, 0, 0, 0, 1},   {0x0C, 0xE9, 1, 0, 0, 0, 1},   {0x0C, 0xEA, 1, 1, 2, 0, 1},
      {0x0C, 255, 1, 0, 6, 0, 1},    {0x0B, 0x01, 0, 0, 0, 0, 1},   {0x0B, 0x20, 2, 0, 1, 0x1, 1},
      {0x0B, 0x2F, 2, 0, 0, 0x2, 1}, {0x0B, 0x21, 2, 0, 0, 0x4, 1}, {0x0B, 255, 2, 0, 5, 0x8, 1},
      {0x08, 0x18, 3, 0, 1, 0x1, 0}, {0x08, 255, 3, 0, 7, 0x2, 0},  {0x08, 0x09, 4, 0, 1, 0x1, 0},
      {0x08, 255, 4, 0, 7, 0x2, 0},  {0x08, 0x17, 5, 0, 1, 0x1, 0}, {0x08, 255, 5, 0, 7, 0x2, 0},
      {0x08, 0x20, 6, 0, 1, 0x1, 0}, {0x08, 255, 6, 0, 7, 0x2, 0},  {},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    // The comparisons below don't say which record they belong to, so the trace adds the index.
    SCOPED_TRACE(i);
    const HidFieldRecord& r = analyzer.Record(i);
    EXPECT_EQ(r.usagePage, expected[i].usagePage);
    EXPECT_EQ(r.usage, expected[i].usage);
    EXPECT_EQ(r.reportID, expected[i].reportID);
    EXPECT_EQ(r.reportSize, expected[i].reportSize);
    EXPECT_EQ(r.reportCount, expected[i].reportCount);
    EXPECT_EQ(r.bitMask, expected[i].bitMask);
    EXPECT_EQ(r.direction, expected[i].direction);
  }
}

struct DescriptorCase {
  const char* name;
  uint8_t inputLength;
  Bytes descriptor;
  HidReportResults results;
};
void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

// Takes the on-hook value separately, unlike Expected, because a two-bit switch has one that isn't
// 0.
HidReportResults HookOnly(uint8_t id, uint32_t off, uint32_t on) {
  HidReportResults r;
  r.hookOffReportID = r.hookOnReportID = id;
  r.hookOffValue = off;
  r.hookOnValue = on;
  return r;
}

std::vector<DescriptorCase> DescriptorCases() {
  // A two-bit hook switch from bit 0: off hook 1, on hook both bits, when the input report has data.
  const Bytes twoBitHook = {0x05, 0x0B, 0x09, 0x05, 0xA1, 0x01, 0x85, 0x02, 0x09,
                            0x20, 0x75, 0x02, 0x95, 0x01, 0x81, 0x02, 0xC0};
  // Nine one-bit usages come before the mute light, so its mask is 1 << 9 = 0x200.
  HidReportResults muteAt0x200;
  muteAt0x200.muteLedReportID = muteAt0x200.muteOffReportID = 5;
  muteAt0x200.muteLedMask = 0x200;
  // Usage 0x17 takes bits 0 and 1, usage 0x09 bits 2 and 3. The expected mask is the upper bit of
  // each pair: 1 << 1 = 0x2 and 1 << 3 = 0x8.
  HidReportResults twoBitLights;
  twoBitLights.offHookLedReportID = twoBitLights.offHookOffReportID = 5;
  twoBitLights.offHookLedMask = 0x2;
  twoBitLights.muteLedReportID = twoBitLights.muteOffReportID = 5;
  twoBitLights.muteLedMask = 0x8;
  HidReportResults cutOutput;
  cutOutput.muteLedReportID = cutOutput.muteOffReportID = 3;
  cutOutput.muteLedMask = 0x1;
  // The second Input item stays in report 2, where the hook switch already holds bit 0, so mute
  // gets bit 1, 0x2.
  HidReportResults hookAndMute = HookOnly(2, 0x1, 0);
  hookAndMute.muteInputReportID = 2;
  hookAndMute.muteInputMask = 0x2;
  // The first two cases share their bytes and differ only in input length, 2 against 1, which
  // moves the hook values from 1 and 0x3 to 0x3 and 0. The last two must leave the results at
  // their defaults.
  return {
      {"two-bit hook switch", 2, twoBitHook, HookOnly(2, 1, 0x3)},
      {"two-bit hook switch without data bytes", 1, twoBitHook, HookOnly(2, 0x3, 0)},
      // The End Collection that is followed by an item with data 0 ends the walk: the mute after it is
      // never read.
      {"walk ends at End Collection before a zero",
       2,
       {0x05, 0x0B, 0x09, 0x05, 0xA1, 0x01, 0x85, 0x02, 0x09, 0x20, 0x81, 0x02,
        0xC0, 0x15, 0x00, 0x05, 0x0B, 0x85, 0x03, 0x09, 0x2F, 0x81, 0x02},
       HookOnly(2, 0x1, 0)},
      {"walk goes on at End Collection before a non-zero",
       2,
       {0x05, 0x0B, 0x09, 0x05, 0xA1, 0x01, 0x85, 0x02, 0x09, 0x20, 0x81, 0x02, 0xC0, 0x05, 0x0B, 0x09, 0x2F, 0x81,
        0x02},
       hookAndMute},
      // A descriptor that ends inside an item reads the missing data byte as 0: the Output item still
      // counts.
      {"cut in the last item", 2, {0x05, 0x08, 0x85, 0x03, 0x09, 0x09, 0x91}, cutOutput},
      // The mute LED is the tenth bit of report 5: its value spans two bytes.
      {"mask above the first byte",
       2,
       {0x05, 0x08, 0x85, 0x05, 0x75, 0x01, 0x95, 0x0A, 0x09, 0x19, 0x09, 0x1A, 0x09, 0x1B, 0x09, 0x1C,
        0x09, 0x1D, 0x09, 0x1E, 0x09, 0x1F, 0x09, 0x21, 0x09, 0x22, 0x09, 0x09, 0x91, 0x02, 0xC0},
       muteAt0x200},
      // LED fields two bits wide: each takes the next two bits.
      {"two-bit lights",
       2,
       {0x05, 0x08, 0x85, 0x05, 0x75, 0x02, 0x95, 0x01, 0x09, 0x17, 0x09, 0x09, 0x91, 0x02, 0xC0},
       twoBitLights},
      {"irrelevant pages only", 2, {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x30, 0x81, 0x02, 0xC0}, {}},
      {"empty", 2, {}, {}},
  };
}

class DescriptorBytesTest : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(DescriptorBytesTest, GiveTheirResults) {
  const DescriptorCase& c = GetParam();
  CHidreportAnalyzer analyzer;
  // This vendor and product have no row in the device table, so the results can come only from the
  // bytes given.
  analyzer.InitWithDescriptor({c.inputLength, 2, 0x1234, 0x5678}, c.descriptor);
  EXPECT_EQ(analyzer.Results(), c.results);
}

// Punctuation and spaces become '_', so two case names must differ in more than those.
INSTANTIATE_TEST_SUITE_P(Descriptors, DescriptorBytesTest, ::testing::ValuesIn(DescriptorCases()),
                         [](const auto& info) { return CaseName(info.param.name); });

TEST(HidReportAnalyzerTest, MoreFieldsThanRecordsStopTheWalkAtTheTableEnd) {
  // Hook and mute first, then 500 usages, each of which would take a record of its own.
  Bytes d = {0x05, 0x0B, 0x85, 0x02, 0x09, 0x20, 0x09, 0x2F, 0x81, 0x02};
  for (int i = 0; i < 500; ++i) {
    d.push_back(0x09);
    // Usages run from 0x21 to 0x60 and repeat. The hook usage 0x20 never recurs; mute, 0x2F, does
    // at i = 14, but still in report 2, so the ID checks below hold either way.
    d.push_back(static_cast<uint8_t>(0x21 + i % 0x40));
  }
  d.push_back(0x81);
  d.push_back(0x02);
  CHidreportAnalyzer analyzer;
  analyzer.InitWithDescriptor({2, 2, 0x1234, 0x5678}, d);
  EXPECT_EQ(analyzer.Results().hookOffReportID, 2);
  EXPECT_EQ(analyzer.Results().muteInputReportID, 2);
  EXPECT_EQ(analyzer.Record(CHidreportAnalyzer::kMaxRecords - 1).usagePage, 0x0Bu) << "the last record is used";
}

TEST(HidReportAnalyzerTest, TheFormattingStepReadsMissingBytesAsZero) {
  CHidreportAnalyzer analyzer;
  // The stored length is that of a 6-byte descriptor; formatting only 3 of its bytes reads the rest
  // as zero.
  const Bytes full = {0x05, 0x08, 0xC0, 0x09, 0x09, 0x91};
  analyzer.InitWithDescriptor({2, 2, 1, 1}, full);
  // 0xC0 has no data byte, so it forms an item alone with 0 beside it, and 0x09 starts the next
  // one. The final 0x91 has nothing after it and also gets 0.
  const std::vector<std::array<uint8_t, 2>> formatted = {{0x05, 0x08}, {0xC0, 0x00}, {0x09, 0x09}, {0x91, 0x00}};
  for (size_t i = 0; i < formatted.size(); ++i) EXPECT_EQ(analyzer.FormattedItem(i), formatted[i]) << i;
  // Four bytes go in: 0x09 loses its data byte, and the fourth item, 0x91 until now, must become
  // zero rather than keep its old value.
  analyzer.generate_formated_report(std::span<const uint8_t>(full).first(4));
  const std::vector<std::array<uint8_t, 2>> cut = {{0x05, 0x08}, {0xC0, 0x00}, {0x09, 0x00}, {0x00, 0x00}};
  for (size_t i = 0; i < cut.size(); ++i) EXPECT_EQ(analyzer.FormattedItem(i), cut[i]) << i;
  EXPECT_EQ(analyzer.FormattedItem(CHidreportAnalyzer::kMaxItems - 1), (std::array<uint8_t, 2>{0, 0}));
}

TEST(HidReportAnalyzerTest, InputChecksFollowTheSharedReportRules) {
  // Plantronics C310: mute bit 0x1 and hook bit 0x2 share report 8.
  CHidreportAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Init({2, 2, 0x047F, 0xC022}));
  EXPECT_TRUE(analyzer.CheckHookOffInputReport(0x08, 0x02));
  EXPECT_FALSE(analyzer.CheckHookOffInputReport(0x08, 0x03)) << "an exact comparison";
  EXPECT_FALSE(analyzer.CheckHookOffInputReport(0x09, 0x02));
  // Value 0 in report 8 is what the results give for hook on, but a mute press or release arrives
  // in that report too, so a cleared hook bit there must not count as hanging up.
  EXPECT_FALSE(analyzer.CheckHookonInputReport(0x08, 0x00)) << "hook on is refused in the mute report";
  // Mute tests its own bit and ignores the others: 0x03 & 0x01 is set, although the same value
  // fails the hook off check above.
  EXPECT_TRUE(analyzer.CheckMuteInputReport(0x08, 0x03));
  EXPECT_TRUE(analyzer.CheckMuteInputReport(0x08, 0x01));
  EXPECT_FALSE(analyzer.CheckMuteInputReport(0x08, 0x02));
  EXPECT_FALSE(analyzer.CheckMuteInputReport(0x02, 0x01));
  // The Trio has its hook switch in report 2 apart from nothing: hook on is 0 there.
  ASSERT_TRUE(analyzer.Init({2, 2, 0x095D, 0x9135}));
  EXPECT_FALSE(analyzer.CheckHookonInputReport(0x02, 0x00)) << "mute shares report 2 here too";
  // The second Init has replaced the first device's results: hook off moved from report 8, value
  // 0x2, to report 2, value 0x1.
  EXPECT_TRUE(analyzer.CheckHookOffInputReport(0x02, 0x01));
}

struct OutputCase {
  const char* name;
  uint32_t vendor;
  uint32_t product;
  // Used both as the buffer size and as the device's report lengths; written must have this many
  // bytes, since the whole buffer is compared.
  size_t length;
  int cap;
  bool result;
  Bytes written;  // the buffer after the call, prefilled with 0xEE
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class WriteOutputTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(WriteOutputTest, BuildsTheReport) {
  const OutputCase& c = GetParam();
  CHidreportAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Init({static_cast<uint8_t>(c.length), static_cast<uint8_t>(c.length), c.vendor, c.product}));
  // The 0xEE filling tells a byte left alone from one written as 0. An unknown cap leaves the
  // buffer untouched, while a refused ring off has already written the report ID.
  Bytes buffer(c.length, 0xEE);
  EXPECT_EQ(analyzer.WriteOutput(buffer.data(), buffer.size(), c.cap), c.result);
  EXPECT_EQ(buffer, c.written);
}

// Lights that share a report are written together: on the jabra, mute on gives 0x4 | 0x1 = 0x05,
// keeping off hook lit, and mute off leaves 0x01. The trio has a report for each light, so mute on
// is just 0x01. Ring off is refused where ring shares its report, and accepted on the trio. A
// missing hold light still succeeds, with report 0 and no bits.
INSTANTIATE_TEST_SUITE_P(
    Caps, WriteOutputTest,
    ::testing::Values(
        OutputCase{"trio mute on", 0x095D, 0x9125, 2, JJ::kCapMuteOn, true, {0x04, 0x01}},
        OutputCase{"trio mute off", 0x095D, 0x9125, 2, JJ::kCapMuteOff, true, {0x04, 0x00}},
        OutputCase{"trio off hook on", 0x095D, 0x9125, 2, JJ::kCapOffHookOn, true, {0x05, 0x01}},
        OutputCase{"trio off hook off", 0x095D, 0x9125, 2, JJ::kCapOffHookOff, true, {0x05, 0x00}},
        OutputCase{"trio ring on", 0x095D, 0x9125, 2, JJ::kCapRingOn, true, {0x03, 0x01}},
        OutputCase{"trio ring off", 0x095D, 0x9125, 2, JJ::kCapRingOff, true, {0x03, 0x00}},
        OutputCase{"trio hold", 0x095D, 0x9125, 2, JJ::kCapHoldOn, true, {0x06, 0x01}},
        OutputCase{"trio long buffer", 0x095D, 0x9125, 6, JJ::kCapRingOn, true, {3, 1, 0, 0, 0, 0}},
        OutputCase{"trio one byte", 0x095D, 0x9125, 1, JJ::kCapRingOn, true, {0x03}},
        OutputCase{"trio unknown cap", 0x095D, 0x9125, 2, 5, false, {0xEE, 0xEE}},
        OutputCase{"jabra mute on", 0x0B0E, 0x0420, 3, JJ::kCapMuteOn, true, {0x03, 0x05, 0x00}},
        OutputCase{"jabra mute off", 0x0B0E, 0x0420, 3, JJ::kCapMuteOff, true, {0x03, 0x01, 0x00}},
        OutputCase{"jabra mute off alone", 0x0B0E, 0x0420, 3, JJ::kCapMuteOffWithoutOffHook, true, {0x03, 0x00, 0x00}},
        OutputCase{"jabra ring off refused", 0x0B0E, 0x0420, 3, JJ::kCapRingOff, false, {0x03, 0xEE, 0xEE}},
        OutputCase{"jabra off hook off", 0x0B0E, 0x0420, 3, JJ::kCapOffHookOff, true, {0x03, 0x00, 0x00}},
        OutputCase{"h570e mute on", 0x046D, 0x0A56, 2, JJ::kCapMuteOn, true, {0x17, 0x03}},
        OutputCase{"h570e ring off refused", 0x046D, 0x0A56, 2, JJ::kCapRingOff, false, {0x17, 0xEE}},
        OutputCase{"h570e no hold light", 0x046D, 0x0A56, 2, JJ::kCapHoldOn, true, {0x00, 0x00}}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST(HidReportAnalyzerTest, WriteOutputRefusesANullOrEmptyBuffer) {
  CHidreportAnalyzer analyzer;
  ASSERT_TRUE(analyzer.Init({2, 2, 0x095D, 0x9125}));
  EXPECT_FALSE(analyzer.WriteOutput(nullptr, 2, JJ::kCapMuteOn));
  // A real byte behind a length of 0, so that a write despite the length would show.
  uint8_t untouched = 0xEE;
  EXPECT_FALSE(analyzer.WriteOutput(&untouched, 0, JJ::kCapMuteOn));
  EXPECT_EQ(untouched, 0xEE);
}

}  // namespace
