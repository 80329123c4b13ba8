/*
 * Works out from a HID report descriptor which report IDs, bit masks and values stand for a
 * telephony device's mute, hook switch and lights. Three passes run in a fixed order, each reading
 * what the one before stored: bytes become prefix and data pairs, pairs become one record per
 * usage, and records get their bit positions. The last pass leaves its findings in results_. The
 * Check methods and WriteOutput work from results_ alone, so an Init must come before them.
 */
#include "room/devices/hid/hid_report_analyzer.h"

#include <algorithm>

#include "room/devices/hid/hid_report_descriptors.h"

namespace JJ {

namespace {

constexpr uint8_t kUsagePage = 0x05;
constexpr uint8_t kUsage = 0x09;
constexpr uint8_t kReportSize = 0x75;
constexpr uint8_t kReportCount = 0x95;
constexpr uint8_t kReportID = 0x85;
constexpr uint8_t kInput = 0x81;
constexpr uint8_t kOutput = 0x91;
constexpr uint8_t kEndCollection = 0xC0;

constexpr uint32_t kPageLed = 0x08;
constexpr uint32_t kPageTelephony = 0x0B;
constexpr uint32_t kPageConsumer = 0x0C;

constexpr uint32_t kNoUsage = 255;
constexpr uint32_t kNoDirection = 255;
constexpr uint32_t kDirectionInput = 1;
constexpr uint32_t kDirectionOutput = 0;

constexpr uint32_t kUsageHookSwitch = 0x20;  // Telephony
constexpr uint32_t kUsagePhoneMute = 0x2F;   // Telephony
constexpr uint32_t kLedMute = 0x09;
constexpr uint32_t kLedOffHook = 0x17;
constexpr uint32_t kLedRing = 0x18;
constexpr uint32_t kLedHold = 0x20;

// Shifts within 32 bits: bits shifted past bit 31 are gone, however far (sizes come from the bytes).
uint32_t shiftUp(uint32_t value, uint32_t bits) { return bits >= 32 ? 0 : value << bits; }
// The n lowest bits.
uint32_t lowBits(uint32_t n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1; }
// Returns the bit itself, not its position: 0x06 gives 0x04, and an empty mask gives 0.
uint32_t highestBit(uint32_t mask) {
  if (mask == 0) return 0;
  uint32_t bit = 1u << 31;
  while (!(mask & bit)) bit >>= 1;
  return bit;
}
// Position of a single set bit: 0x04 gives 2. Both 0 and 1 give 0, so callers must tell an empty
// mask apart themselves.
uint32_t bitIndex(uint32_t bit) {
  uint32_t index = 0;
  while (bit > 1) {
    bit >>= 1;
    ++index;
  }
  return index;
}

}  // namespace

void CHidreportAnalyzer::Reset(const hiddeviceinfo& info, size_t descriptorLength) {
  info_ = info;
  descriptorLength_ = static_cast<uint16_t>(std::min<size_t>(descriptorLength, 0xFFFF));
  items_.fill({});
  records_.fill({});
  results_ = {};
}

// Works only for devices with a built-in descriptor. For others it returns false with the findings
// of an earlier device wiped, so they cannot be applied to this one.
bool CHidreportAnalyzer::Init(const hiddeviceinfo& info) {
  const std::span<const uint8_t> descriptor = BuiltInReportDescriptor(info.vendorID, info.productID);
  if (descriptor.empty()) {
    Reset(info, 0);
    return false;
  }
  InitWithDescriptor(info, descriptor);
  return true;
}

void CHidreportAnalyzer::InitWithDescriptor(const hiddeviceinfo& info, std::span<const uint8_t> descriptor) {
  Reset(info, descriptor.size());
  generate_formated_report(descriptor);
  Formats_Report_Descriptor();
  Analyze_Report_Descriptor();
}

// Takes each item as a prefix and one data byte, except End Collection, which stands alone: 05 0B
// 09 2F C0 becomes {05,0B}, {09,2F}, {C0,0}. The walk relies on descriptors whose items have these
// lengths, since a longer item would shift every pair after it. Items beyond the table's size are
// ignored.
void CHidreportAnalyzer::generate_formated_report(std::span<const uint8_t> descriptor) {
  items_.fill({});
  // The stored length is walked; bytes it names that the descriptor does not have read as 0.
  const size_t length = descriptorLength_;
  auto byteAt = [&](size_t i) -> uint8_t { return i < descriptor.size() ? descriptor[i] : 0; };
  size_t at = 0;
  for (size_t n = 0; n < kMaxItems && at < length; ++n) {
    const uint8_t prefix = byteAt(at);
    if (prefix == kEndCollection) {
      items_[n] = {kEndCollection, 0};
      at += 1;
    } else {
      items_[n] = {prefix, at + 1 < length ? byteAt(at + 1) : uint8_t{0}};
      at += 2;
    }
  }
}

// Collects usages into records until an Input or Output item tells their direction. For LED page,
// report ID 2, size 1, usages 0x09 and 0x17, then Output, the second usage opens a new record that
// inherits page and ID but not the size; both then become output, and the walk moves on to a fresh
// record. A full table ends the walk with what has been gathered.
void CHidreportAnalyzer::Formats_Report_Descriptor() {
  size_t r = 0;  // current record
  size_t f = 0;  // first record not yet given a direction
  bool relevantPage = false;
  // Moves to the next record; false when the table is full, which ends the walk.
  auto advance = [&]() {
    if (r + 1 >= kMaxRecords) return false;
    ++r;
    return true;
  };
  auto inheritFromPrevious = [&]() {
    if (r == 0) return;
    if (records_[r].usagePage == 0) records_[r].usagePage = records_[r - 1].usagePage;
    if (records_[r].reportID == 0) records_[r].reportID = records_[r - 1].reportID;
  };

  for (size_t i = 0; i < kMaxItems; ++i) {
    const uint8_t p = items_[i].prefix;
    const uint8_t d = items_[i].data;
    if (p == kUsagePage) {
      relevantPage = false;
      if (d == kPageLed || d == kPageTelephony || d == kPageConsumer) {
        relevantPage = true;
        // A record belongs to one page, so a change of page opens a new record unless the current
        // one has no page yet.
        if (records_[r].usagePage != 0 && records_[r].usagePage != d && !advance()) break;
      }
      records_[r].usagePage = d;
      continue;
    }
    if (p == kEndCollection) {
      // The zero pairs after the last item end the walk here.
      const uint8_t next = i + 1 < kMaxItems ? items_[i + 1].data : 0;
      // Two End Collections in a row also end the walk, because the second one's data is 0.
      if (next == 0) break;
      continue;
    }
    if (!relevantPage) continue;
    switch (p) {
      case kUsage:
        if (records_[r].usage != kNoUsage && !advance()) goto done;
        records_[r].usage = d;
        inheritFromPrevious();
        break;
      case kReportSize:
        if (records_[r].reportSize == 0) records_[r].reportSize = d;
        break;
      case kReportCount:
        if (records_[r].reportCount != 255) records_[r].reportCount = d;
        break;
      case kReportID:
        if (d != records_[r].reportID) {
          // A second report ID needs its own record; a record without an ID simply takes this one.
          if (records_[r].reportID != 0 && !advance()) goto done;
          records_[r].reportID = d;
        }
        break;
      case kInput:
      case kOutput: {
        const uint32_t direction = p == kInput ? kDirectionInput : kDirectionOutput;
        // An Input or Output item applies to every usage listed since the previous one, which are
        // the records from f to r.
        for (size_t j = f; j <= r; ++j) {
          if (records_[j].direction == kNoDirection) records_[j].direction = direction;
        }
        inheritFromPrevious();
        if (!advance()) goto done;
        f = r;
        break;
      }
      default:
        break;
    }
  }
done:
  // Collection usages (phone, headset, consumer control) are not data fields.
  for (auto& record : records_) {
    if ((record.usagePage == kPageTelephony || record.usagePage == kPageConsumer) && record.usage < 0x20) {
      // Without a report ID, Analyze_Report_Descriptor gives a telephony record no bits, so the
      // collection usage does not push the real fields up.
      record.reportID = 0;
    }
  }
}

// Hands out bit positions in record order. Neighbouring records with the same report ID and
// direction form a group, and b remembers the highest bit used in it, so the next field starts
// just above. The order of the records is therefore the bit layout and must not be changed between
// the passes.
void CHidreportAnalyzer::Analyze_Report_Descriptor() {
  uint32_t g = 0;  // the group's report ID
  uint32_t s = 0;  // the group's field size
  uint32_t k = 0;  // the group's direction
  uint32_t b = 0;  // the highest bit given so far in the group
  bool newGroup = true;

  for (size_t i = 0; i < kMaxRecords; ++i) {
    HidFieldRecord& rec = records_[i];
    if (newGroup) {
      g = rec.reportID;
      s = rec.reportSize;
      k = rec.direction;
      b = 0;
      newGroup = false;
    }
    const auto reportID = static_cast<uint8_t>(rec.reportID);

    if (rec.usagePage == kPageTelephony) {
      uint32_t mask = 0;
      if (rec.reportID != 0) {
        // A record without a size of its own counts as one bit rather than taking over the size of
        // the field before it.
        if (rec.reportSize != s) s = rec.reportSize != 0 ? rec.reportSize : 1;
        if (b == 0) {
          mask = s == 0 ? 1 : lowBits(s);
          b = highestBit(mask);
        } else if (s == 0) {
          b = shiftUp(b, 1);
          mask = b;
        } else {
          // After a two-bit field (mask 0x3, b 0x2), a one-bit field gets 0x1 shifted by 1 + 1,
          // which is 0x4.
          mask = shiftUp(lowBits(s), bitIndex(b) + 1);
          b = highestBit(mask);
        }
        rec.bitMask = mask;
      }
      // kNoDirection is 255 and thus odd like kDirectionInput, so a record that met neither an
      // Input nor an Output item is treated as input too.
      if (rec.direction & 1) {
        if (rec.usage == kUsagePhoneMute) {
          results_.muteInputReportID = reportID;
          results_.muteInputMask = mask;
        } else if (rec.usage == kUsageHookSwitch) {
          results_.hookOffReportID = reportID;
          results_.hookOffValue = mask;
          results_.hookOnReportID = reportID;
          results_.hookOnValue = 0;
          // A hook switch of two or more bits from bit 0: off hook is 1, on hook every bit set.
          if (info_.inputReportLength >= 2) {
            // The report length counts the report ID byte, so a length of 2 leaves 8 data bits. A
            // mask of 0x3 then gives off hook 1 and on hook 3, while 0x6 lacks bit 0 and keeps off
            // hook 0x6 and on hook 0.
            const uint32_t dataBits = (static_cast<uint32_t>(info_.inputReportLength) - 1) * 8;
            if ((mask & lowBits(dataBits) & 0x3) == 0x3) {
              results_.hookOffValue = 1;
              results_.hookOnValue = mask;
            }
          }
        }
      }
    } else if (rec.usagePage == kPageLed) {
      if (rec.reportID != 0) {
        // Unlike telephony fields, lights without a size take the group's. Each light gets a
        // single bit, the top one of its field: three lights of size 1 get 0x1, 0x2 and 0x4, and
        // with size 2 the first two get 0x2 and 0x8.
        if (rec.reportSize == 0) rec.reportSize = s;
        if (s == 0) s = rec.reportSize;
        if (b == 0) {
          b = s == 0 ? 1 : shiftUp(1, s - 1);
        } else {
          b = shiftUp(b, s == 0 ? 1 : s);
        }
        rec.bitMask = b;
      }
      if (rec.direction == kDirectionOutput) {
        const uint32_t mask = rec.bitMask;
        // If a usage occurs in several output records, the last one wins, as each overwrites the
        // results before it.
        switch (rec.usage) {
          case kLedMute:
            results_.muteLedReportID = reportID;
            results_.muteLedMask = mask;
            results_.muteOffReportID = reportID;
            results_.muteOffValue = 0;
            break;
          case kLedOffHook:
            results_.offHookLedReportID = reportID;
            results_.offHookLedMask = mask;
            results_.offHookOffReportID = reportID;
            results_.offHookOffValue = 0;
            break;
          case kLedRing:
            results_.ringLedReportID = reportID;
            results_.ringLedMask = mask;
            break;
          case kLedHold:
            results_.holdLedReportID = reportID;
            results_.holdLedMask = mask;
            break;
          default:
            break;
        }
      }
    } else if (rec.usagePage == kPageConsumer) {
      if (rec.reportID != 0) {
        g = rec.reportID;
      } else {
        // A consumer record without a report ID passes its report count on as the field size for
        // the records that follow in its group.
        s = rec.reportCount;
      }
    }

    if (i + 1 < kMaxRecords) {
      const HidFieldRecord& next = records_[i + 1];
      // Bits are counted from 0 again in the next group. Lights that follow buttons under the same
      // report ID still start at bit 0, because the direction differs. A next record with no ID
      // does not by itself end the group.
      if ((next.reportID != 0 && next.reportID != g) || next.direction != k) newGroup = true;
    }
  }
}

// One matching bit is enough here and other bits are ignored, whereas the hook checks compare the
// whole value. With an off-hook value of 0x1, a report of 0x5 is therefore not off hook.
bool CHidreportAnalyzer::CheckMuteInputReport(uint8_t reportID, uint32_t value) const {
  return reportID == results_.muteInputReportID && (value & results_.muteInputMask) != 0;
}

bool CHidreportAnalyzer::CheckHookOffInputReport(uint8_t reportID, uint32_t value) const {
  return reportID == results_.hookOffReportID && value == results_.hookOffValue;
}

// Refused when the hook shares its report with the mute button, as a value of 0 there may just as
// well be the mute bit going out.
bool CHidreportAnalyzer::CheckHookonInputReport(uint8_t reportID, uint32_t value) const {
  return reportID == results_.hookOnReportID && value == results_.hookOnValue && reportID != results_.muteInputReportID;
}

// The first byte and the value of each kind of output report. Ring off is refused (only its first
// byte written) when the ring LED shares its report with the mute or off-hook LED, as clearing that
// report would clear those lights too.
bool CHidreportAnalyzer::WriteOutput(uint8_t* buffer, size_t length, int cap) const {
  if (!buffer || length == 0) return false;
  const HidReportResults& r = results_;
  // A report sets all its lights at once, so a mute write must repeat the off-hook bit in a shared
  // report or it would put that light out. With mute 0x1 and off hook 0x2, mute on writes 0x3,
  // mute off 0x2, and the variant without off hook 0. Nothing here knows whether a call is
  // running, so the caller must choose the right variant.
  const uint32_t offHookWithMute = r.offHookLedReportID == r.muteLedReportID ? r.offHookLedMask : 0;
  uint8_t first = 0;
  uint32_t value = 0;
  switch (cap) {
    case kCapMuteOn:
      first = r.muteLedReportID;
      // The addition works as a bitwise OR only because the two lights have no bit in common.
      value = r.muteLedMask + offHookWithMute;
      break;
    case kCapMuteOff:
      first = r.muteOffReportID;
      value = r.muteOffValue + offHookWithMute;
      break;
    case kCapMuteOffWithoutOffHook:
      first = r.muteOffReportID;
      value = r.muteOffValue;
      break;
    case kCapRingOn:
      first = r.ringLedReportID;
      value = r.ringLedMask;
      break;
    case kCapRingOff:
      first = r.ringLedReportID;
      if (r.ringLedReportID == r.muteLedReportID || r.ringLedReportID == r.offHookLedReportID) {
        buffer[0] = first;
        return false;
      }
      value = 0;
      break;
    case kCapOffHookOn:
      first = r.offHookLedReportID;
      value = r.offHookLedMask;
      break;
    case kCapOffHookOff:
      first = r.offHookOffReportID;
      value = r.offHookOffValue;
      break;
    case kCapHoldOn:
      first = r.holdLedReportID;
      value = r.holdLedMask;
      break;
    default:
      // An unknown kind leaves the buffer untouched, so a caller must look at the result before
      // sending it.
      return false;
  }
  buffer[0] = first;
  for (size_t i = 1; i < length; ++i) {
    // The value goes out lowest byte first: 0x0102 puts 0x02 in buffer[1] and 0x01 in buffer[2].
    // Bytes after the fourth are zeroed, as the value has no more bits and a shift of 32 or more
    // would be undefined. A shorter buffer loses the upper bytes.
    buffer[i] = i <= 4 ? static_cast<uint8_t>(value >> (8 * (i - 1))) : 0;
  }
  return true;
}

}  // namespace JJ
