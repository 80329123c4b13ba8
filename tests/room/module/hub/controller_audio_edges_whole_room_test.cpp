// A controller's audio requests at their edges, in the whole room: the real hub on the simulated
// engine with the host's meeting window and a verified controller on loopback, on the manual clock.
// Touch tones asked for faster than one plays (the room's own key tone starts again instead of
// piling up), a record test on a microphone that hears nothing (the room keeps recording until the
// test's time is up instead of taking the silence at the start for the end of someone's speech), and
// the audio checkup's window while the checkup starts (its turning spinner drawn on the screen), and a
// phone call the room places while a checkup runs (its ring-back tone starts again when the checkup
// lets go of the speaker).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/api/conf_api.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_audio_diag_test.h"
#include "engine/sim/sim_conference.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_sip_call.h"
#include "host/meeting_model.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "room/devices/audio_diag_test_helper.h"
#include "room/devices/audio_diag_test_window.h"
#include "room/devices/media_event_hub.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/support/controller_requests.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test {
namespace controller_audio_edges {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int64_t kWeekly = 81234567890;

class ControllerAudioEdgesTest : public ControllerInRoomFixture {
 protected:
  // The controller asks the room to join the scenario's first meeting; true once it runs.
  bool joinByController() {
    const std::string number = std::to_string(engine_.scenario().meetings.at(0).number);
    if (askRoom(PtEvent::PT_JOIN_MEETING, [&](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber(number); }) !=
        0) {
      return false;
    }
    return advanceUntil([&] { return hear(), window_.meeting().running() && hub().isMeetingInProgress(); }, 30s);
  }

  // The touch tones the engine is playing now.
  size_t tonesPlaying() {
    const auto& sounds = engine_.audio().sounds();
    return static_cast<size_t>(std::count_if(sounds.begin(), sounds.end(), [](const auto& s) {
      return s.second.kind == IKitAudioAPI::kPlayTouchTone;
    }));
  }
  size_t tonesStarted() {
    const auto& played = engine_.audio().playHistory();
    return static_cast<size_t>(std::count_if(played.begin(), played.end(),
                                             [](const auto& p) { return p.first == IKitAudioAPI::kPlayTouchTone; }));
  }

  // The record test's statuses the controller heard, in order.
  std::vector<int> recordStatuses() {
    std::vector<int> out;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_TEST_MIC_RECORDING)) out.push_back(n.testmic().status());
    return out;
  }
  bool heardRecordStatus(int status) {
    const std::vector<int> all = recordStatuses();
    return std::find(all.begin(), all.end(), status) != all.end();
  }
};

// Keys pressed on the controller's dial pad faster than a tone lasts: each key's tone starts as the
// key is sent, and the room stops the tone still playing first, so one tone plays at a time; the
// conference's telephone caller hears every key.
TEST_F(ControllerAudioEdgesTest, KeysFasterThanATonePlayOneToneAtATime) {
  engine::sim::Scenario s = weekly();
  s.audio.toneMs = 5000;  // a tone long enough to be still playing when the next key comes
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  const size_t startedBefore = tonesStarted();
  ASSERT_EQ(tonesPlaying(), 0u);

  forget();
  for (const char* key : {"1", "2", "3"}) {
    ASSERT_TRUE(touch->send(meetingRequest(MeetingEvent::MT_DTFM_CALL, [&](MeetingEvent& r) {
      r.mutable_dtmfcall()->set_dialkey(key);
      r.mutable_dtmfcall()->set_userid(engine::sim::SimConference::kPhoneUserId);
    })));
  }
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().dtmfSent.size() >= 3; }, 2s));
  EXPECT_EQ(tonesStarted(), startedBefore + 3) << "each key has its tone";
  EXPECT_EQ(tonesPlaying(), 1u) << "a key's tone stops the one before";
  EXPECT_EQ(log_.count("[JPRoomDeviceHelper stopPlayDTMF]"), 2);
  const auto& sent = engine_.record().dtmfSent;
  std::vector<std::string> keys;
  for (const auto& k : sent) keys.push_back(k.second);
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3"}));

  // The last tone ends by itself and nothing plays after it.
  ASSERT_TRUE(advanceUntil([&] { return tonesPlaying() == 0; }, 10s));
  EXPECT_EQ(tonesStarted(), startedBefore + 3);
}

