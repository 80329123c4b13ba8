#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"

// Wall-clock arithmetic in the room's time zone: the process clock's zone, or the system's local
// zone when the clock leaves it to the system. Calendar days, "today" and the local reading of a
// calendar time without a zone are all taken in this zone, so a test that sets the manual clock's
// zone sees the room as it would stand there. Times are whole seconds since 1970-01-01 00:00 UTC,
// in 64 bits.
namespace room::meetings {

struct LocalTime {
  int32_t year = 1970;
  int32_t month = 1;  // 1..12
  int32_t day = 1;    // 1..31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

// The fields the room's wall clock shows at the instant.
LocalTime roomLocalTime(int64_t seconds);
// The instant at which the room's wall clock shows the fields (in a repeated hour the zone decides;
// a skipped hour moves forward); nullopt for fields that name no date and time (month 13, 31 April,
// a year before 1970).
std::optional<int64_t> fromRoomLocalTime(const LocalTime& local);
// Local midnight of the instant's date.
int64_t startOfRoomDay(int64_t seconds);
// The offset of the room's zone from UTC at the instant, in seconds.
int64_t roomZoneOffset(int64_t seconds);
// The date (dateOnly) or the time of day in the system locale's long style, in the room's zone.
std::string formatRoomDateStyle(platform::WallTime date, bool dateOnly);

}  // namespace room::meetings
