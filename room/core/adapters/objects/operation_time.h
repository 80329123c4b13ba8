#pragma once

#include <cstdint>
#include <memory>

// The room's operation hours: start and end in milliseconds since local midnight, option bits and
// a day mask (bit 0 Sunday to bit 6 Saturday).
class JROperationTime {
 public:
  static std::shared_ptr<JROperationTime> operationTimeWithStart(int64_t start, int64_t end, int64_t options,
                                                                 int32_t days) {
    auto time = std::make_shared<JROperationTime>();
    time->start = start;
    time->end = end;
    time->options = options;
    time->days = days;
    return time;
  }

  int64_t start = 0;
  int64_t end = 0;
  int64_t options = 0;
  int32_t days = 0;
};
