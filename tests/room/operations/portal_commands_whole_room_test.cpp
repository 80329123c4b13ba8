// The web portal's remote-control commands in the whole room that the first portal suite does not send:
// scheduling and cancelling with every optional field and each of the calendar's outcomes (the meeting
// the room is in among them), contacts invited into an instant meeting, leaving a meeting, the
// computer's automatic login switched on and off and the room restarted through a verified daemon, a
// delayed restart without one, the calendar reloaded on the portal's page event. Each test fails when
// the hub's link to the remote-management object or the room's handler is cut.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "jovoroom_daemon.pb.h"
#include "platform/appkit/application.h"
#include "platform/system/daemon_paths.h"
#include "room/core/util/system_checks.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/operations/remote_management.h"
#include "tests/room/daemonlink/scripted_daemon_peer.h"
#include "tests/room/operations/portal_whole_room_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;
using Calendar = engine::sim::SimCalendar;
using us::dova::jovoroom::daemon::JRRequestProto;

class PortalCommandsWholeRoomTest : public PortalWholeRoomFixture {
 protected:
  static engine::sim::ScenarioCalendarEvent booked(const std::string& id, const std::string& summary, int64_t number,
                                                   int64_t start, uint32_t minutes) {
    engine::sim::ScenarioCalendarEvent e;
    e.eventId = id;
    e.summary = summary;
    e.meetingNumber = number;
    e.startTime = start;
    e.durationMinutes = minutes;
    e.creatorName = "Dana Whitfield";
    e.creatorEmail = "dana@example.com";
    return e;
  }
  bool calendarHolds(const std::string& summary) {
    const auto& events = engine_.calendar().events();
    return std::any_of(events.begin(), events.end(),
                       [&](const Calendar::Event& e) { return std::string(e.record._summary) == summary; });
  }
};

