// A person's speakerphone during a room-phone call, in the whole room: the real hub on the simulated
// engine with the host's meeting window, the peripheral library on the scripted HID backend and a
// verified controller that answers room-phone calls, on the manual clock. The call rings on the
// room's own SIP line and is taken on the room's call card; the speakerphone's mute button then mutes
// and unmutes the call on the line, not the room's microphone, and so does a controller's mute of the
// room, which every controller hears as the call's.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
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
#include "room/devices/hid/device_control.h"
#include "room/devices/hid/jj_host_hid_imp.h"
#include "room/devices/room_device_helper.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/hub/speakerphone_fixture.h"
#include "room/screens/alerts/user_muted_alert.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "tests/support/controller_requests.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test::speakerphone_room_phone {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kWeekly = 81234567890;

class SpeakerphoneRoomPhoneTest : public SpeakerphoneFixture {
 protected:
  // The room with its own SIP line, a controller that answers its calls, and a speakerphone whose
  // mute button sends 3 on press and 2 on release, plugged in and chosen as the microphone; false
  // (with a failure) when that did not happen.
  bool startWithSpeakerphone() {
    engine::sim::Scenario s = signedInWithMeeting(kWeekly);
    giveRoomSipAccount(s);
    s.audio.microphones = {{"mic-usb", "Crestron Mercury"}, {"mic-ceiling", "Ceiling Array"}};
    touch_ = startWithController(s);
    if (!touch_ || !advanceUntil([&] { return engine_.sip().GetRegistrationState() == 6; }, 30s)) return false;
    util_ = hub().remoteControlHelper()->utilHelper();
    if (!util_ || !util_->deviceHelper()->setDefaultDevice(0, "mic-usb", "Crestron Mercury", "")) return false;
    return plugSpeakerphone();
  }
  void endMeetingDuringCall(bool muted);

  JPRemoteControlUtilHelper* util_ = nullptr;
};

// The call taken on the room's card: the mute button mutes it on the line and unmutes it again; the
// room's microphone itself stays open. Muted again, the call's microphone changed away and back to
// the speakerphone's: the room tells the speakerphone the call's state once more, muted.
TEST_F(SpeakerphoneRoomPhoneTest, TheMuteButtonMutesAndUnmutesTheRoomPhonesCall) {
  ASSERT_TRUE(startWithSpeakerphone());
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
    pressMute();
    EXPECT_TRUE(advanceUntil([&] { return engine_.sip().muted() == p.muted; }, 2s));
    EXPECT_EQ(phone->isMuted(), p.muted);
    EXPECT_FALSE(engine_.audio().microphoneInputMuted("mic-usb")) << "the call, not the microphone";
  }
  EXPECT_EQ(log_.count("[JRExtentionHelper onAudioMuted:] muted = 1"), 1);
  EXPECT_EQ(log_.count("[JRExtentionHelper onAudioMuted:] muted = 0"), 1);

  pressMute();
  ASSERT_TRUE(advanceUntil([&] { return engine_.sip().muted(); }, 2s));
  advance(1s);
  const auto mutedReports = speakerphone_->outputReports();
  ASSERT_FALSE(mutedReports.empty());
  ASSERT_TRUE(util_->deviceHelper()->setDefaultDevice(0, "mic-ceiling", "Ceiling Array", ""));
  advance(1s);
  const size_t before = speakerphone_->outputReports().size();
  ASSERT_TRUE(util_->deviceHelper()->setDefaultDevice(0, "mic-usb", "Crestron Mercury", ""));
  EXPECT_TRUE(advanceUntil([&] { return speakerphone_->outputReports().size() > before; }, 2s));
  EXPECT_TRUE(log_.contains("[JRExtentionHelper syncSIPCallAudioStatus2Device] muted = 1"));
  EXPECT_EQ(speakerphone_->outputReports().back(), mutedReports.back()) << "the muted light";
  EXPECT_TRUE(engine_.sip().muted());
}

