#pragma once

// Keeps the lines logged for something a peer repeats to a few per window, so a peer that floods the
// room with what it may not send (or a verified controller that polls at full speed) cannot flood the
// log as well. Lines that are held back are counted and the count is added to the next line that is
// written.
//
//   if (auto line = limiter_.admit()) LOG_WARNING_LINE << "refuse ..." << *line;   // ", 12 more refused"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"

class JRCRefusalLimiter {
 public:
  static constexpr int kLinesPerSecond = 3;

  // At most `lines` lines in each `window`; the count of those held back is told as ", N more <what>".
  explicit JRCRefusalLimiter(int lines = kLinesPerSecond, platform::Duration window = std::chrono::seconds(1),
                             std::string what = "refused")
      : lines_(lines), window_(window), what_(std::move(what)) {}

  // The suffix to write after the line ("" or ", 12 more refused") when a line may be written now;
  // nullopt when it is to be held back.
  std::optional<std::string> admit() {
    const platform::Duration now = platform::clock().monotonic();
    if (windowStarted_ == platform::Duration::min() || now - windowStarted_ >= window_) {
      windowStarted_ = now;
      written_ = 0;
    }
    if (written_ >= lines_) {
      ++heldBack_;
      return std::nullopt;
    }
    ++written_;
    std::string suffix = heldBack_ ? ", " + std::to_string(heldBack_) + " more " + what_ : std::string();
    heldBack_ = 0;
    return suffix;
  }

 private:
  int lines_;
  platform::Duration window_;
  std::string what_;
  platform::Duration windowStarted_ = platform::Duration::min();
  int written_ = 0;
  uint64_t heldBack_ = 0;
};
