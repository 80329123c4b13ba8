// What a verified peer can still say that the earlier controller suites leave out, on the whole room's
// controller port (the hub on the simulated engine with the host's meeting window): a verified
// controller, scheduling panel or automation controller that verifies again (with the room's token it
// stays and is answered; with another token the room lets it go and its kind's place stands empty); an
// unpin or a phone call-out whose values sit at the edge of what the parser takes; and the way out to
// the internet cut and restored, after which the room has its meeting window refresh the code for
// direct presentation; and a sign-out while the room waits for the host to start its meeting.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "platform/appkit/events.h"
#include "platform/foundation/played_desktop.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/meetings/meeting_waiting_helper.h"
#include "room/screens/alerts/meeting_waiting_view_controller.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/log_capture.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace controller_link_values {

using Request = pb::PTRequestProto;
using MRequest = pb::MeetingRequestProto;

struct KindCase {
  const char* name;
  int32_t type;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class ControllerReverifyTest : public WholeRoomControllerFixture, public ::testing::WithParamInterface<KindCase> {
 protected:
  static pb::ViroDizazareMessage verifyRequest(const std::string& token, int32_t type) {
    return ptRequest(Request::PT_VERIFY_CONNECT, [&](Request& r) {
      r.mutable_verifyconnect()->set_token(token);
      r.mutable_verifyconnect()->set_type(static_cast<pb::VerifyConnectREQ::JRCConnectionType>(type));
    });
  }

  void SetUp() override {
    WholeRoomControllerFixture::SetUp();
    startRoomWithSteadyDoor();
  }

  // Whether the room holds a verified peer of `type`.
  bool kindConnected(int32_t type) {
    switch (type) {
      case kJRCConnectionController:
        return link().hasControllerConnected();
      case kJRCConnectionEventBoard:
        return link().hasEventBoardConnected();
      default:
        return link().hasAutomationControllerConnected();
    }
  }
};

// A verified peer that verifies again keeps its place and its kind while its token is the room's
// (even when it names another kind), and is let go, leaving its kind's place empty, when it is not.
TEST_P(ControllerReverifyTest, AVerifiedPeerThatVerifiesAgainStaysOnlyWithTheRoomsToken) {
  const KindCase& c = GetParam();
  auto peer = connectController();
  ASSERT_TRUE(verify(*peer, kRoomToken, c.type));
  ASSERT_TRUE(kindConnected(c.type));

  // Again with the room's token: answered and kept. Naming another kind it stays what it was and is
  // still served.
  EXPECT_EQ(answerBeforeBarrier(*peer, verifyRequest(kRoomToken, c.type)), 0);
  EXPECT_TRUE(kindConnected(c.type));
  const int32_t other = c.type == kJRCConnectionEventBoard ? kJRCConnectionController : kJRCConnectionEventBoard;
  EXPECT_NE(answerBeforeBarrier(*peer, verifyRequest(kRoomToken, other)), -2);
  EXPECT_TRUE(kindConnected(c.type));
  EXPECT_FALSE(kindConnected(other));
  EXPECT_TRUE(peer->poll());

  // With a token that is not the room's: the room closes it, and its kind has nobody in its place.
  LogCapture capture;
  ASSERT_TRUE(peer->sendVerify("not-the-rooms-token", c.type));
  EXPECT_TRUE(closedByRoom(*peer));
  EXPECT_FALSE(kindConnected(c.type));
  EXPECT_EQ(capture.count("the token does not verify, the connection is closed"), 1);

  // The place is free for the next peer of the kind.
  auto next = connectController();
  EXPECT_TRUE(verify(*next, kRoomToken, c.type));
  EXPECT_TRUE(kindConnected(c.type));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControllerReverifyTest,
                         ::testing::Values(KindCase{"TouchController", kJRCConnectionController},
                                           KindCase{"SchedulingPanel", kJRCConnectionEventBoard},
                                           KindCase{"AutomationController", kJRCConnectionAutomation}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- In-meeting requests at the edge of what the parser takes ----

class InMeetingRequestValuesTest : public WholeRoomControllerFixture {};

struct ValueCase {
  const char* name;
  pb::ViroDizazareMessage envelope;
  const char* line;  // the line the room writes when it carries the request out, or nullptr when it must not
};

// An unpin names a user by a positive id: user 0 and a negative id are ignored, a positive one is
// handed to the meeting window. A phone call-out needs one of its two flags: either alone is carried out.
TEST_F(InMeetingRequestValuesTest, AnUnpinNeedsAPositiveUserAndACallOutEitherOfItsFlags) {
  startRoom(signedInScenario(), 3);
  auto touch = verifiedController();
  startMeeting();
  touch->drain();
  using M = MRequest;
  const auto unpin = [](int32_t user) {
    return meetingRequest(M::MT_PIN_VIDEO_ON_SCREEN, [user](M& r) {
      r.mutable_pinvideoonscreen()->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_CANCEL);
      r.mutable_pinvideoonscreen()->set_userid(user);
    });
  };
  const ValueCase cases[] = {
      {"unpin user 0", unpin(0), nullptr},
      {"unpin a negative user", unpin(-5), nullptr},
      {"unpin user 16778240", unpin(16778240), "[JPRemoteConfMsgHandler pinUserActionWithUserID], userID = 16778240"},
      {"call-out saying only that it switches to a normal meeting",
       meetingRequest(M::MT_PSTN_CALL_OUT, [](M& r) { r.mutable_pstncallout()->set_isswithtonormalmeeting(true); }),
       "[JPRemotePTMsgHandler requestPSTNCallOut], isCancelCall = 0, phoneNumber = , isSwithToNormalMeeting = 1"},
      {"call-out saying only that it cancels",
       meetingRequest(M::MT_PSTN_CALL_OUT,
                      [](M& r) {
                        r.mutable_pstncallout()->set_iscancelcallout(true);
                        r.mutable_pstncallout()->set_phonenumber("+15550100");
                      }),
       "[JPRemotePTMsgHandler requestPSTNCallOut], isCancelCall = 1, phoneNumber = +15550100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    answerBeforeBarrier(*touch, c.envelope);
    const std::string ignored = "parseMeetingRequestProto(), request ignored, eventType = " +
                                std::to_string(c.envelope.meetingrequest().meetingevent());
    if (c.line) {
      EXPECT_EQ(capture.count(c.line), 1);
      EXPECT_EQ(capture.count(ignored), 0);
    } else {
      EXPECT_EQ(capture.count(ignored), 1);
      EXPECT_EQ(capture.count("pinUserActionWithUserID"), 0);
    }
  }
}

// ---- The way out to the internet ----

class NetworkReturnWholeRoomTest : public WholeRoomControllerFixture {
 protected:
  void TearDown() override {
    // The played network stays up for whoever runs next in this process.
    platform::PlayedDesktop::shared().playNetwork(true);
    WholeRoomControllerFixture::TearDown();
  }
};

// The machine's way out goes and comes back (as the host plays it, heard on the room's network watch):
// the room reports each change after its delay, and once the way out is back it has the meeting window
// refresh the code for direct presentation a while later; while it is away, nothing is refreshed.
TEST_F(NetworkReturnWholeRoomTest, TheWayOutComingBackRefreshesTheDirectPresentationCode) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  using Util = JPRemoteControlUtilHelper;
  constexpr const char* kRefreshed = "[ViroDizazare meeting window] direct-presentation code refreshed";
  LogCapture capture;

  platform::PlayedDesktop::shared().playNetwork(false);
  advance(Util::kNetworkReportDelay + 1s);
  EXPECT_EQ(capture.count("existAvailableConnection = 0"), 1);
  advance(Util::kDirectPresentationRefreshDelay + 1s);
  EXPECT_EQ(capture.count(kRefreshed), 0);

  platform::PlayedDesktop::shared().playNetwork(true);
  advance(Util::kNetworkReportDelay + 1s);
  EXPECT_EQ(capture.count("existAvailableConnection = 1"), 1);
  EXPECT_EQ(capture.count(kRefreshed), 0);
  advance(Util::kDirectPresentationRefreshDelay + 1s);
  EXPECT_EQ(capture.count(kRefreshed), 1);

  // A change while the way out stays up refreshes nothing more.
  platform::PlayedDesktop::shared().playNetwork(true);
  advance(Util::kNetworkReportDelay + Util::kDirectPresentationRefreshDelay + 2s);
  EXPECT_EQ(capture.count(kRefreshed), 1);
  EXPECT_TRUE(touch->poll());
}

// ---- The web setting that forbids bypassing meeting passwords ----

class MeetingPasswordBypassTest : public WholeRoomControllerFixture {};

// A controller starts a listed meeting whose password is 4471, its item carrying a stale password.
// Bypassing allowed (the setting off), the room enters with the item's password and the service turns
// it down; with the setting on (the profile's room options, bit 35) the room enters with no password,
// so the stale one never reaches the service and the room goes into the meeting.
TEST_F(MeetingPasswordBypassTest, WithBypassingForbiddenTheRoomStartsAListedMeetingWithoutItsPassword) {
  struct Case {
    const char* name;
    const char* profile;
    bool joins;
    const char* logged;
  } cases[] = {
      {"bypassing allowed", R"({"profile": {"roomOptions": 0}})", false, "bBypassDovaPwdEnabled = 1; ret = 0"},
      {"bypassing forbidden", R"({"profile": {"roomOptions": 34359738368}})", true,
       "bBypassDovaPwdEnabled = 0; ret = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    engine::sim::Scenario read;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(c.profile, read, &error)) << error;
    engine::sim::ScenarioMeeting meeting = host::test::weeklyMeeting();
    meeting.number = 81234567890;
    meeting.password = "4471";
    auto scenario = signedInScenario();
    scenario.meetings = {meeting};
    scenario.roomOptions = read.roomOptions;
    LogCapture capture;
    auto touch = startWithFullController(scenario);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const std::string number = std::to_string(meeting.number);
    answerBeforeBarrier(*touch, ptRequest(Request::PT_START_MEETING, [&](Request& r) {
      r.mutable_startmeeting()->set_meetingnumber(number);
      r.mutable_startmeeting()->mutable_meetingitem()->set_meetingnumber(number);
      r.mutable_startmeeting()->mutable_meetingitem()->set_meetingpassword("1234");
    }));
    advance(5s);
    EXPECT_TRUE(capture.contains(c.logged));
    EXPECT_EQ(capture.contains("[SimEngine] joining meeting 81234567890"), c.joins);
    EXPECT_EQ(engine_.record().callStatus != 0, c.joins);
  }
}

// ---- Signing out while the room waits for the host ----

class WaitingViewTitleTest : public WholeRoomControllerFixture {
 protected:
  // The room, with a controller, joins the scenario meeting `meeting` (JSON, number 81234567890,
  // password "123456") whose host has not started it, and waits 10 s.
  void joinWhileTheHostIsAway(const std::string& meeting) {
    engine::sim::Scenario read;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(R"({"meetings": [)" + meeting + "]}", read, &error)) << error;
    auto scenario = signedInScenario();
    scenario.meetings = read.meetings;
    auto touch = startWithFullController(scenario);
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(81234567890, "123456"));
    advance(10s);
  }
};

// A controller starts a booking that has no subject: while the room waits for the host, the waiting
// window titles the booking after its creator, as the meeting list does, with the host's name.
TEST_F(WaitingViewTitleTest, ABookingWithoutSubjectIsTitledAfterItsCreator) {
  engine::sim::ScenarioMeeting meeting = host::test::weeklyMeeting();
  meeting.number = 81234567890;  // a booking's number, as its meeting-list item carries it
  meeting.waitForHostSeconds = 600;
  auto scenario = signedInScenario();
  scenario.meetings = {meeting};
  auto touch = startWithFullController(scenario);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const std::string number = std::to_string(meeting.number);
  answerBeforeBarrier(*touch, ptRequest(Request::PT_START_MEETING, [&](Request& r) {
                        r.mutable_startmeeting()->set_meetingnumber(number);
                        r.mutable_startmeeting()->mutable_meetingitem()->set_meetingnumber(number);
                        r.mutable_startmeeting()->mutable_meetingitem()->set_creatorname("Ravi");
                        r.mutable_startmeeting()->mutable_meetingitem()->set_meetingpassword(meeting.password);
                      }));
  advance(10s);
  JRMeetingWaitingViewController* waiting = hub().meetingWaitingHelpler()->waitingViewController();
  ASSERT_NE(waiting, nullptr) << "the room waits for the host";
  EXPECT_EQ(waiting->strTitle(), "Ravi's meeting");
}

// The room joins a meeting whose host has not started it, but the meeting's details never reach the
// room (the scenario meeting's noWaitingItem): the host's meeting window asks the room to show its
// waiting prompt, and the room, reading no details, shows no waiting window at all.
TEST_F(WaitingViewTitleTest, AWaitingPromptWhoseMeetingDetailsCannotBeReadShowsNoWindow) {
  LogCapture capture;
  joinWhileTheHostIsAway(R"({"number": 81234567890, "topic": "Weekly", "host": "Ann", "password": "123456",
                              "waitForHostSeconds": 600, "noWaitingItem": true})");

