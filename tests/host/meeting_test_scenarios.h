#pragma once

// Scenario meetings shared by the host's meeting-window tests.

#include <cstdint>
#include <string>

#include "engine/sim/scenario.h"

namespace host::test {

constexpr int32_t kAnn = 501;  // a participant with video
constexpr int32_t kBob = 502;  // waits in the waiting room
constexpr int32_t kCy = 503;   // joined by telephone

inline engine::sim::ScenarioParticipant person(int32_t id, const std::string& name) {
  engine::sim::ScenarioParticipant p;
  p.userId = id;
  p.name = name;
  return p;
}

// Ann, Bob in the waiting room and Cy on the telephone; the room is the host. The meeting has a
// password, a host key and captions.
inline engine::sim::ScenarioMeeting weeklyMeeting() {
  engine::sim::ScenarioMeeting m;
  m.number = 4242;
  m.topic = "Weekly";
  m.password = "pw-4242";
  m.hostKey = "778899";
  m.captions = true;
  m.participants = {person(kAnn, "Ann"), person(kBob, "Bob"), person(kCy, "Cy")};
  m.participants[1].waitingRoom = true;
  m.participants[2].callIn = true;
  return m;
}

}  // namespace host::test
