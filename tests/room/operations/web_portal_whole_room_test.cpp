// The web portal's commands in the whole room: the real hub on the simulated engine with the host's
// meeting window, on the manual clock. The portal's requests are scripted in the scenario, reach the
// room as engine events, are carried out by the room's own objects, and the room's answers come back
// to the engine. Each test fails when the hub's link to the remote-management object is cut.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_sip_call.h"
#include "jovoroom_daemon.pb.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/system/path_resolver.h"
#include "platform/system/user_accounts.h"
#include "platform/foundation/user_defaults.h"
#include "platform/appkit/application.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "platform/system/daemon_paths.h"
#include "room/core/adapters/objects/operation_time.h"
#include "room/core/util/system_checks.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/daemonlink/jaapi_helper.h"
#include "room/daemonlink/send_report_helper.h"
#include "room/operations/operation_time_helper.h"
#include "room/operations/remote_management.h"
#include "tests/room/daemonlink/scripted_daemon_peer.h"
#include "tests/room/operations/portal_whole_room_fixture.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class WebPortalWholeRoomTest : public PortalScenarioFixture {
 protected:
  static engine::sim::Scenario signedIn() { return signedInWithMeeting(kMeeting); }
};

TEST_F(WebPortalWholeRoomTest, ScriptedJoinStartsTheMeetingAndIsAnsweredWithItsNumber) {
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalCommand",
          "request": {"id": "portal-join", "answer": true, "join": {"meetingNumber": 81234567890}}})"));
  startRoom();
  ASSERT_TRUE(waitForAnswer("portal-join"));
  const auto* a = answer("portal-join");
  EXPECT_EQ(a->resultCode, 200);
  EXPECT_EQ(a->message, "success");
  EXPECT_EQ(a->meetingNumber, std::to_string(kMeeting));
  EXPECT_TRUE(window_.meeting().running());
}

// With force accept the portal takes the room out of its meeting into another one, or into an instant
// meeting: each command is answered once, 200 with the new meeting's number when that meeting is
// ready, never a failure for the meeting the room leaves on the way.
TEST_F(WebPortalWholeRoomTest, AForcedJoinOrInstantStartDuringAMeetingIsAnsweredWhenTheNewMeetingIsReady) {
  constexpr int64_t kOther = 81234567891;
  engine::sim::Scenario s = withEvents(
      R"({"at": "00:05", "type": "portalCommand",
          "request": {"id": "portal-join", "answer": true, "join": {"meetingNumber": 81234567890}}},
         {"at": "00:30", "type": "portalCommand",
          "request": {"id": "portal-other", "answer": true,
                      "join": {"meetingNumber": 81234567891, "forceAccept": true}}},
         {"at": "01:00", "type": "portalCommand",
          "request": {"id": "portal-instant", "answer": true, "join": {"meetingNumber": 0, "forceAccept": true}}})");
  engine::sim::ScenarioMeeting other;
  other.number = kOther;
  other.topic = "Partner review";
  s.meetings.push_back(other);
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(waitForAnswer("portal-join"));
  ASSERT_EQ(answer("portal-join")->resultCode, 200);
  ASSERT_TRUE(waitForAnswer("portal-other"));
  const auto* joined = answer("portal-other");
  EXPECT_EQ(joined->resultCode, 200) << joined->message;
  EXPECT_EQ(joined->meetingNumber, std::to_string(kOther));
  EXPECT_TRUE(window_.meeting().running());
  ASSERT_TRUE(waitForAnswer("portal-instant"));
  const auto* started = answer("portal-instant");
  EXPECT_EQ(started->resultCode, 200) << started->message;
  EXPECT_FALSE(started->meetingNumber.empty());
  EXPECT_NE(started->meetingNumber, std::to_string(kOther));
  EXPECT_TRUE(window_.meeting().running());
  // One answer a request.
  advance(10s);
  EXPECT_EQ(engine_.record().remoteResponses.size(), 3u);
}

// A room with a root of its own reads the display manager's automatic sign-in below that root, not
// from the machine's /etc: the portal's restart during a meeting then takes the restart-and-rejoin
// road (the meeting kept for the next sign-in, the guard asked, the room quits).
TEST_F(WebPortalWholeRoomTest, ARestartFromThePortalRejoinsWithTheAutomaticSignInBelowTheRoomsRoot) {
  // The machine is another folder, so nothing below it (or in this machine's /etc) can answer.
  platform::sys::PathResolver::shared().setMachineRoot(folder_ + "/machine");
  const auto account = platform::sys::lookupUser(::geteuid());
  ASSERT_TRUE(account.has_value());
  writeTextFile(folder_ + "/root/etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf",
                "[Seat:*]\nautologin-user=" + account->name + "\n");
  int terminations = 0;
  appkit::Application::shared().setTerminateHandler([&](const void*) { ++terminations; });
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalCommand",
          "request": {"id": "portal-join", "answer": true, "join": {"meetingNumber": 81234567890}}},
         {"at": "00:30", "type": "portalCommand", "request": {"id": "portal-restart", "restartOS": true}})"));
  startRoom();
  ASSERT_TRUE(waitForAnswer("portal-join"));
  const bool restarted = advanceUntil([&] { return terminations > 0; }, 60s);
  appkit::Application::shared().setTerminateHandler(nullptr);
  EXPECT_TRUE(restarted);
  EXPECT_EQ(platform::UserDefaults::standard().intFor(JRRecyclingUseHelper::kSavedMeetingKey), kMeeting);
}