  EXPECT_TRUE(capture.contains("[JMPTDataHelper showWaitingPrompt], type = 0, display = 1"));
  EXPECT_EQ(hub().meetingWaitingHelpler()->waitingViewController(), nullptr);
  EXPECT_EQ(hub().meetingWaitingHelpler()->viewType(), 0);
}

// A recurring meeting with no fixed time, for which the service knows no topic (the scenario meeting's
// untitled and noFixedTime): while the room waits for its host, the waiting window shows the prompt
// under an empty title and no time line.
TEST_F(WaitingViewTitleTest, AMeetingWithoutTopicOrFixedTimeWaitsUnderAnEmptyTitleAndNoTimeLine) {
  joinWhileTheHostIsAway(R"({"number": 81234567890, "topic": "Weekly", "host": "Ann", "password": "123456",
                              "waitForHostSeconds": 600, "untitled": true, "noFixedTime": true})");

  JRMeetingWaitingViewController* waiting = hub().meetingWaitingHelpler()->waitingViewController();
  ASSERT_NE(waiting, nullptr) << "the room waits for the host";
  EXPECT_EQ(waiting->strTitle(), "");
  EXPECT_EQ(waiting->strTime(), "");
  EXPECT_EQ(waiting->strPrompt(), "Waiting for the host to start this meeting");
}

