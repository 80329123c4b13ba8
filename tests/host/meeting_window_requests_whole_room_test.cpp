// What the host's meeting window raises and offers in the whole room: the real hub on the simulated
// engine with the host's meeting window following the engine's conference, on the manual clock. The
// meeting's script (the simulated service) makes the window raise its tips on the main television's
// notification bar; a controller on loopback finds the window's in-meeting actions only once the
// meeting is ready, and hears what the meeting and the engine ask of the room.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/sim/scenario.h"
#include "host/meeting_model.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/layout_check.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/property_store.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/module/loader.h"
#include "room/screens/overlays/conf_notification_bar.h"
#include "room/screens/progress_spinner_window_controller.h"
#include "room/screens/screen_texts.h"
#include "room/screens/television/main_video_controller.h"
#include "room/shell/login_window_controller.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/module/hub/controller_in_room_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kMeeting = 81234567890;

class MeetingWindowTipsTest : public WholeRoomFixture {
 protected:
  // The tips on show on the main television's notification bar, oldest place first.
  std::vector<const JRConfNotificationBarModel*> tipsOnShow() {
    std::vector<const JRConfNotificationBarModel*> out;
    const JRConfNotificationBarWindowController* bar = hub().mainVideoController()->confNotiBarWindowController();
    for (const auto& slot : bar->notiViewControllers()) {
      if (slot->showingView()) out.push_back(&slot->showingView()->model());
    }
    return out;
  }
  const JRConfNotificationBarModel* tipOfType(int32_t type) {
    for (const JRConfNotificationBarModel* tip : tipsOnShow()) {
      if (tip->tipType == type) return tip;
    }
    return nullptr;
  }
  static engine::sim::ScenarioMeetingStep step(int64_t atSeconds, const char* action, int32_t userId = 0) {
    engine::sim::ScenarioMeetingStep s;
    s.atSeconds = atSeconds;
    s.action = action;
    s.userId = userId;
    return s;
  }
  static engine::sim::ScenarioMeetingStep waiting(int64_t atSeconds, int32_t id, const char* name) {
    engine::sim::ScenarioMeetingStep s = step(atSeconds, "join");
    s.participant = host::test::person(id, name);
    s.participant.waitingRoom = true;
    return s;
  }
};

// Ann hosts the meeting. The room's poor network, its overloaded computer and the host asking it to
// unmute come up as warnings, each drawn with its lines clear of each other (a panel of the normal
// height has no room for a hint); the room made host comes up as good news; then four people come
// into the waiting room one after another, each on a tall panel of their own that says how to let
// them in, and the bar keeps the latest three.
TEST_F(MeetingWindowTipsTest, TheMeetingWindowsTipsComeUpOnTheMainTelevisionsBar) {
  engine::sim::Scenario s = signedInWithMeeting(kMeeting);
  s.meetings[0].participants = {host::test::person(host::test::kAnn, "Ann")};
  s.meetings[0].participants[0].host = true;
  s.meetings[0].script = {step(1, "networkWarning"), step(8, "highCpu"),      step(15, "askToUnmute"),
                          step(22, "makeHost"),      waiting(30, 601, "Wes"), waiting(31, 602, "Xia"),
                          waiting(32, 603, "Yul"),   waiting(33, 604, "Zoe")};
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().signedIn; }, 10s));
  ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(kMeeting, ""));
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 10s));

  struct Expected {
    double atSeconds;
    int32_t type;
    const char* name;
    bool hint;
  };
  const Expected expected[] = {{1.5, 0, "Network", false},
                               {8.5, 1, "Computer", false},
                               {15.5, 2, "The host", false},
                               {22.5, 11, "The room", false}};
  double ran = 0;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    advance(std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(e.atSeconds - ran)));
    ran = e.atSeconds;
    const JRConfNotificationBarModel* tip = tipOfType(e.type);
    ASSERT_NE(tip, nullptr) << "no tip of type " << e.type;
    EXPECT_EQ(tip->name.value_or(""), e.name);
    EXPECT_TRUE(tip->hasMessage());
    EXPECT_EQ(tip->hasHint(), e.hint);
    // Drawn, its lines stand clear of each other.
    std::string problems;
    for (const std::string& p :
         appkit::checkWindow(*hub().mainVideoController()->confNotiBarWindowController()->window()))
      problems += p + "\n";
    EXPECT_EQ(problems, "");
  }
  EXPECT_TRUE(window_.meeting().amIHost());

  advance(std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(33.5 - ran)));
  std::vector<std::string> waitingNames;
  for (const JRConfNotificationBarModel* tip : tipsOnShow()) {
    EXPECT_EQ(tip->tipType, JRConfNotificationBarModel::kTallTipType);
    EXPECT_TRUE(tip->hasHint());
    waitingNames.push_back(tip->name.value_or(""));
  }
  EXPECT_EQ(waitingNames, (std::vector<std::string>{"Xia", "Yul", "Zoe"})) << "the first evicted by the fourth";
}

