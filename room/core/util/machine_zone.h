#pragma once

#include <unicode/timezone.h>

#include <memory>
#include <string>

namespace room::util {

// The zone named (an ICU zone id), or with an empty name the machine's, for times around `atMs`
// (milliseconds since 1970). The machine's zone is asked for afresh, as it may change while the room
// runs; one the machine gives as a rule rather than by a name ICU knows (TZ="AUD+04:28", or one with
// its summer time) stands as the machine's own offset at that moment, which its clock and logs show.
std::unique_ptr<icu::TimeZone> zoneNamed(const std::string& name, double atMs);

}  // namespace room::util
