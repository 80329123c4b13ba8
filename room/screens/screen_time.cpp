/*
 * Works out local midnights and day distances with an ICU calendar set to the clock's time zone.
 * Both public functions build a new calendar for each calculation, and daysBefore first moves both
 * times to midnight through startOfDay. An ICU failure does not reach the caller: startOfDay then
 * returns its input and daysBefore returns 0.
 */
#include "room/screens/screen_time.h"

#include <unicode/calendar.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

namespace room::screens {

namespace {

// The machine's zone is asked for afresh each time: it may change while the room runs.
std::unique_ptr<icu::Calendar> calendarAt(platform::WallTime date) {
  const std::string zone = platform::clock().timeZone();
  icu::TimeZone* tz = zone.empty() ? icu::TimeZone::detectHostTimeZone()
                                   : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone));
  UErrorCode status = U_ZERO_ERROR;
  // createInstance adopts tz, even when it fails, so tz must not be deleted here.
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(tz, status));
  if (U_FAILURE(status)) return nullptr;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
  calendar->setTime(static_cast<UDate>(ms), status);
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

}  // namespace

platform::WallTime startOfDay(platform::WallTime date) {
  auto calendar = calendarAt(date);
  if (!calendar) return date;
  calendar->set(UCAL_HOUR_OF_DAY, 0);
  calendar->set(UCAL_MINUTE, 0);
  calendar->set(UCAL_SECOND, 0);
  calendar->set(UCAL_MILLISECOND, 0);
  UErrorCode status = U_ZERO_ERROR;
  const UDate midnight = calendar->getTime(status);
  if (U_FAILURE(status)) return date;
  return platform::wallTimeFromMilliseconds(midnight);
}

int daysBefore(platform::WallTime date, platform::WallTime now) {
  auto calendar = calendarAt(startOfDay(date));
  if (!calendar) return 0;
  UErrorCode status = U_ZERO_ERROR;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(startOfDay(now).time_since_epoch()).count();
  // Starting from two midnights makes this a count of dates, not of 24-hour spans: 23:00 yesterday
  // to 01:00 today gives 1, and a day shortened by a clock change still counts as one.
  const int32_t days = calendar->fieldDifference(static_cast<UDate>(ms), UCAL_DATE, status);
  return U_FAILURE(status) ? 0 : days;
}

}  // namespace room::screens