class WaitingViewRedrawTest : public WholeRoomControllerFixture {};

// The room joined a meeting whose host has not started it, and its waiting window shows over the main
// television. A person moves the mouse and lets it rest: the main television's buttons are told to
// hide, and the waiting window, still showing the same meeting, is asked to draw itself again; left
// alone it is not. Signing out leaves the meeting, and the waiting window goes with it.
TEST_F(WaitingViewRedrawTest, TheMainScreensButtonsChangingWhileWaitingForTheHostRedrawTheWaitingWindow) {
  engine::sim::ScenarioMeeting meeting = host::test::weeklyMeeting();
  meeting.waitForHostSeconds = 600;
  auto scenario = signedInScenario();
  scenario.meetings = {meeting};
  auto touch = startWithFullController(scenario);
  ASSERT_FALSE(::testing::Test::HasFailure());
  ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(meeting.number, meeting.password));
  advance(10s);

  JRMeetingWaitingViewController* waiting = hub().meetingWaitingHelpler()->waitingViewController();
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->strPrompt(), "Waiting for the host to start this meeting");
  ASSERT_FALSE(waiting->window()->contentView().subviews().empty());
  const appkit::View* content = waiting->window()->contentView().subviews().front();
  waiting->window()->render();
  ASSERT_FALSE(content->needsDisplay());
  advance(1s);
  EXPECT_FALSE(content->needsDisplay());

  appkit::PersonInput::moveMouse({200, 200});
  advance(10s);
  ASSERT_EQ(hub().meetingWaitingHelpler()->waitingViewController(), waiting);
  EXPECT_EQ(waiting->strTitle(), meeting.topic);
  EXPECT_TRUE(content->needsDisplay());

  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_LOGOUT, [](Request& r) { r.mutable_logoutout(); })), 0);
  ASSERT_TRUE(runUntil([&] { return !hub().isRoomLoggedOn(); }));
  advance(1s);
  EXPECT_EQ(hub().meetingWaitingHelpler()->waitingViewController(), nullptr);
}

}  // namespace controller_link_values
}  // namespace room::test
