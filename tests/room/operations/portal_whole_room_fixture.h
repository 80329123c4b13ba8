#pragma once

// The web portal's commands and settings in the whole room: the real hub on the simulated engine with
// the host's meeting window, on the manual clock. The portal's requests are scenario events written as
// a scenario file writes them; the room's answers land in the engine's record.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
#include "room/module/whole_room_fixture.h"
#include "tests/support/log_capture.h"

namespace room::test {

// The scenario and answer helpers alone, for suites that read the room's log their own way.
class PortalScenarioFixture : public WholeRoomFixture {
 protected:
  static constexpr int64_t kMeeting = 81234567890;

  // The signed-in room with a Google calendar and the scripted events (a scenario file's "events"
  // list, without its brackets).
  static engine::sim::Scenario withEvents(const std::string& eventsJson) {
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario("{\"events\": [" + eventsJson + "]}", parsed, &error)) << error;
    engine::sim::Scenario s = signedInWithMeeting(kMeeting);
    s.googleCalendar = true;
    s.events = parsed.events;
    return s;
  }

  // The portal's answer to a request, or null while there is none.
  const MX_webservice::RemoteControlResponse_s* answer(const std::string& requestID) {
    for (const auto& a : engine_.record().remoteResponses) {
      if (a.requestId == requestID) return &a;
    }
    return nullptr;
  }
  bool waitForAnswer(const std::string& requestID, platform::Duration limit = std::chrono::seconds(30)) {
    return advanceUntil([&] { return answer(requestID) != nullptr; }, limit);
  }

  // The manual clock's wall time in whole seconds.
  int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(clock().wallNow().time_since_epoch()).count();
  }
};

// The same with the room's log captured for the whole test.
class PortalWholeRoomFixture : public PortalScenarioFixture {
 protected:
  LogCapture log_;
};

}  // namespace room::test