// Touch tones to the meeting's people by the ids the controller lists them with: the telephone
// caller hears the whole key text through the meeting's audio, someone on video only the first key
// (through the conference), and an id nobody in the meeting has reaches nobody.
TEST_F(ControllerAudioEdgesTest, TouchTonesReachTheMeetingsPeopleByTheirListedIds) {
  auto touch = startWithController(weekly());
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  const struct {
    int32_t userId;
    const char* keys;
    const char* sent;  // "" for nothing
  } cases[] = {
      {host::test::kCy, "42#", "42#"},  // on the telephone
      {host::test::kAnn, "7*", "7"},    // on video
      {4242, "9", ""},                  // nobody
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userId);
    const size_t before = engine_.record().dtmfSent.size();
    const int asked = log_.count("[JPRemotePTMsgHandler requestDTFMCall]");
    ASSERT_TRUE(touch->send(meetingRequest(MeetingEvent::MT_DTFM_CALL, [&](MeetingEvent& r) {
      r.mutable_dtmfcall()->set_dialkey(c.keys);
      r.mutable_dtmfcall()->set_userid(c.userId);
    })));
    ASSERT_TRUE(advanceUntil([&] { return log_.count("[JPRemotePTMsgHandler requestDTFMCall]") > asked; }, 2s));
    advance(200ms);
    const auto& sent = engine_.record().dtmfSent;
    if (!*c.sent) {
      EXPECT_EQ(sent.size(), before);
      continue;
    }
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back(), (std::pair<uint32_t, std::string>{static_cast<uint32_t>(c.userId), c.sent}));
  }
}

// A record test on a microphone that hears nothing (a muted or disconnected capsule): the engine
// says at once that it hears no voice, which is where the test started, not a person who has
// finished speaking; the room keeps recording until the test's own time is up and only then plays
// the recording back.
TEST_F(ControllerAudioEdgesTest, ARecordTestOnASilentMicrophoneRecordsUntilItsTimeIsUp) {
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  s.audio.microphones.at(0).level = 0;
  const std::string mic = s.audio.microphones.at(0).id;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  forget();
  ASSERT_TRUE(touch->send(ptRequest(PtEvent::PT_SET_DEVICE, [&](PtEvent& r) {
    pb::MediaDeviceSetting& setting = *r.mutable_setmedia()->mutable_setting();
    setting.set_devicetype(pb::MediaDeviceSetting::MICROPHONE);
    setting.set_operationtype(pb::MediaDeviceSetting::TEST_RECORD_START);
    setting.set_deviceid(mic);
  })));
  ASSERT_TRUE(advanceUntil([&] { return heardRecordStatus(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_RECORDING); }, 5s));
  const auto recording = platform::clock().monotonic();
  // The engine's first level tick says no voice is heard.
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("onDeviceStatusChanged:param:handle:] deviceCmd = 14"); }, 2s));
  advance(2s);
  EXPECT_FALSE(heardRecordStatus(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_PLAYING)) << "still recording";
  EXPECT_FALSE(log_.contains("Stop record Mic cause by no voice input."));
  EXPECT_TRUE(engine_.audio().micTestRunning());

  ASSERT_TRUE(advanceUntil([&] { return heardRecordStatus(pb::PTTestMicNOT::MIC_RECORD_TEST_STATUS_PLAYING); }, 10s));
  EXPECT_GE(platform::clock().monotonic() - recording, 4s) << "played back once the test's time was up";
  EXPECT_TRUE(log_.contains("It's mix Mic recording test time interval."));
}

