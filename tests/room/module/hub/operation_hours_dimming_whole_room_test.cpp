// Operation hours that dim the controllers' screens, in the whole room: the real hub on the simulated
// engine with the host's meeting window and verified controllers on loopback, on the manual clock.
// The hours come with the scenario's profile and a later portal amendment; the room tells its
// controller to dim once it has been idle outside its hours long enough, tells a controller that
// connects while it stays idle to dim at once (and one that connects before to stay bright), and
// lets it brighten when the portal switches the dimming off.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/operations/operation_time_helper.h"

namespace room::test::operation_hours_dimming {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kWeekly = 81234567890;

class OperationHoursDimmingTest : public ControllerInRoomFixture {
 protected:
  // What the room told its controller of dimming so far, in order.
  std::vector<bool> dimming() {
    std::vector<bool> out;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_OPERATION_TIME_STATUS_UPDATED)) {
      out.push_back(n.operationtimestatusupdated().shoulddimscreen());
    }
    return out;
  }
};

// Hours that take no day of the week: the room is always outside them. Options 5: the hours are on
// and dim the controllers; the amendment's options 1 keep the hours but dim nothing.
TEST_F(OperationHoursDimmingTest, TheRoomDimsItsControllersWhenIdleOutsideItsHoursUntilThePortalStopsIt) {
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": "25:00", "type": "portalSettings", "amendment": {"userProfile": {"operationTime":
          {"start": 0, "end": 86399999, "options": 1, "days": 0}}}}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  s.operationTime = engine::sim::ScenarioOperationTime{0, 86399999, 5, 0};
  s.events = parsed.events;
  const auto loadedAt = platform::clock().wallNow();
  auto first = startWithController(s);
  ASSERT_TRUE(first);
  ASSERT_NE(hub().operationTimeHelper(), nullptr);
  // A controller that connects to a room not yet idle long enough may keep its screen bright.
  ASSERT_TRUE(advanceUntil([&] { return !dimming().empty(); }, 5s));
  EXPECT_EQ(dimming(), std::vector<bool>{false});

  // Idle for 18 minutes outside its hours: the controller is told to dim, once.
  ASSERT_TRUE(advanceUntil([&] { return dimming().size() == 2; }, 1200s, 1s));
  EXPECT_GE(platform::clock().wallNow() - loadedAt, 1080s);
  EXPECT_EQ(dimming(), (std::vector<bool>{false, true}));
  advance(30s);
  EXPECT_EQ(dimming().size(), 2u);

  // A controller that connects while the room stays idle is told to dim at once.
  auto second = connectController();
  ASSERT_TRUE(second);
  ASSERT_TRUE(advanceUntil([&] { return !dimming().empty(); }, 5s));
  EXPECT_EQ(dimming(), std::vector<bool>{true});

  // The portal keeps the hours but stops the dimming: the controller may brighten.
  ASSERT_TRUE(advanceUntil([&] { return dimming().size() == 2; }, 600s, 1s));
  EXPECT_EQ(dimming(), (std::vector<bool>{true, false}));
  EXPECT_GE(platform::clock().wallNow() - loadedAt, 1500s);
  advance(10s);
  EXPECT_EQ(dimming().size(), 2u);
}

}  // namespace
}  // namespace room::test::operation_hours_dimming
