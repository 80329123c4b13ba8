#pragma once

#include <string>

namespace room::adapters {

// The IANA name of the room's time zone: the process clock's zone, or the system's zone when the
// clock leaves it to the system ($TZ, /etc/timezone, the /etc/localtime link), or "UTC" when none
// can be read.
std::string roomTimeZoneName();

// The system's zone by the same rules; "" when none can be read.
std::string systemTimeZoneName();

}  // namespace room::adapters
