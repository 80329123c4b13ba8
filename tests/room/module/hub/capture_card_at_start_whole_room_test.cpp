// A laptop on the room's HDMI capture card that was plugged in before the room started, in the whole
// room: the real hub on the simulated engine with the host's meeting window and a verified controller
// on loopback, on the manual clock. The card is one of the scenario's cameras, marked "captureCard",
// and no event brings it: it is there from the start. The controller hears that the card is connected
// and has input, the meeting it has the room join says the card is ready, and the card's share it
// asks for becomes the room's share. Its input never became ready while the room ran, so the room
// started no presentation meeting of its own for it.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "room/module/hub/controller_in_room_fixture.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class CaptureCardAtStartTest : public ControllerInRoomFixture {
 protected:
  // The capture-card state the controller was given as it connected.
  std::optional<pb::AirPlayBlackMagicStatus> toldOnConnect() {
    advanceUntil([&] { return ptAnswerTo(PtEvent::PT_INIT_CONNECT).has_value(); }, 5s);
    for (const auto& e : heard_) {
      if (e.has_ptresponse() && e.ptresponse().eventtype() == PtEvent::PT_INIT_CONNECT) {
        return e.ptresponse().initconnect().ptinitinfos().airplayblackmagistatus();
      }
    }
    return std::nullopt;
  }
  // The card's ready state in the meeting's details the controller asks for; -1 without an answer.
  int blackmagicStateAsked() {
    ask(MeetingEvent::MT_GET_ALL_MEETING_INFOS, [](MeetingEvent& r) { r.mutable_allmeetinginfos(); });
    for (const auto& e : heard_) {
      if (e.has_meetingresponse() && e.meetingresponse().has_allinfosres()) {
        return e.meetingresponse().allinfosres().meetinginfos().meetinginfo().blackmagicstate();
      }
    }
    return -1;
  }
  // Whether the card's picture is shared, as the controller was last told since the last request.
  std::optional<bool> toldSharing() {
    const auto told = notificationsOf(MeetingEvent::MT_AIRPLAY_BLACKMGIC_STATUS);
    if (told.empty()) return std::nullopt;
    return told.back().airplayblackmagicstatus().status().issharingblackmagic();
  }
};

TEST_F(CaptureCardAtStartTest, ACardPluggedInBeforeTheStartIsConnectedReadyAndShareable) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  engine::sim::ScenarioCamera card;
  card.id = "cam-hdmi";
  card.name = "HDMI Capture";
  card.captureCard = true;
  s.video.cameras.push_back(card);
  auto touch = startWithController(std::move(s));
  ASSERT_TRUE(touch);

  const auto status = toldOnConnect();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->isblackmagicconnected());
  EXPECT_TRUE(status->isblackmagicdataavailable());
  EXPECT_FALSE(status->issharingblackmagic());
  EXPECT_FALSE(hub().isMeetingInProgress());
  EXPECT_FALSE(log_.contains("[JRHdmiDevicePluginHelper startLocalPresentation4AutoHdmi]"));

  ASSERT_EQ(
      askRoom(PtEvent::PT_JOIN_MEETING, [](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber("81234567890"); }),
      0);
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running() && hub().isMeetingInProgress(); }, 30s));
  EXPECT_EQ(blackmagicStateAsked(), 1);

  EXPECT_EQ(ask(MeetingEvent::MT_SHARE_BLACKMAGIC,
                [](MeetingEvent& r) { r.mutable_shareblackmagic()->set_startshare(true); }),
            0);
  EXPECT_TRUE(advanceUntil([&] { return toldSharing() == std::optional<bool>(true); }, 5s));
  EXPECT_TRUE(window_.isSharingBlackMagic());
  EXPECT_TRUE(window_.meeting().amISharing());
  EXPECT_FALSE(log_.contains("the capture card's share is refused"));
}

}  // namespace
}  // namespace room::test
