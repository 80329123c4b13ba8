/*
 * Formats, parses and shifts wall-clock times through ICU. A time becomes ICU's millisecond count,
 * zoneNamed supplies the zone valid at that moment, and a formatter or calendar built for the one
 * call does the work. The meeting and clock texts are then put together from formatDate pieces and
 * localized templates by replacePlaceholder. ICU failures surface as empty text, zero, false, the
 * unchanged date or no value. The only state kept here is the mutex-guarded cache of each locale's
 * clock style.
 */
#include "room/core/util/time_texts.h"

#include "room/core/util/machine_zone.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "platform/jcommonui/bundle_helper.h"

namespace room::util {

namespace {

icu::Locale localeNamed(const std::string& name) {
  return name.empty() ? icu::Locale::getRoot() : icu::Locale::createCanonical(name.c_str());
}

// ICU counts milliseconds since 1970 as a double; anything finer is cut off.
UDate toUDate(platform::WallTime t) {
  return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

platform::WallTime fromUDate(UDate d) { return platform::wallTimeFromMilliseconds(d); }

std::string toUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// The result is meant for the moment in "at" only, since the zone set on it may be a fixed offset
// taken at that moment. Null when ICU rejects the pattern or locale data.
std::unique_ptr<icu::SimpleDateFormat> formatter(const std::string& pattern, const icu::Locale& locale,
                                                 const std::string& timeZone, UDate at) {
  UErrorCode status = U_ZERO_ERROR;
  auto f = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), locale, status);
  if (U_FAILURE(status)) return nullptr;
  // The formatter takes ownership of the zone, hence release.
  f->adoptTimeZone(zoneNamed(timeZone, at).release());
  return f;
}

// ZZZZZ writes the offset with a colon, or "Z" for zero: "2024-05-03T09:05:00+02:00". The quotes
// make the T a literal.
constexpr const char* kMachinePattern = "yyyy-MM-dd'T'HH:mm:ssZZZZZ";

std::string localized(const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key); }

}  // namespace

// "at" is in milliseconds and matters only for an empty name. For a name it does not know, ICU
// returns its unknown zone, which behaves as GMT, not null.
std::unique_ptr<icu::TimeZone> zoneNamed(const std::string& name, double at) {
  if (!name.empty()) {
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
  }
  // The machine's zone is asked for afresh: the library's default stays what it was at first use, and
  // the machine's zone may change while the room runs.
  std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
  // A zone the machine gives as a rule (TZ="AUD+04:28", or one with its summer time) rather than by
  // name the library does not know: it would write such times as UTC, or without their summer time.
  // The machine's own offset at that moment, which its clock and logs show, stands in then.
  const time_t seconds = static_cast<time_t>(at / 1000);
  struct tm local {};
  if (!localtime_r(&seconds, &local)) return host;
  // tm_gmtoff is in seconds east of UTC, ICU offsets in milliseconds. TZ="AUD+04:28" means west of
  // UTC, so the offset is -16080 seconds, or -16080000 here.
  const int32_t machineOffset = static_cast<int32_t>(local.tm_gmtoff) * 1000;
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0;
  int32_t dst = 0;
  // The false says that "at" is UTC, not local time. If the sum of raw and summer offset equals
  // the machine's, ICU's own zone is kept with its name and rules.
  if (host) host->getOffset(at, false, raw, dst, status);
  if (host && U_SUCCESS(status) && raw + dst == machineOffset) return host;
  // This zone has no summer-time rule, so it holds for the moment asked about and should not be
  // reused for other dates.
  return std::make_unique<icu::SimpleTimeZone>(machineOffset, icu::UnicodeString("Machine"));
}

std::string formatDate(platform::WallTime date, const std::string& pattern, const std::string& locale,
                       const std::string& timeZone) {
  auto f = formatter(pattern, localeNamed(locale), timeZone, toUDate(date));
  if (!f) return {};
  icu::UnicodeString out;
  f->format(toUDate(date), out);
  return toUtf8(out);
}

namespace {

// The skeleton "j" asks ICU for the hour in the locale's own habit: en_US yields a pattern with
// "h" and a day-period mark, so true; de_DE yields one with "H", so false. A failure counts as a
// 24-hour clock.
bool askLocaleUses12HourClock(const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(localeNamed(locale), status));
  if (U_FAILURE(status) || !generator) return false;
  icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("j"), status);
  if (U_FAILURE(status)) return false;
  return pattern.indexOf(u'H') < 0 && pattern.indexOf(u'k') < 0;
}

}  // namespace

// Building a pattern generator loads a locale's whole date data (about a millisecond), and the answer
// for a locale never changes while the process runs: each locale is asked once.
bool localeUses12HourClock(const std::string& locale) {
  static std::mutex lock;
  static std::map<std::string, bool> known;
  // Held while ICU is asked as well, so two threads cannot both load the same locale.
  std::lock_guard<std::mutex> hold(lock);
  const auto found = known.find(locale);
  if (found != known.end()) return found->second;
  const bool answer = askLocaleUses12HourClock(locale);
  known.emplace(locale, answer);
  return answer;
}

// The zone matters even for minutes, as some offsets are not whole hours: 10:37 UTC is 16:07 in
// Asia/Kolkata, which gives 7. The 0 returned on failure looks like a full hour to
// meetingDateText.
int minuteOf(platform::WallTime date, const std::string& timeZone) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(zoneNamed(timeZone, toUDate(date)).release(), status));
  if (U_FAILURE(status)) return 0;
  calendar->setTime(toUDate(date), status);
  // ICU calls do nothing once status holds a failure, so the one check after the last call covers
  // both.
  int minute = calendar->get(UCAL_MINUTE, status);
  return U_FAILURE(status) ? 0 : minute;
}

