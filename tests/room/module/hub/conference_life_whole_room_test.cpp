// The conference's life as the host application tells the room of it, and the conference's requests
// to the room's shell, each seen in the whole room: the real hub on the simulated engine with the
// host's meeting window, on the manual clock. Every test here fails when the host stops sending the
// notice its link waits for.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "host/host_notices.h"
#include "host/quit_handshake.h"
#include "platform/appkit/application.h"
#include "platform/appkit/window.h"
#include "platform/foundation/notification_center.h"
#include "room/meetings/conference_status.h"
#include "room/module/loader.h"
#include "room/module/whole_room_fixture.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/telephony/incoming_call_controller.h"
#include "support/log_capture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kFirst = 81234567801;
constexpr int64_t kSecond = 81234567802;

// Counts the notices the room hears, by name.
class HeardNotices {
 public:
  explicit HeardNotices(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      platform::NotificationCenter::defaultCenter().addObserver(this, name,
                                                               [this](const platform::Notification& n) {
                                                                 ++counts_[n.name];
                                                                 last_[n.name] = n.userInfo;
                                                               });
    }
  }
  ~HeardNotices() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  int count(const std::string& name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
  }
  const platform::Dictionary& last(const std::string& name) { return last_[name]; }

 private:
  std::map<std::string, int> counts_;
  std::map<std::string, platform::Dictionary> last_;
};

class ConferenceLifeTest : public WholeRoomFixture {
 protected:
  // A signed-in room with a Google calendar, automatic start and end on, and two meetings it can join;
  // extra is spliced into the scenario's object.
  static engine::sim::Scenario scenario(const std::string& extra = "") {
    const std::string text = R"({
      "autoLogin": true,
      "room": { "name": "Aurora Conference Room", "shortName": "Aurora", "resourceEmail": "aurora@rooms.example.com" },
      "profile": { "googleCalendar": true, "accountOptionsB": 844424930131968 },
      "meetings": [ { "number": 81234567801, "topic": "First" }, { "number": 81234567802, "topic": "Second" } ])" +
                             extra + "}";
    engine::sim::Scenario s;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(text, s, &error)) << error;
    return s;
  }
  bool inMeeting(int64_t number) const { return window_.meeting().running() && window_.meeting().number() == number; }
  JPLoginWindowController* shell() { return JPLoader::sharedInstance()->loginController(); }
};

// Two bookings back to back: the room ends the first by itself and then starts the second, once the
// host has a fresh conference ready.
TEST_F(ConferenceLifeTest, BackToBackBookingsStartOneAfterTheOther) {
  engine_.loadScenario(scenario(R"(,
      "calendar": [
        { "id": "first", "summary": "First booking", "creatorName": "Dana", "creatorEmail": "dana@example.com",
          "meetingNumber": 81234567801, "startsInSeconds": 20, "durationSeconds": 30 },
        { "id": "second", "summary": "Second booking", "creatorName": "Dana", "creatorEmail": "dana@example.com",
          "meetingNumber": 81234567802, "startsInSeconds": 50, "durationSeconds": 120 } ])"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return inMeeting(kFirst); }, 40s, 500ms)) << "the first booking did not start";
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 40s, 500ms))
      << "the first booking did not end";
  EXPECT_TRUE(advanceUntil([&] { return inMeeting(kSecond); }, 40s, 500ms))
      << "the second booking did not start after the first";
}

// Every meeting's end has the room read its calendar again, when the conference object goes.
TEST_F(ConferenceLifeTest, TheCalendarIsReadAgainWhenTheConferenceGoes) {
  engine_.loadScenario(scenario());
  startRoom();
  advance(5s);
  ASSERT_TRUE(JPLoader::sharedInstance()->joinConfHelper()->joinMeetingWithNumber(kFirst, ""));
  ASSERT_TRUE(advanceUntil([&] { return inMeeting(kFirst); }, 10s));
  advance(3s);
  const int32_t listed = engine_.calendar().requests(engine::sim::SimCalendar::Operation::List);
  HeardNotices heard({kNoti_ConferenceObjectWillDestroy, kNoti_ConferenceObjectDidCreate, kNoti_ConferenceUIDidCreate});
  ASSERT_TRUE(window_.onRemoteRequestLeaveMeeting(false));
  advance(100ms);
  EXPECT_EQ(heard.count(kNoti_ConferenceObjectWillDestroy), 1);
  EXPECT_EQ(heard.count(kNoti_ConferenceObjectDidCreate), 1) << "the next conference's object is made at once";
  EXPECT_EQ(heard.count(kNoti_ConferenceUIDidCreate), 0) << "its window comes a moment later";
  EXPECT_TRUE(advanceUntil(
      [&] { return engine_.calendar().requests(engine::sim::SimCalendar::Operation::List) > listed; }, 3s));
  advance(host::MeetingWindow::kPreloadDelay);
  EXPECT_EQ(heard.count(kNoti_ConferenceObjectDidCreate), 1);
  EXPECT_EQ(heard.count(kNoti_ConferenceUIDidCreate), 1);
}

