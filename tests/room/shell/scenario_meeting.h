#pragma once

// A scenario meeting an hour ahead, as the shell tests list, edit and delete them.

#include <cstdint>
#include <string>
#include <utility>

#include "engine/sim/scenario.h"

namespace room::test {

inline engine::sim::ScenarioMeeting meetingInAnHour(int64_t number, std::string topic) {
  engine::sim::ScenarioMeeting m;
  m.number = number;
  m.topic = std::move(topic);
  m.startsInMinutes = 60;
  return m;
}

}  // namespace room::test