// One room, the portal's schedule and cancel requests in turn, each answered with the calendar's
// outcome: the answer's code, text and error code, the meeting it names, and the calendar's state.
TEST_F(PortalCommandsWholeRoomTest, ScheduleAndCancelAreAnsweredWithTheCalendarsOutcome) {
  // Whole minutes, so the calendar's times match the portal's to the second.
  const int64_t base = (nowSeconds() / 60 + 120) * 60;
  const std::string designMs = std::to_string(base * 1000);
  const std::string planningMs = std::to_string((base + 3600) * 1000);
  const std::string boardMs = std::to_string((base + 7200) * 1000);
  engine::sim::Scenario s = withEvents(
      // The calendar refuses the first insert: the schedule fails with the calendar's code.
      R"({"at": "00:05", "type": "portalCommand", "request": {"id": "s-refused", "answer": true,
          "schedule": {"name": "Board review", "startMs": )" + boardMs + R"(, "duration": 30}}},)"
      // Every optional field, the password among them.
      R"({"at": "00:10", "type": "portalCommand", "request": {"id": "s-full", "answer": true,
          "schedule": {"name": "Board review", "startMs": )" + boardMs + R"(, "duration": 30,
                       "password": "pw-4711", "options": 4}}},)"
      // No duration: refused before the calendar is asked.
      R"({"at": "00:15", "type": "portalCommand", "request": {"id": "s-invalid", "answer": true,
          "schedule": {"name": "Board review", "startMs": )" + boardMs + R"(}}},)"
      // The calendar refuses the first delete.
      R"({"at": "00:20", "type": "portalCommand", "request": {"id": "c-refused", "answer": true,
          "cancel": {"name": "Quarterly planning", "meetingNumber": "81230000002", "startMs": )" + planningMs +
      R"(, "duration": 30}}},)"
      R"({"at": "00:25", "type": "portalCommand", "request": {"id": "c-design", "answer": true,
          "cancel": {"name": "Design review", "meetingNumber": "81230000001", "startMs": )" + designMs +
      R"(, "duration": 60}}},)"
      // A meeting the calendar does not hold (another number).
      R"({"at": "00:30", "type": "portalCommand", "request": {"id": "c-unknown", "answer": true,
          "cancel": {"name": "Quarterly planning", "meetingNumber": "81230000009", "startMs": )" + planningMs +
      R"(, "duration": 30}}},)"
      // Without a name.
      R"({"at": "00:35", "type": "portalCommand", "request": {"id": "c-invalid", "answer": true,
          "cancel": {"meetingNumber": "81230000002", "startMs": )" + planningMs + R"(, "duration": 30}}})");
  s.calendar = {booked("ev-design", "Design review", 81230000001, base, 60),
                booked("ev-planning", "Quarterly planning", 81230000002, base + 3600, 30)};
  s.calendarFaults = {{"insert", 5016, false, 1}, {"delete", 5017, false, 1}};
  engine_.loadScenario(s);
  startRoom();

  struct Case {
    const char* id;
    int32_t code;
    const char* message;
    int32_t errorCode;
  };
  const Case cases[] = {
      {"s-refused", JRRemoteManagementHelper::kResultFailed, "schedule meeting failed", 5016},
      {"s-full", JRRemoteManagementHelper::kResultSuccess, "success", 0},
      {"s-invalid", JRRemoteManagementHelper::kResultFailed, "input parameter is invalid", 0},
      {"c-refused", JRRemoteManagementHelper::kResultFailed, "cancel meeting failed", 5017},
      {"c-design", JRRemoteManagementHelper::kResultSuccess, "success", 0},
      {"c-unknown", JRRemoteManagementHelper::kResultFailed, "cancel calendar meeting failed", 0},
      {"c-invalid", JRRemoteManagementHelper::kResultFailed, "input parameter is invalid", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(waitForAnswer(c.id, 40s));
    const auto* a = answer(c.id);
    EXPECT_EQ(a->resultCode, c.code);
    EXPECT_EQ(std::string(a->message), c.message);
    EXPECT_EQ(a->errorCode, c.errorCode);
  }
  // The scheduled meeting is named with its number, its time and its length, and is in the calendar.
  const auto* full = answer("s-full");
  EXPECT_EQ(std::string(full->meetingName), "Board review");
  EXPECT_FALSE(std::string(full->meetingNumber).empty());
  EXPECT_EQ(full->startTime, (base + 7200));
  EXPECT_EQ(full->duration, 30);
  EXPECT_TRUE(calendarHolds("Board review"));
  // A refused schedule names no number.
  EXPECT_TRUE(std::string(answer("s-refused")->meetingNumber).empty());
  // The cancelled meeting left the calendar; the refused one stayed.
  EXPECT_EQ(std::string(answer("c-design")->meetingNumber), "81230000001");
  EXPECT_FALSE(calendarHolds("Design review"));
  EXPECT_TRUE(calendarHolds("Quarterly planning"));
  // A request that carries a password keeps its text from the controllers.
  EXPECT_TRUE(log_.contains("the request carries a password: its text is not passed to the controllers"));
  EXPECT_EQ(hub().remoteManagementHelper()->lastRemoteMeetingRequest(), nullptr);
  EXPECT_EQ(engine_.record().remoteResponses.size(), std::size(cases));
}

