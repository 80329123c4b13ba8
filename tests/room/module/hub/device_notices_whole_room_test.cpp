// Device events the simulated engine reports that the plain plug-and-pull cases do not make: the
// speaker of a television going away (the room does not tell the portal the room lost its speaker, as
// a television switched off takes its speaker with it, yet its warnings still list it), a broken
// camera (the meeting is told to stop the room's video) and the web portal's data items (only the
// buzzing-extender item is handed to the engine's audio again). The real hub on the simulated engine
// with the host's meeting window, on the manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "host/scenario_hid.h"
#include "jovobox_control.pb.h"
#include "platform/commonkit/property_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/hid/hid_backend.h"
#include "platform/hid/scripted_hid_backend.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/operations_objects.h"
#include "tests/room/module/hub/device_room_fixture.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/log_capture.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"

namespace room::test::device_notices {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using JMR = JMRHealthReportHelper;
using W = JRRoomWarningsHelper;

constexpr int32_t kSpeaker = 1;
constexpr int64_t kEventAtMs = 20000;

const engine::sim::ScenarioAudioDevice kTableMic{"mic-table", "Table Microphone"};
engine::sim::ScenarioAudioDevice televisionSpeaker() {
  engine::sim::ScenarioAudioDevice tv{"spk-tv", "Television Speaker"};
  tv.display = true;
  return tv;
}
const engine::sim::ScenarioAudioDevice kSoundbar{"spk-bar", "Soundbar"};
const engine::sim::ScenarioCamera kFrontCamera{"cam-front", "Front Camera", "", "", 0, false, false};

class DeviceNoticesWholeRoomTest : public DeviceRoomFixture<> {
 protected:
  // The host's property store, where the engine keeps the device the room selected last as its default.
  DeviceNoticesWholeRoomTest() : DeviceRoomFixture("device-notices") {}
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    DeviceRoomFixture::TearDown();
  }

  void start(engine::sim::Scenario s) {
    engine_.loadScenario(std::move(s));
    started_ = platform::clock().monotonic();
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 9s));
    ASSERT_NE(hub().roomWarningsHelper(), nullptr);
  }
  // Runs the clock to just before `atMs` after the scenario started.
  void runUpTo(int64_t atMs) {
    const std::chrono::milliseconds at(atMs);
    advanceUntil([&] { return platform::clock().monotonic() - started_ >= at - 500ms; }, at);
  }

  // A controller on loopback picks the speaker, as a person does; the room keeps it as its default.
  std::unique_ptr<ControllerTestClient> pickSpeaker(const std::string& id) { return pickDevice(kSpeaker, id); }

  platform::Duration started_{};
};

engine::sim::ScenarioEvent speakerRemoved(const char* id) { return deviceEvent(kEventAtMs, "speakerRemoved", id); }

// A television's speaker pulled out: the room's warnings list it as for any speaker, but the portal is
// not told the room has lost its speaker (status 0, none left) or its selected one (status 12).
struct TelevisionSpeakerCase {
  const char* name;
  std::vector<engine::sim::ScenarioAudioDevice> speakers;
  bool pickTelevision;     // a controller picks the television's speaker first
  int64_t warningEvent;    // the speaker warning the room holds afterwards
  int32_t quietHealthKey;  // the health key the portal does not hear set to 1
};
void PrintTo(const TelevisionSpeakerCase& c, std::ostream* os) { *os << c.name; }

class TelevisionSpeakerTest : public DeviceNoticesWholeRoomTest,
                              public ::testing::WithParamInterface<TelevisionSpeakerCase> {};

