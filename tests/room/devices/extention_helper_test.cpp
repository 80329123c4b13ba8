// The peripheral bridge over the HID library on the scripted HID backend: which device the selected
// microphone opens, what the device's buttons do to the room in each of its states, and what the
// room shows on the device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/foundation/user_defaults.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hid/hid_test_support.h"
#include "room/devices/hid/jj_host_api.h"
#include "room/devices/hid/jj_host_hid_imp.h"
#include "support/fake_peripherals_host.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint16_t kPlantronics = 0x047F;
constexpr uint16_t kC310 = 0xC022;
constexpr const char* kC310Name = "Plantronics C310 USB Headset";

class PeripheralBridgeTest : public HidHostTest {
 protected:
  void SetUp() override {
    HidHostTest::SetUp();
    JJ::SetSharedHostEnvironment(&environment_);
  }
  void TearDown() override {
    bridge_.reset();
    JJ::SetSharedHostEnvironment(nullptr);
    HidHostTest::TearDown();
  }
  JRExtentionHelper& bridge() {
    if (!bridge_) bridge_ = std::make_unique<JRExtentionHelper>(host_, defaults_);
    return *bridge_;
  }
  JJ::CJJHostHidImp* library() {
    JRAudioExtentionWrapper* wrapper = bridge().wrapper();
    return wrapper ? static_cast<JJ::CJJHostHidImp*>(wrapper->getExtentionMgr()->host()) : nullptr;
  }
  // The headset plugged in, opened as the selected microphone, ringing and picked up: in a call.
  std::shared_ptr<platform::hid::ScriptedHidDevice> headsetInCall() {
    auto headset = plug(kPlantronics, kC310);
    bridge().updateDefaultMicName(kC310Name);
    bridge().setDeviceCallState(JJ::kPeripheralRinging);
    settle(library()->Control(), *headset, 2);
    press(*headset, {0x08, 0x02});  // hook off
    return headset;
  }
  // Runs what the bridge deferred to the main thread.
  void runDeferred() { advance(1ms); }

  TempFolder folder_{"bridge"};
  platform::UserDefaults defaults_{folder_.path("defaults.json")};
  FakePeripheralsHost host_;
  std::unique_ptr<JRExtentionHelper> bridge_;
};

TEST_F(PeripheralBridgeTest, TheMicrophoneNameChoosesThePluginID) {
  struct Case {
    const char* micName;
    const char* pluginID;
  };
  const Case cases[] = {
      {"Jabra SPEAK 510 USB", "0x0B0E-HID-0x0420#Jabra SPEAK 510"},
      {"jabra speak 510 usb", "0x0B0E-HID-0x0420#Jabra SPEAK 510"},
      {"Echo Cancelling Speakerphone (Jabra Speak 710)", "0x0B0E-HID-0x2475#Jabra Speak 710"},
      {kC310Name, "0x047F-HID-0xC022#Plantronics C310"},
      {"Polycom RealPresence Trio 8800 Speakerphone", "0x095D-HID-0x9125#Polycom RealPresence Trio 8800 Speakerphone"},
      {"Built-in Microphone", ""},
      {"", ""},
  };
  EXPECT_EQ(bridge().externalDeviceID(), std::nullopt) << "nothing is chosen before a microphone is named";
  for (const auto& c : cases) {
    bridge().updateDefaultMicName(c.micName);
    EXPECT_EQ(bridge().externalDeviceID(), std::optional<std::string>(c.pluginID)) << c.micName;
    EXPECT_EQ(bridge().isUsingExternalDevice(), *c.pluginID != '\0') << c.micName;
  }
}

TEST_F(PeripheralBridgeTest, ASupportedMicrophoneOpensItsDeviceAndAnotherClosesIt) {
  auto headset = plug(kPlantronics, kC310);
  bridge().updateDefaultMicName(kC310Name);
  EXPECT_EQ(headset->openConnections(), 1);
  EXPECT_THAT(host_.take(), ElementsAre("notifyPeripheralAudioStatus")) << "idle: the controllers are told";

  bridge().updateDefaultMicName("Table Microphone");
  EXPECT_EQ(headset->openConnections(), 0);
  EXPECT_FALSE(bridge().isUsingExternalDevice());
  EXPECT_FALSE(bridge().isDeviceMicMuted());
}