// The audio checkup a controller starts: while the engine gets ready, the window on the room's screen
// says it is starting under a turning spinner, drawn as twelve fins, the first lit and the others
// fading behind it; once the engine runs the checkup the window shows its progress and the spinner
// is gone from the picture.
TEST_F(ControllerAudioEdgesTest, AStartingCheckupDrawsItsTurningSpinner) {
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  s.audioDiagTest.cases = {{1, "Speaker playback", 1, 60, 1, "", ""}};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  JRAudioDiagTestWindowController& window =
      *JPPTMediaHelper::sharedMediaHelper()->audioDiagTestHelper()->windowController();
  // The fins drawn on the window's screen: white fills six points high, their opacities in order.
  auto fins = [&] {
    appkit::Canvas canvas(window.window()->frame().size);
    window.window()->contentView().drawHierarchy(canvas);
    std::vector<double> alphas;
    for (const appkit::DrawCommand& c : canvas.commands()) {
      if (c.kind != appkit::DrawKind::Fill || c.rect.height() != 6) continue;
      if (c.color.red != 1 || c.color.green != 1 || c.color.blue != 1) continue;
      alphas.push_back(c.color.alpha);
    }
    return alphas;
  };

  ASSERT_TRUE(touch->send(ptRequest(PtEvent::PT_AUDIO_CHECKUP, [](PtEvent& r) {
    r.mutable_audiocheckup()->set_command(pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_START);
  })));
  // The room takes the request; the engine has not said the checkup runs yet.
  ASSERT_TRUE(platform::mainQueue().runUntil([&] { return window.isShowing() && !window.startingView().isHidden(); },
                                             5s));
  const std::vector<double> starting = fins();
  ASSERT_EQ(starting.size(), 12u);
  EXPECT_DOUBLE_EQ(starting.front(), 1.0) << "the first fin is lit";
  EXPECT_TRUE(std::is_sorted(starting.rbegin(), starting.rend())) << "the others fade behind it";
  EXPECT_LT(starting.back(), 0.2);

  ASSERT_TRUE(advanceUntil([&] { return engine_.audioDiagTest().running() && !window.runningView().isHidden(); }, 5s));
  EXPECT_TRUE(window.isShowing());
  EXPECT_TRUE(fins().empty()) << "the spinner stops with the starting view";
}

// A controller calls out on the room's phone while an audio checkup runs: the call rings (the room
// plays the ring-back tone). When the checkup ends and the engine reports it stopped, the room starts
// the ring-back tone again at once (the checkup held the speaker), not the ring of an incoming call,
// and long before the tone would repeat by itself.
TEST_F(ControllerAudioEdgesTest, APhoneCallPlacedDuringACheckupRingsBackAgainWhenTheCheckupEnds) {
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  giveRoomPhoneLine(s);
  s.sip.peers.push_back({"+15550130", {"noAnswer", 60000}});
  s.audio.ringMs = 30000;  // no repeat of a tone by itself while the test looks
  s.audioDiagTest.cases = {{1, "Speaker playback", 1, 5, 1, "", ""}};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return engine_.sip().GetRegistrationState() == 6; }, 20s));
  auto played = [&](int32_t kind) {
    const auto& history = engine_.audio().playHistory();
    return static_cast<size_t>(
        std::count_if(history.begin(), history.end(), [&](const auto& p) { return p.first == kind; }));
  };

  ASSERT_TRUE(touch->send(ptRequest(PtEvent::PT_AUDIO_CHECKUP, [](PtEvent& r) {
    r.mutable_audiocheckup()->set_command(pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_START);
  })));
  ASSERT_TRUE(advanceUntil([&] { return engine_.audioDiagTest().running(); }, 5s));
  ASSERT_TRUE(touch->send(ptRequest(PtEvent::PT_SIP_CALL, [](PtEvent& r) {
    r.mutable_sipcall()->set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer);
    r.mutable_sipcall()->mutable_info()->set_peeruri("+15550130");
  })));
  ASSERT_TRUE(advanceUntil([&] { return played(IKitAudioAPI::kPlayRingBack) > 0; }, 3s)) << "the call rings back";
  ASSERT_TRUE(engine_.audioDiagTest().running()) << "the checkup goes on";
  const size_t ringBacks = played(IKitAudioAPI::kPlayRingBack);

  ASSERT_TRUE(advanceUntil([&] { return !engine_.audioDiagTest().running(); }, 10s));
  const auto stopped = platform::clock().monotonic();
  ASSERT_TRUE(advanceUntil([&] { return played(IKitAudioAPI::kPlayRingBack) > ringBacks; }, 3s))
      << "the ring-back tone starts again";
  EXPECT_LT(platform::clock().monotonic() - stopped, 2s);
  EXPECT_EQ(played(IKitAudioAPI::kPlayRing), 0u) << "no incoming call's ring";
  EXPECT_FALSE(engine_.sip().activeCallId().empty()) << "the call still rings";
}

