#pragma once

#include "platform/foundation/clock.h"

// Calendar days in the room's time zone (the clock's), for the texts the screens show.
namespace room::screens {

// Local midnight at the start of the day that holds `date`.
platform::WallTime startOfDay(platform::WallTime date);
// Whole calendar days from the day of `date` to the day of `now` (0 today, 1 yesterday, -1 tomorrow).
int daysBefore(platform::WallTime date, platform::WallTime now);

}  // namespace room::screens
