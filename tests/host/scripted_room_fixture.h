#pragma once

// The whole room on a scenario text, run on the manual clock a step at a time: for tests that play a
// person and the service by the scenario's timed events and look at the room between them.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "engine/sim/scenario.h"
#include "room/module/whole_room_fixture.h"

namespace room::test {

class ScriptedRoomFixture : public WholeRoomFixture {
 protected:
  // Starts the room on the scenario (its JSON text); the test fails when the text does not read.
  void startOn(const std::string& text) {
    engine::sim::Scenario s;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(text, s, &error)) << error;
    engine_.loadScenario(std::move(s));
    startRoom();
  }
  // Runs the room until `seconds` after it started.
  void runUntil(double seconds) {
    const auto until = std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
    while (ran_ < until) {
      advance(std::chrono::milliseconds(100));
      ran_ += std::chrono::milliseconds(100);
    }
  }

  // How long the room has run, for runUntil; a test that starts a room afresh sets it back to zero.
  platform::Duration ran_{};
};

}  // namespace room::test
