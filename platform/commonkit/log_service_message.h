#pragma once

// The log-service channel's one message, spoken by the room (server end) and the log assistant
// (client end). 40356 from the room asks for every log to be flushed; the same message, sent back
// after the flush, is the answer. It has no fields.

#include <cstdint>

#include "platform/commonkit/archive.h"

class CMXMBMessage_LogService_ForceFlushAll : public Kit::Archive::KitMessageTemplate_0 {
 public:
  static constexpr int32_t kNumber = 40356;
  static constexpr const char* kPackage = "com.dova.app.log.force_flush_all";
  // Both ends name the channel with this prefix and the log assistant's process id.
  static constexpr const char* kChannelPrefix = "com.dova.ipc.logservice_";
  CMXMBMessage_LogService_ForceFlushAll() : KitMessageTemplate_0(kPackage, kNumber) {}
};
