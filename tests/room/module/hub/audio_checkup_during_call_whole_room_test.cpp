// A contact's call that comes in while a controller's audio checkup runs, in the whole room: the real
// hub on the simulated engine, whose messenger delivers the invitation as the scenario scripts it, the
// host's meeting window and a verified controller on loopback, on the manual clock. The call ends the
// checkup; the diagnosis held the speaker until the engine reports it stopped, so the room then starts
// the call's ringing again rather than waiting for the next repeat.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_audio_diag_test.h"
#include "engine/api/conf_api.h"
#include "engine/sim/sim_engine.h"
#include "platform/foundation/clock.h"
#include "room/devices/audio_diag_test_helper.h"
#include "room/devices/audio_diag_test_window.h"
#include "room/devices/media_event_hub.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/module/hub/controller_in_room_fixture.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class AudioCheckupDuringCallTest : public ControllerInRoomFixture {
 protected:
  size_t ringTones() {
    const auto& played = engine_.audio().playHistory();
    return static_cast<size_t>(
        std::count_if(played.begin(), played.end(), [](const auto& p) { return p.first == IKitAudioAPI::kPlayRing; }));
  }
  bool checkup(pb::AudioCheckupREQ::AudioCheckupCommand command) {
    return controller_->send(
        ptRequest(PtEvent::PT_AUDIO_CHECKUP, [&](PtEvent& r) { r.mutable_audiocheckup()->set_command(command); }));
  }
};

TEST_F(AudioCheckupDuringCallTest, TheCallEndsTheCheckupAndRingsAgainOnceTheEngineHasStoppedIt) {
  engine::sim::Scenario s = signedInWithMeeting(81234567811);
  engine::sim::ScenarioContact dana;
  dana.userId = "u-dana";
  dana.jid = "dana@xmpp.example.com";
  dana.email = "dana@example.com";
  dana.firstName = "Dana";
  dana.online = true;
  s.contacts = {dana};
  // A long checkup, so the call comes in while it runs.
  s.audioDiagTest.cases = {{1, "Speaker playback", 1, 60, 1, "", ""}};
  engine::sim::ScenarioEvent invitation;
  invitation.atMs = 20000;
  invitation.type = "contactInvitation";
  invitation.from = dana.jid;
  invitation.meetingNumber = 81234567811;
  s.events = {invitation};
  s.audio.ringMs = 4000;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  JRAudioDiagTestHelper& diagnosis = *JPPTMediaHelper::sharedMediaHelper()->audioDiagTestHelper();
  ASSERT_TRUE(checkup(pb::AudioCheckupREQ::AUDIO_CHECKUP_COMMAND_START));
  ASSERT_TRUE(advanceUntil([&] { return engine_.audioDiagTest().running(); }, 5s));
  ASSERT_TRUE(diagnosis.isShowingUI());
  ASSERT_EQ(ringTones(), 0u);
  forget();

  // The call comes in: the room ends the checkup and rings.
  ASSERT_TRUE(advanceUntil([&] { return ringTones() > 0; }, 30s));
  const auto rang = platform::clock().monotonic();
  EXPECT_FALSE(ptNotificationsOf(PtEvent::PT_JM_INCOMING_CALL).empty()) << "the controller hears the call";
  ASSERT_TRUE(advanceUntil([&] { return !engine_.audioDiagTest().running(); }, 1s));
  EXPECT_FALSE(diagnosis.isShowingUI()) << "the diagnosis window goes";
  const auto checkups = ptNotificationsOf(PtEvent::PT_AUDIO_CHECKUP);
  ASSERT_FALSE(checkups.empty());
  EXPECT_EQ(checkups.back().audiocheckupstatus().status(), pb::AudioCheckupNOT::AUDIO_CHECKUP_STATUS_IDLE);

  // Once the engine reports the checkup stopped the ring tone starts again, long before its usual
  // repeat (a tone plays four seconds).
  EXPECT_TRUE(advanceUntil([&] { return ringTones() >= 2; }, 1s)) << "the ringing starts again";
  EXPECT_LT(platform::clock().monotonic() - rang, 2s);
  EXPECT_FALSE(hub().incomingCallController()->displayingCalls().empty()) << "the call still waits";
}

}  // namespace
}  // namespace room::test
