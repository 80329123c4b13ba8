#pragma once
// Small helpers several parts of the simulated engine use alike.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "engine/api/engine_records.h"
#include "engine/api/engine_types.h"

namespace engine::sim {

// The app event that tells the room a call's state changed.
inline constexpr PT_EVENT kEventCallStatusChange = 22;

// Now, in whole seconds since 1970, on the process clock.
inline int64_t nowSeconds() { return Kit::Time::Now().seconds(); }

// `text` in lower case (ASCII letters only), for matching searches without regard to case.
inline std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace engine::sim