// Commands the portal wants no answer to (no "answer" asked, so no request id) are carried out, and
// their answers stop at the adapter, which notes each one and sends nothing: a join that starts the
// meeting, and a schedule the calendar takes.
TEST_F(PortalCommandsWholeRoomTest, CommandsThePortalWantsNoAnswerToAreCarriedOutAndTheirAnswersNoted) {
  const int64_t base = (nowSeconds() / 60 + 120) * 60;
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalCommand",
          "request": {"id": "quiet-join", "join": {"meetingNumber": 81234567890}}},)"
      R"({"at": "00:10", "type": "portalCommand", "request": {"id": "quiet-schedule",
          "schedule": {"name": "Board review", "startMs": )" +
      std::to_string(base * 1000) + R"(, "duration": 30}}})"));
  startRoom();
  static const std::string kJoinNoted =
      "-[JPPTAppHelperAdapter sendRemoteControlResponse:meetingNumber:resCode:resMsg:errorCode:] request id is empty";
  static const std::string kScheduleNoted =
      "-[JPPTAppHelperAdapter sendRemoteControlResponse:remoteMeetingRequest:resCode:resMsg:errorCode:] request id "
      "is empty";
  EXPECT_TRUE(advanceUntil([&] { return log_.contains(kJoinNoted); }, 40s));
  EXPECT_TRUE(advanceUntil([&] { return log_.contains(kScheduleNoted); }, 40s));
  EXPECT_TRUE(window_.meeting().running());
  EXPECT_TRUE(calendarHolds("Board review"));
  // Each answer was worked out once, and none went to the portal.
  EXPECT_EQ(log_.count(kJoinNoted), 1);
  EXPECT_EQ(log_.count(kScheduleNoted), 1);
  EXPECT_TRUE(engine_.record().remoteResponses.empty());
}

// The meeting the room is in cannot be cancelled from the portal.
TEST_F(PortalCommandsWholeRoomTest, CancellingTheMeetingTheRoomIsInIsRefused) {
  const int64_t base = (nowSeconds() / 60 + 60) * 60;
  engine::sim::Scenario s = withEvents(
      R"({"at": "00:05", "type": "portalCommand",
          "request": {"id": "join", "answer": true, "join": {"meetingNumber": 81234567890}}},
         {"at": "00:20", "type": "portalCommand", "request": {"id": "cancel", "answer": true,
          "cancel": {"name": "Weekly product sync", "meetingNumber": "81234567890", "startMs": )" +
      std::to_string(base * 1000) + R"(, "duration": 30}}})");
  s.calendar = {booked("ev-weekly", "Weekly product sync", kMeeting, base, 30)};
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(waitForAnswer("join"));
  ASSERT_EQ(answer("join")->resultCode, JRRemoteManagementHelper::kResultSuccess);
  ASSERT_TRUE(waitForAnswer("cancel"));
  EXPECT_EQ(answer("cancel")->resultCode, JRRemoteManagementHelper::kResultFailed);
  EXPECT_EQ(std::string(answer("cancel")->message), "cancel calendar meeting failed");
  EXPECT_TRUE(calendarHolds("Weekly product sync"));
  EXPECT_EQ(engine_.calendar().requests(Calendar::Operation::Delete), 0);
  EXPECT_TRUE(window_.meeting().running());
}

// The portal invites contacts while the room is idle: the room starts an instant meeting, calls each
// contact into it once it is ready and answers with the meeting's number; an empty list is refused.
// The portal then takes the room out of the meeting.
TEST_F(PortalCommandsWholeRoomTest, InvitedContactsAreCalledIntoAnInstantMeetingThatThePortalLeaves) {
  engine::sim::Scenario s = withEvents(
      R"({"at": "00:05", "type": "portalCommand", "request": {"id": "none", "answer": true, "invite": []}},
         {"at": "00:06", "type": "portalCommand",
          "request": {"id": "invite", "answer": true, "invite": ["dana@xmpp.example.com", "lee@xmpp.example.com"]}},
         {"at": "00:40", "type": "portalCommand", "request": {"id": "leave", "leaveMeeting": {"endMeeting": false}}})");
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(waitForAnswer("none"));
  EXPECT_EQ(answer("none")->resultCode, JRRemoteManagementHelper::kResultFailed);
  EXPECT_EQ(std::string(answer("none")->message), "please send at least one contact");
  ASSERT_TRUE(waitForAnswer("invite"));
  const auto* a = answer("invite");
  EXPECT_EQ(a->resultCode, JRRemoteManagementHelper::kResultSuccess) << a->message;
  EXPECT_TRUE(window_.meeting().running());
  const std::string number(a->meetingNumber);
  ASSERT_FALSE(number.empty());
  const auto& invited = engine_.record().meetingInvitations;
  ASSERT_EQ(invited.size(), 2u);
  EXPECT_EQ(std::to_string(invited[0].first), number);
  EXPECT_EQ(invited[0].second, "dana@xmpp.example.com");
  EXPECT_EQ(invited[1].second, "lee@xmpp.example.com");
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 60s));
  EXPECT_TRUE(log_.contains("[JRRemoteManagementHelper requestLeaveMeeting:], endMeeting = 0"));
}