// Tips the window gives of its own, as it gives them: one with a name and no message comes up with
// the name alone, one with neither is not shown, one of a type outside the known ones (and one that
// names no type, read as 0) still comes up.
TEST_F(MeetingWindowTipsTest, TheWindowsOwnTipsComeUpAsTheyAre) {
  engine::sim::Scenario s = signedInWithMeeting(kMeeting);
  const auto tip = [](int64_t at, std::optional<std::string> name, const char* text, std::optional<int32_t> type) {
    engine::sim::ScenarioMeetingStep t = step(at, "tip");
    t.tipName = std::move(name);
    t.text = text;
    t.tipType = type;
    return t;
  };
  engine::sim::ScenarioMeetingStep hinted = tip(9, std::nullopt, "No name, with a hint", 14);
  hinted.tipHint = "What to do about it";
  s.meetings[0].script = {tip(1, "Front desk", "", 4), tip(3, "", "", 4), tip(5, "", "Plain words", 99),
                          tip(7, "Lee", "No type at all", std::nullopt), hinted};
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().signedIn; }, 10s));
  ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(kMeeting, ""));
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 10s));
  advance(1500ms);
  const JRConfNotificationBarModel* nameOnly = tipOfType(4);
  ASSERT_NE(nameOnly, nullptr) << "the name-only tip did not come up";
  EXPECT_EQ(nameOnly->name.value_or(""), "Front desk");
  EXPECT_FALSE(nameOnly->hasMessage());
  advance(2s);
  EXPECT_EQ(tipsOnShow().size(), 1u) << "a tip with neither name nor message came up";
  advance(2s);
  const JRConfNotificationBarModel* unknown = tipOfType(99);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->message.value_or(""), "Plain words");
  advance(2s);
  const JRConfNotificationBarModel* untyped = tipOfType(0);
  ASSERT_NE(untyped, nullptr) << "a tip without a type reads as type 0";
  EXPECT_EQ(untyped->name.value_or(""), "Lee");
  advance(2s);
  const JRConfNotificationBarModel* nameless = tipOfType(JRConfNotificationBarModel::kTallTipType);
  ASSERT_NE(nameless, nullptr);
  EXPECT_FALSE(nameless->name.has_value()) << "a tip that names nobody has no name";
  EXPECT_EQ(nameless->tipsMessage.value_or(""), "What to do about it");
}

// The window's in-meeting actions are on the bridge only once the meeting is ready in it: while the
// room still joins, a controller's request to leave finds no window and is answered no (the join goes
// on), and one to end the meeting for everyone ends the meeting that is still starting.
class MeetingWindowNotReadyTest : public ControllerInRoomFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(MeetingWindowNotReadyTest, WhileTheRoomStillJoinsTheWindowTakesNoInMeetingRequest) {
  const bool endForAll = GetParam();
  engine::sim::Scenario s = weekly();
  s.joinMs = 10000;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_EQ(askRoom(PtEvent::PT_JOIN_MEETING,
                    [](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber(std::to_string(kMeeting)); }),
            0);
  ASSERT_EQ(engine_.record().callStatus, 1);
  EXPECT_EQ(ask(MeetingEvent::MT_EXIT_MEETING,
                [&](MeetingEvent& r) { r.mutable_exitmeeting()->set_endmeeting(endForAll); }),
            1);
  EXPECT_EQ(log_.contains("[JPRemoteConfMsgHandler exitMeeting], meeting not ready."), endForAll);
  advance(12s);
  EXPECT_EQ(window_.meeting().running(), !endForAll);
  EXPECT_EQ(engine_.record().callStatus, endForAll ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Requests, MeetingWindowNotReadyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "EndForEveryone" : "Leave"; });

// What the meeting and the engine ask of the room reaches its controllers: the meeting's password
// (and the touch window's password view), the host asking the room to unmute, and the webinar changing
// the room's role.
class MeetingAsksControllersTest : public ControllerInRoomFixture {
 protected:
  bool joinByController() {
    if (askRoom(PtEvent::PT_JOIN_MEETING,
                [](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber(std::to_string(kMeeting)); }) != 0) {
      return false;
    }
    return advanceUntil([&] { return hear(), window_.meeting().running(); }, 30s);
  }
};

