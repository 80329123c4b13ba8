#pragma once

// The whole room of the automatic start's tests on the manual clock: the room's log kept from the
// start, the clock run to a time after the scenario was loaded, and the room started with the
// automatic start on.
//
//   startSignedInWithAutoStart(demoScenario());   // 20 s after loading, signed in
//   runTo(100);
//   EXPECT_EQ(count("[JMRoomMeetingsHost handleAutoStartMeetingAlert], phase = 0"), 1u);

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/sim/scenario.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/whole_room_fixture.h"
#include "tests/support/log_capture.h"

namespace room::test {

class AutoStartFixture : public WholeRoomFixture {
 protected:
  // Runs the clock until `seconds` after the scenario was loaded.
  void runTo(double seconds) {
    using namespace std::chrono_literals;
    const auto target =
        loadedAt_ + std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
    while (platform::clock().wallNow() < target) advance(100ms);
  }
  // How many of the room's log lines so far hold `part`.
  size_t count(const std::string& part) const {
    const auto texts = log_.texts();
    return static_cast<size_t>(
        std::count_if(texts.begin(), texts.end(), [&](const auto& t) { return t.find(part) != std::string::npos; }));
  }
  // The web portal turns the automatic start and end off (the account's option word) `atMs` after
  // the scenario is loaded.
  static void portalTurnsAutoStartOff(engine::sim::Scenario& s, int64_t atMs) {
    engine::sim::ScenarioEvent off;
    off.atMs = atMs;
    off.type = "settingsChange";
    off.accountOptionsB = 0;
    s.events.push_back(off);
  }
  // Loads `s` and starts the room; 20 s later it has signed in with the automatic start on.
  void startSignedInWithAutoStart(engine::sim::Scenario s) {
    engine_.loadScenario(std::move(s));
    loadedAt_ = platform::clock().wallNow();
    startRoom();
    runTo(20);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    ASSERT_TRUE(hub().meetingAutoLauncher()->isAutoStartMeetingEnabled());
  }

  LogCapture log_;
  platform::WallTime loadedAt_;
};

}  // namespace room::test
