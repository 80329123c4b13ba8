// Room-level requests a touch controller sends while the whole room runs (the hub on the simulated
// engine with the host's meeting window): automatic answer, the controller's settings tab, the
// upcoming-meeting alert on the televisions, a meeting-list check-in, the room profile, restarting
// the computer, the test meeting and signing out. Each is answered as the room carried it out, and
// the room shows it where it acts (its flags, the televisions' alert, the sign-in state). In a
// meeting, the controller shows and hides the top banner with the parts the account's options keep.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/commonkit/application_context.h"
#include "room/controller/request_limits.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/alerts/meeting_alert.h"
#include "room/screens/alerts/meeting_top_banner.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace room_requests_whole_room {

using Request = pb::PTRequestProto;
using MRequest = pb::MeetingRequestProto;

class RoomRequestsWholeRoomTest : public WholeRoomControllerFixture {};

TEST_F(RoomRequestsWholeRoomTest, AutomaticAnswerAndTheSettingsTabActOnTheRoom) {
  // The host keeps the room's own settings in its application context.
  TempFolder folder;
  Kit::CKitAppContext context(folder.path("app_context.json"));
  Kit::SetAppContext(&context);
  startRoom(signedInScenario());
  auto touch = verifiedController();
  auto* util = JPPTUtilHelper::sharedHelper();

  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "automatic answer on" : "automatic answer off");
    EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_AUTO_ANSWER_CALL,
                                                    [&](Request& r) { r.mutable_autoanswer()->set_isautoanswer(on); })),
              0);
    EXPECT_EQ(util->isJPAutoAnswerEnabled(), on);
  }

  // The settings tab: the room knows the controller shows its settings and sends it the devices.
  LogCapture capture;
  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_SWITCH_CONTROLLER_TAB,
                                                  [](Request& r) {
                                                    r.mutable_switchtab()->set_tabtype(
                                                        static_cast<pb::SwitchControllerTabREQ::ControllerUITab>(6));
                                                    r.mutable_switchtab()->set_isswitchedmanually(true);
                                                  })),
            0);
  EXPECT_TRUE(link().isControllerInSettings());
  advance(2s);  // the device notice is sent after a short debounce
  runUntil([&] { return capture.contains("[JPComposeCmdHelper notifyMediaDeviceUpdate]"); });
  EXPECT_EQ(capture.count("[JPComposeCmdHelper notifyMediaDeviceUpdate]"), 1);

  // Another tab: the settings are left.
  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_SWITCH_CONTROLLER_TAB,
                                                  [](Request& r) {
                                                    r.mutable_switchtab()->set_tabtype(
                                                        static_cast<pb::SwitchControllerTabREQ::ControllerUITab>(2));
                                                    r.mutable_switchtab()->set_isswitchedmanually(true);
                                                  })),
            0);
  EXPECT_FALSE(link().isControllerInSettings());
  Kit::SetAppContext(nullptr);
}

// The controller raises the upcoming-meeting alert with its texts on the televisions' alert object,
// and closes it again.
TEST_F(RoomRequestsWholeRoomTest, TheUpcomingMeetingAlertTakesTheControllersTextsAndCloses) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  auto* alert = hub().meetingAlertHelper();
  ASSERT_NE(alert, nullptr);
  using Phase = pb::UpcomingMeetingAlertREQ::UpcomingMeetingAlertPhase;

  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_UPCOMING_MEETING_ALERT,
                                                  [](Request& r) {
                                                    auto* b = r.mutable_meetingalert();
                                                    b->set_phase(static_cast<Phase>(1));
                                                    b->set_meetingtitle("Design review");
                                                    b->set_meetingstarttime("10:30");
                                                    b->set_voicecommandprompt("Say join meeting");
                                                  })),
            0);
  EXPECT_TRUE(alert->isPreMeeting());
  EXPECT_EQ(alert->meetingTitle().value_or(""), "Design review");
  EXPECT_EQ(alert->voiceCommandPrompt().value_or(""), "Say join meeting");
  // The main television's meeting list puts the alert up with the controller's texts.
  advance(1s);
  ASSERT_NE(alert->alertViewController(), nullptr);
  auto* view = alert->alertViewController()->alertView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->meetingTitle(), "Design review");
  EXPECT_EQ(view->voiceCommandPrompt(), "Say join meeting");
  EXPECT_TRUE(view->isPreMeeting());

  // A title longer than a title may be is cut.
  const std::string longTitle(room::limits::kMaxTitleBytes + 40, 't');
  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_UPCOMING_MEETING_ALERT,
                                                  [&](Request& r) {
                                                    r.mutable_meetingalert()->set_phase(static_cast<Phase>(2));
                                                    r.mutable_meetingalert()->set_meetingtitle(longTitle);
                                                  })),
            0);
  EXPECT_FALSE(alert->isPreMeeting());
  EXPECT_EQ(alert->meetingTitle().value_or("").size(), room::limits::kMaxTitleBytes);

  EXPECT_EQ(answerBeforeBarrier(
                *touch, ptRequest(Request::PT_UPCOMING_MEETING_ALERT,
                                  [](Request& r) { r.mutable_meetingalert()->set_phase(static_cast<Phase>(0)); })),
            0);
  EXPECT_FALSE(alert->meetingTitle().has_value());
  advance(1s);
  EXPECT_EQ(alert->alertViewController(), nullptr);
}