TEST_P(TelevisionSpeakerTest, TheRoomWarnsButDoesNotReportTheSpeakerLostToThePortal) {
  const TelevisionSpeakerCase& c = GetParam();
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.microphones = {kTableMic};
  s.audio.speakers = c.speakers;
  s.video.cameras = {kFrontCamera};
  s.events = {speakerRemoved("spk-tv")};
  ASSERT_NO_FATAL_FAILURE(start(std::move(s)));
  std::unique_ptr<ControllerTestClient> controller;
  if (c.pickTelevision) {
    controller = pickSpeaker("spk-tv");
    ASSERT_NE(controller, nullptr);
  }
  EXPECT_FALSE(hasWarning(kSpeaker, c.warningEvent)) << "before the speaker goes";
  runUpTo(kEventAtMs);
  const size_t from = engine_.record().alerts.size();

  EXPECT_TRUE(advanceUntil([&] { return hasWarning(kSpeaker, c.warningEvent); }, 30s));
  advance(10s);
  const auto heard = alertValues(c.quietHealthKey, from);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), 1), 0) << "health key " << c.quietHealthKey;
}

INSTANTIATE_TEST_SUITE_P(Speakers, TelevisionSpeakerTest,
                         ::testing::Values(TelevisionSpeakerCase{"OnlySpeakerIsTheTelevisions",
                                                                 {televisionSpeaker()},
                                                                 false,
                                                                 W::kEventNoDevice,
                                                                 JMR::kNoSpeaker},
                                           TelevisionSpeakerCase{"SelectedSpeakerIsTheTelevisions",
                                                                 {televisionSpeaker(), kSoundbar},
                                                                 true,
                                                                 W::kEventSelectedRemoved,
                                                                 JMR::kSelectedSpeakerRemoved}),
                         [](const auto& info) { return std::string(info.param.name); });

// A broken camera asks the meeting to stop the room's video twice over: from the media events and from
// the settings window's device status object, which the window passes every camera status.
TEST_F(DeviceNoticesWholeRoomTest, ABrokenCameraAsksTheMeetingToStopTheRoomsVideo) {
  LogCapture log;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.microphones = {kTableMic};
  s.audio.speakers = {kSoundbar};
  s.video.cameras = {kFrontCamera};
  engine::sim::ScenarioEvent broken;
  broken.atMs = kEventAtMs;
  broken.type = "deviceFault";
  broken.deviceKind = "camera";
  s.events = {broken};
  std::vector<int64_t> posted;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, "Noti_Device_cam", [&](const platform::Notification& n) {
        posted.push_back(platform::valueFor(n.userInfo, "Param_Device_Info_Ret").asInt());
      });
  ASSERT_NO_FATAL_FAILURE(start(std::move(s)));
  runUpTo(kEventAtMs);
  EXPECT_TRUE(posted.empty()) << "before the camera breaks";
  EXPECT_TRUE(advanceUntil([&] { return posted.size() >= 2; }, 10s));
  EXPECT_EQ(posted, (std::vector<int64_t>{2, 2}));
  EXPECT_EQ(log.count("[JPDeviceStatusHelper onCameraStatusChanged]"), 1);
}