// While the checkup's test runs, a controller's device settings are dropped unanswered: the speaker's
// volume stays, and the controller's next request is the next one answered. Once the checkup is over
// the same setting is carried out and answered.
TEST_F(ControllerAudioEdgesTest, ADeviceSettingDuringACheckupIsDroppedUnanswered) {
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  s.audioDiagTest.cases = {{1, "Speaker playback", 1, 30, 1, "", ""}};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  const auto setVolume = ptRequest(PtEvent::PT_SET_DEVICE, [](PtEvent& r) {
    pb::MediaDeviceSetting& setting = *r.mutable_setmedia()->mutable_setting();
    setting.set_devicetype(pb::MediaDeviceSetting::SPEAKER);
    setting.set_operationtype(pb::MediaDeviceSetting::SET_VOLUME);
    setting.set_deviceid("sim-speaker-1");
    setting.set_volume(25);
  });
  const auto listRequest = ptRequest(PtEvent::PT_LIST_MEETING, [](PtEvent& r) { r.mutable_listmeeting(); });
  ASSERT_TRUE(touch->send(ptRequest(PtEvent::PT_AUDIO_CHECKUP, [](PtEvent& r) {
    r.mutable_audiocheckup()->set_command(pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_START);
  })));
  ASSERT_TRUE(advanceUntil([&] { return engine_.audioDiagTest().running(); }, 5s));
  const float volume = engine_.audio().GetSpeakerVolume(0);

  forget();
  ASSERT_TRUE(touch->send(setVolume));
  ASSERT_TRUE(touch->send(listRequest));
  ASSERT_TRUE(advanceUntil([&] { return ptAnswerTo(PtEvent::PT_LIST_MEETING).has_value(); }, 5s));
  EXPECT_FALSE(ptAnswerTo(PtEvent::PT_SET_DEVICE).has_value()) << "no answer";
  EXPECT_EQ(engine_.audio().GetSpeakerVolume(0), volume);
  EXPECT_TRUE(log_.contains("[JPRoomDeviceHelper adjustMediaDevice] audio diag test is running, so skip this."));

  ASSERT_TRUE(advanceUntil([&] { return !engine_.audioDiagTest().running(); }, 60s));
  forget();
  ASSERT_TRUE(touch->send(setVolume));
  ASSERT_TRUE(advanceUntil([&] { return ptAnswerTo(PtEvent::PT_SET_DEVICE).has_value(); }, 5s));
  EXPECT_EQ(ptAnswerTo(PtEvent::PT_SET_DEVICE), std::optional<int>(0));
  EXPECT_EQ(engine_.audio().GetSpeakerVolume(0), 25);
}

}  // namespace controller_audio_edges
}  // namespace room::test