// A meeting-list check-in, the room profile, a restart of the computer and the test meeting, each
// answered as the room's object that carries it out said; signing out last.
TEST_F(RoomRequestsWholeRoomTest, CheckInProfileRestartTestMeetingAndSignOutAreCarriedOut) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  {
    SCOPED_TRACE("check in to a meeting-list item");
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_UPDATE_MEETING_LIST_ITEM,
                                                    [](Request& r) {
                                                      auto* b = r.mutable_updatemeetinglistitem();
                                                      b->set_actions(1);
                                                      b->mutable_old()->set_meetingnumber("9876543210");
                                                      b->mutable_new_()->set_meetingnumber("9876543210");
                                                      b->mutable_new_()->set_checkinstatus("1");
                                                    })),
              0);
    EXPECT_EQ(capture.count("[JPRemotePTMsgHandler requestUpdateMeetingList], actions = 1"), 1);
    // The room's check-in is asked for the item.
    EXPECT_EQ(
        capture.count("-[JRCheckInHelper checkInCalendarWithItem:startTime:endTime:isAutoCheckIn:], itemMeetNum = "
                      "9876543210"),
        1);
  }
  {
    SCOPED_TRACE("a check-in without its status");
    EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_UPDATE_MEETING_LIST_ITEM,
                                                    [](Request& r) {
                                                      auto* b = r.mutable_updatemeetinglistitem();
                                                      b->set_actions(1);
                                                      b->mutable_old();
                                                      b->mutable_new_();
                                                    })),
              1);
  }
  {
    SCOPED_TRACE("the room profile");
    LogCapture capture;
    std::vector<pb::ViroDizazareMessage> seen;
    EXPECT_EQ(answerBeforeBarrier(*touch,
                                  ptRequest(Request::PT_UPDATE_ROOM_PROFILE,
                                            [](Request& r) {
                                              auto* p = r.mutable_updateroomprofile()->mutable_selectedprofile();
                                              p->set_profileid("p-7");
                                              p->set_profilename("Huddle");
                                            }),
                                  &seen),
              kNoAnswer);
    EXPECT_EQ(capture.count("[JPRemotePTMsgHandler requestUpdateRoomsProfile], profileId = p-7"), 1);
  }
  {
    SCOPED_TRACE("restart asked without restarting: the audio issue is reported instead");
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_RESTART_OPERATING_SYSTEM,
                                                    [](Request& r) {
                                                      r.mutable_restartos()->set_restartos(false);
                                                      r.mutable_restartos()->set_rejoinmeeting(false);
                                                    })),
              0);
    EXPECT_EQ(capture.count("[JRRecyclingUseHelper onJRCRestartOS], restart = 0, rejoin = 0"), 1);
  }
  {
    SCOPED_TRACE("the test meeting outside join-only mode");
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(
                  *touch, ptRequest(Request::PT_JOIN_TEST_MEETNG, [](Request& r) { r.mutable_jointestmeeting(); })),
              1);
    EXPECT_EQ(capture.count("[JRNewSetupHelper joinTestMeeting], refused outside join-only mode"), 1);
    EXPECT_FALSE(hub().isMeetingInProgress());
  }
  {
    SCOPED_TRACE("sign out");
    ASSERT_TRUE(hub().isRoomLoggedOn());
    EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_LOGOUT, [](Request& r) { r.mutable_logoutout(); })), 0);
    advance(1s);
    runUntil([&] { return !hub().isRoomLoggedOn(); });
    EXPECT_FALSE(hub().isRoomLoggedOn());
  }
}

