#pragma once

// The room's own SIP account that the room-phone tests share: registrar "sip.example.com", user and
// authentication name "1001", registered at once.

#include "engine/sim/scenario.h"

namespace room::test {

inline void giveRoomSipAccount(engine::sim::Scenario& s) {
  s.sip.present = true;
  s.sip.server = "sip.example.com";
  s.sip.userName = "1001";
  s.sip.password = "s3cret-pw";
  s.sip.authName = "1001";
  s.sip.registerMs = 0;
}

// The room phone's line of the controller and telephony tests: the same registrar and user, its own
// password, registered 300 ms after the room asks.
inline void giveRoomPhoneLine(engine::sim::Scenario& s) {
  s.sip.present = true;
  s.sip.server = "sip.example.com";
  s.sip.userName = "1001";
  s.sip.password = "line-secret";
  s.sip.registerMs = 300;
}

}  // namespace room::test
