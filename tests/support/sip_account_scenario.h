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

}  // namespace room::test
