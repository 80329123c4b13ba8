// A contact's invitation accepted at the room itself, in the whole room: the real hub on the simulated
// engine with the host's meeting window, the peripheral library on the scripted HID backend with a
// speakerphone whose hook-off button answers a ringing call, and a verified controller on loopback, on
// the manual clock. Whether the invitation is taken with the speakerphone's hook or on the room's call
// card, the controller hears that it was taken and that the room is going into a meeting (notification
// 42, a normal meeting joined) before the call status says the room is connecting, as it hears when a
// controller or the automatic answer accepts.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/devices/room_device_helper.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/hub/speakerphone_fixture.h"
#include "room/telephony/incoming_call_controller.h"

namespace room::test::invitation_accepted_at_room {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int64_t kDanasMeeting = 81234567811;
// A speakerphone whose hook-off report answers the ringing call.
constexpr uint16_t kVendorId = 0x0B0E;
constexpr uint16_t kProductId = 0x0420;
const char* const kSpeakerphone = "Jabra SPEAK 510";
const std::vector<uint8_t> kHookOff{3, 0x01, 0};

class InvitationAcceptedAtRoomTest : public SpeakerphoneFixture {
 protected:
  // The signed-in room with Dana among its contacts and the speakerphone as its microphone, plugged
  // in; Dana calls `ringAt` after the scenario is loaded. False (with a failure) when that did not
  // happen.
  bool startWithSpeakerphone(int64_t ringAt) {
    engine::sim::Scenario s = signedInWithMeeting(kDanasMeeting);
    s.contacts = {scenarioContact("dana", "Dana", "")};
    s.audio.microphones = {{"mic-usb", kSpeakerphone}};
    engine::sim::ScenarioEvent ring;
    ring.atMs = ringAt * 1000;
    ring.type = "contactInvitation";
    ring.from = "dana@xmpp.example.com";
    ring.meetingNumber = kDanasMeeting;
    s.events = {ring};
    touch_ = startWithController(s);
    if (!touch_) return false;
    JPRemoteControlUtilHelper* util = hub().remoteControlHelper()->utilHelper();
    if (!util || !util->deviceHelper()->setDefaultDevice(0, "mic-usb", kSpeakerphone, "")) {
      ADD_FAILURE() << "the room did not take the speakerphone's microphone";
      return false;
    }
    return plugSpeakerphone(kVendorId, kProductId);
  }

  // Where in what the controller heard the first notification of `code` (with call status `status`
  // for code 10) stands; nullopt when it is not there.
  std::optional<size_t> placeOf(PtEvent::PtEvent code, int status = -1) {
    hear();
    for (size_t i = 0; i < heard_.size(); ++i) {
      const auto& e = heard_[i];
      if (!e.has_ptnotification() || e.ptnotification().eventtype() != code) continue;
      if (status >= 0 && static_cast<int>(e.ptnotification().meetingstatus().status().meetingstatus()) != status) {
        continue;
      }
      return i;
    }
    return std::nullopt;
  }
};

TEST_F(InvitationAcceptedAtRoomTest, TheControllerHearsTheRoomIsGoingIntoTheMeeting) {
  enum class By { kHookOff, kCallCard };
  for (const By by : {By::kHookOff, By::kCallCard}) {
    SCOPED_TRACE(by == By::kHookOff ? "the speakerphone's hook-off" : "the room's call card");
    if (by != By::kHookOff) {
      TearDown();
      SetUp();
    }
    ASSERT_TRUE(startWithSpeakerphone(60));
    JMIncomingCallViewController& cards = *hub().incomingCallController();
    ASSERT_TRUE(advanceUntil([&] { return placeOf(PtEvent::PT_JM_INCOMING_CALL).has_value(); }, 90s));
    ASSERT_NE(cards.mainCardCall(), nullptr);
    forget();

    if (by == By::kHookOff) {
      speakerphone_->sendInput(kHookOff);
      ASSERT_TRUE(speakerphone_->waitForInputTaken());
    } else {
      cards.mainCardCall()->acceptCall();
    }
    ASSERT_TRUE(advanceUntil([&] { return engine_.record().callStatus == 2; }, 20s)) << "the room did not join";
    EXPECT_EQ(engine_.record().activeMeetingNumber, kDanasMeeting);
    advance(1s);

    const auto treated = placeOf(PtEvent::PT_TREATED_DOVA_CALL);
    const auto going = placeOf(PtEvent::PT_GOING_TO_BE_IN_MEETING);
    const auto connecting = placeOf(PtEvent::PT_CALL_STATUS, 1);
    ASSERT_TRUE(treated.has_value()) << "the controller did not hear the invitation was taken";
    ASSERT_TRUE(going.has_value()) << "the controller did not hear the room is going into a meeting";
    EXPECT_EQ(ptNotificationsOf(PtEvent::PT_GOING_TO_BE_IN_MEETING).size(), 1u);
    const pb::GoingToBeInMeetingNOT& notice = heard_[*going].ptnotification().goingtobeinmeeting();
    EXPECT_EQ(notice.meetingtype(), pb::MeetingInfo::MEETING_NORMAL);
    EXPECT_TRUE(notice.has_isstarting());
    EXPECT_FALSE(notice.isstarting());
    EXPECT_TRUE(heard_[*treated].ptnotification().treatedcall().accepted());
    ASSERT_TRUE(connecting.has_value());
    EXPECT_LT(*going, *connecting) << "notification 42 comes before the call status says connecting";
  }
}

}  // namespace
}  // namespace room::test::invitation_accepted_at_room