TEST_F(PeripheralBridgeTest, OpeningTheDeviceShowsTheRoomsMuteStateOnIt) {
  struct Case {
    const char* name;
    bool inSIPCall, sipMuted, inMeeting, meetingMuted;
    uint8_t shown;
  };
  const Case cases[] = {
      {"the SIP call's", true, true, true, false, 0x01},
      {"the meeting's", false, false, true, true, 0x01},
      {"the meeting's, unmuted", false, true, true, false, 0x00},
  };
  for (const auto& c : cases) {
    auto headset = plug(kPlantronics, kC310);
    host_.inSIPCall = c.inSIPCall;
    host_.sipMuted = c.sipMuted;
    host_.meetingInProgress = c.inMeeting;
    host_.meetingMuted = c.meetingMuted;
    bridge().updateDefaultMicName(kC310Name);
    ASSERT_NE(library()->Control(), nullptr) << c.name;
    settle(library()->Control(), *headset, 1);
    EXPECT_EQ(headset->outputReports().back(), (Bytes{0x09, c.shown})) << c.name;
    EXPECT_THAT(host_.take(), IsEmpty()) << c.name;
    bridge().updateDefaultMicName("Table Microphone");
    environment_.backend.unplug(headset);
  }
}

TEST_F(PeripheralBridgeTest, HookOffAnswersTheFirstCallAndHookOnDeclinesIt) {
  auto headset = headsetInCall();
  EXPECT_THAT(host_.take(), ElementsAre("notifyPeripheralAudioStatus", "acceptsFirstCall"));
  // A hang-up the library reports, in any room state, declines the first call (or ends the SIP call).
  bridge().wrapper()->getExtentionMgr()->OnCommand(JJ::kJJCommandCallHangup, nullptr);
  bridge().wrapper()->getExtentionMgr()->OnCommand(5, nullptr);  // not a button: nothing
  EXPECT_THAT(host_.take(), ElementsAre("declinesFirstCall"));
}

TEST_F(PeripheralBridgeTest, TheMuteButtonActsOnWhatTheRoomIsDoing) {
  struct Case {
    const char* name;
    bool inSIPCall, inMeeting, meetingAccepts;
    std::vector<std::string> atOnce;    // while the device event is handled
    std::vector<std::string> deferred;  // once the main thread runs again
  };
  const Case cases[] = {
      {"in a SIP call", true, true, true, {"muteSIPCall YES"}, {}},
      {"in a meeting", false, true, true, {"requestUpdateMyAudio 1"}, {}},
      {"in a meeting that refuses", false, true, false, {"requestUpdateMyAudio 1"}, {}},
      {"idle", false, false, true, {}, {"notifyPeripheralAudioStatus"}},
  };
  for (const auto& c : cases) {
    auto headset = headsetInCall();
    host_.take();
    host_.inSIPCall = c.inSIPCall;
    host_.meetingInProgress = c.inMeeting;
    host_.meetingAcceptsMute = c.meetingAccepts;
    headset->sendInput({0x08, 0x01});  // mute
    ASSERT_TRUE(headset->waitForInputTaken());
    platform::mainQueue().poll();
    EXPECT_EQ(host_.take(), c.atOnce) << c.name;
    runDeferred();
    EXPECT_EQ(host_.take(), c.deferred) << c.name;
    EXPECT_TRUE(bridge().isDeviceMicMuted()) << c.name;
    bridge().updateDefaultMicName("Table Microphone");
    environment_.backend.unplug(headset);
    host_.take();
  }
}

// The room shows a mute on the device (a controller's, outside a meeting): the device reports no button
// for it, so the bridge tells the controllers itself, while the room is idle only; in a call or a
// meeting the call's or the meeting's own notices tell the state, and without a device there is none.
TEST_F(PeripheralBridgeTest, AMuteTheRoomShowsOnTheDeviceWhileIdleIsToldToTheControllers) {
  struct Case {
    const char* name;
    bool device, inSIPCall, inMeeting;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"idle", true, false, false, {"notifyPeripheralAudioStatus"}},
      {"in a SIP call", true, true, false, {}},
      {"in a meeting", true, false, true, {}},
      {"without a device", false, false, false, {}},
  };
  for (const auto& c : cases) {
    auto headset = plug(kPlantronics, kC310);
    bridge().updateDefaultMicName(c.device ? kC310Name : "Table Microphone");
    if (c.device) settle(library()->Control(), *headset, 1);
    host_.take();
    host_.inSIPCall = c.inSIPCall;
    host_.meetingInProgress = c.inMeeting;
    for (const bool mute : {true, false}) {
      bridge().onMuteAudio(mute);
      EXPECT_EQ(host_.take(), c.told) << c.name << (mute ? ", mute" : ", unmute");
      if (c.device) {
        EXPECT_EQ(bridge().isDeviceMicMuted(), mute) << c.name;
      }
    }
    host_.inSIPCall = false;
    host_.meetingInProgress = false;
    bridge().updateDefaultMicName("Table Microphone");
    environment_.backend.unplug(headset);
    host_.take();
  }
}