// Device statuses and commands the engine reports beyond those the played devices cause: a microphone
// whose own button asks to unmute and one that hears a feedback loop reach the settings window, which
// says so; a camera status saying none is left, speaker and camera statuses the room has no use for
// and a command it has none for are logged by the room's media events and change nothing else.
TEST_F(DeviceNoticesWholeRoomTest, TheEnginesOtherDeviceStatusesReachTheRoom) {
  LogCapture log;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.microphones = {kTableMic};
  s.audio.speakers = {kSoundbar};
  s.video.cameras = {kFrontCamera};
  const struct {
    int command;
    int value;
    const char* heard;
  } statuses[] = {
      {1, 9, "[JPSettingWindowController onDeviceStatusChanged:param:handle:], unmute requested"},
      {1, 10, "[JPSettingWindowController onDeviceStatusChanged:param:handle:], feedback loop detected"},
      {2, 7, "[JPPTMediaHelper onDefaultDeviceChanged:param:] cmd = 2, value = 7"},
      {3, 0, "[JPPTMediaHelper onCameraStatusChanged:] value = 0"},
      {3, 5, "[JPPTMediaHelper onCameraStatusChanged:] value = 5"},
      {8, 1, "[JPPTMediaHelper onDefaultDeviceChanged:param:] cmd = 8, value = 1"},
  };
  for (size_t i = 0; i < std::size(statuses); ++i) {
    engine::sim::ScenarioEvent e;
    e.atMs = kEventAtMs + 1000 * static_cast<int64_t>(i);
    e.type = "deviceStatus";
    e.code = statuses[i].command;
    e.value = statuses[i].value;
    s.events.push_back(e);
  }
  ASSERT_NO_FATAL_FAILURE(start(std::move(s)));
  const size_t warnings = hub().roomWarningsHelper()->warningList().size();
  ASSERT_TRUE(advanceUntil([&] { return log.contains(statuses[std::size(statuses) - 1].heard); }, 40s));
  int line = 0;
  for (const auto& status : statuses) {
    SCOPED_TRACE(status.heard);
    line = log.indexOf(status.heard, line);
    EXPECT_GE(line, 0);
    if (line < 0) line = 0;
  }
  EXPECT_EQ(hub().roomWarningsHelper()->warningList().size(), warnings) << "no warning comes or goes";
}

// The peripheral's mute of the microphone reaches the controllers when it may have changed: once after
// a microphone is selected, and not again when the room tells them of its devices (a speaker plugged
// in, the device list the controllers and the portal then get) while the microphone stays the same.
TEST_F(DeviceNoticesWholeRoomTest, ThePeripheralStatusIsToldOnceAMicrophoneIsSelectedAndNotAgainWithNothingChanged) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.microphones = {kTableMic, {"mic-ceiling", "Ceiling Microphone"}};
  s.audio.speakers = {kSoundbar};
  s.video.cameras = {kFrontCamera};
  s.events = {deviceEvent(kEventAtMs, "speakerAdded", "spk-tv", "Television Speaker")};
  ASSERT_NO_FATAL_FAILURE(start(std::move(s)));
  auto controller = pickDevice(pb::MediaDeviceSetting::MICROPHONE, "mic-ceiling");
  ASSERT_NE(controller, nullptr);
  // What the controller heard from the `from`-th envelope on: device pictures and peripheral notices.
  struct Heard {
    int devices = 0;
    std::vector<bool> peripheralMuted;
  };
  const auto heardFrom = [&](size_t from) {
    controller->poll();
    Heard heard;
    const auto& all = controller->history();
    for (size_t i = from; i < all.size(); ++i) {
      const auto e = all[i].envelope();
      if (!e || e->messagetype() != pb::ViroDizazareMessage::PT_NOTIFICATION) continue;
      if (e->ptnotification().eventtype() == pb::PTRequestProto::PT_GET_DEVICE_INFO) ++heard.devices;
      if (e->ptnotification().eventtype() == pb::PTRequestProto::PT_PERIPHERAL_STATUS) {
        heard.peripheralMuted.push_back(e->ptnotification().peripheralstatus().info().ismicrophonemuted());
      }
    }
    return heard;
  };
  const auto listen = [&](platform::Duration d) { advanceUntil([&] { return controller->poll() && false; }, d); };

  // The pick: its device picture, then the portal's report; one notice in all.
  listen(5s);
  const Heard picked = heardFrom(0);
  EXPECT_GE(picked.devices, 1);
  EXPECT_EQ(picked.peripheralMuted, std::vector<bool>{false});

  // A speaker plugged in: the controllers get the device picture, the microphone is the same.
  const size_t before = controller->history().size();
  runUpTo(kEventAtMs);
  listen(10s);
  const Heard plugged = heardFrom(before);
  EXPECT_GE(plugged.devices, 1);
  EXPECT_EQ(plugged.peripheralMuted, std::vector<bool>{});
}

