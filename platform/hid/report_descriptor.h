#pragma once

// What the HID layer itself needs to know from a report descriptor: whether the device numbers its
// reports (so the first byte of each report is its ID) and its top-level collections. A walk over
// the descriptor's short and long items; an item that runs past the end stops the walk, and what was
// read before it counts.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/hid/hid_types.h"

namespace platform::hid {

// True when the descriptor declares a Report ID item.
bool usesNumberedReports(std::span<const uint8_t> descriptor);

// The usage page and usage of each top-level collection, in order.
std::vector<Usage> topLevelUsages(std::span<const uint8_t> descriptor);

}  // namespace platform::hid
