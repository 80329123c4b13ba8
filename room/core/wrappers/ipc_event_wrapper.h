#pragma once

#include <cstdint>

#include "engine/api/engine_types.h"

// Turns the engine's IPC events (invitations from a running meeting, call ends, starts from the web,
// host claims, call-out status) into app notifications.
//
// The meeting item adapter of kNoti_IPC_Web_Join keeps the engine's pointer: observers use it during
// the notification only.
class JPPTSinkIPCEventWrapper {
 public:
  virtual ~JPPTSinkIPCEventWrapper() = default;
  void DispatchIPCEvent(PT_IPC_EVENT event, int32_t result, void* content);
};