// A person's speakerphone, the selected microphone, plugged in, muted by its button, pulled out and
// plugged back in while the room is idle: each time the room takes it into use the controllers hear
// its mute (a speakerphone plugged back in comes unmuted, whatever they were told before).
class PeripheralTakenIntoUseTest : public DeviceNoticesWholeRoomTest {
 protected:
  void SetUp() override {
    DeviceNoticesWholeRoomTest::SetUp();
    machine_.setAvailable(false);
    platform::hid::setDefaultBackend(&hid_);
    engine_.setHidFollower([this](const engine::sim::ScenarioEvent& e) { hid_.apply(e); });
  }
  void TearDown() override {
    DeviceNoticesWholeRoomTest::TearDown();
    platform::hid::setDefaultBackend(nullptr);
  }
  static engine::sim::ScenarioEvent hid(int64_t atMs, const char* type) {
    engine::sim::ScenarioEvent e = deviceEvent(atMs, type, "desk-speakerphone", "FLX UC 500");
    e.hidVendorId = 0x2ABF;
    e.hidProductId = 0x0001;
    e.hidUsagePage = 0x0B;
    e.hidUsage = 0x05;
    return e;
  }

  platform::hid::ScriptedHidBackend machine_;
  host::ScenarioHid hid_{machine_};
};

TEST_F(PeripheralTakenIntoUseTest, ASpeakerphonePluggedBackInIsToldUnmuted) {
  LogCapture log;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.microphones = {{"mic-rev", "Revolabs FLX UC 500"}, {"mic-ceiling", "Ceiling Microphone"}};
  s.audio.speakers = {kSoundbar};
  s.video.cameras = {kFrontCamera};
  engine::sim::ScenarioEvent mute = hid(43000, "hidInput");
  mute.hidReport = {2, 2};
  s.events = {hid(30000, "hidPlugged"), mute, hid(49000, "hidUnplugged"), hid(55000, "hidPlugged")};
  ASSERT_NO_FATAL_FAILURE(start(std::move(s)));
  auto controller = pickDevice(pb::MediaDeviceSetting::MICROPHONE, "mic-rev");
  ASSERT_NE(controller, nullptr);
  const auto told = [&] {
    controller->poll();
    std::vector<bool> muted;
    for (const auto& m : controller->history()) {
      const auto e = m.envelope();
      if (e && e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
          e->ptnotification().eventtype() == pb::PTRequestProto::PT_PERIPHERAL_STATUS) {
        muted.push_back(e->ptnotification().peripheralstatus().info().ismicrophonemuted());
      }
    }
    return muted;
  };
  const auto listen = [&](platform::Duration d) { advanceUntil([&] { return controller->poll() && false; }, d); };
  ASSERT_TRUE(advanceUntil([&] { return told().size() == 1; }, 5s)) << "the selection's notice";
  ASSERT_LT(platform::clock().monotonic() - started_, 29s) << "the pick must come before the plug";

  // Plugged in: taken into use, not muted.
  runUpTo(30000);
  listen(8s);
  EXPECT_EQ(told(), (std::vector<bool>{false, false}));
  // Its mute button, read by the library's reader thread on the machine's clock.
  runUpTo(43000);
  listen(1s);
  EXPECT_TRUE(waitInRealTime(
      [&] {
        advance(100ms);
        return told().size() >= 3;
      },
      10s));
  listen(4s);
  EXPECT_EQ(told(), (std::vector<bool>{false, false, true}));
  // Pulled out, then plugged back in: it comes unmuted, and the controllers hear so once.
  runUpTo(55000);
  listen(10s);
  EXPECT_TRUE(log.contains("[JRExtentionHelper onDeviceArrived]"));
  EXPECT_EQ(told(), (std::vector<bool>{false, false, true, false}));
}