// The meeting asks for its password: the controller is asked (and the touch window's password view
// comes up); a wrong one is asked again as a retry, the right one lets the room in.
TEST_F(MeetingAsksControllersTest, TheMeetingsPasswordIsAskedOfTheController) {
  engine::sim::Scenario s = weekly();
  s.meetings[0].password = "pw-4242";
  s.meetings[0].askPassword = true;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  ASSERT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_CONF_NEED_PASSWORD).empty(); }, 5s));
  auto asked = notificationsOf(MeetingEvent::MT_CONF_NEED_PASSWORD);
  EXPECT_TRUE(asked[0].confneedpass().isopen());
  EXPECT_FALSE(asked[0].confneedpass().errorretry());
  EXPECT_TRUE(log_.contains("[JMPTWarningViewController showPasswordView]"));

  const auto password = [](const char* text) {
    return [text](MeetingEvent& r) {
      r.mutable_inputpassword()->set_cancelled(false);
      r.mutable_inputpassword()->set_password(text);
    };
  };
  EXPECT_EQ(ask(MeetingEvent::MT_CONF_NEED_PASSWORD, password("guess")), 1);
  ASSERT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_CONF_NEED_PASSWORD).empty(); }, 5s));
  asked = notificationsOf(MeetingEvent::MT_CONF_NEED_PASSWORD);
  EXPECT_TRUE(asked.back().confneedpass().isopen());
  EXPECT_TRUE(asked.back().confneedpass().errorretry());
  EXPECT_EQ(ask(MeetingEvent::MT_CONF_NEED_PASSWORD, password("pw-4242")), 0);
  EXPECT_FALSE(window_.meeting().waitingForPassword());
}

// The host asks the room to unmute: the controller is asked, and its yes unmutes the room.
TEST_F(MeetingAsksControllersTest, TheHostsRequestToUnmuteIsAnsweredByTheController) {
  engine::sim::Scenario s = weekly();
  s.meetings[0].muteOnEntry = true;
  engine::sim::ScenarioMeetingStep ask;
  ask.atSeconds = 2;
  ask.action = "askToUnmute";
  s.meetings[0].script = {ask};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  ASSERT_TRUE(window_.meeting().me()->isMuted);
  ASSERT_TRUE(advanceUntil(
      [&] {
        for (const auto& n : notificationsOf(MeetingEvent::MT_AUDIO_REQUEST_UNMUTE_BYHOST)) {
          if (n.audiorequestunmutebyhost().type() == us::dova::virodizazare::HostRequestUnmuteAudioNOT::HOST_REQUEST_UNMUTE_AUDIO &&
              n.audiorequestunmutebyhost().isshow()) {
            return true;
          }
        }
        return false;
      },
      5s));
  EXPECT_EQ(this->ask(MeetingEvent::MT_AUDIO_REQUEST_UNMUTE_BYHOST,
                      [](MeetingEvent& r) { r.mutable_answerhostunmuteaudio()->set_accept(true); }),
            0);
  EXPECT_FALSE(window_.meeting().me()->isMuted);
}

