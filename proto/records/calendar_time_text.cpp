/*
 * Converts between instants in whole seconds and fixed-width date texts that carry their UTC
 * offset. Reading checks the length first, then takes each field from its fixed position, checks
 * the ranges and subtracts the offset; writing adds the offset and prints the local fields.
 * Nothing is kept between calls, and failure shows as nullopt or an empty text.
 */
#include "proto/records/calendar_time_text.h"

#include <cstdio>

namespace room {

namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// Lengths of the three accepted forms: "...Z", "...+hh:mm" and "...+hh:mm:ss".
constexpr std::size_t kLengthUtc = 20;
// The date and time take 19 characters, so the zone starts at index 19; "Z" adds 1, "+hh:mm" adds
// 6 and "+hh:mm:ss" adds 9.
constexpr std::size_t kLengthOffsetMinutes = 25;
constexpr std::size_t kLengthOffsetSeconds = 28;

// The instants that the four-digit year can carry, from 0001-01-01T00:00:00 to 9999-12-31T23:59:59.
constexpr std::chrono::sys_days kFirstDay{std::chrono::year(1) / 1 / 1};
// An exclusive bound, so that a plain less-than admits the last second of the year 9999.
constexpr std::chrono::sys_days kDayAfterLast{std::chrono::year(10000) / 1 / 1};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads |count| decimal digits at |pos|; false when any of them is not a digit.
bool readDigits(std::string_view text, std::size_t pos, std::size_t count, int* value) {
  // There is no bounds check here: the caller must know that the text reaches pos + count. On
  // failure the output keeps its old value.
  int result = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (!isDigit(c)) return false;
    result = result * 10 + (c - '0');
  }
  *value = result;
  return true;
}

// Reads "hh:mm" or "hh:mm:ss" (|withSeconds|) at |pos| as a duration below 24 hours.
bool readOffset(std::string_view text, std::size_t pos, bool withSeconds, seconds* offset) {
  int h = 0;
  int m = 0;
  int s = 0;
  if (!readDigits(text, pos, 2, &h) || text[pos + 2] != ':' || !readDigits(text, pos + 3, 2, &m)) {
    return false;
  }
  // The flag is tested first because a 25-character text ends at index 24, and pos + 5 would be
  // index 25.
  if (withSeconds && (text[pos + 5] != ':' || !readDigits(text, pos + 6, 2, &s))) return false;
  if (h > 23 || m > 59 || s > 59) return false;
  *offset = hours(h) + minutes(m) + seconds(s);
  return true;
}

}  // namespace

std::optional<std::chrono::sys_seconds> CalendarTimeText::parse(std::string_view text) {
  const std::size_t length = text.size();
  // Accepting just these lengths is what keeps the fixed indexes below inside the text.
  if (length != kLengthUtc && length != kLengthOffsetMinutes && length != kLengthOffsetSeconds) {
    return std::nullopt;
  }
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!readDigits(text, 0, 4, &year) || text[4] != '-' || !readDigits(text, 5, 2, &month) || text[7] != '-' ||
      !readDigits(text, 8, 2, &day) || text[10] != 'T' || !readDigits(text, 11, 2, &hour) || text[13] != ':' ||
      !readDigits(text, 14, 2, &minute) || text[16] != ':' || !readDigits(text, 17, 2, &second)) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // The year needs its own check because chrono counts year 0 as valid. The date check covers
  // month lengths and leap years, so 2023-02-29 fails here, as does a leap second written as 60.
  if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;

  seconds offset{0};
  const char zone = text[19];
  if (zone == 'Z') {
    if (length != kLengthUtc) return std::nullopt;
  } else if (zone == '+' || zone == '-') {
    if (length == kLengthUtc || !readOffset(text, 20, length == kLengthOffsetSeconds, &offset)) {
      return std::nullopt;
    }
    if (zone == '-') offset = -offset;
  } else {
    return std::nullopt;
  }
  const std::chrono::sys_seconds local = std::chrono::sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
  // Local time is UTC plus the offset, so the offset is taken away: 09:30 at -08:00 becomes 17:30
  // UTC.
  return local - offset;
}

std::string CalendarTimeText::format(std::chrono::sys_seconds instant, seconds utcOffset) {
  if (utcOffset >= hours(24) || utcOffset <= -hours(24)) return {};
  // Checked before adding the offset, so that no instant, however far out, overflows.
  if (instant < kFirstDay - days(1) || instant >= kDayAfterLast + days(1)) return {};
  const std::chrono::sys_seconds local = instant + utcOffset;
  // The limit applies to the local year: 9999-12-31T23:00 UTC at +02:00 falls in year 10000 and
  // gives an empty text, while 10000-01-01T00:30 UTC at -01:00 can still be written.
  if (local < kFirstDay || local >= kDayAfterLast) return {};
  // Rounding down, not toward zero, keeps the time of day from going negative before 1970: one
  // second before the epoch is 23:59:59 on 1969-12-31.
  const std::chrono::sys_days localDay = std::chrono::floor<days>(local);
  const std::chrono::year_month_day date{localDay};
  const int year = static_cast<int>(date.year());
  const std::chrono::hh_mm_ss<seconds> time{local - localDay};

  char buffer[40];
  int written =
      std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", year, static_cast<unsigned>(date.month()),
                    static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                    static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  std::string text(buffer, static_cast<std::size_t>(written));

  if (utcOffset == seconds(0)) return text + "Z";
  // hh_mm_ss keeps the sign apart from the fields, so an offset of minus five and a half hours
  // prints as "-05:30" with no second minus sign.
  const std::chrono::hh_mm_ss<seconds> offset{utcOffset};
  written = std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", offset.is_negative() ? '-' : '+',
                          static_cast<int>(offset.hours().count()), static_cast<int>(offset.minutes().count()));
  text.append(buffer, static_cast<std::size_t>(written));
  if (offset.seconds().count() != 0) {
    written = std::snprintf(buffer, sizeof buffer, ":%02d", static_cast<int>(offset.seconds().count()));
    text.append(buffer, static_cast<std::size_t>(written));
  }
  return text;
}

}  // namespace room