// A room being paired (join-only mode, the controller verified with the pairing token) joins the test
// meeting for the controller, and signs in with the account the controller passes: a Google sign-in
// without a token goes to the room's Google sign-in and fails, one with a token signs in.
TEST_F(RoomRequestsWholeRoomTest, APairedRoomJoinsTheTestMeetingAndSignsInWithAGoogleAccount) {
  auto scenario = pairingScenario();
  scenario.token = "account-token-0123456789";
  startRoom(scenario, 3);
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kPairingToken, 1));
  ASSERT_TRUE(hub().setupHelper()->isJoinOnlyMode());
  {
    SCOPED_TRACE("the test meeting");
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(
                  *touch, ptRequest(Request::PT_JOIN_TEST_MEETNG, [](Request& r) { r.mutable_jointestmeeting(); })),
              0);
    EXPECT_EQ(capture.count("-[JRMeetingStatusHelper joinTestMeeting:]"), 2);
    EXPECT_TRUE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  }
  struct {
    const char* name;
    std::string token;
    const char* line;
    int result;
    bool signedIn;
  } cases[] = {
      {"Google without a token", "",
       "[JPRemotePTMsgHandler requestPassGoogleLoginCredential], Google sign-in without a token", 1, false},
      {"Google with the account's token", "account-token-0123456789",
       "[JPRemotePTMsgHandler requestPassGoogleLoginCredential], token = ", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_PASS_LOGIN_CREDENTIAL,
                                                    [&](Request& r) {
                                                      auto* credential =
                                                          r.mutable_passlogincredential()->mutable_logincredential();
                                                      credential->set_logintype(pb::InitConnectREQ::LOGIN_TYPE_GOOGLE);
                                                      credential->set_roomemail("room@example.com");
                                                      if (!c.token.empty()) credential->set_dovatoken(c.token);
                                                    })),
              c.result);
    EXPECT_EQ(capture.count(c.line), 1);
    for (int i = 0; i < 100 && !engine_.record().signedIn; ++i) advance(100ms);
    EXPECT_EQ(engine_.record().signedIn, c.signedIn);
  }
}

// The top banner a controller shows in a meeting carries the parts the account's options keep (bits
// 23, 24 and 25 of the room options hide the room's name, the clock and the sharing key).
struct BannerCase {
  const char* name;
  uint64_t hidden;  // the room-option bits that hide parts
  bool roomName;
  bool clock;
  bool sharing;
};

void PrintTo(const BannerCase& c, std::ostream* out) { *out << c.name; }

class TopBannerRequestTest : public RoomRequestsWholeRoomTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(TopBannerRequestTest, TheControllerShowsAndHidesTheBannerWithThePartsTheOptionsKeep) {
  const BannerCase& c = GetParam();
  auto scenario = signedInScenario();
  scenario.roomOptions = c.hidden;
  startRoom(scenario, 3);
  auto touch = verifiedController();
  meeting_ = host::test::weeklyMeeting();
  window_.conferenceReady(&meeting_, meeting_.number, "Aurora");
  ASSERT_TRUE(hub().isMeetingInProgress());
  auto* helper = hub().meetingTopBannerHelpler();
  ASSERT_NE(helper, nullptr);

