/*
 * Converts between UTC seconds and the fields of the room's wall clock with ICU calendars. Each
 * call asks for the zone again and builds its own calendar, zone or format, so no state is shared
 * between calls and a changed zone counts from the next call on. Finding a day's start runs both
 * conversions in turn: instant to fields, time set to zero, fields back to instant. An ICU failure
 * does not throw; it shows up as default fields, nullopt, a fallback value or an empty text.
 */
#include "room/meetings/calendar_time.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/foundation/clock.h"
#include "room/core/util/machine_zone.h"

namespace room::meetings {

namespace {

double nowMs() {
  return std::chrono::duration<double, std::milli>(platform::clock().wallNow().time_since_epoch()).count();
}

// The room's zone for times around `atMs`: the clock's, or the machine's (asked for afresh each time,
// as it may change while the room runs, and read as the machine's own offset where it is a rule).
std::unique_ptr<icu::TimeZone> roomZone(double atMs) {
  return room::util::zoneNamed(platform::clock().timeZone(), atMs);
}

// The calendar's constructor adopts the zone, which is why the pointer is released into it and not
// deleted here. Callers must test for null.
std::unique_ptr<icu::Calendar> roomCalendar(double atMs) {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar = std::make_unique<icu::GregorianCalendar>(roomZone(atMs).release(), status);
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

}  // namespace

LocalTime roomLocalTime(int64_t seconds) {
  LocalTime out;
  auto calendar = roomCalendar(static_cast<double>(seconds) * 1000.0);
  if (!calendar) return out;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(static_cast<UDate>(seconds) * 1000.0, status);
  out.year = calendar->get(UCAL_YEAR, status);
  // ICU counts months from 0, so January's 0 becomes 1 here, and fromRoomLocalTime takes the 1 off
  // again.
  out.month = calendar->get(UCAL_MONTH, status) + 1;
  out.day = calendar->get(UCAL_DATE, status);
  out.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
  out.minute = calendar->get(UCAL_MINUTE, status);
  out.second = calendar->get(UCAL_SECOND, status);
  return out;
}

std::optional<int64_t> fromRoomLocalTime(const LocalTime& local) {
  if (local.year < 1970 || local.year > 9999 || local.month < 1 || local.month > 12 || local.day < 1 ||
      local.day > 31 || local.hour < 0 || local.hour > 23 || local.minute < 0 || local.minute > 59 ||
      local.second < 0 || local.second > 60) {
    return std::nullopt;
  }
  // The zone is asked for as of now, because the instant that the fields stand for is known only
  // at the end.
  auto calendar = roomCalendar(nowMs());
  if (!calendar) return std::nullopt;
  // A new ICU calendar starts at the current time; without clear() its milliseconds would stay in
  // the result.
  calendar->clear();
  calendar->set(local.year, local.month - 1, local.day, local.hour, local.minute, std::min(local.second, 59));
  UErrorCode status = U_ZERO_ERROR;
  // The day must exist in its month: ICU would roll 31 April over into May.
  if (local.day > calendar->getActualMaximum(UCAL_DATE, status) || U_FAILURE(status)) return std::nullopt;
  const UDate ms = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  // Second 60 was set as 59 and gets its last second back here: 23:59:60 becomes 23:59:59 plus 1,
  // the next day's 00:00:00.
  return static_cast<int64_t>(ms / 1000.0) + (local.second == 60 ? 1 : 0);
}

int64_t startOfRoomDay(int64_t seconds) {
  LocalTime local = roomLocalTime(seconds);
  local.hour = local.minute = local.second = 0;
  // A local year before 1970 is one case in which the fields are refused. The fallback is then
  // midnight in UTC: 90000 - 90000 % 86400 gives 86400.
  return fromRoomLocalTime(local).value_or(seconds - seconds % 86400);
}

int64_t roomZoneOffset(int64_t seconds) {
  auto zone = roomZone(static_cast<double>(seconds) * 1000.0);
  if (!zone) return 0;
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The false says that the time passed in is UTC and not local, so a repeated or skipped local
  // hour leaves no doubt about the offset.
  zone->getOffset(static_cast<UDate>(seconds) * 1000.0, false, raw, dst, status);
  // ICU gives both parts in milliseconds: a raw 3600000 plus a daylight saving 3600000 gives 7200
  // seconds.
  return U_SUCCESS(status) ? (static_cast<int64_t>(raw) + dst) / 1000 : 0;
}

std::string formatRoomDateStyle(platform::WallTime date, bool dateOnly) {
  std::unique_ptr<icu::DateFormat> format(dateOnly ? icu::DateFormat::createDateInstance(icu::DateFormat::kLong)
                                                   : icu::DateFormat::createTimeInstance(icu::DateFormat::kLong));
  if (!format) return "";
  // The format adopts the released zone. Without this call it would write the time in ICU's
  // default zone.
  format->adoptTimeZone(roomZone(std::chrono::duration<double, std::milli>(date.time_since_epoch()).count()).release());
  icu::UnicodeString text;
  const double ms = std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
  format->format(ms, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace room::meetings
