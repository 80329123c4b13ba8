#pragma once

// Lines that only trace what a program does, for a developer following it. They are below the level
// every program runs at, so they cost a comparison; ROOM_LOG_LEVEL=debug in a program's environment
// writes them.
//
//   LOG_DEBUG_LINE << "JPMessageParser::parse(), entered";

#include "platform/commonkit/logging.h"

namespace logging {
inline constexpr int kDebugSeverity = 0;
}  // namespace logging

#define LOG_DEBUG_LINE KIT_LOG(::logging::kDebugSeverity)
