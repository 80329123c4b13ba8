/*
 * Tests the conversion between instants and calendar text in both directions, using one table for
 * each direction and a round trip. Parsing either accepts the whole text and gives an instant or
 * gives no value at all. Formatting takes an instant and an offset, writes the local time followed
 * by that offset, and gives an empty string when the result can't be expressed. Expected instants
 * are built in UTC, so the machine's time zone plays no part.
 */
#include "proto/records/calendar_time_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace room {
namespace {

using namespace std::chrono;

// The arguments are read as UTC. To write an expected value for a text with an offset, subtract
// the offset first: 09:30 at -08:00 becomes hours(17), minutes(30).
constexpr sys_seconds at(year_month_day date, hours h, minutes m = minutes(0), seconds s = seconds(0)) {
  return sys_days(date) + h + m + s;
}

struct ParseCase {
  const char* text;
  std::optional<sys_seconds> instant;
};

// Subtracting the offset can cross a date: midnight at +00:00:30 is 23:59:30 on the previous day.
// The last two refused texts have the same 20 characters as a valid one ending in Z, so a length
// check alone wouldn't catch them.
const ParseCase kParseCases[] = {
    // The offset in the text fixes the instant: these three are the same moment.
    {"2019-11-04T09:30:00-08:00", at(2019y / 11 / 4, hours(17), minutes(30))},
    {"2019-11-04T17:30:00Z", at(2019y / 11 / 4, hours(17), minutes(30))},
    {"2019-11-05T01:30:00+08:00", at(2019y / 11 / 4, hours(17), minutes(30))},
    {"2024-01-01T05:45:00+05:45", at(2024y / 1 / 1, hours(0))},
    {"2000-01-01T00:00:00+00:00:30", at(1999y / 12 / 31, hours(23), minutes(59), seconds(30))},
    {"2019-11-04T09:30:00-00:00", at(2019y / 11 / 4, hours(9), minutes(30))},
    {"2020-02-29T00:00:00Z", at(2020y / 2 / 29, hours(0))},
    {"0001-01-01T00:00:00Z", at(1y / 1 / 1, hours(0))},
    {"9999-12-31T23:59:59Z", at(9999y / 12 / 31, hours(23), minutes(59), seconds(59))},
    // Anything else is no time.
    {"", std::nullopt},
    {"2019-11-04T09:30:00", std::nullopt},
    {"2019-11-04 09:30:00Z", std::nullopt},
    {"2019-11-04T09:30Z", std::nullopt},
    {"20191104T093000Z", std::nullopt},
    {"2019-11-04T09:30:00z", std::nullopt},
    {"2019-11-04T09:30:00Z ", std::nullopt},
    {"2019-11-04T09:30:00+0800", std::nullopt},
    {"2019-11-04T09:30:00+08", std::nullopt},
    {"2019-11-04T09:30:00-08:0a", std::nullopt},
    {"2019-11-04T09:30:00+24:00", std::nullopt},
    {"2019-11-04T09:30:00+08:60", std::nullopt},
    {"2019-11-04T09:30:00Z08:00", std::nullopt},
    {"2019-13-01T00:00:00Z", std::nullopt},
    {"2019-00-01T00:00:00Z", std::nullopt},
    {"2019-02-29T00:00:00Z", std::nullopt},
    {"2019-04-31T00:00:00Z", std::nullopt},
    {"2019-11-04T24:00:00Z", std::nullopt},
    {"2019-11-04T09:60:00Z", std::nullopt},
    {"2019-11-04T09:30:60Z", std::nullopt},
    {"0000-01-01T00:00:00Z", std::nullopt},
    {"+019-11-04T09:30:00Z", std::nullopt},
    {"2019-1-04T09:30:00ZZ", std::nullopt},
};

TEST(CalendarTimeTextTest, ParsesExactlyThePattern) {
  for (const ParseCase& c : kParseCases) {
    // The quotes make an empty text or a trailing space visible in a failure message.
    EXPECT_EQ(CalendarTimeText::parse(c.text), c.instant) << '"' << c.text << '"';
  }
}

// The offset is added to the UTC instant to get local time, and an empty text means that
// formatting has to give up.
struct FormatCase {
  sys_seconds instant;
  seconds offset;
  const char* text;
};

// Seconds appear in the offset only when they aren't zero: midnight less 7:52:58 is 16:07:02 the
// day before, written with -07:52:58. In the last two rows, adding the offset to the instant would
// overflow the signed seconds count.
const FormatCase kFormatCases[] = {
    {at(2019y / 11 / 4, hours(17), minutes(30)), -hours(8), "2019-11-04T09:30:00-08:00"},
    {at(2019y / 11 / 4, hours(17), minutes(30)), seconds(0), "2019-11-04T17:30:00Z"},
    {at(2019y / 11 / 4, hours(17), minutes(30)), hours(8), "2019-11-05T01:30:00+08:00"},
    {at(2024y / 1 / 1, hours(0)), hours(5) + minutes(45), "2024-01-01T05:45:00+05:45"},
    {at(2024y / 1 / 1, hours(0)), -(hours(7) + minutes(52) + seconds(58)), "2023-12-31T16:07:02-07:52:58"},
    {at(1y / 1 / 1, hours(0)), seconds(0), "0001-01-01T00:00:00Z"},
    {at(9999y / 12 / 31, hours(23), minutes(59), seconds(59)), seconds(0), "9999-12-31T23:59:59Z"},
    // What four digits of year or the offset form cannot carry gives no text.
    {at(9999y / 12 / 31, hours(23)), hours(2), ""},
    {at(1y / 1 / 1, hours(0)), -hours(1), ""},
    {at(2019y / 11 / 4, hours(0)), hours(24), ""},
    {at(2019y / 11 / 4, hours(0)), -hours(24), ""},
    {sys_seconds(seconds(std::numeric_limits<seconds::rep>::max())), hours(23), ""},
    {sys_seconds(seconds(std::numeric_limits<seconds::rep>::min())), -hours(23), ""},
};

TEST(CalendarTimeTextTest, FormatsLocalTimeWithItsOffset) {
  for (const FormatCase& c : kFormatCases) {
    EXPECT_EQ(CalendarTimeText::format(c.instant, c.offset), c.text) << c.text;
  }
}

TEST(CalendarTimeTextTest, WrittenTextReadsBackAsTheSameInstant) {
  const sys_seconds instant = at(2021y / 3 / 28, hours(1), minutes(59), seconds(59));
  // The offsets move the local date as well as the hour: at -5 hours the text reads 20:59:59 on 27
  // March, and parsing has to bring it back to the 28th.
  const seconds offsets[] = {seconds(0), hours(1), -hours(5), hours(13) + minutes(45), -hours(23)};
  for (const seconds offset : offsets) {
    EXPECT_EQ(CalendarTimeText::parse(CalendarTimeText::format(instant, offset)), instant) << offset.count();
  }
}

}  // namespace
}  // namespace room
