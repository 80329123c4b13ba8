#pragma once

// What the conference-event tests share: the meetings of their scenario and a count of the waiting
// windows on the screens.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "platform/appkit/window.h"

namespace room::test {

// A meeting whose host is there, and meetings the room waits in: for its host to start it, in its
// waiting room, and for its host to end another meeting first.
inline constexpr int64_t kWeekly = 81234567890;
inline constexpr int64_t kWaitsForHost = 85550001111;
inline constexpr int64_t kWaitingRoom = 85550002222;
inline constexpr int64_t kHostElsewhere = 85550003333;

inline std::vector<engine::sim::ScenarioMeeting> conferenceEventMeetings() {
  engine::sim::ScenarioMeeting weekly;
  weekly.number = kWeekly;
  engine::sim::ScenarioMeeting waits;
  waits.number = kWaitsForHost;
  waits.topic = "Quarterly review";
  waits.hostName = "Dana";
  waits.waitForHostSeconds = 60;
  engine::sim::ScenarioMeeting waitingRoom = waits;
  waitingRoom.number = kWaitingRoom;
  waitingRoom.waitForHostSeconds.reset();
  waitingRoom.waitingRoomSeconds = 30;
  engine::sim::ScenarioMeeting elsewhere = waits;
  elsewhere.number = kHostElsewhere;
  elsewhere.hostInAnotherMeeting = true;
  return {weekly, waits, waitingRoom, elsewhere};
}

// The waiting windows open on the screens.
inline size_t openWaitingWindows() {
  std::istringstream lines(appkit::Window::describeAll());
  size_t n = 0;
  for (std::string line; std::getline(lines, line);) {
    n += line.rfind("Window \"Waiting for the host\"", 0) == 0 && line.find(" visible") != std::string::npos;
  }
  return n;
}

}  // namespace room::test