// The portal's problem report, scripted as the portal sends it, reaches the service with the room's
// own log inside: the report flushes the logs, packs the room's log set as its writer named it
// (the room's log opened as the host opens it) and sends it through the engine, which keeps the
// volume below the room's root.
TEST_F(WebPortalWholeRoomTest, ThePortalsProblemReportCarriesTheRoomsOwnLog) {
  const Kit::LogFileSet roomLogs = Kit::CFileName::RoomLogSet();
  ASSERT_TRUE(logging::InitProcessLog(folder_ + "/logs", roomLogs, false));
  struct CloseLog {
    ~CloseLog() { logging::CloseProcessLog(); }
  } closeLog;
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalCommand",
          "request": {"id": "portal-report", "problemReport":
                      {"email": "it@example.com", "subject": "No sound", "body": "details", "type": 1}}})"));
  startRoom();
  ASSERT_TRUE(advanceAlongsideWorkersUntil([&] { return !engine_.record().reportFiles.empty(); }, 30s));
  const std::string volume = engine_.record().reportFiles.front();
  EXPECT_EQ(volume.rfind(platform::sys::PathResolver::shared().root() + "/sim-service/reports/", 0), 0u) << volume;
  // The room's log, as the archive holds it.
  const std::string entry = std::string(JRSendReportHelper::kAppLogsSubFolder) + "/" + roomLogs.prefix + ".log";
  const std::string unpacked = folder_ + "/unpacked.log";
  const std::string command = "unzip -p '" + volume + "' '" + entry + "' > '" + unpacked + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string log = readTextFile(unpacked);
  EXPECT_FALSE(log.empty());
  // Its latest lines too: the portal's request, the log assistant asked to flush, and the diagnostic
  // block written just before the logs were packed, in that order.
  const size_t request = log.find("[JRRemoteManagementHelper requestSendProblemReport]");
  const size_t flush = log.find("[jLogAssistantHelper flushLog]", request);
  const size_t block = log.find("[JRSendReportHelper appendUploadingInfo]", flush);
  EXPECT_NE(request, std::string::npos);
  EXPECT_NE(flush, std::string::npos);
  EXPECT_NE(block, std::string::npos);
}

TEST_F(WebPortalWholeRoomTest, ScriptedScheduleIsAnsweredWithTheSchedulersResult) {
  // An hour after the manual clock's start, 30 minutes long.
  const int64_t startMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(clock().wallNow().time_since_epoch()).count() + 3600 * 1000;
  engine_.loadScenario(withEvents(R"({"at": "00:05", "type": "portalCommand",
          "request": {"id": "portal-schedule", "answer": true,
                      "schedule": {"name": "Board review", "startMs": )" +
                                  std::to_string(startMs) + R"(, "duration": 30}}})"));
  startRoom();
  ASSERT_TRUE(waitForAnswer("portal-schedule"));
  const auto* a = answer("portal-schedule");
  EXPECT_EQ(a->resultCode, 200) << a->message << ", error code " << a->errorCode;
  EXPECT_EQ(a->meetingName, "Board review");
  EXPECT_FALSE(a->meetingNumber.empty());
  EXPECT_EQ(hub().remoteManagementHelper()->lastRemoteMeetingRequest(), nullptr);
}

TEST_F(WebPortalWholeRoomTest, ScriptedOperationHoursReachTheOperationHoursObject) {
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalSettings",
          "amendment": {"id": "a-1", "userProfile": {"operationTime": {"start": 28800000, "end": 64800000,
                                                                          "days": 31}}}})"));
  startRoom();
  ASSERT_TRUE(advanceUntil(
      [&] {
        const auto* hours = hub().operationTimeHelper();
        return hours && hours->operationTime() && hours->operationTime()->end == 64800000;
      },
      30s));
  EXPECT_EQ(hub().operationTimeHelper()->operationTime()->start, 28800000);
}

// The room's daemon link is not verified here (its daemon port refuses connections), so the portal
// hears that automatic login cannot be set, and why.
TEST_F(WebPortalWholeRoomTest, AutomaticLoginWithoutAVerifiedDaemonLinkIsAnsweredThousandThree) {
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalCommand",
          "request": {"id": "portal-login", "answer": true, "autoLogin": {"password": "secret"}}})"));
  startRoom();
  ASSERT_TRUE(waitForAnswer("portal-login"));
  const auto* a = answer("portal-login");
  EXPECT_EQ(a->resultCode, 1003);
  EXPECT_EQ(a->message, "not privelege, suggest re-install Dova Room");
}