// The call taken on the room's card: a controller mutes the room (its request for the room's own
// microphone, outside a meeting). With the speakerphone in use that is the call's mute, as the
// speakerphone's button is: the call is muted on the line, the speakerphone shows it and the controller
// hears the call's audio status muted. A second controller that takes over finds the call muted, and
// its unmute goes the same way.
TEST_F(SpeakerphoneRoomPhoneTest, AControllersMuteDuringTheCallMutesTheCallForEveryController) {
  ASSERT_TRUE(startWithSpeakerphone());
  ASSERT_TRUE(engine_.sip().incomingCall("+1 555 0142", "Front desk"));
  JMIncomingCallViewController* cards = hub().incomingCallController();
  ASSERT_NE(cards, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return cards->mainCardCall() != nullptr; }, 5s));
  cards->acceptsFirstCall();
  JRSIPCallHelper* phone = hub().sipCallHelper();
  ASSERT_TRUE(advanceUntil([&] { return phone->isInSIPCall(); }, 5s));
  advance(1s);

  // The call's audio status the controller heard last, nullopt before any.
  const auto callMuted = [&]() -> std::optional<bool> {
    const auto told = ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_AUDIO_STATUS);
    if (told.empty()) return std::nullopt;
    return told.back().sipcallaudiostatus().ismuted();
  };
  // A controller's request for the room's own microphone; its Result.
  const auto ownAudio = [&](bool muted) {
    return ask(MeetingEvent::MT_UPDATE_MY_AUDIO, [&](MeetingEvent& r) {
      auto* status = r.mutable_updatemyaudio()->mutable_status();
      status->set_type(us::dova::virodizazare::MeetingAudioStatus::AUDIO_VOIP);
      status->set_state(muted ? us::dova::virodizazare::MeetingAudioStatus::AUDIO_MUTED
                              : us::dova::virodizazare::MeetingAudioStatus::AUDIO_UNMUTED);
    });
  };
  const auto expectCall = [&](bool muted) {
    EXPECT_EQ(engine_.sip().muted(), muted) << "the call on the line";
    EXPECT_EQ(phone->isMuted(), muted);
    // The speakerphone's writer shows the call's lights, and then the mute, in real time.
    auto* control = dynamic_cast<JJ::CDeviceHidControl*>(peripheralLibrary()->Control());
    ASSERT_TRUE(control && control->WaitForWriterIdle());
    EXPECT_EQ(control->IsMuted(), muted) << "the speakerphone";
  };

  ASSERT_EQ(ownAudio(true), std::optional<int>(0));
  EXPECT_TRUE(advanceUntil([&] { return callMuted() == std::optional<bool>(true); }, 2s));
  expectCall(true);

  auto second = connectController();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(advanceUntil([&] { return callMuted() == std::optional<bool>(true); }, 2s))
      << "the second controller's call screen";
  ASSERT_EQ(ownAudio(false), std::optional<int>(0));
  EXPECT_TRUE(advanceUntil([&] { return callMuted() == std::optional<bool>(false); }, 2s));
  expectCall(false);
  EXPECT_TRUE(phone->isInSIPCall());
}

// A call taken during a meeting, muted on the speakerphone or not; the meeting then ends while the
// call goes on: the room's televisions show the muted alert for a muted call, and none otherwise.
void SpeakerphoneRoomPhoneTest::endMeetingDuringCall(bool muted) {
  ASSERT_TRUE(startWithSpeakerphone());
  int32_t error = 0;
  ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Aurora", kWeekly, "", 0, 0)) << error;
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running() && hub().isMeetingInProgress(); }, 10s));
  ASSERT_TRUE(engine_.sip().incomingCall("+1 555 0142", "Front desk"));
  JMIncomingCallViewController* cards = hub().incomingCallController();
  ASSERT_TRUE(advanceUntil([&] { return !cards->smallCardCalls().empty(); }, 5s));
  cards->acceptsFirstCall();
  ASSERT_TRUE(advanceUntil([&] { return window_.conferenceAudioOnHold(); }, 5s));
  if (muted) {
    pressMute();
    ASSERT_TRUE(advanceUntil([&] { return engine_.sip().muted(); }, 2s));
  }
  advance(2s);
  log_.clear();

  ASSERT_EQ(ask(MeetingEvent::MT_EXIT_MEETING, [](MeetingEvent& r) { r.mutable_exitmeeting()->set_endmeeting(false); }),
            std::optional<int>(0));
  ASSERT_TRUE(advanceUntil([&] { return !hub().isMeetingInProgress(); }, 10s));
  advance(1s);
  EXPECT_TRUE(hub().sipCallHelper()->isInSIPCall());
  EXPECT_TRUE(
      log_.contains(std::string("[JRUserMutedAlertHelper showMuteAlert:audioType:] show = ") + (muted ? "1" : "0")));
  EXPECT_EQ(hub().userMutedAlertHelper()->isShowingSelfMutedAlert(), muted);
}

TEST_F(SpeakerphoneRoomPhoneTest, AMeetingEndingDuringAMutedCallShowsTheCallsMutedAlert) { endMeetingDuringCall(true); }

TEST_F(SpeakerphoneRoomPhoneTest, AMeetingEndingDuringAnOpenCallShowsNoMutedAlert) { endMeetingDuringCall(false); }

}  // namespace
}  // namespace room::test::speakerphone_room_phone
