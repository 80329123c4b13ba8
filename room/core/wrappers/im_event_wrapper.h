#pragma once

#include <cstdint>

#include "engine/api/engine_types.h"

// Turns the engine's messaging events (buddy presence and list changes, messages, typing state, call
// invitations, messenger sign-in progress, presence subscriptions) into app notifications, all
// posted at once.
//
// The buddy, message and subscription adapters it posts keep the engine's pointer without copying
// the item: observers use them during the notification only. The invitation adapter holds a copy.
class JPPTSinkIMEventWrapper {
 public:
  virtual ~JPPTSinkIMEventWrapper() = default;
  void DispatchIMEvent(PT_IM_EVENT event, int32_t result, void* content);
};
