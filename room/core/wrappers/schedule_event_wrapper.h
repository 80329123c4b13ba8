#pragma once

#include <cstdint>

#include "engine/api/engine_types.h"

// Turns the engine's meeting events (scheduling results, meeting and history lists, H.323 call-out,
// calendar changes) into app notifications. Scheduling results carry the meeting's number, read from
// the engine's item inside this wrapper; no engine pointer leaves it in a queued notification.
class JPPTSinkScheduleEventWrapper {
 public:
  virtual ~JPPTSinkScheduleEventWrapper() = default;
  void DispatchScheduleEvent(PT_MEETING_EVENT event, int32_t result, void* content);
};
