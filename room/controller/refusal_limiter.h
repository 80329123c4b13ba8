#pragma once

// Keeps the refusals logged for one connection to a few lines per second, so a peer that floods
// the room with what it may not send cannot flood the log as well. Lines that are held back are
// counted and the count is added to the next line that is written.
//
//   if (auto line = limiter_.admit()) LOG_WARNING_LINE << "refuse ..." << *line;

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"

class JRCRefusalLimiter {
 public:
  static constexpr int kLinesPerSecond = 3;

  // The suffix to write after the line ("" or ", 12 more refused") when a line may be written now;
  // nullopt when it is to be held back.
  std::optional<std::string> admit() {
    const platform::Duration now = platform::clock().monotonic();
    if (windowStarted_ == platform::Duration::min() || now - windowStarted_ >= std::chrono::seconds(1)) {
      windowStarted_ = now;
      written_ = 0;
    }
    if (written_ >= kLinesPerSecond) {
      ++heldBack_;
      return std::nullopt;
    }
    ++written_;
    std::string suffix = heldBack_ ? ", " + std::to_string(heldBack_) + " more refused" : std::string();
    heldBack_ = 0;
    return suffix;
  }

 private:
  platform::Duration windowStarted_ = platform::Duration::min();
  int written_ = 0;
  uint64_t heldBack_ = 0;
};