// A controller's mute or unmute outside a meeting, one after the other. Idle, the device shows each
// and the controllers hear only a change of what they were last told (the device opened unmuted and
// told so); in a call with the device in use it is the call's mute, as the device's button is, and
// the call's result shows it on the device; without a device nothing is told.
TEST_F(PeripheralBridgeTest, AControllersMuteIsToldWhenItChangesTheDeviceAndIsTheCallsInACall) {
  struct Step {
    bool mute;
    std::vector<std::string> calls;
    bool deviceMuted;
  };
  struct Case {
    const char* name;
    bool device, inSIPCall;
    std::vector<Step> steps;
  };
  const std::vector<std::string> told{"notifyPeripheralAudioStatus"};
  const Case cases[] = {
      {"idle", true, false,
       {{false, {}, false}, {true, told, true}, {true, {}, true}, {false, told, false}, {false, {}, false}}},
      {"in a SIP call", true, true, {{true, {"muteSIPCall YES"}, false}, {false, {"muteSIPCall NO"}, false}}},
      {"idle without a device", false, false, {{true, {}, false}, {true, {}, false}}},
      {"in a SIP call without a device", false, true, {{true, {}, false}, {false, {}, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto headset = plug(kPlantronics, kC310);
    bridge().updateDefaultMicName(c.device ? kC310Name : "Table Microphone");
    if (c.device) settle(library()->Control(), *headset, 1);
    host_.take();
    host_.inSIPCall = c.inSIPCall;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE(i);
      bridge().onControllerMuteAudio(step.mute);
      EXPECT_EQ(host_.take(), step.calls);
      EXPECT_EQ(bridge().isDeviceMicMuted(), step.deviceMuted);
    }
    host_.inSIPCall = false;
    bridge().updateDefaultMicName("Table Microphone");
    environment_.backend.unplug(headset);
    host_.take();
  }
}

TEST_F(PeripheralBridgeTest, ARefusedMuteShowsTheMeetingsStateAgainOneSecondAfterTheLastPress) {
  auto headset = headsetInCall();
  host_.meetingInProgress = true;
  host_.meetingAcceptsMute = false;
  host_.meetingMuted = false;
  const size_t before = headset->outputReports().size();

  bridge().onAudioMuted(true);
  runDeferred();
  advance(600ms);
  bridge().onAudioMuted(true);  // a second press restarts the second
  runDeferred();
  advance(900ms);
  EXPECT_EQ(headset->outputReports().size(), before) << "not yet";
  advance(200ms);
  settle(library()->Control(), *headset, before + 1);
  EXPECT_EQ(headset->outputReports().back(), (Bytes{0x09, 0x00})) << "the meeting is not muted";
  advance(5s);
  EXPECT_EQ(headset->outputReports().size(), before + 1) << "once";
}

TEST_F(PeripheralBridgeTest, CleanupCancelsTheResyncAndClosesTheDevice) {
  auto headset = headsetInCall();
  host_.meetingInProgress = true;
  host_.meetingAcceptsMute = false;
  bridge().onAudioMuted(true);
  runDeferred();
  bridge().cleanup();
  EXPECT_EQ(headset->openConnections(), 0);
  EXPECT_EQ(bridge().externalDeviceID(), std::nullopt);
  advance(2s);  // nothing aimed at the bridge runs
  EXPECT_FALSE(bridge().isDeviceMicMuted());
  EXPECT_FALSE(bridge().onRestartDevice());
}

TEST_F(PeripheralBridgeTest, InTestModeABuiltInMicrophoneRoutesWithoutHardware) {
  defaults_.set(JRExtentionHelper::kTestingExternalMicFlag, true);
  auto headset = plug(kPlantronics, kC310);
  bridge().updateDefaultMicName(kC310Name);
  EXPECT_FALSE(bridge().isUsingExternalDevice()) << "only the test entry is known";
  bridge().updateDefaultMicName("MacBook Built-in Microphone");
  EXPECT_TRUE(bridge().isUsingExternalDevice());
  EXPECT_EQ(headset->openConnections(), 0);
  LogCapture log;
  EXPECT_FALSE(bridge().isDeviceMicMuted());
  EXPECT_TRUE(log.contains("JRAudioExtentionMgr::isDeviceMicMuted(), GetCurState failed!"));
  EXPECT_TRUE(bridge().onRestartDevice()) << "a host exists";
}

}  // namespace
}  // namespace room::test
