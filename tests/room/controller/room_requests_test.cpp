// Room-level requests on the real receive path: a verified test controller on loopback sends each
// served command code to the room in process on the simulated engine and reads the answer, or shows
// by a barrier that no answer came. The numbers a controller sends are range-checked first.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "room/controller/request_limits.h"
#include "room/meetings/meeting_status_helper.h"
#include "tests/room/controller/controller_link_fixture.h"

namespace room::test {
namespace {

using Request = pb::PTRequestProto;

pb::ViroDizazareMessage request(Request::PtEvent code, const std::function<void(Request&)>& fill) {
  pb::ViroDizazareMessage e;
  e.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  e.mutable_ptrequest()->set_eventtype(code);
  fill(*e.mutable_ptrequest());
  return e;
}

constexpr int kNoAnswer = -1;

struct Case {
  const char* name;
  Request::PtEvent code;
  std::function<void(Request&)> fill;
  int result;  // the common answer's Result, or kNoAnswer
};

class RoomRequestsTest : public ControllerLinkFixture {
 protected:
  std::unique_ptr<ControllerTestClient> verifiedController() {
    auto touch = connectController();
    EXPECT_TRUE(verify(*touch, kRoomToken, 1));
    return touch;
  }

  void waitForBarrier(ControllerTestClient& client) {
    for (int i = 0; i < 50; ++i) {
      auto e = next(client);
      if (!e) return;
      if (e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
          e->ptresponse().eventtype() == Request::PT_LIST_MEETING)
        return;
    }
  }

  // The Result of the answer to `code`, skipping notifications; kNoAnswer when the barrier (a list
  // request sent right after) is answered first.
  int answerTo(ControllerTestClient& client, Request::PtEvent code) {
    EXPECT_TRUE(client.send(request(Request::PT_LIST_MEETING, [](Request& r) { r.mutable_listmeeting(); })));
    for (int i = 0; i < 50; ++i) {
      auto e = next(client);
      if (!e) return -2;
      if (e->messagetype() != pb::ViroDizazareMessage::PT_RESPONSE) continue;
      if (e->ptresponse().eventtype() == code) {
        const int result = e->ptresponse().commonres().result();
        waitForBarrier(client);
        return result;
      }
      if (e->ptresponse().eventtype() == Request::PT_LIST_MEETING) return kNoAnswer;
    }
    return -2;
  }
};

TEST_F(RoomRequestsTest, EveryServedCodeIsAnsweredAsTheRoomCarriedItOut) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  const Case cases[] = {
      {"instant meeting of 30 minutes", Request::PT_START_PMI,
       [](Request& r) { r.mutable_startpmi()->set_duration(30); }, 0},
      {"list meetings", Request::PT_LIST_MEETING, [](Request& r) { r.mutable_listmeeting(); }, 0},
      {"automatic answer", Request::PT_AUTO_ANSWER_CALL,
       [](Request& r) { r.mutable_autoanswer()->set_isautoanswer(true); }, 0},
      {"automatic answer without its flag", Request::PT_AUTO_ANSWER_CALL, [](Request& r) { r.mutable_autoanswer(); },
       kNoAnswer},
      {"generic settings without a field", Request::PT_GENERIC_SETTINGS, [](Request& r) { r.mutable_ptsettings(); }, 0},
      {"tab switch", Request::PT_SWITCH_CONTROLLER_TAB,
       [](Request& r) {
         r.mutable_switchtab()->set_tabtype(static_cast<pb::SwitchControllerTabREQ::ControllerUITab>(2));
       },
       0},
      {"controller battery out of range", Request::PT_CONTROLLER_INFO,
       [](Request& r) {
         r.mutable_controllerinfo()->set_batterylevel(500);
         r.mutable_controllerinfo()->set_ischarging(false);
       },
       0},
      {"restart without a recycling object", Request::PT_RESTART_OPERATING_SYSTEM,
       [](Request& r) { r.mutable_restartos(); }, 1},
      {"television off", Request::PT_HDMI_CEC,
       [](Request& r) {
         r.mutable_hdmicec()->set_optype(static_cast<pb::HdmiCecOperationREQ::HDMICECOperationType>(1));
       },
       0},
      {"audio checkup", Request::PT_AUDIO_CHECKUP,
       [](Request& r) {
         r.mutable_audiocheckup()->set_command(static_cast<pb::AudioCheckupREQ::AudioCheckupCommand>(1));
       },
       0},
      {"meeting list item, no check-in bit", Request::PT_UPDATE_MEETING_LIST_ITEM,
       [](Request& r) {
         auto* b = r.mutable_updatemeetinglistitem();
         b->set_actions(2);
         b->mutable_old();
         b->mutable_new_();
       },
       0},
      {"meeting list item, check-in without a status", Request::PT_UPDATE_MEETING_LIST_ITEM,
       [](Request& r) {
         auto* b = r.mutable_updatemeetinglistitem();
         b->set_actions(1);
         b->mutable_old();
         b->mutable_new_();
       },
       1},
      {"upcoming alert, shown by the televisions' alert object", Request::PT_UPCOMING_MEETING_ALERT,
       [](Request& r) {
         r.mutable_meetingalert()->set_phase(static_cast<pb::UpcomingMeetingAlertREQ::UpcomingMeetingAlertPhase>(1));
         r.mutable_meetingalert()->set_meetingtitle("Design review");
       },
       0},
      {"join with an empty number", Request::PT_JOIN_MEETING, [](Request& r) { r.mutable_joinmeeting(); }, kNoAnswer},
      {"start with an empty number", Request::PT_START_MEETING, [](Request& r) { r.mutable_startmeeting(); },
       kNoAnswer},
      {"a code without a row", Request::PT_CONNECT_MEETING_ERROR, [](Request&) {}, kNoAnswer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(touch->send(request(c.code, c.fill)));
    EXPECT_EQ(answerTo(*touch, c.code), c.result);
  }
}

TEST_F(RoomRequestsTest, ADurationOutsideADayIsRefusedAndNothingStarts) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  for (int32_t minutes : {-5, room::limits::kMaxMeetingMinutes + 1}) {
    SCOPED_TRACE(minutes);
    ASSERT_TRUE(
        touch->send(request(Request::PT_START_PMI, [&](Request& r) { r.mutable_startpmi()->set_duration(minutes); })));
    EXPECT_EQ(answerTo(*touch, Request::PT_START_PMI), 1);
    EXPECT_FALSE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  }
}

TEST_F(RoomRequestsTest, AJoinReachesTheEngineAndASecondWhileEnteringIsRefused) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  auto join =
      request(Request::PT_JOIN_MEETING, [](Request& r) { r.mutable_joinmeeting()->set_meetingnumber("81234567890"); });
  ASSERT_TRUE(touch->send(join));
  EXPECT_EQ(answerTo(*touch, Request::PT_JOIN_MEETING), 0);
  EXPECT_TRUE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  EXPECT_EQ(engine_.record().lastJoinName, "Aurora");
  ASSERT_TRUE(touch->send(join));
  EXPECT_EQ(answerTo(*touch, Request::PT_JOIN_MEETING), 1);
}

