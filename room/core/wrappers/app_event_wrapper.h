#pragma once

#include <cstdint>

#include "engine/api/engine_types.h"

class JPPTAppSinkWrapperHost;

// Turns the engine's application events (sign-in and sign-out, call status, updates, settings)
// into app notifications. It keeps no state.
class JPPTSinkAppEventWrapper {
 public:
  virtual ~JPPTSinkAppEventWrapper() = default;
  // `room` (may be null) closes the webinar spinner windows when the room is back to idle.
  void DispatchPTAppEvent(PT_EVENT event, int32_t result, JPPTAppSinkWrapperHost* room);
};
