#pragma once

#include <cstdint>

#include "engine/api/engine_types.h"

// Turns the engine's application events (sign-in and sign-out, call status, updates, settings)
// into app notifications. It keeps no state.
class JPPTSinkAppEventWrapper {
 public:
  virtual ~JPPTSinkAppEventWrapper() = default;
  void DispatchPTAppEvent(PT_EVENT event, int32_t result);
};
