#pragma once

// Calendar times travel between the room and its controllers as texts of the date pattern
// "yyyy-MM-dd'T'HH:mm:ssZZZZZ" read and written with the en_US_POSIX locale: a four-digit year, month,
// day, the letter T, hours 00 to 23, minutes and seconds, then the offset from UTC as "+hh:mm" (or
// "+hh:mm:ss" for an offset with seconds) or the letter Z for UTC, for example
// "2019-11-04T09:30:00-08:00". The offset in the text fixes the instant, so two texts with different
// offsets can name the same instant; comparing calendar times means comparing parsed instants.
//
//   std::optional<std::chrono::sys_seconds> start = room::CalendarTimeText::parse(item.starttime());
//   if (!start) { /* no time: the item is matched with no calendar entry */ }
//
//   // Times the room makes itself are written in the computer's own time zone; the caller supplies
//   // that zone's offset from UTC at the instant being written.
//   item.set_endtime(room::CalendarTimeText::format(end, offsetAtEnd));
//
// The helper is pure: it knows no time zone database and no clock.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace room {

class CalendarTimeText {
 public:
  // Reads |text| with exactly the pattern above. Any other text (extra or missing characters, a
  // field out of its range such as month 13, day 31 in a 30-day month, hour 24 or an offset of 24
  // hours or more) reads as no time.
  static std::optional<std::chrono::sys_seconds> parse(std::string_view text);

  // Writes |instant| as local time at |utcOffset| east of UTC, with the offset as its last part ("Z"
  // when it is zero). Returns an empty text when the offset is 24 hours or more either way, or when
  // the local year falls outside 0001 to 9999, which the four-digit pattern cannot carry.
  static std::string format(std::chrono::sys_seconds instant, std::chrono::seconds utcOffset);
};

}  // namespace room
