// The real host on the demo room when a contact's invitation rings and the room then joins that same
// meeting from a paired controller instead of answering the card: once the meeting is in progress
// the card of the meeting the room is in closes, and nothing rings or covers the main television.
// An invitation to another meeting during a meeting rings as a small card at the top right, below
// the meeting's top banner.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "jovobox_control.pb.h"
#include "platform/appkit/image.h"
#include "support/bitmap_areas.h"
#include "support/controller_requests.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

using room::test::kWeeklySync;

class HostInvitationTest : public room::test::DemoRoomFixture {};

TEST_F(HostInvitationTest, JoiningTheInvitedMeetingFromAControllerClosesItsCard) {
  // Dana's invitation to the weekly meeting rings 12 s in, once a controller has paired.
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    for (auto& event : root["events"]) {
      if (event["type"].asString() == "invitation") event["at"] = 12;
    }
  });
  pid_t pid = start({"--scenario", scenario, "--screens", folder_ + "/live", "--run-seconds", "120"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  room::test::HeardFromRoom heard;
  const auto treated = [](const Envelope& e) {
    return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
           e.ptnotification().eventtype() == pb::PTRequestProto::PT_TREATED_DOVA_CALL;
  };
  const auto incoming = [](const Envelope& e) {
    return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
           e.ptnotification().eventtype() == pb::PTRequestProto::PT_JM_INCOMING_CALL;
  };
  ASSERT_TRUE(heard.waitFor(*touch, incoming, 40s)) << log();
  const std::string ringing = dumpWindows(pid);
  heard.from = heard.heard.size();

  const Envelope join = room::test::ptRequest(pb::PTRequestProto::PT_JOIN_MEETING,
                                              [](auto& r) { r.mutable_joinmeeting()->set_meetingnumber(kWeeklySync); });
  ASSERT_TRUE(touch->send(join));
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 30s)) << log();
  // The controller learns that the invitation was taken: the room is in its meeting.
  const auto taken = heard.waitFor(*touch, treated, 20s);
  std::string meeting;
  waitUntil(
      [&] {
        meeting = dumpWindows(pid);
        return windowIn(meeting, "Front information").find("visible") == std::string::npos;
      },
      20s);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);

  // While it rang, Dana's card covered the main television.
  EXPECT_TRUE(inOrder(windowIn(ringing, "Front information"),
                      {"frame {0, 0, 1920, 1080} visible", "JMIncomingCallMainView", "\"Dana Whitfield\""}))
      << ringing;
  // In the meeting it is gone, the ring tone has stopped, and the controller knows.
  EXPECT_EQ(windowIn(meeting, "Front information").find("visible"), std::string::npos) << meeting;
  EXPECT_EQ(meeting.find("\"Dana Whitfield\""), std::string::npos) << meeting;
  EXPECT_TRUE(inOrder(log(), {"[JMRoomControlHelper notifyOnConfReady]", "JPPTAudioRingHelper::stopRing()"})) << log();
  ASSERT_TRUE(taken) << log();
  EXPECT_TRUE(taken->ptnotification().treatedcall().accepted());
  EXPECT_EQ(taken->ptnotification().treatedcall().callinfo().meetingnumber(), std::stoll(kWeeklySync));
}

TEST_F(HostInvitationTest, AnInvitationDuringAMeetingRingsBelowTheTopBanner) {
  // The portal has the room join the weekly meeting; Ravi invites it to the design review meanwhile.
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    Json::Value join;
    join["at"] = 5;
    join["type"] = "portalCommand";
    join["request"]["id"] = "req-1";
    join["request"]["answer"] = true;
    join["request"]["join"]["meetingNumber"] = Json::Int64{81234567890};
    Json::Value invite;
    invite["at"] = 20;
    invite["type"] = "invitation";
    invite["from"] = "ravi@xmpp.example.com";
    invite["fromName"] = "Ravi Natarajan";
    invite["meetingNumber"] = Json::Int64{85550001111};
    root["events"] = Json::Value(Json::arrayValue);
    root["events"].append(join);
    root["events"].append(invite);
  });
  pid_t pid = start({"--scenario", scenario, "--screens", folder_ + "/live", "--run-seconds", "120"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper notifyOnConfReady]", 60s)) << log();
  ASSERT_TRUE(waitForLog("-[JMIncomingCallViewController showVideoCalls] calls = 2", 60s)) << log();
  const std::string ringing = dumpWindows(pid);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);

  // The meeting keeps the full-screen card empty; Ravi's card stands 16 points below the strip.
  const auto frameOf = [](const std::string& text, const std::string& after) -> std::optional<appkit::Rect> {
    const size_t at = text.find(after);
    const size_t open = at == std::string::npos ? at : text.find('{', at);
    double x = 0, y = 0, w = 0, h = 0;
    if (open == std::string::npos || std::sscanf(text.c_str() + open, "{%lf, %lf, %lf, %lf}", &x, &y, &w, &h) != 4) {
      return std::nullopt;
    }
    return appkit::Rect::make(x, y, w, h);
  };
  const std::string cards = windowIn(ringing, "Front information");
  const auto strip = frameOf(windowIn(ringing, "Top banner"), "frame ");
  const auto window = frameOf(cards, "frame ");
  const auto card = frameOf(cards, "JMIncomingCallItemView ");
  ASSERT_TRUE(strip && window && card) << ringing;
  EXPECT_NE(windowIn(ringing, "Top banner").find(" visible"), std::string::npos) << ringing;
  EXPECT_NE(cards.find("\"Ravi Natarajan\""), std::string::npos) << cards;
  EXPECT_EQ(window->y() + card->maxY(), strip->y() - 16) << ringing;
}

}  // namespace
