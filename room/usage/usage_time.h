#pragma once
// The usage records keep times as seconds since 1970 with fractions.

#include <chrono>

#include "platform/foundation/clock.h"

namespace room::usage {

inline double secondsSinceEpoch(platform::WallTime t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

}  // namespace room::usage