// With a verified daemon link (a scripted daemon on loopback) and a system password check that
// accepts (a PAM service of the test's own), the portal's automatic-login command reaches the daemon
// and the daemon's answer comes back to the portal.
TEST_F(WebPortalWholeRoomTest, AutomaticLoginReachesTheDaemonAndItsAnswerComesBackToThePortal) {
  using us::dova::jovoroom::daemon::JRRequestProto;
  TempFolder pam("portal-pam");
  std::ofstream(pam.root() + "/room-permit") << "auth required pam_permit.so\n";
  room::util::passwordService() = {"room-permit", pam.root()};
  room::test::ScriptedDaemonPeer daemon;
  ::setenv(platform::sys::kDaemonPortVariable, std::to_string(daemon.port()).c_str(), 1);
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalCommand",
          "request": {"id": "portal-login", "answer": true, "autoLogin": {"password": "anything"}}})"));
  startRoom();
  ASSERT_TRUE(
      room::test::ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_INIT_CONNECT) == 1; }));
  daemon.answer(JRRequestProto::JR_INIT_CONNECT, 0);
  ASSERT_TRUE(room::test::ScriptedDaemonPeer::waitFor(
      [&] { return hub().daemonHelper() && hub().daemonHelper()->isConnecionVerified(); }));
  advance(6s);
  ASSERT_TRUE(
      room::test::ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_ENABLE_AUTO_LOGIN) == 1; }));
  EXPECT_EQ(answer("portal-login"), nullptr);
  daemon.answer(JRRequestProto::JR_ENABLE_AUTO_LOGIN, 0);
  ASSERT_TRUE(room::test::ScriptedDaemonPeer::waitFor([&] { return answer("portal-login") != nullptr; }));
  EXPECT_EQ(answer("portal-login")->resultCode, 200);
  EXPECT_EQ(answer("portal-login")->message, "success");
  room::util::passwordService() = {};
}

// The portal switches the automation API on: the engine's profile changes, the amendment names the
// switch, and the room starts the automation program beside it with the room token and the passcode
// on its standard input. Before that, the token alone started nothing.
TEST_F(WebPortalWholeRoomTest, ThePortalSwitchingTheAutomationAPIOnStartsTheAutomationProgram) {
  engine_.loadScenario(withEvents(
      R"({"at": "00:30", "type": "settingsChange", "roomOptions": 8, "webSettings": {"jrapi_passcode": "4711-portal"}},
         {"at": "00:31", "type": "portalSettings",
          "amendment": {"changedBits": [{"kind": 4, "bits": 8, "value": true}]}})"));
  startRoom();
  auto* jaapi = hub().jaapiHelper();
  ASSERT_NE(jaapi, nullptr);
  // Signed in and past the start delay after the room token: the API is still off.
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 20s));
  advance(20s);
  ASSERT_EQ(jaapi->processHelper()->processIdentifier(), 0);
  ASSERT_TRUE(advanceUntil([&] { return jaapi->processHelper()->isJAAPIProcessAlive(); }, 20s));
  const std::string log = Kit::CFileName::AutomationLogSet().currentFile(folder_ + "/logs");
  EXPECT_TRUE(waitInRealTime([&] { return readTextFile(log).find("started, ssh = 0") != std::string::npos; }, 10s));
  EXPECT_EQ(readTextFile(log).find("4711-portal"), std::string::npos);
  EXPECT_EQ(readTextFile(log).find("passcode = (none)"), std::string::npos);
}

TEST_F(WebPortalWholeRoomTest, ScriptedCloudLinePhoneSettingsAreHandedBackToTheEnginesSipLine) {
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalPhoneSettings",
          "phoneSettings": {"integration": {"userName": "integration-user"},
                            "cloudPbx": {"mainCompanyNumber": "+15550100", "extension": "101",
                                         "directNumbers": ["+15550101"],
                                         "callerIds": [{"name": "Front desk", "number": "+15550102"}],
                                         "sip": {"userName": "1001", "server": "sip.example.com",
                                                 "password": "pbx-secret-7"}}}})"));
  startRoom();
  const auto& handed = engine_.sip().pbxWebConfigurations();
  ASSERT_TRUE(advanceUntil([&] { return !handed.empty(); }, 30s));
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].integration.userName, "integration-user");
  EXPECT_EQ(handed[0].pbx.extension, "101");
  EXPECT_EQ(handed[0].pbx.sip.regServerAddress, "sip.example.com");
  EXPECT_EQ(handed[0].pbx.sip.userPassword, std::string_view("pbx-secret-7"));
  ASSERT_EQ(handed[0].pbx.callerIds.size(), 1u);
  EXPECT_EQ(handed[0].pbx.callerIds[0].number, "+15550102");
}

}  // namespace
}  // namespace room::test
