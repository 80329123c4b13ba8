#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"

// Date and time texts through ICU, with the locale and the time zone given explicitly, so the
// utility object can pass the current ones and tests fixed ones. A locale is an ICU locale name
// ("en_US", "de_DE"; "" is the root locale, which stands for the system locale); a time zone is an
// IANA name ("" is the process's local zone).
namespace room::util {

// The date in the pattern (ICU/Unicode date-format syntax).
std::string formatDate(platform::WallTime date, const std::string& pattern, const std::string& locale,
                       const std::string& timeZone);
// Whether the locale's preferred hour cycle (the skeleton "j") is a 12-hour one: its pattern holds
// neither "H" nor "k".
bool localeUses12HourClock(const std::string& locale);
// The minute of the hour in the time zone.
int minuteOf(platform::WallTime date, const std::string& timeZone);
// The next full hour after the time in the time zone: the time plus one hour, less its minutes and
// seconds (10:37:20 gives 11:00:00).
platform::WallTime startOfNextHour(platform::WallTime now, const std::string& timeZone);
// The first moment of the date's day in the time zone (its local midnight).
platform::WallTime startOfDay(platform::WallTime date, const std::string& timeZone);
// The names of the time zones of places (IANA canonical location zones, "Europe/Berlin").
std::vector<std::string> knownTimeZoneNames();

// The machine date format shared with calendars and controllers: en_US_POSIX,
// "yyyy-MM-dd'T'HH:mm:ssZZZZZ" in the time zone. Parsing takes the whole text or nothing.
std::string machineDateText(platform::WallTime date, const std::string& timeZone);
std::optional<platform::WallTime> parseMachineDate(const std::string& text, const std::string& timeZone);

// The display texts of a meeting's time and of the clock, with the localised templates
// "MEETING_TIME_HOUR" (@{HOUR}) and "MEETING_CLOCK_ON_TV_FORMAT" (@{TIME}, @{AMPM}).
struct ClockStyle {
  bool twelveHour = false;
  bool partnerEdition = false;
  std::string currentLocale;
  std::string timeZone;
};
std::string meetingDateText(platform::WallTime date, const ClockStyle& style);
std::string clockTimeText(platform::WallTime date, const ClockStyle& style);

// Every occurrence of placeholder in text replaced by value, in one pass (a value that contains the
// placeholder is not replaced again).
std::string replacePlaceholder(const std::string& text, const std::string& placeholder, const std::string& value);

}  // namespace room::util
