#include "room/core/adapters/objects/operation_time.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"

namespace {

// The weekday (1 Sunday to 7 Saturday) and the milliseconds since local midnight of the instant, in
// the room's zone; false when the calendar cannot be made.
bool localDayAndTime(platform::WallTime when, int32_t& weekday, double& millisOfDay) {
  const double ms =
      static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count());
  const std::string clockZone = platform::clock().timeZone();
  if (clockZone.empty()) {
    // The machine's zone, as its clock shows it, also where it is given as a rule (TZ="XST4", with its
    // summer time), which the zone library does not know and would read as UTC.
    ::tzset();
    const time_t seconds = static_cast<time_t>(std::floor(ms / 1000));
    struct tm local {};
    if (!::localtime_r(&seconds, &local)) return false;
    weekday = local.tm_wday + 1;
    // The elapsed time since the start of the day, so on a day the clocks change the hours move with
    // them.
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    const time_t midnight = ::mktime(&local);
    if (midnight == static_cast<time_t>(-1)) return false;
    millisOfDay = ms - static_cast<double>(midnight) * 1000;
    return true;
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(clockZone));
  icu::GregorianCalendar calendar(zone, status);
  if (U_FAILURE(status)) return false;
  calendar.setTime(ms, status);
  weekday = calendar.get(UCAL_DAY_OF_WEEK, status);
  // The elapsed time since the start of the day, so on a day the clocks change the hours move with
  // them.
  calendar.set(UCAL_HOUR_OF_DAY, 0);
  calendar.set(UCAL_MINUTE, 0);
  calendar.set(UCAL_SECOND, 0);
  calendar.set(UCAL_MILLISECOND, 0);
  const double midnight = calendar.getTime(status);
  if (U_FAILURE(status)) return false;
  millisOfDay = ms - midnight;
  return true;
}

void logRecord(const char* which, const JROperationTime& t) {
  char line[200];
  std::snprintf(line, sizeof line,
                "-[JROperationTime isSameWith:] %s operation time: start = %lld, end = %lld, "
                "options = %lld, days = %d",
                which, static_cast<long long>(t.start), static_cast<long long>(t.end),
                static_cast<long long>(t.options), t.days);
  LOG_INFO_LINE << line;
}

}  // namespace

bool JROperationTime::isOutoffOperationTimeAt(platform::WallTime when) const {
  if (!isOpereationTimeFeatureEnabled()) return false;
  if (end <= start) return false;
  int32_t weekday = 0;
  double t = 0;
  if (!localDayAndTime(when, weekday, t)) return false;
  if ((days & (1 << (weekday - 1))) == 0) return true;
  return static_cast<double>(start) > t || t > static_cast<double>(end);
}

bool JROperationTime::isSameWith(const JROperationTime* other) const {
  logRecord("current", *this);
  if (!other) return false;
  logRecord("new", *other);
  return start == other->start && end == other->end && options == other->options && days == other->days;
}

std::string JROperationTime::descriptionOperationDays() const {
  static const char* const kNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thrusday", "Friday", "Saturday"};
  std::string text;
  for (int i = 0; i < 7; ++i) {
    if (days & (1 << i)) {
      text += kNames[i];
      text += ',';
    }
  }
  if (text.size() >= 2) text.pop_back();
  return text;
}
