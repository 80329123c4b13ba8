#pragma once

// A count of failures in a row and the end of the wait they earned, kept in the room's settings
// (milliseconds since 1970-01-01 UTC for the end) so that starting the room again starts neither the
// count nor the wait again. Only a success clears them.
//
// The settings file is outside input: a value of the wrong kind or out of range reads as no failures
// and no wait, a count is never more than the most kept, and a wait never lasts longer than the
// longest one (a clock set back, or an edited file, cannot make the room refuse for good).

#include <chrono>
#include <cstdint>
#include <string>

namespace room::operations {

class StoredBackOff {
 public:
  // `countKey` and `endKey` name the two settings; `owner` starts the log lines about them ("[Owner]")
  // and `what` says what is counted ("wrong entries").
  StoredBackOff(std::string countKey, std::string endKey, std::string owner, std::string what, int32_t mostKept,
                std::chrono::milliseconds longestWait);

  struct Kept {
    int32_t count = 0;
    // What is left of the wait, at most the longest one; zero when there is none.
    std::chrono::milliseconds wait{0};
  };
  // What the settings hold from before.
  Kept restore() const;
  // Keeps the count (at most the most kept); a count of 0 clears the count and the wait.
  void storeCount(int32_t count) const;
  // Keeps the end of a wait that starts now.
  void storeWait(std::chrono::milliseconds wait) const;

  int32_t mostKept() const { return mostKept_; }

 private:
  std::string countKey_;
  std::string endKey_;
  std::string owner_;
  std::string what_;
  int32_t mostKept_;
  std::chrono::milliseconds longestWait_;
};

}  // namespace room::operations