  EXPECT_EQ(answerBeforeBarrier(*touch, meetingRequest(MRequest::MT_DISPLAY_TOP_BANNER,
                                                       [](MRequest& r) {
                                                         r.mutable_displaytopbanner()->set_isdisplaytopbanner(true);
                                                       })),
            0);
  EXPECT_TRUE(helper->isShowTopBanner());
  auto* strip = helper->topBannerWindow();
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->isShowing());
  EXPECT_EQ(strip->roomName().isHidden(), !c.roomName);
  EXPECT_EQ(strip->currentTime().isHidden(), !c.clock);
  // The meeting window's direct-presentation key, with its tip.
  EXPECT_EQ(strip->sharingCode().isHidden(), !c.sharing);
  EXPECT_EQ(strip->sharingTip().isHidden(), !c.sharing);
  if (c.sharing) {
    EXPECT_FALSE(strip->sharingCode().text().empty());
  }
  EXPECT_EQ(strip->infoView().isHidden(), !c.roomName && !c.clock && !c.sharing);
  if (c.clock) {
    EXPECT_FALSE(strip->currentTime().text().empty());
  }
  // Two parts or more share one background across the width; one sits on a box of its own.
  EXPECT_EQ(strip->bannerBg().isHidden(), int{c.roomName} + int{c.clock} + int{c.sharing} < 2);

  EXPECT_EQ(answerBeforeBarrier(*touch, meetingRequest(MRequest::MT_DISPLAY_TOP_BANNER,
                                                       [](MRequest& r) {
                                                         r.mutable_displaytopbanner()->set_isdisplaytopbanner(false);
                                                       })),
            0);
  EXPECT_FALSE(helper->isShowTopBanner());
  EXPECT_FALSE(strip->isShowing());
}

INSTANTIATE_TEST_SUITE_P(Parts, TopBannerRequestTest,
                         ::testing::Values(BannerCase{"every part", 0, true, true, true},
                                           BannerCase{"name only", uint64_t{3} << 24, true, false, false},
                                           BannerCase{"clock only", (uint64_t{1} << 23) | (uint64_t{1} << 25), false,
                                                      true, false},
                                           BannerCase{"sharing key only", uint64_t{3} << 23, false, false, true},
                                           BannerCase{"name and key", uint64_t{1} << 24, true, false, true},
                                           BannerCase{"no part", uint64_t{7} << 23, false, false, false}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (auto& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// The room signs in with the account a paired controller passes (request 63) while that controller
// still runs it in join-only mode; a join the controller asks for meanwhile, while the sign-in view
// shows the sign-in under way, is refused: the sign-in goes on, and the room ends signed in and in no
// meeting.
TEST_F(RoomRequestsWholeRoomTest, AJoinWhileThePairedRoomSignsInIsRefused) {
  constexpr int64_t kMeeting = 85550006666;
  auto scenario = pairingScenario();
  scenario.token = "account-token-0123456789";
  scenario.signInMs = 1500;
  engine::sim::ScenarioMeeting meeting;
  meeting.number = kMeeting;
  meeting.topic = "Design review";
  scenario.meetings.push_back(meeting);
  startRoom(scenario, 1);
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kPairingToken, 1));
  ASSERT_TRUE(hub().setupHelper()->isJoinOnlyMode());
  EXPECT_EQ(answerBeforeBarrier(
                *touch, ptRequest(Request::PT_PASS_LOGIN_CREDENTIAL,
                                  [](Request& r) {
                                    auto* credential = r.mutable_passlogincredential()->mutable_logincredential();
                                    credential->set_logintype(pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL);
                                    credential->set_roomemail("room@example.com");
                                    credential->set_dovatoken("account-token-0123456789");
                                  })),
            0);
  advance(200ms);
  ASSERT_TRUE(engine_.record().signingIn) << "the sign-in is no longer under way";
  ASSERT_FALSE(engine_.record().signedIn);

  LogCapture capture;
  EXPECT_EQ(
      answerBeforeBarrier(
          *touch, ptRequest(Request::PT_JOIN_MEETING,
                            [&](Request& r) { r.mutable_joinmeeting()->set_meetingnumber(std::to_string(kMeeting)); })),
      1);
  EXPECT_TRUE(capture.contains("[JPRemotePTMsgHandler joinMeeting] JR is Logging in, request failed."));
  EXPECT_TRUE(engine_.record().signingIn) << "the join ended the sign-in";
  for (int i = 0; i < 100 && !engine_.record().signedIn; ++i) advance(100ms);
  EXPECT_TRUE(engine_.record().signedIn);
  EXPECT_EQ(engine_.record().callStatus, 0u);
  EXPECT_EQ(engine_.record().activeMeetingNumber, 0);
}

}  // namespace room_requests_whole_room
}  // namespace room::test
