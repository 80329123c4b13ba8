// Conference events in the whole room, in process on the simulated engine: a verified touch
// controller on a real loopback socket hears why a join failed and why a meeting ended, and the
// meeting window's waiting prompt puts the waiting window over the main television and takes it away.

#include <gtest/gtest.h>

#include "platform/jcommonui/bundle_helper.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/meetings/meeting_waiting_helper.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/room/meetings/conference_events_support.h"

namespace room::test {
namespace {

class ConferenceEventsControllerTest : public ControllerLinkFixture {
 protected:
  static engine::sim::Scenario scenario() {
    auto s = signedInScenario();
    s.meetings = conferenceEventMeetings();
    return s;
  }

  // A verified touch controller that has heard everything the room sends at initialisation.
  std::unique_ptr<ControllerTestClient> pairedController() {
    auto touch = connectController();
    EXPECT_TRUE(verify(*touch, kRoomToken, 1));
    EXPECT_TRUE(touch->sendInitConnect(ControllerTestClient::fullFeatureList()));
    advance(1s);
    drain(*touch);
    return touch;
  }

  void drain(ControllerTestClient& client) {
    EXPECT_TRUE(room::test::settleRoomInProcess({&client}));
    while (client.tryReceive()) {
    }
  }

  void join(int64_t number) {
    int32_t error = 0;
    ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Aurora", number, "", 0, 0)) << error;
    advance(2s);
  }

  // The text of the first notification with the code that the controller hears; nullopt when none.
  std::optional<std::string> heard(ControllerTestClient& client, pb::PTRequestProto::PtEvent code) {
    std::optional<std::string> text;
    runUntil([&] {
      while (auto e = client.tryReceive()) {
        if (e->messagetype() != pb::ViroDizazareMessage::PT_NOTIFICATION || e->ptnotification().eventtype() != code) {
          continue;
        }
        const auto& n = e->ptnotification();
        text = code == pb::PTRequestProto::PT_MEETING_END_INFO ? n.meetingend().endinfo().errorinfo()
                                                               : n.meetingerror().errorinfo().errorinfo();
        return true;
      }
      return false;
    });
    return text;
  }
};

TEST_F(ConferenceEventsControllerTest, TheControllerHearsWhyAJoinFailedAndWhyAMeetingEnded) {
  startRoom(scenario());
  auto touch = pairedController();

  engine_.failNextJoin(9, 0, 100);
  join(kWeekly);
  EXPECT_EQ(heard(*touch, pb::PTRequestProto::PT_CONNECT_MEETING_ERROR),
            "This meeting is full: it has reached its limit of 100 participants.");

  join(kWeekly);
  ASSERT_TRUE(engine_.endMeetingByHost());
  advance(1s);
  EXPECT_EQ(heard(*touch, pb::PTRequestProto::PT_MEETING_END_INFO),
            JPBundleHelper::sharedInstance()->localizedString("CONF_END_BY_HOST"));
}

TEST_F(ConferenceEventsControllerTest, TheMeetingWindowsWaitingPromptShowsAndClosesTheWaitingWindow) {
  startRoom(scenario());
  join(kWaitsForHost);
  auto* data = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  ASSERT_NE(data, nullptr);
  data->showWaitingPrompt(0, true);  // the host has not started the meeting
  EXPECT_EQ(hub().meetingWaitingHelpler()->viewType(), 1);
  EXPECT_EQ(openWaitingWindows(), 1u);
  data->showWaitingPrompt(0, false);
  EXPECT_EQ(hub().meetingWaitingHelpler()->viewType(), 0);
  advance(1100ms);
  EXPECT_EQ(openWaitingWindows(), 0u);
}

}  // namespace
}  // namespace room::test
