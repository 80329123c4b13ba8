#include "platform/hid/report_descriptor.h"

#include <functional>

namespace platform::hid {

namespace {

constexpr uint8_t kLongItemPrefix = 0xFE;

// One short item: its prefix with the size bits cleared (type and tag), and its data, little-endian.
struct Item {
  uint8_t tag = 0;
  uint32_t data = 0;
  size_t size = 0;
};

// Calls fn for every short item in order; long items are stepped over. Stops at the end, at an item
// that runs past it, or when fn answers false.
void forEachItem(std::span<const uint8_t> d, const std::function<bool(const Item&)>& fn) {
  size_t at = 0;
  while (at < d.size()) {
    const uint8_t prefix = d[at];
    if (prefix == kLongItemPrefix) {
      if (d.size() - at < 3) return;
      const size_t length = d[at + 1];
      if (d.size() - at - 3 < length) return;
      at += 3 + length;
      continue;
    }
    const size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
    if (d.size() - at - 1 < size) return;
    Item item;
    item.tag = prefix & 0xFC;
    item.size = size;
    for (size_t i = 0; i < size; ++i) item.data |= static_cast<uint32_t>(d[at + 1 + i]) << (8 * i);
    if (!fn(item)) return;
    at += 1 + size;
  }
}

constexpr uint8_t kUsagePage = 0x04;
constexpr uint8_t kUsage = 0x08;
constexpr uint8_t kReportId = 0x84;
constexpr uint8_t kCollection = 0xA0;
constexpr uint8_t kEndCollection = 0xC0;
constexpr uint8_t kMainTypeMask = 0x0C;  // type bits 00 = main item

}  // namespace

bool usesNumberedReports(std::span<const uint8_t> descriptor) {
  bool numbered = false;
  forEachItem(descriptor, [&](const Item& item) {
    if (item.tag == kReportId) numbered = true;
    return !numbered;
  });
  return numbered;
}

std::vector<Usage> topLevelUsages(std::span<const uint8_t> descriptor) {
  std::vector<Usage> out;
  uint16_t page = 0;
  bool haveUsage = false;
  Usage first;
  int depth = 0;
  forEachItem(descriptor, [&](const Item& item) {
    if (item.tag == kUsagePage) {
      page = static_cast<uint16_t>(item.data);
    } else if (item.tag == kUsage) {
      if (!haveUsage) {
        // A four-byte usage carries its own page in the high half.
        first = item.size == 4 ? Usage{static_cast<uint16_t>(item.data >> 16), static_cast<uint16_t>(item.data)}
                               : Usage{page, static_cast<uint16_t>(item.data)};
        haveUsage = true;
      }
    } else if ((item.tag & kMainTypeMask) == 0) {
      if (item.tag == kCollection) {
        if (depth == 0 && haveUsage) out.push_back(first);
        ++depth;
      } else if (item.tag == kEndCollection && depth > 0) {
        --depth;
      }
      // Local items last until the next main item.
      haveUsage = false;
    }
    return true;
  });
  return out;
}

}  // namespace platform::hid