// Once a meeting runs, the shell tells the conference which process the room is.
TEST_F(ConferenceLifeTest, TheConferenceHearsTheRoomsProcessOnceAMeetingRuns) {
  engine_.loadScenario(scenario());
  startRoom();
  advance(5s);
  LogCapture log;
  ASSERT_TRUE(JPLoader::sharedInstance()->joinConfHelper()->joinMeetingWithNumber(kFirst, ""));
  ASSERT_TRUE(advanceUntil([&] { return inMeeting(kFirst); }, 10s));
  advance(1s);
  EXPECT_EQ(log.count("[ViroDizazare meeting window] the room's process is " + std::to_string(::getpid())), 1);
}

// The host asks whether the room can join a meeting now, before a meeting and during one: the host
// hears each answer the room posts, yes while no meeting runs and no while one does.
TEST_F(ConferenceLifeTest, TheHostHearsTheRoomsAnswerWhetherItCanJoinNow) {
  engine_.loadScenario(scenario(R"(, "events": [
      { "at": 10, "type": "hostNotice", "notice": "askConferenceStatus" },
      { "at": 20, "type": "portalCommand", "request": { "id": "j", "join": { "meetingNumber": 81234567801 } } },
      { "at": 50, "type": "hostNotice", "notice": "askConferenceStatus" } ])"));
  LogCapture log;
  startRoom();
  static const std::string kCan = "[ViroDizazare meeting window] the room answers that it can join a meeting now";
  static const std::string kCannot = "[ViroDizazare meeting window] the room answers that it cannot join a meeting now";
  static const std::string kAsked = "[ViroDizazare] host notice askConferenceStatus";
  ASSERT_TRUE(advanceUntil([&] { return log.contains(kAsked); }, 15s));
  EXPECT_EQ(log.count(kCan), 1);
  EXPECT_EQ(log.count(kCannot), 0);
  ASSERT_TRUE(advanceUntil([&] { return inMeeting(kFirst); }, 30s)) << "the portal's join did not start";
  ASSERT_TRUE(advanceUntil([&] { return log.count(kAsked) == 2; }, 30s));
  EXPECT_EQ(log.count(kCannot), 1);
  EXPECT_EQ(log.count(kCan), 1);
}

// A join asked for during a meeting leaves it and joins once the host's fresh conference is ready.
TEST_F(ConferenceLifeTest, AJoinDuringAMeetingLeavesItAndJoinsWhenAFreshConferenceIsReady) {
  engine_.loadScenario(scenario());
  startRoom();
  advance(5s);
  JPJoinConfHelper* join = JPLoader::sharedInstance()->joinConfHelper();
  ASSERT_TRUE(join->joinMeetingWithNumber(kFirst, ""));
  ASSERT_TRUE(advanceUntil([&] { return inMeeting(kFirst); }, 10s));
  ASSERT_TRUE(join->joinMeetingWithNumber(kSecond, ""));
  EXPECT_TRUE(advanceUntil([&] { return inMeeting(kSecond); }, 10s)) << "the deferred join never ran";
}

// A meeting whose window says goodbye before it leaves: a second join asked for meanwhile replaces the
// first, which is never joined.
TEST_F(ConferenceLifeTest, ASecondJoinWhileTheMeetingSaysGoodbyeReplacesTheFirst) {
  constexpr int64_t kThird = 81234567803;
  engine::sim::Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({ "autoLogin": true,
      "meetings": [ { "number": 81234567801, "topic": "First", "forcedLeaveSeconds": 3 },
                    { "number": 81234567802, "topic": "Second" }, { "number": 81234567803, "topic": "Third" } ] })",
                                         s, &error))
      << error;
  engine_.loadScenario(s);
  startRoom();
  advance(5s);
  JPJoinConfHelper* join = JPLoader::sharedInstance()->joinConfHelper();
  ASSERT_TRUE(join->joinMeetingWithNumber(kFirst, ""));
  ASSERT_TRUE(advanceUntil([&] { return inMeeting(kFirst); }, 10s));
  LogCapture log;
  ASSERT_TRUE(join->joinMeetingWithNumber(kSecond, ""));
  advance(1s);
  ASSERT_TRUE(inMeeting(kFirst)) << "the meeting left before its goodbye was over";
  ASSERT_TRUE(join->joinMeetingWithNumber(kThird, ""));
  EXPECT_EQ(log.count("[JPJoinConfHelper createInvocation]"), 2) << "both joins wait for the leave";
  bool secondJoined = false;
  EXPECT_TRUE(advanceUntil(
      [&] {
        secondJoined = secondJoined || window_.meeting().number() == kSecond || engine_.record().activeMeetingNumber == kSecond;
        return inMeeting(kThird);
      },
      15s, 100ms))
      << "the latest join never ran";
  EXPECT_FALSE(secondJoined) << "the replaced join ran";
}

