#pragma once
// Time conversions the operations classes share.

#include <chrono>
#include <cstdint>

#include "platform/foundation/clock.h"

namespace room::operations {

// `s` seconds (fractions kept) as the clock's duration.
inline platform::Duration seconds(double s) {
  return std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(s));
}

// Now on the process's wall clock, in whole seconds since 1970.
inline int64_t wallSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(platform::clock().wallNow().time_since_epoch()).count();
}

}  // namespace room::operations
