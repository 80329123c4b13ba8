// The web portal's settings amendments in the whole room: device settings (and those the room refuses
// for a missing id or name) reaching the engine's audio, and operation hours with their options. Each
// test fails when the amendment's handler or the hub's forwarding is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/sim_audio.h"
#include "room/operations/operation_time_helper.h"
#include "tests/room/operations/portal_whole_room_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class PortalSettingsWholeRoomTest : public PortalWholeRoomFixture {};

// One amendment with five device settings: the two without an id or a name are refused (logged), the
// others set the speaker's volume, switch echo cancellation off and the high-reverberation mode on in
// the engine's audio.
TEST_F(PortalSettingsWholeRoomTest, DeviceSettingsReachTheEnginesAudioAndIncompleteOnesAreRefused) {
  engine_.loadScenario(withEvents(
      R"({"at": "00:10", "type": "portalSettings", "amendment": {"id": "devices-1", "devices": [
            {"name": "Room Speaker", "deviceType": 1, "operationType": 0, "volume": 200},
            {"id": "sim-speaker-1", "deviceType": 1, "operationType": 0, "volume": 210},
            {"id": "sim-speaker-1", "name": "Room Speaker", "deviceType": 1, "operationType": 0, "volume": 180},
            {"id": "sim-mic-1", "name": "Room Microphone", "deviceType": 0, "operationType": 2, "aecDisabled": true},
            {"id": "sim-mic-1", "name": "Room Microphone", "deviceType": 0, "operationType": 7, "hrrEnabled": true}]}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 20s));
  auto& audio = engine_.audio();
  bool hrr = true;
  audio.GetHighReverberation(hrr);
  ASSERT_FALSE(hrr);
  ASSERT_TRUE(audio.aecEnabled());
  ASSERT_NE(audio.GetSpeakerVolume(0), 180.0f);
  ASSERT_TRUE(advanceUntil([&] { return audio.GetSpeakerVolume(0) == 180.0f; }, 20s));
  audio.GetHighReverberation(hrr);
  EXPECT_TRUE(hrr);
  EXPECT_FALSE(audio.aecEnabled());
  EXPECT_EQ(log_.count("Device id is empty, stop parsing!"), 1);
  EXPECT_EQ(log_.count("Device name is empty, stop parsing!"), 1);
  EXPECT_FALSE(log_.contains("volume = 200"));
  EXPECT_FALSE(log_.contains("volume = 210"));
}

// Operation hours with their options reach the operation-hours object whole.
TEST_F(PortalSettingsWholeRoomTest, OperationHoursCarryTheirOptions) {
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalSettings",
          "amendment": {"id": "hours-1", "userProfile": {"operationTime": {"start": 25200000, "end": 68400000,
                                                                              "options": 3, "days": 62}}}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil(
      [&] {
        const auto* hours = hub().operationTimeHelper();
        return hours && hours->operationTime() && hours->operationTime()->end == 68400000;
      },
      30s));
  const auto& time = *hub().operationTimeHelper()->operationTime();
  EXPECT_EQ(time.start, 25200000);
  EXPECT_EQ(time.options, 3);
  EXPECT_EQ(time.days, 62);
}

}  // namespace
}  // namespace room::test