// The web portal changes its data items: only the buzzing USB extenders' item is read again and handed
// to the engine's audio; another item is passed over.
TEST_F(DeviceNoticesWholeRoomTest, OnlyTheBuzzingExtenderItemIsHandedToTheAudioAgain) {
  LogCapture log;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.dataItems["BuzzingAudioUSBExtender"] = {"1234,abcd"};
  auto item = [](int64_t atMs, const char* name, std::vector<std::string> values) {
    engine::sim::ScenarioEvent e;
    e.atMs = atMs;
    e.type = "portalDataItem";
    e.item = name;
    e.values = std::move(values);
    return e;
  };
  s.dataItems["RoomNotes"] = {"quiet"};
  s.events = {item(kEventAtMs, "RoomNotes", {"loud"}),
              item(kEventAtMs + 10000, "BuzzingAudioUSBExtender", {"1234,abcd", "0x0A0B,0x0C0D"}),
              item(kEventAtMs + 20000, "BuzzingAudioUSBExtender", {})};
  ASSERT_NO_FATAL_FAILURE(start(std::move(s)));
  auto buzzLines = [&] {
    std::vector<std::string> lines;
    for (const auto& t : log.texts()) {
      if (t.find("[SimEngine] USB extenders that buzz: ") != std::string::npos) lines.push_back(t);
    }
    return lines;
  };
  ASSERT_TRUE(advanceUntil([&] { return !buzzLines().empty(); }, 10s)) << "the list handed at sign-in";
  runUpTo(kEventAtMs);
  const size_t atSignIn = buzzLines().size();
  EXPECT_TRUE(buzzLines().back().find("buzz: 1 (1234/abcd)") != std::string::npos) << buzzLines().back();

  // Another item: read by nobody.
  advance(5s);
  EXPECT_EQ(buzzLines().size(), atSignIn);
  // The extenders' item, then emptied.
  EXPECT_TRUE(advanceUntil([&] { return buzzLines().size() == atSignIn + 1; }, 10s));
  EXPECT_TRUE(buzzLines().back().find("buzz: 2 (1234/abcd, 0a0b/0c0d)") != std::string::npos) << buzzLines().back();
  EXPECT_TRUE(advanceUntil([&] { return buzzLines().size() == atSignIn + 2; }, 15s));
  EXPECT_TRUE(buzzLines().back().find("buzz: 0") != std::string::npos) << buzzLines().back();
}

// A controller that leaves echo cancellation to the room turns it off for the room's microphone and
// speaker: the room keeps the choice for that pair, applies it whenever the pair is selected again
// and, when the pair goes because the microphone is pulled out, applies the other pair's own value and
// tells the controller of the changed state.
class EchoCancellationPairTest : public DeviceNoticesWholeRoomTest {
 protected:
  void setDevice(ControllerTestClient& controller, const std::function<void(pb::MediaDeviceSetting&)>& fill) {
    ControllerTestClient::Envelope request;
    request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SET_DEVICE);
    pb::MediaDeviceSetting& setting = *request.mutable_ptrequest()->mutable_setmedia()->mutable_setting();
    setting.set_devicetype(pb::MediaDeviceSetting::MICROPHONE);
    fill(setting);
    EXPECT_TRUE(controller.send(request));
    advance(2s);
  }
  bool engineCancelsEcho() {
    int32_t on = 0;
    engine_.audio().GetAEC(on);
    return on != 0;
  }
  // Reads what the controller was sent; the echo-cancellation state of the last device update.
  std::optional<bool> lastDeviceUpdateSaysDisabled(ControllerTestClient& controller) {
    while (auto envelope = controller.tryReceive()) {
      if (!envelope->has_ptnotification()) continue;
      const auto& n = envelope->ptnotification();
      if (n.eventtype() == pb::PTRequestProto::PT_GET_DEVICE_INFO && n.has_deviceupdate()) {
        lastDisabled_ = n.deviceupdate().infos().isaecdisabled();
      }
    }
    return lastDisabled_;
  }
  std::optional<bool> lastDisabled_;
};