// A contact's invitation accepted during a meeting: the room leaves its meeting and joins the
// invitation's once the host's fresh conference is ready, instead of sitting idle.
TEST_F(ConferenceLifeTest, AnInvitationAcceptedDuringAMeetingJoinsItsMeetingAfterLeaving) {
  engine_.loadScenario(scenario(R"(,
      "events": [ { "at": "00:15", "type": "invitation", "from": "dana@xmpp.example.com", "fromName": "Dana",
                    "meetingNumber": 81234567802 } ])"));
  startRoom();
  advance(5s);
  ASSERT_TRUE(JPLoader::sharedInstance()->joinConfHelper()->joinMeetingWithNumber(kFirst, ""));
  ASSERT_TRUE(advanceUntil([&] { return inMeeting(kFirst); }, 8s));
  advance(12s);
  JMIncomingCallViewController* calls = hub().incomingCallController();
  ASSERT_NE(calls, nullptr);
  calls->acceptsFirstCall();
  EXPECT_TRUE(advanceUntil([&] { return inMeeting(kSecond); }, 10s)) << "the accepted invitation was never joined";
}

// The host ending the meeting for everyone reaches the shell as the ended-by-host leave reason, which
// warns the room; a meeting the room leaves itself only updates the shell's state.
TEST_F(ConferenceLifeTest, TheLeaveReasonReachesTheShell) {
  engine_.loadScenario(scenario(R"(,
      "meetings": [ { "number": 81234567801, "topic": "First",
                      "participants": [ { "id": 501, "name": "Dana", "host": true } ],
                      "script": [ { "atSeconds": 5, "action": "end" } ] },
                    { "number": 81234567802, "topic": "Second" } ])"));
  startRoom();
  advance(5s);
  LogCapture log;
  ASSERT_TRUE(JPLoader::sharedInstance()->joinConfHelper()->joinMeetingWithNumber(kFirst, ""));
  ASSERT_TRUE(advanceUntil([&] { return inMeeting(kFirst); }, 10s));
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 10s));
  advance(200ms);
  EXPECT_TRUE(log.contains("[JPLoginWindowController onConfLeavingInfoNotification:], reason = 4"));
  EXPECT_TRUE(log.contains("[JPLoader showNormalInfoWindowWithString]"));

  advance(2s);
  ASSERT_TRUE(JPLoader::sharedInstance()->joinConfHelper()->joinMeetingWithNumber(kSecond, ""));
  ASSERT_TRUE(advanceUntil([&] { return inMeeting(kSecond); }, 10s));
  ASSERT_TRUE(window_.onRemoteRequestLeaveMeeting(false));
  advance(200ms);
  EXPECT_TRUE(log.contains("[JPLoginWindowController onConfLeavingInfoNotification:], reason = 2"));
}

// The host's quit: the room's shell asks the conference to leave, the conference leaves with the quit
// reason, the shell runs its quit flow and confirms; no fresh conference follows.
TEST_F(ConferenceLifeTest, TheHostsQuitGoesThroughTheRoomsQuitFlow) {
  engine_.loadScenario(scenario());
  startRoom();
  advance(5s);
  ASSERT_TRUE(JPLoader::sharedInstance()->joinConfHelper()->joinMeetingWithNumber(kFirst, ""));
  ASSERT_TRUE(advanceUntil([&] { return inMeeting(kFirst); }, 10s));
  ASSERT_NE(shell(), nullptr);
  ASSERT_NE(shell()->settingWindowController(), nullptr);
  HeardNotices heard({kNoti_ConferenceUIDidCreate, kNoti_ConfirmPTProcessShouldTerminate});

  host::QuitHandshake quit;
  std::optional<bool> confirmed;
  quit.start([&](bool c) { confirmed = c; });
  EXPECT_FALSE(window_.meeting().running()) << "the conference leaves before the room quits";
  EXPECT_TRUE(JPLoader::sharedInstance()->isPTStartQuiting());
  EXPECT_EQ(shell()->settingWindowController(), nullptr) << "the shell's quit flow ran";
  ASSERT_TRUE(advanceUntil([&] { return confirmed.has_value(); }, 2s));
  EXPECT_TRUE(*confirmed);
  EXPECT_EQ(heard.count(kNoti_ConfirmPTProcessShouldTerminate), 1);
  advance(host::MeetingWindow::kPreloadDelay * 2);
  EXPECT_EQ(heard.count(kNoti_ConferenceUIDidCreate), 0);
  EXPECT_FALSE(window_.preloadsConferences());
}

