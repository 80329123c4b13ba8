// The special microphone processing in the whole room: the real hub on the simulated engine with the
// host's meeting window, on the manual clock. The room's account e-mail comes from the simulated
// service's profile as the room signs in, and the room's gain control and microphone volume land on
// the engine's audio.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "room/module/whole_room_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

// A room whose account e-mail is of the customer's domain runs with automatic gain control off and its
// microphone at full volume from its sign-in on; another account's room keeps the engine's settings.
class CustomerMicrophoneTest : public WholeRoomFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(CustomerMicrophoneTest, TheCustomersRoomSignsInWithItsMicrophoneSet) {
  const bool customer = GetParam();
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.resourceEmail = customer ? "boardroom@Customer.Example.com" : "boardroom@rooms.example.com";
  s.audio.microphoneVolume = 60;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 10s));
  advance(5s);
  EXPECT_EQ(engine_.audio().agcEnabled(), !customer);
  EXPECT_EQ(engine_.audio().microphoneVolume(), customer ? 255.0f : 60.0f);
}

INSTANTIATE_TEST_SUITE_P(Accounts, CustomerMicrophoneTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Customer" : "Other"; });

}  // namespace
}  // namespace room::test