TEST_F(EchoCancellationPairTest, TheChoiceFollowsItsMicrophoneAndSpeakerPair) {
  const engine::sim::ScenarioAudioDevice ceiling{"mic-ceiling", "Ceiling Microphone"};
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.microphones = {kTableMic, ceiling};
  s.audio.speakers = {kSoundbar};
  s.video.cameras = {kFrontCamera};
  engine::sim::ScenarioEvent pulled;
  pulled.atMs = 60000;
  pulled.type = "microphoneRemoved";
  pulled.deviceId = "mic-table";
  s.events = {pulled};
  ASSERT_NO_FATAL_FAILURE(start(std::move(s)));
  auto controller = pickSpeaker("spk-bar");  // the controller pairs and keeps the soundbar
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(engineCancelsEcho()) << "on by default";

  // Off for the table microphone with the soundbar.
  setDevice(*controller, [](pb::MediaDeviceSetting& m) {
    m.set_operationtype(pb::MediaDeviceSetting::DISABLE_AEC);
    m.set_isaecdisabled(true);
  });
  EXPECT_FALSE(engineCancelsEcho());
  // Another microphone has no choice kept: on; back to the table microphone: off again.
  const std::pair<const char*, bool> picks[] = {{"mic-ceiling", true}, {"mic-table", false}};
  for (const auto& [id, on] : picks) {
    SCOPED_TRACE(id);
    setDevice(*controller, [id = id](pb::MediaDeviceSetting& m) {
      m.set_operationtype(pb::MediaDeviceSetting::SELECT_DEVICE);
      m.set_deviceid(id);
    });
    EXPECT_EQ(engineCancelsEcho(), on);
  }
  EXPECT_EQ(lastDeviceUpdateSaysDisabled(*controller), std::optional<bool>(true));

  // The table microphone pulled out: the engine takes the ceiling one, whose pair cancels echo.
  runUpTo(60000);
  ASSERT_FALSE(engineCancelsEcho());
  EXPECT_TRUE(advanceUntil([&] { return engineCancelsEcho(); }, 10s));
  advance(3s);
  EXPECT_EQ(lastDeviceUpdateSaysDisabled(*controller), std::optional<bool>(false))
      << "the controller hears that the room cancels echo again";
}

// The speaker's own volume control turned (a knob on the device, a television's remote): the room puts
// back the volume a controller set for that speaker.
TEST_F(DeviceNoticesWholeRoomTest, TheRoomPutsBackTheSpeakerVolumeItKeeps) {
  LogCapture log;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audio.microphones = {kTableMic};
  s.audio.speakers = {kSoundbar};
  s.video.cameras = {kFrontCamera};
  engine::sim::ScenarioEvent knob;
  knob.atMs = 60000;
  knob.type = "speakerVolumeChanged";
  knob.value = 40;
  s.events = {knob};
  ASSERT_NO_FATAL_FAILURE(start(std::move(s)));
  auto controller = pickSpeaker("spk-bar");
  ASSERT_NE(controller, nullptr);
  ControllerTestClient::Envelope request;
  request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SET_DEVICE);
  pb::MediaDeviceSetting& setting = *request.mutable_ptrequest()->mutable_setmedia()->mutable_setting();
  setting.set_devicetype(pb::MediaDeviceSetting::SPEAKER);
  setting.set_deviceid("spk-bar");
  setting.set_operationtype(pb::MediaDeviceSetting::SET_VOLUME);
  setting.set_volume(150);
  ASSERT_TRUE(controller->send(request));
  ASSERT_TRUE(advanceUntil([&] { return engine_.audio().GetSpeakerVolume(0) == 150; }, 5s));

  runUpTo(60000);
  // The engine takes the turned volume and reports it in one go, so the room's answer is what is left.
  EXPECT_TRUE(advanceUntil([&] { return log.contains("[SimEngine] scripted event speakerVolumeChanged"); }, 5s));
  advance(2s);
  EXPECT_EQ(engine_.audio().GetSpeakerVolume(0), 150);
}

}  // namespace
}  // namespace room::test::device_notices
