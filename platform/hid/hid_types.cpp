/*
 * Tests a device's top-level collections for a usage, alone or as part of a match.
 */
#include "platform/hid/hid_types.h"

#include <algorithm>

namespace platform::hid {

bool DeviceInfo::conformsTo(uint16_t usagePage, uint16_t usage) const {
  return std::any_of(usages.begin(), usages.end(),
                     [&](const Usage& u) { return u.page == usagePage && u.usage == usage; });
}

bool DeviceMatch::matches(const DeviceInfo& device) const {
  if (vendorId && *vendorId != device.vendorId) return false;
  if (productId && *productId != device.productId) return false;
  if (!usagePage && !usage) return true;
  // One collection must satisfy both fields: collections (0x0B, 0x01) and (0x0C, 0x05) don't match
  // page 0x0B with usage 0x05.
  return std::any_of(device.usages.begin(), device.usages.end(), [&](const Usage& u) {
    return (!usagePage || *usagePage == u.page) && (!usage || *usage == u.usage);
  });
}

}  // namespace platform::hid