TEST_F(RoomRequestsTest, AnUnverifiedControllersRequestDoesNothing) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  auto stranger = connectController();
  ASSERT_TRUE(stranger->send(request(Request::PT_JOIN_MEETING,
                                     [](Request& r) { r.mutable_joinmeeting()->set_meetingnumber("81234567890"); })));
  // The verified controller's barrier is answered with no join answer before it; nothing joined.
  EXPECT_EQ(answerTo(*touch, Request::PT_JOIN_MEETING), kNoAnswer);
  EXPECT_FALSE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  EXPECT_EQ(engine_.record().lastJoinName, "");
  stranger->poll();
  EXPECT_FALSE(stranger->tryReceive().has_value());
}

// In a signage-only room a controller that announced signage support may still not start an
// instant meeting: every controller hears why and nothing is answered or started.
TEST_F(RoomRequestsTest, ASignageOnlyRoomRefusesAnInstantMeetingWithItsText) {
  auto scenario = signedInScenario();
  scenario.roomOptions = uint64_t{1} << 6;  // digital signage only
  startRoom(scenario);
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  auto features = ControllerTestClient::fullFeatureList();
  features.set_supportsdigitalsignage(true);
  ASSERT_TRUE(touch->sendInitConnect(features));
  platform::mainQueue().runUntil([] { return false; }, 300ms);
  touch->poll();
  touch->drain();
  ASSERT_TRUE(touch->send(request(Request::PT_START_PMI, [](Request& r) { r.mutable_startpmi()->set_duration(30); })));
  std::optional<std::string> error;
  runUntil([&] {
    touch->poll();
    for (auto& r : touch->drain()) {
      auto e = r.envelope();
      if (e && e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
          e->ptnotification().eventtype() == Request::PT_CONNECT_MEETING_ERROR)
        error = e->ptnotification().meetingerror().errorinfo().errorinfo();
    }
    return error.has_value();
  });
  EXPECT_EQ(error, "This room is in Digital Signage Only mode. You cannot start instant meetings.");
  EXPECT_EQ(answerTo(*touch, Request::PT_START_PMI), kNoAnswer);
  EXPECT_FALSE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
}

TEST(RequestLimitsTest, NumbersOutsideTheirRangesAreRefused) {
  using namespace room::limits;
  EXPECT_EQ(meetingMinutes(0), 0);
  EXPECT_EQ(meetingMinutes(kMaxMeetingMinutes), kMaxMeetingMinutes);
  EXPECT_FALSE(meetingMinutes(-1));
  EXPECT_FALSE(meetingMinutes(kMaxMeetingMinutes + 1));
  EXPECT_EQ(batteryLevel(100), 100);
  EXPECT_FALSE(batteryLevel(101));
  EXPECT_FALSE(batteryLevel(-1));
  EXPECT_TRUE(screenStep(1, 2, 2, 3));
  EXPECT_FALSE(screenStep(4, 0, 0, 0));
  EXPECT_FALSE(screenStep(0, 3, 0, 0));
  EXPECT_FALSE(screenStep(0, 0, -1, 0));
  EXPECT_FALSE(screenStep(0, 0, 0, 4));
  EXPECT_EQ(contactPageCount(500), 100u);
  EXPECT_EQ(contactPageCount(7), 7u);
}

TEST(RequestLimitsTest, TextsAreCutOnACharacterBoundary) {
  using room::limits::cutText;
  const std::string e = "\xC3\xA9";  // two bytes
  struct {
    std::string text;
    size_t max;
    std::string expected;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abc", 2, "ab"},
      {"a" + e, 2, "a"},
      {"a" + e, 3, "a" + e},
      {e + e, 3, e},
      {"\xE2\x82\xAC"
       "x",
       2, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cutText(c.text, c.max), c.expected) << c.text << " " << c.max;
}

}  // namespace
}  // namespace room::test