// The portal asks the room to join a meeting whose host ends it while the room is still joining: the
// conference reports the end before it was ever ready, and the room answers the waiting request with
// "conference ended" and the end's reason instead of leaving it unanswered or calling it a failure.
TEST_F(PortalCommandsWholeRoomTest, AMeetingEndedWhileTheRoomJoinsAnswersTheJoinWithTheEnd) {
  engine::sim::Scenario s = withEvents(
      R"({"at": "00:05", "type": "portalCommand", "request": {"id": "join", "answer": true,
                                                              "join": {"meetingNumber": 81234567890}}})");
  engine::sim::Scenario meetings;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(
      R"({"meetings": [{"number": 81234567890, "topic": "Weekly product sync", "endWhileJoining": "end"}]})", meetings,
      &error))
      << error;
  s.meetings = meetings.meetings;
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(waitForAnswer("join"));
  const auto* a = answer("join");
  EXPECT_EQ(a->resultCode, JRRemoteManagementHelper::kResultFailed);
  EXPECT_EQ(std::string(a->message), "conference ended");
  EXPECT_EQ(a->errorCode, engine::sim::SimEngine::kConferenceEndedByHost);
  EXPECT_TRUE(
      log_.contains("[SimEngine] the meeting service ends meeting 81234567890 while the room is still "
                    "joining it, reason 2"));
  // The meeting was never ready, and nothing further answers the request.
  EXPECT_FALSE(log_.contains("[SimEngine] meeting 81234567890 is ready"));
  advance(10s);
  EXPECT_EQ(std::count_if(engine_.record().remoteResponses.begin(), engine_.record().remoteResponses.end(),
                          [](const auto& r) { return r.requestId == "join"; }),
            1);
  EXPECT_FALSE(window_.meeting().running());
}

