#pragma once

// Scenarios of the meetings suites' whole-room tests: the Aurora room with a calendar of its own, and
// the bookings on it.

#include <cstdint>
#include <string>

#include "engine/sim/scenario.h"

namespace room::test {

// The Aurora room, which signs in by itself, with a Google calendar (an Exchange one with `exchange`).
inline engine::sim::Scenario auroraWithCalendar(bool exchange = false) {
  engine::sim::Scenario s;
  s.autoLogin = true;
  s.roomName = "Aurora Conference Room";
  s.roomShortName = "Aurora";
  s.googleCalendar = !exchange;
  s.outlookCalendar = exchange;
  return s;
}

// A booking Ravi made for `meetingNumber`, starting `startsInSeconds` after the scenario is loaded.
inline engine::sim::ScenarioCalendarEvent ravisBooking(const std::string& eventId, const std::string& summary,
                                                       int64_t meetingNumber, int64_t startsInSeconds,
                                                       int64_t durationSeconds) {
  engine::sim::ScenarioCalendarEvent booking;
  booking.eventId = eventId;
  booking.summary = summary;
  booking.creatorEmail = "ravi@example.com";
  booking.meetingNumber = meetingNumber;
  booking.startsInSeconds = startsInSeconds;
  booking.durationSeconds = durationSeconds;
  return booking;
}

}  // namespace room::test
