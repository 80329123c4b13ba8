#pragma once

// The whole room in process as the host runs it: the room module on the simulated engine with the
// host's meeting window following the engine's conference and registered on the shared bridge, on
// the manual clock. Nothing of the hub is replaced: the room assembles itself as in production.
//
//   engine_.loadScenario(s);
//   startRoom();                 // InitModule + the after-init message
//   advance(3s);                 // signs in
//   window_.meeting().running()  // the meeting the window shows

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/sim/scenario.h"
#include "host/meeting_window.h"
#include "platform/foundation/main_queue.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/module/room_fixture.h"
#include "support/built_paths.h"
#include "support/real_time_wait.h"

namespace room::test {

class WholeRoomFixture : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    window_.follow(engine_);
    window_.registerWithBridge();
  }
  void TearDown() override {
    RoomFixture::TearDown();
    window_.unregisterFromBridge();
  }

  // The demo room (host/scenarios/demo.json): signed in, with a Google calendar. The test target
  // defines ROOM_SOURCE_DIR.
  static engine::sim::Scenario demoScenario() { return room::test::demoScenario(ROOM_SOURCE_DIR); }

  // A room that signs in by itself ("Aurora Conference Room") with one meeting it can join.
  static engine::sim::Scenario signedInWithMeeting(int64_t meetingNumber) {
    engine::sim::Scenario s;
    s.autoLogin = true;
    s.roomName = "Aurora Conference Room";
    s.roomShortName = "Aurora";
    engine::sim::ScenarioMeeting weekly;
    weekly.number = meetingNumber;
    weekly.topic = "Weekly product sync";
    s.meetings = {weekly};
    return s;
  }

  void startRoom() {
    startModule();
    ASSERT_EQ(afterInit(), 0);
  }
  JMRoomControlHelper& hub() { return *JPLoader::sharedInstance()->roomControlHelper(); }

  // Advances the manual clock in steps of `step` until `done` holds or `limit` has passed.
  bool advanceUntil(const std::function<bool()>& done, platform::Duration limit,
                    platform::Duration step = std::chrono::milliseconds(100)) {
    for (platform::Duration run{}; !done(); run += step) {
      if (run >= limit) return false;
      advance(step);
    }
    return true;
  }

  // As advanceUntil, for a wait that also needs the room's own workers (the logs of a problem report
  // being packed), which run on the machine's clock: the manual clock moves one step (up to `limit`
  // in all) every time the main queue is looked at, every 20 ms of real time, until `done` holds or
  // the real-time bound passes.
  bool advanceAlongsideWorkersUntil(const std::function<bool()>& done, platform::Duration limit,
                                    platform::Duration step = std::chrono::milliseconds(100)) {
    platform::Duration run{};
    return waitInRealTime(
        [&] {
          if (run < limit) {
            advance(step);
            run += step;
          }
          platform::mainQueue().poll();
          return done();
        },
        std::chrono::seconds(30));
  }

  host::MeetingWindow window_;
};

}  // namespace room::test
