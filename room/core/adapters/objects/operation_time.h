#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/clock.h"

// The room's operation hours as the web portal sets them: start and end in milliseconds since local
// midnight (both bounds belong to the hours), option bits (1 the feature is on, 2 turn the televisions
// off outside the hours, 4 dim the controllers outside the hours) and a day mask (bit 0 Sunday to
// bit 6 Saturday; a clear bit makes the whole day fall outside the hours). An end not greater than
// the start means the room is never outside its hours. Days and times are read in the room's time
// zone (the process clock's).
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

  bool isOpereationTimeFeatureEnabled() const { return (options & 1) != 0; }
  bool isTurningOffTVEnabled() const { return isOpereationTimeFeatureEnabled() && (options & 2) != 0; }
  bool isDimControllerScreenEnabled() const { return isOpereationTimeFeatureEnabled() && (options & 4) != 0; }
  // Whether the present moment of the process clock lies outside the hours.
  bool isOutoffOperationTime() const { return isOutoffOperationTimeAt(platform::clock().wallNow()); }
  bool isOutoffOperationTimeAt(platform::WallTime when) const;
  // Equal in all four values; logs both records first. NO against null.
  bool isSameWith(const JROperationTime* other) const;
  // The names of the days in service, in bit order, joined by commas.
  std::string descriptionOperationDays() const;

  int64_t start = 0;
  int64_t end = 0;
  int64_t options = 0;
  int32_t days = 0;
};
