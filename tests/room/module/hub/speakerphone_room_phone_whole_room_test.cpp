// A person's speakerphone during a room-phone call, in the whole room: the real hub on the simulated
// engine with the host's meeting window, the peripheral library on the scripted HID backend and a
// verified controller that answers room-phone calls, on the manual clock. The call rings on the
// room's own SIP line and is taken on the room's call card; the speakerphone's mute button then mutes
// and unmutes the call on the line, not the room's microphone.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_sip_call.h"
#include "platform/hid/hid_backend.h"
#include "platform/hid/scripted_hid_backend.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/devices/audio_extention_mgr.h"
#include "room/devices/extention_helper.h"
#include "room/devices/hid/jj_host_hid_imp.h"
#include "room/devices/room_device_helper.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test::speakerphone_room_phone {
namespace {

using namespace std::chrono_literals;

class SpeakerphoneRoomPhoneTest : public ControllerInRoomFixture {
 protected:
  void SetUp() override {
    ControllerInRoomFixture::SetUp();
    platform::hid::setDefaultBackend(&hid_);
  }
  void TearDown() override {
    ControllerInRoomFixture::TearDown();
    platform::hid::setDefaultBackend(nullptr);
  }
  platform::hid::ScriptedHidBackend hid_;
};

// A speakerphone whose mute button sends 3 on press and 2 on release.
TEST_F(SpeakerphoneRoomPhoneTest, TheMuteButtonMutesAndUnmutesTheRoomPhonesCall) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  giveRoomSipAccount(s);
  s.audio.microphones = {{"mic-usb", "Crestron Mercury"}, {"mic-ceiling", "Ceiling Array"}};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return engine_.sip().GetRegistrationState() == 6; }, 30s));
  JPRemoteControlUtilHelper* util = hub().remoteControlHelper()->utilHelper();
  ASSERT_NE(util, nullptr);
  ASSERT_TRUE(util->deviceHelper()->setDefaultDevice(0, "mic-usb", "Crestron Mercury", ""));
  advance(5s);
  JRExtentionHelper* bridge = hub().extentionHelper();
  ASSERT_NE(bridge, nullptr);
  auto* library = static_cast<JJ::CJJHostHidImp*>(bridge->wrapper()->getExtentionMgr()->host());
  ASSERT_NE(library, nullptr);
  platform::hid::ScriptedDeviceScript script;
  script.info.vendorId = 0x14BE;
  script.info.productId = 0x0001;
  script.info.usages = {{0x0B, 0x05}};
  auto speakerphone = hid_.plug(script);
  ASSERT_TRUE(advanceUntil([&] { return library->IsActive(); }, 2s));

  ASSERT_TRUE(engine_.sip().incomingCall("+1 555 0142", "Front desk"));
  JMIncomingCallViewController* cards = hub().incomingCallController();
  ASSERT_NE(cards, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return cards->mainCardCall() != nullptr; }, 5s));
  cards->acceptsFirstCall();
  JRSIPCallHelper* phone = hub().sipCallHelper();
  ASSERT_TRUE(advanceUntil([&] { return phone->isInSIPCall(); }, 5s));
  ASSERT_FALSE(engine_.sip().muted());
  log_.clear();

  struct Press {
    const char* what;
    bool muted;  // the call afterwards
  };
  for (const Press& p : {Press{"mute", true}, Press{"unmute", false}}) {
    SCOPED_TRACE(p.what);
    speakerphone->sendInput({8, 3});
    ASSERT_TRUE(speakerphone->waitForInputTaken());
    speakerphone->sendInput({8, 2});
    ASSERT_TRUE(speakerphone->waitForInputTaken());
    EXPECT_TRUE(advanceUntil([&] { return engine_.sip().muted() == p.muted; }, 2s));
    EXPECT_EQ(phone->isMuted(), p.muted);
    EXPECT_FALSE(engine_.audio().microphoneInputMuted("mic-usb")) << "the call, not the microphone";
  }
  EXPECT_EQ(log_.count("[JRExtentionHelper onAudioMuted:] muted = 1"), 1);
  EXPECT_EQ(log_.count("[JRExtentionHelper onAudioMuted:] muted = 0"), 1);

  // Muted again, the call's microphone is changed away and back to the speakerphone's: the room
  // tells the speakerphone the call's state once more, muted.
  speakerphone->sendInput({8, 3});
  ASSERT_TRUE(speakerphone->waitForInputTaken());
  speakerphone->sendInput({8, 2});
  ASSERT_TRUE(speakerphone->waitForInputTaken());
  ASSERT_TRUE(advanceUntil([&] { return engine_.sip().muted(); }, 2s));
  advance(1s);
  const auto mutedReports = speakerphone->outputReports();
  ASSERT_FALSE(mutedReports.empty());
  ASSERT_TRUE(util->deviceHelper()->setDefaultDevice(0, "mic-ceiling", "Ceiling Array", ""));
  advance(1s);
  const size_t before = speakerphone->outputReports().size();
  ASSERT_TRUE(util->deviceHelper()->setDefaultDevice(0, "mic-usb", "Crestron Mercury", ""));
  EXPECT_TRUE(advanceUntil([&] { return speakerphone->outputReports().size() > before; }, 2s));
  EXPECT_TRUE(log_.contains("[JRExtentionHelper syncSIPCallAudioStatus2Device] muted = 1"));
  EXPECT_EQ(speakerphone->outputReports().back(), mutedReports.back()) << "the muted light";
  EXPECT_TRUE(engine_.sip().muted());
}

}  // namespace
}  // namespace room::test::speakerphone_room_phone