// With a verified daemon link (a scripted daemon on loopback), switching automatic login off, a
// refused switch on, and a restart of the room all go to the daemon, and its answers come back to
// the portal.
TEST_F(PortalCommandsWholeRoomTest, AutomaticLoginOffAndTheRoomsRestartGoThroughTheDaemon) {
  // The system's password check accepts (a PAM service of the test's own); the room's data folder lies
  // below the test's root.
  TempFolder pam("portal-pam");
  std::ofstream(pam.root() + "/room-permit") << "auth required pam_permit.so\n";
  ScopedPasswordService passwordService("room-permit", pam.root());
  const std::string dataFolder = makeRoomDataFolder(folder_ + "/root");
  ScriptedDaemonPeer daemon;
  ::setenv(platform::sys::kDaemonPortVariable, std::to_string(daemon.port()).c_str(), 1);
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalCommand",
          "request": {"id": "off", "answer": true, "autoLogin": {"disable": true}}},
         {"at": "00:10", "type": "portalCommand",
          "request": {"id": "off-again", "answer": true, "autoLogin": {"disable": true}}},
         {"at": "00:15", "type": "portalCommand", "request": {"id": "on", "answer": true,
          "autoLogin": {"password": "anything", "passwordFileHex": "0a1b2c3d"}}},
         {"at": "00:20", "type": "portalCommand", "request": {"id": "restart", "restartApp": {"delay": 0}}})"));
  startRoom();
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_INIT_CONNECT) == 1; }));
  daemon.answer(JRRequestProto::JR_INIT_CONNECT, 0);
  ASSERT_TRUE(
      ScriptedDaemonPeer::waitFor([&] { return hub().daemonHelper() && hub().daemonHelper()->isConnecionVerified(); }));
  advance(6s);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_DISABLE_AUTO_LOGIN) == 1; }));
  EXPECT_EQ(answer("off"), nullptr);
  daemon.answer(JRRequestProto::JR_DISABLE_AUTO_LOGIN, 0);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return answer("off") != nullptr; }));
  EXPECT_EQ(answer("off")->resultCode, JRRemoteManagementHelper::kResultSuccess);
  EXPECT_EQ(std::string(answer("off")->message), "success");

  advance(5s);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_DISABLE_AUTO_LOGIN) == 2; }));
  daemon.answer(JRRequestProto::JR_DISABLE_AUTO_LOGIN, 7);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return answer("off-again") != nullptr; }));
  EXPECT_EQ(answer("off-again")->resultCode, JRRemoteManagementHelper::kResultFailed);
  EXPECT_EQ(std::string(answer("off-again")->message), "disable auto login fail");
  EXPECT_EQ(answer("off-again")->errorCode, 7);

  // Switching it on writes the portal's password file for the room's account alone, and the daemon's
  // refusal comes back with its code.
  advance(5s);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_ENABLE_AUTO_LOGIN) == 1; }));
  const std::string passwordFile = dataFolder + "/kcpassword";
  EXPECT_EQ(readTextFile(passwordFile), std::string("\x0a\x1b\x2c\x3d"));
  struct stat st {};
  ASSERT_EQ(::stat(passwordFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  daemon.answer(JRRequestProto::JR_ENABLE_AUTO_LOGIN, 9);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return answer("on") != nullptr; }));
  EXPECT_EQ(answer("on")->resultCode, JRRemoteManagementHelper::kResultFailed);
  EXPECT_EQ(std::string(answer("on")->message), "enable auto login fail");
  EXPECT_EQ(answer("on")->errorCode, 9);

  // The restart is the daemon's to carry out while the link is verified.
  advance(5s);
  EXPECT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_RESTART_JR) == 1; }));
}

// The portal's calendar page event reloads the room's calendar.
TEST_F(PortalCommandsWholeRoomTest, ThePortalsCalendarPageEventReloadsTheCalendar) {
  engine_.loadScenario(
      withEvents(R"({"at": "00:20", "type": "portalCommand", "request": {"id": "page", "calendarEvent": true}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 20s));
  advance(10s);
  // Nothing lists the calendar meanwhile.
  const int32_t lists = engine_.calendar().requests(Calendar::Operation::List);
  advance(5s);
  ASSERT_EQ(engine_.calendar().requests(Calendar::Operation::List), lists);
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("[JRRemoteManagementHelper onPageCalendarEventCome]"); }, 20s));
  EXPECT_TRUE(advanceUntil([&] { return engine_.calendar().requests(Calendar::Operation::List) > lists; }, 5s));
}

// Without a verified daemon the room restarts itself: at once, or after the portal's delay (one
// beyond ten minutes is refused).
TEST_F(PortalCommandsWholeRoomTest, ADelayedRestartFromThePortalEndsTheRoomWhenItsDelayIsOver) {
  int terminations = 0;
  appkit::Application::shared().setTerminateHandler([&](const void*) { ++terminations; });
  struct ResetHandler {
    ~ResetHandler() { appkit::Application::shared().setTerminateHandler(nullptr); }
  } resetHandler;
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalCommand", "request": {"id": "too-late", "restartApp": {"delay": 700}}},
         {"at": "00:06", "type": "portalCommand", "request": {"id": "restart", "restartApp": {"delay": 30}}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().remoteManagementHelper()->pendingRestartCount() == 1; }, 20s));
  EXPECT_TRUE(log_.contains("invalid delay time"));
  advance(28s);
  EXPECT_EQ(terminations, 0);
  EXPECT_TRUE(advanceUntil([&] { return terminations > 0; }, 5s));
  EXPECT_TRUE(log_.contains("[JRRemoteManagementHelper doRestartJR]"));
}

}  // namespace
}  // namespace room::test