// The meeting window's settings button, as a scenario's person presses it, opens the room's settings
// window on the tab it names.
TEST_F(ConferenceLifeTest, TheMeetingWindowsSettingsButtonOpensTheSettingsOnItsTab) {
  engine_.loadScenario(scenario(R"(,
      "events": [ { "at": "00:10", "type": "hostNotice", "notice": "openSettings", "value": 2 },
                  { "at": "00:20", "type": "hostNotice", "notice": "openRecordSettings" } ])"));
  startRoom();
  advance(11s);
  JPSettingWindowController* settings = shell() ? shell()->settingWindowController() : nullptr;
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->selectedIdentifier(), JPSettingWindowController::identifierForIndex(2));
  ASSERT_TRUE(settings->isWindowLoaded());
  EXPECT_TRUE(settings->window()->isVisible());
  advance(10s);
  EXPECT_EQ(settings->selectedIdentifier(), "record");
}

// Every host notice a scenario names reaches the room under its own name, with its value and text.
// Two of them have the room ask the application to terminate, which the test only counts.
TEST_F(ConferenceLifeTest, EveryHostNoticeOfAScenarioReachesTheRoom) {
  int terminations = 0;
  appkit::Application::shared().setTerminateHandler([&](const void*) { ++terminations; });
  std::string events;
  int second = 10;
  for (const host::HostNotice& n : host::hostNotices()) {
    events += std::string(events.empty() ? "" : ",") + R"({ "at": )" + std::to_string(second++) +
              R"(, "type": "hostNotice", "notice": ")" + n.scenarioName + R"(", "value": 3, "text": "Sound cuts out" })";
  }
  engine_.loadScenario(scenario(R"(, "events": [)" + events + "]"));
  HeardNotices heard({kNoti_ConfNotifyPTOpenSetting, kNoti_OpenRecord_Setting, kNoti_ConfNotifyPTSendFeedback,
                      kNoti_ConfStartLoginWindow, kNoti_ConfNotifyUpdateWindow, kNoti_ConfRequestPTForceQuitting,
                      kNoti_PTDockClick2ReopenWindows, kNoti_ActiveConferenceDueToPTActivated,
                      kNoti_DovaApplicationWillResignActive, kActivateMainVideoWindow, kNoti_MBRequestPTConfStatus,
                      kWorkspaceWillPowerOffNotification, kFriendRequestRemoveNotification, kNoti_PTReplyMBConfStatus,
                      kNoti_Conf_Close_Invite});
  LogCapture log;
  startRoom();
  advance(std::chrono::seconds(second + 1));
  appkit::Application::shared().setTerminateHandler(nullptr);
  // What the room's shell did with the meeting window's requests.
  for (const char* line : {"[JPLoginWindowController confSendFeedbackNotification:]",
                           "[JPLoginWindowController onConfStartLoginWindow:]", "[JPLoader showUpdateWindow]"}) {
    EXPECT_TRUE(log.contains(line)) << line;
  }
  for (const host::HostNotice& n : host::hostNotices()) EXPECT_EQ(heard.count(n.notification), 1) << n.scenarioName;
  EXPECT_EQ(platform::valueFor(heard.last(kNoti_ConfNotifyPTOpenSetting), kParam_ConfNotifyPTOpenSetting).asInt(), 3);
  EXPECT_EQ(platform::valueFor(heard.last(kNoti_ConfNotifyPTSendFeedback), kParam_ConfNotifyPTSendFeedback).asString(),
            "Sound cuts out");
  EXPECT_EQ(heard.count(kNoti_PTReplyMBConfStatus), 1) << "the room answers the host's question";
  EXPECT_EQ(terminations, 2) << "the meeting window's quit and the power-off ask the application to terminate";
}

}  // namespace
}  // namespace room::test
