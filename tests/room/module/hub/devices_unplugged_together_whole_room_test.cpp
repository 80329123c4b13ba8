// Every microphone or every speaker of the room taken away in the same instant (a USB hub pulled
// out), in the whole room: the real hub on the simulated engine with the host's meeting window, on
// the manual clock. The engine reports the first device's going as a list change (status 3) and the
// last one's as none left (status 0), but by the time the room handles the first report none is
// left already: the room tells the web portal there is no microphone or speaker from the first
// report on, never that one is there; when the last speaker to go was a television's (switched off
// with its speaker), the portal is not told the room lost its speaker.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_engine.h"
#include "platform/foundation/clock.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/health_report_helper.h"
#include "room/operations/operations_objects.h"
#include "tests/room/module/hub/device_room_fixture.h"

namespace room::test::devices_unplugged_together {
namespace {

using namespace std::chrono_literals;
using JMR = JMRHealthReportHelper;

constexpr int64_t kEventAtMs = 20000;

engine::sim::ScenarioAudioDevice device(const char* id, const char* name, bool display = false) {
  engine::sim::ScenarioAudioDevice d{id, name};
  d.display = display;
  return d;
}

struct Case {
  const char* name;
  std::vector<engine::sim::ScenarioAudioDevice> microphones;
  std::vector<engine::sim::ScenarioAudioDevice> speakers;
  std::vector<engine::sim::ScenarioEvent> events;  // all at the same instant, in this order
  int32_t key;                                     // the health key the portal hears
  std::vector<int32_t> heard;                      // its values from the instant on
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DevicesUnpluggedTogetherTest : public DeviceRoomFixture<>, public ::testing::WithParamInterface<Case> {
 protected:
  DevicesUnpluggedTogetherTest() : DeviceRoomFixture("devices-unplugged-together") {}
};

TEST_P(DevicesUnpluggedTogetherTest, ThePortalHearsOnlyWhatIsLeftOnceAllAreGone) {
  const Case& c = GetParam();
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.microphones = c.microphones;
  s.audio.speakers = c.speakers;
  s.events = c.events;
  engine_.loadScenario(std::move(s));
  const auto started = platform::clock().monotonic();
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 9s));
  ASSERT_TRUE(advanceUntil([&] { return platform::clock().monotonic() - started >= 19s; }, 20s));
  const size_t from = engine_.record().alerts.size();

  advance(5s);
  EXPECT_EQ(alertValues(c.key, from), c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DevicesUnpluggedTogetherTest,
    ::testing::Values(
        Case{"BothMicrophones",
             {device("mic-table", "Table Microphone"), device("mic-ceiling", "Ceiling Array")},
             {device("spk-bar", "Soundbar")},
             {deviceEvent(kEventAtMs, "microphoneRemoved", "mic-ceiling"),
              deviceEvent(kEventAtMs, "microphoneRemoved", "mic-table")},
             JMR::kNoMicrophone,
             {1, 1}},
        Case{"BothSpeakers",
             {device("mic-table", "Table Microphone")},
             {device("spk-bar", "Soundbar"), device("spk-desk", "Desk Speaker")},
             {deviceEvent(kEventAtMs, "speakerRemoved", "spk-desk"), deviceEvent(kEventAtMs, "speakerRemoved", "spk-bar")},
             JMR::kNoSpeaker,
             {1, 1}},
        Case{"TheSoundbarAndLastTheTelevision",
             {device("mic-table", "Table Microphone")},
             {device("spk-tv", "Television Speaker", true), device("spk-bar", "Soundbar")},
             {deviceEvent(kEventAtMs, "speakerRemoved", "spk-bar"), deviceEvent(kEventAtMs, "speakerRemoved", "spk-tv")},
             JMR::kNoSpeaker,
             {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test::devices_unplugged_together
