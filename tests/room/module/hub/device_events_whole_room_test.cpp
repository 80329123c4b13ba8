// The media devices' events in the whole room: the real hub on the simulated engine with the host's
// meeting window, on the manual clock. The scenario plugs, pulls out or breaks a microphone, speaker or
// camera while the room is signed in; the room's answer is what the portal's health report hears and
// what the room warnings (the room-unavailable screens and the controller's warning list) hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "platform/commonkit/property_store.h"
#include "platform/foundation/clock.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/operations_objects.h"
#include "tests/room/module/hub/device_room_fixture.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/temp_folder.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr int32_t kMicrophone = 0;
constexpr int32_t kSpeaker = 1;
constexpr int32_t kCamera = 2;

engine::sim::ScenarioEvent fault(int64_t atMs, const char* kind) {
  engine::sim::ScenarioEvent e;
  e.atMs = atMs;
  e.type = "deviceFault";
  e.deviceKind = kind;
  return e;
}

// One scripted change of the room's devices and what the room makes of it.
struct DeviceEventCase {
  const char* name;
  std::vector<engine::sim::ScenarioAudioDevice> microphones;
  std::vector<engine::sim::ScenarioAudioDevice> speakers;
  std::vector<engine::sim::ScenarioCamera> cameras;
  std::vector<engine::sim::ScenarioEvent> events;  // from 20 s after the engine starts
  // The health report's last value of a key after the events (key, value); key 0 for none.
  int32_t healthKey;
  int32_t healthValue;
  // A warning of (device, event) the room holds afterwards, or, with `warned` false, does not hold
  // (one it held before the last event).
  int32_t warningDevice;
  int64_t warningEvent;
  bool warned;
  // The kind of device (0 microphone, 1 speaker, 2 camera) whose first a person picks on a controller
  // before the events, which the room keeps as its default; -1 for none.
  int32_t picked = -1;
};
void PrintTo(const DeviceEventCase& c, std::ostream* os) { *os << c.name; }

const engine::sim::ScenarioAudioDevice kTableMic{"mic-table", "Table Microphone"};
const engine::sim::ScenarioAudioDevice kCeilingMic{"mic-ceiling", "Ceiling Microphone"};
const engine::sim::ScenarioAudioDevice kRoomSpeaker{"spk-room", "Room Speaker"};
const engine::sim::ScenarioAudioDevice kSoundbar{"spk-bar", "Soundbar"};
const engine::sim::ScenarioCamera kFrontCamera{"cam-front", "Front Camera", "", "", 0, false, false};
const engine::sim::ScenarioCamera kSideCamera{"cam-side", "Side Camera", "", "", 0, false, false};

std::vector<DeviceEventCase> DeviceEventCases() {
  using JMR = JMRHealthReportHelper;
  using W = JRRoomWarningsHelper;
  return {
      // The last microphone pulled out: none is left (status 0).
      {"LastMicrophoneRemoved", {kTableMic}, {kRoomSpeaker}, {kFrontCamera},
       {deviceEvent(20000, "microphoneRemoved", "mic-table")}, JMR::kNoMicrophone, 1, kMicrophone, W::kEventNoDevice,
       true},
      // A microphone plugged in when none was left (status 1): the warning goes.
      {"MicrophoneBackWhenNoneWasLeft", {kTableMic}, {kRoomSpeaker}, {kFrontCamera},
       {deviceEvent(20000, "microphoneRemoved", "mic-table"),
        deviceEvent(30000, "microphoneAdded", "mic-usb", "USB Microphone")},
       JMR::kNoMicrophone, 0, kMicrophone, W::kEventNoDevice, false},
      // The selected microphone broken (status 2).
      {"MicrophoneFault", {kTableMic}, {kRoomSpeaker}, {kFrontCamera}, {fault(20000, "microphone")}, 0, 0, kMicrophone,
       W::kEventNotWorking, true},
      // The selected one of two microphones pulled out (status 12): the engine takes the other.
      {"SelectedMicrophoneRemoved", {kTableMic, kCeilingMic}, {kRoomSpeaker}, {kFrontCamera},
       {deviceEvent(20000, "microphoneRemoved", "mic-table")}, JMR::kSelectedMicrophoneRemoved, 1, kMicrophone,
       W::kEventSelectedRemoved, true, kMicrophone},
      // The one not selected of two pulled out (status 3): one is left.
      {"OtherMicrophoneRemoved", {kTableMic, kCeilingMic}, {kRoomSpeaker}, {kFrontCamera},
       {deviceEvent(20000, "microphoneRemoved", "mic-ceiling")}, JMR::kNoMicrophone, 0, kMicrophone, W::kEventNoDevice,
       false},
      {"LastSpeakerRemoved", {kTableMic}, {kRoomSpeaker}, {kFrontCamera},
       {deviceEvent(20000, "speakerRemoved", "spk-room")}, JMR::kNoSpeaker, 1, kSpeaker, W::kEventNoDevice, true},
      {"SpeakerBackWhenNoneWasLeft", {kTableMic}, {kRoomSpeaker}, {kFrontCamera},
       {deviceEvent(20000, "speakerRemoved", "spk-room"), deviceEvent(30000, "speakerAdded", "spk-usb", "USB Speaker")},
       JMR::kNoSpeaker, 0, kSpeaker, W::kEventNoDevice, false},
      {"SpeakerFault", {kTableMic}, {kRoomSpeaker}, {kFrontCamera}, {fault(20000, "speaker")}, 0, 0, kSpeaker,
       W::kEventNotWorking, true},
      {"SelectedSpeakerRemoved", {kTableMic}, {kRoomSpeaker, kSoundbar}, {kFrontCamera},
       {deviceEvent(20000, "speakerRemoved", "spk-room")}, JMR::kSelectedSpeakerRemoved, 1, kSpeaker,
       W::kEventSelectedRemoved, true, kSpeaker},
      {"OtherSpeakerRemoved", {kTableMic}, {kRoomSpeaker, kSoundbar}, {kFrontCamera},
       {deviceEvent(20000, "speakerRemoved", "spk-bar")}, JMR::kNoSpeaker, 0, kSpeaker, W::kEventNoDevice, false},
      // The selected one of two cameras pulled out (status 12); a camera plugged in when none was left
      // (status 1).
      {"SelectedCameraRemoved", {kTableMic}, {kRoomSpeaker}, {kFrontCamera, kSideCamera},
       {deviceEvent(20000, "cameraRemoved", "cam-front")}, JMR::kSelectedCameraRemoved, 1, kCamera,
       W::kEventSelectedRemoved, true, kCamera},
      {"CameraBackWhenNoneWasLeft", {kTableMic}, {kRoomSpeaker}, {kFrontCamera},
       {deviceEvent(20000, "cameraRemoved", "cam-front"), deviceEvent(30000, "cameraAdded", "cam-usb", "USB Camera")},
       JMR::kNoCamera, 0, kCamera, W::kEventNoDevice, false},
  };
}

