// A microphone that comes or goes while a controller's record test runs on it, in the whole room: the
// real hub on the simulated engine with the host's meeting window and a verified controller on
// loopback, on the manual clock. The scenario pulls out a microphone; the room ends the test when the
// microphone it records from is gone (the controller hears the test end and the engine stops it) and
// keeps it when another one goes, and the portal's health report hears what is left.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_engine.h"
#include "jovobox_control.pb.h"
#include "platform/commonkit/property_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/health_report_helper.h"
#include "tests/room/module/hub/controller_audio_fixture.h"
#include "tests/room/module/hub/device_room_fixture.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/temp_folder.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int64_t kMicPulledAtMs = 20000;

const engine::sim::ScenarioAudioDevice kRecordedMic{"mic-table", "Table Microphone"};
const engine::sim::ScenarioAudioDevice kSpareMic{"mic-ceiling", "Ceiling Microphone"};

struct MicChangeCase {
  const char* name;
  std::vector<engine::sim::ScenarioAudioDevice> microphones;  // the first is selected and tested
  const char* removed;                                        // the microphone pulled out
  bool testEnds;                                              // the record test ends with it
  int32_t healthKey;                                          // the health report's key and last value after it
  int32_t healthValue;
};
void PrintTo(const MicChangeCase& c, std::ostream* os) { *os << c.name; }

std::vector<MicChangeCase> MicChangeCases() {
  using JMR = JMRHealthReportHelper;
  return {
      // The tested microphone, the only one, pulled out (status 0): none left.
      {"TheOnlyMicrophone", {kRecordedMic}, "mic-table", true, JMR::kNoMicrophone, 1},
      // The tested one of two pulled out (status 12, then the engine selects the other: command 11).
      {"TheTestedOfTwo", {kRecordedMic, kSpareMic}, "mic-table", true, JMR::kSelectedMicrophoneRemoved, 1},
      // The other one of two pulled out (status 3): the test goes on.
      {"TheOtherOfTwo", {kRecordedMic, kSpareMic}, "mic-ceiling", false, JMR::kNoMicrophone, 0},
  };
}

class DeviceChangesDuringAudioTestsTest : public DeviceRoomFixture<ControllerAudioFixture>,
                                          public ::testing::WithParamInterface<MicChangeCase> {
 protected:
  // The host's property store, where the engine keeps the device the room selected last as its default.
  DeviceChangesDuringAudioTestsTest() : DeviceRoomFixture("mic-changes-during-tests") {}

  // The room signed in and a verified controller that has said which features it has; null when that failed.
  std::unique_ptr<ControllerTestClient> startWithController(engine::sim::Scenario s) {
    return ControllerAudioFixture::startWithController(std::move(s), {.messengerConnected = false, .signInWithin = 9s});
  }
  void hear() {
    while (auto envelope = controller_->tryReceive()) {
      if (!envelope->has_ptnotification()) continue;
      const auto& n = envelope->ptnotification();
      if (n.eventtype() == pb::PTRequestProto::PT_TEST_MIC_RECORDING) recordStatuses_.push_back(n.testmic().status());
    }
  }
  bool heardStatus(int status) {
    hear();
    return std::find(recordStatuses_.begin(), recordStatuses_.end(), status) != recordStatuses_.end();
  }

  std::vector<int> recordStatuses_;
};

TEST_P(DeviceChangesDuringAudioTestsTest, TheRecordTestEndsOnlyWhenItsMicrophoneGoes) {
  const MicChangeCase& c = GetParam();
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.microphones = c.microphones;
  engine::sim::ScenarioEvent pulled;
  pulled.atMs = kMicPulledAtMs;
  pulled.type = "microphoneRemoved";
  pulled.deviceId = c.removed;
  s.events = {pulled};
  const auto started = platform::clock().monotonic();
  auto controller = startWithController(std::move(s));
  ASSERT_TRUE(controller);
  ASSERT_TRUE(sendMicSetting(pb::MediaDeviceSetting::SELECT_DEVICE, c.microphones.front().id));
  advance(3s);
  ASSERT_TRUE(sendMicSetting(pb::MediaDeviceSetting::TEST_RECORD_START, c.microphones.front().id));
  ASSERT_TRUE(advanceUntil([&] { return heardStatus(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_RECORDING); }, 5s));
  ASSERT_LT(platform::clock().monotonic() - started, std::chrono::milliseconds(kMicPulledAtMs - 1000))
      << "the test runs before the microphone goes";

  // Up to just before the event: the test still runs, and has not ended by itself.
  ASSERT_TRUE(advanceUntil(
      [&] { return platform::clock().monotonic() - started >= std::chrono::milliseconds(kMicPulledAtMs - 500); }, 30s));
  EXPECT_FALSE(heardStatus(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_NONE));
  const size_t from = engine_.record().alerts.size();

  if (c.testEnds) {
    EXPECT_TRUE(advanceUntil([&] { return heardStatus(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_NONE); }, 5s))
        << "the controller hears the test end";
    advance(2s);
    EXPECT_FALSE(engine_.audio().micTestRunning());
  } else {
    advance(10s);
    EXPECT_FALSE(heardStatus(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_NONE)) << "the test goes on";
    EXPECT_TRUE(engine_.audio().micTestRunning() ||
                heardStatus(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_PLAYING));
  }
  EXPECT_TRUE(advanceUntil([&] { return lastAlertValue(c.healthKey, from) == c.healthValue; }, 15s))
      << "health key " << c.healthKey << " last " << lastAlertValue(c.healthKey, from).value_or(-1);
}

INSTANTIATE_TEST_SUITE_P(Microphones, DeviceChangesDuringAudioTestsTest, ::testing::ValuesIn(MicChangeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test