// The reasons the conference gives the shell for leaving a meeting, as the scenario's meeting gives
// them (its "leaveReason"), with the host launched to join from the web or not. The shell tests the
// bits in order, the first that matches wins: the quit bit runs the quit flow (the settings window,
// the audio-setting sink, goes), the status bit the status update (which quits only a room launched
// to join from the web), the warning bits show the first one's text to the controllers, and a reason
// with none of the listed bits does nothing.
TEST_F(MeetingAsksControllersTest, TheConferencesLeaveReasonsRunTheShellsFlows) {
  enum class Then { Quit, StatusOnly, Warning, Nothing };
  struct Case {
    uint32_t reason;
    bool launchedToJoin;
    Then then;
    const char* warning;  // the text key, for a warning
  };
  const Case cases[] = {{0x03, false, Then::Quit, ""},
                        {0x06, false, Then::StatusOnly, ""},
                        {0x02, true, Then::Quit, ""},
                        {0x84, false, Then::Warning, "DIALOG_MEETING_END_BY_HOST"},
                        {0x80, false, Then::Warning, "CONF_END_CAUSE_NO_ATTENDEE"},
                        {0x100, false, Then::Nothing, ""},
                        {0, false, Then::Nothing, ""}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE("reason " + std::to_string(c.reason) + (c.launchedToJoin ? ", launched to join" : ""));
    if (!std::exchange(first, false)) {
      TearDown();
      SetUp();
      log_.clear();
    }
    // The host's property store, where a host launched to join from the web says so.
    Kit::CDovaAppPropData props(folder_ + "/app_prop_data.json");
    Kit::SetDovaAppPropData(&props);
    // The room outlives this case's store: it no longer reaches it once the case ends, however it ends.
    const std::unique_ptr<void, void (*)(void*)> installed(&props, [](void*) { Kit::SetDovaAppPropData(nullptr); });
    if (c.launchedToJoin) props.WriteString("com.dova.client.launchAction", "join", "DovaChat", 0);
    engine::sim::Scenario s = weekly();
    s.meetings[0].leaveReason = c.reason;
    engine::sim::ScenarioMeetingStep end;
    end.atSeconds = 2;
    end.action = "end";
    s.meetings[0].script = {end};
    auto touch = startWithController(s);
    ASSERT_TRUE(touch);
    ASSERT_TRUE(joinByController());
    const std::string told =
        "[JPLoginWindowController onConfLeavingInfoNotification:], reason = " + std::to_string(c.reason);
    ASSERT_TRUE(advanceUntil([&] { return log_.contains(told); }, 10s));
    advance(1s);
    hear();
    JPLoginWindowController* shell = JPLoader::sharedInstance()->loginController();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(log_.contains("[JPLoginWindowController startQuittingPT]"), c.then == Then::Quit);
    EXPECT_EQ(shell->settingWindowController() == nullptr, c.then == Then::Quit);
    EXPECT_EQ(log_.contains("[JPPTUtilHelper isPTJoinByWeb]"), c.then == Then::StatusOnly || c.launchedToJoin);
    std::vector<std::string> warnings;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_CONNECT_MEETING_ERROR)) {
      warnings.push_back(n.meetingerror().errorinfo().errorinfo());
    }
    EXPECT_EQ(warnings, c.then == Then::Warning
                            ? std::vector<std::string>{JPBundleHelper::sharedInstance()->localizedString(c.warning)}
                            : std::vector<std::string>{});
    touch.reset();
  }
}

// The webinar changes the room's role (the engine's application event 24): being promoted and demoted
// show the waiting spinners (a window on each display saying what the room does), the change done
// closes them, and every change reaches the controller.
TEST_F(MeetingAsksControllersTest, TheWebinarsRoleChangesReachTheController) {
  engine::sim::Scenario s = weekly();
  s.meetings[0].webinar = true;
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      { "at": 40, "type": "appEvent", "code": 24, "result": 1 }, { "at": 41, "type": "appEvent", "code": 24, "result": 0 },
      { "at": 42, "type": "appEvent", "code": 24, "result": 2 }, { "at": 43, "type": "appEvent", "code": 24, "result": 5 } ]})",
                                         parsed, &error))
      << error;
  s.events = parsed.events;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinByController());
  // Promoted: a spinner window covers each display, drawn with what the room is doing.
  const auto& spinners = JPLoader::sharedInstance()->waitingPromoteWindowList();
  ASSERT_TRUE(advanceUntil([&] { return !spinners.empty(); }, 45s));
  const std::string rejoining = room::screens::localized("webinar_rejoin_as_panelist");
  for (const auto& spinner : spinners) {
    ASSERT_TRUE(spinner->isWindowLoaded());
    EXPECT_TRUE(spinner->isAnimating());
    appkit::Window& w = *spinner->window();
    EXPECT_TRUE(w.isVisible());
    appkit::Canvas canvas(w.frame().size);
    w.contentView().drawHierarchy(canvas);
    const auto texts = canvas.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), rejoining), texts.end()) << rejoining;
  }
  advance(5s);
  std::vector<int> states;
  for (const auto& n : ptNotificationsOf(PtEvent::PT_WEBINAR_ROLE_CHANGED)) {
    states.push_back(n.webinarrolechanged().changerolestate());
  }
  EXPECT_EQ(states, (std::vector<int>{1, 0, 2, 0})) << "a state outside the protocol's goes as its default";
  EXPECT_TRUE(log_.inOrder({"[JPLoader showWaitingPromoteWindow], bPromote = 1", "[JPLoader closeWaitingPromoteWindow]",
                            "[JPLoader showWaitingPromoteWindow], bPromote = 0"}));
}

}  // namespace
}  // namespace room::test