class DeviceEventsWholeRoomTest : public DeviceRoomFixture<>, public ::testing::WithParamInterface<DeviceEventCase> {
 protected:
  // The host's property store, where the engine keeps the device the room selected last as its default.
  DeviceEventsWholeRoomTest() : DeviceRoomFixture("device-events") {}
  // A controller on loopback picks the first device of the case's kind, as a person does.
  std::unique_ptr<ControllerTestClient> pick(const DeviceEventCase& c) {
    const auto& first = c.picked == kMicrophone ? c.microphones.front().id
                        : c.picked == kSpeaker  ? c.speakers.front().id
                                                : c.cameras.front().id;
    return pickDevice(c.picked, first);
  }
};

TEST_P(DeviceEventsWholeRoomTest, TheRoomReportsTheChangeToThePortalAndItsWarnings) {
  const DeviceEventCase& c = GetParam();
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.microphones = c.microphones;
  s.audio.speakers = c.speakers;
  s.video.cameras = c.cameras;
  s.events = c.events;
  engine_.loadScenario(std::move(s));
  const auto started = platform::clock().monotonic();
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 9s));
  ASSERT_NE(hub().roomWarningsHelper(), nullptr);
  EXPECT_FALSE(hasWarning(c.warningDevice, c.warningEvent)) << "before the devices change";
  std::unique_ptr<ControllerTestClient> controller;
  if (c.picked >= 0) {
    controller = pick(c);
    ASSERT_NE(controller, nullptr);
  }

  // Up to the last event: what the portal hears from then on is the room's answer to it.
  const std::chrono::milliseconds last(c.events.back().atMs);
  if (c.events.size() > 1) {
    // The earlier event has raised the warning that the last one clears.
    ASSERT_TRUE(advanceUntil([&] { return hasWarning(c.warningDevice, c.warningEvent); }, last));
  }
  ASSERT_TRUE(advanceUntil([&] { return platform::clock().monotonic() - started >= last - 500ms; }, last));
  const size_t from = engine_.record().alerts.size();
  if (c.warned) {
    EXPECT_TRUE(advanceUntil([&] { return hasWarning(c.warningDevice, c.warningEvent); }, 30s));
  } else {
    advance(5s);
    EXPECT_TRUE(advanceUntil([&] { return !hasWarning(c.warningDevice, c.warningEvent); }, 15s));
  }
  if (c.healthKey != 0) {
    EXPECT_TRUE(advanceUntil([&] { return lastAlertValue(c.healthKey, from) == c.healthValue; }, 15s))
        << "health key " << c.healthKey << " last " << lastAlertValue(c.healthKey, from).value_or(-1);
  }
}

INSTANTIATE_TEST_SUITE_P(Events, DeviceEventsWholeRoomTest, ::testing::ValuesIn(DeviceEventCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test