platform::WallTime startOfNextHour(platform::WallTime now, const std::string& timeZone) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  // The remainder of a negative number is negative in C++, so times before 1970 need the
  // correction: -5 seconds gives 55, not -5.
  const int64_t intoMinute = ((seconds % 60) + 60) % 60;
  // A time already on the hour moves on by a full one: 10:00:00 gives 11:00:00.
  const int64_t start = seconds + 3600 - int64_t{minuteOf(now, timeZone)} * 60 - intoMinute;
  return platform::WallTime(std::chrono::seconds(start));
}

platform::WallTime startOfDay(platform::WallTime date, const std::string& timeZone) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(zoneNamed(timeZone, toUDate(date)).release(), status));
  if (U_FAILURE(status) || !calendar) return date;
  calendar->setTime(toUDate(date), status);
  // The fields are set in the zone's calendar instead of subtracting the hours passed, because on
  // a day when the clocks change the two differ. All four must be cleared, or the remainder would
  // stay in the result.
  calendar->set(UCAL_HOUR_OF_DAY, 0);
  calendar->set(UCAL_MINUTE, 0);
  calendar->set(UCAL_SECOND, 0);
  calendar->set(UCAL_MILLISECOND, 0);
  const UDate midnight = calendar->getTime(status);
  return U_FAILURE(status) ? date : fromUDate(midnight);
}

std::vector<std::string> knownTimeZoneNames() {
  std::vector<std::string> names;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::StringEnumeration> zones(
      icu::TimeZone::createTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, nullptr, status));
  if (U_FAILURE(status) || !zones) return names;
  while (const icu::UnicodeString* zone = zones->snext(status)) {
    if (U_FAILURE(status)) break;
    names.push_back(toUtf8(*zone));
  }
  return names;
}

std::string machineDateText(platform::WallTime date, const std::string& timeZone) {
  // The fixed locale keeps digits and calendar the same whatever language the room runs in.
  auto f = formatter(kMachinePattern, icu::Locale("en_US_POSIX"), timeZone, toUDate(date));
  if (!f) return {};
  icu::UnicodeString out;
  f->format(toUDate(date), out);
  return toUtf8(out);
}

std::optional<platform::WallTime> parseMachineDate(const std::string& text, const std::string& timeZone) {
  // The date is not known before parsing, so the zone is taken as of now. The offset written in
  // the text decides the moment.
  auto f = formatter(kMachinePattern, icu::Locale("en_US_POSIX"), timeZone, toUDate(platform::clock().wallNow()));
  if (!f || text.empty()) return std::nullopt;
  // Otherwise ICU would roll values over, turning month 13 into January of the next year.
  f->setLenient(false);
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  icu::ParsePosition position(0);
  UDate d = f->parse(input, position);
  // ICU stops without an error at the first character it cannot use, so trailing text shows only
  // in the index: "2024-05-03T09:05:00Zx" is refused.
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  return fromUDate(d);
}

std::string replacePlaceholder(const std::string& text, const std::string& placeholder, const std::string& value) {
  // An empty placeholder would be found at every position without moving "at", and the loop would
  // never end.
  if (placeholder.empty()) return text;
  std::string out;
  size_t at = 0;
  while (true) {
    size_t found = text.find(placeholder, at);
    if (found == std::string::npos) break;
    out.append(text, at, found - at);
    out += value;
    at = found + placeholder.size();
  }
  out.append(text, at, std::string::npos);
  return out;
}

// On the full hour the text goes through the hour template. With the twelve-hour clock 15:30 gives
// "3:30" and 15:00 gives "3", or "3:00" in the partner edition, each set into the clock template
// with the mark. With the 24-hour clock 15:30 is "15:30", and 15:00 puts "15" or "15:00" into the
// hour template.
std::string meetingDateText(platform::WallTime date, const ClockStyle& style) {
  const bool fullHour = minuteOf(date, style.timeZone) == 0;
  if (style.twelveHour) {
    // The mark is in the user's language, while the twelve-hour digits come from the root locale.
    std::string mark = formatDate(date, "a", style.currentLocale, style.timeZone);
    std::string time = formatDate(date, "h:mm", "", style.timeZone);
    if (fullHour) {
      time = replacePlaceholder(localized("MEETING_TIME_HOUR"), "@{HOUR}",
                                formatDate(date, style.partnerEdition ? "h:mm" : "h", "", style.timeZone));
    }
    std::string text = replacePlaceholder(localized("MEETING_CLOCK_ON_TV_FORMAT"), "@{TIME}", time);
    return replacePlaceholder(text, "@{AMPM}", mark);
  }
  if (!fullHour) return formatDate(date, "HH:mm", style.currentLocale, style.timeZone);
  return replacePlaceholder(localized("MEETING_TIME_HOUR"), "@{HOUR}",
                            formatDate(date, style.partnerEdition ? "HH:mm" : "HH", "", style.timeZone));
}

// Unlike the meeting text this keeps the minutes on the full hour, so 15:00 is "3:00" or "15:00",
// and partnerEdition has no effect.
std::string clockTimeText(platform::WallTime date, const ClockStyle& style) {
  if (!style.twelveHour) return formatDate(date, "HH:mm", style.currentLocale, style.timeZone);
  std::string text = replacePlaceholder(localized("MEETING_CLOCK_ON_TV_FORMAT"), "@{TIME}",
                                        formatDate(date, "h:mm", "", style.timeZone));
  return replacePlaceholder(text, "@{AMPM}", formatDate(date, "a", style.currentLocale, style.timeZone));
}

}  // namespace room::util
