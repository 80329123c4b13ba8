// The real daemon beside the whole room: the real hub on the simulated engine with the host's meeting
// window on the manual clock, and the daemon executable in its dry run below a root of the test's
// own (it runs the checks for real and only logs the commands that would kill, start or restart).
// The room finds the daemon by the port file the daemon writes (no port is given to it), is verified
// by it, and carries the web portal's restart and automatic-login commands to it (the portal's
// password file by the room's data folder); a restart asked for while the daemon is away is asked for
// once the link is verified.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
#include "platform/appkit/application.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/task.h"
#include "platform/foundation/user_defaults.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "platform/system/user_accounts.h"
#include "room/core/util/system_checks.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "support/log_capture.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"
#include "support/text_file.h"
#include "tests/room/daemonlink/room_beside_daemon_fixture.h"

namespace room::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int64_t kDaemonRoomMeeting = 81234567890;

class DaemonBesideRoomTest : public RoomBesideDaemonFixture {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the daemon runs only as root";
    WholeRoomFixture::SetUp();
    // The room reads the daemon's port file below its root, where the daemon writes it.
    ::unsetenv(platform::sys::kDaemonPortVariable);
    // The machine is another folder, so the display manager's automatic sign-in is the one below the
    // room's root, never this machine's.
    platform::sys::PathResolver::shared().setMachineRoot(folder_ + "/machine");
    // The room's account has a session there, so the daemon may start the room application for it.
    fs::create_directories(root() + "/run/user/" + std::to_string(::geteuid()));
    appkit::Application::shared().setTerminateHandler([this](const void*) { ++terminations_; });
  }
  void TearDown() override {
    if (::geteuid() != 0) return;
    RoomBesideDaemonFixture::TearDown();
    daemonExited_ = false;
    appkit::Application::shared().setTerminateHandler(nullptr);
  }

  bool verified() { return hub().daemonHelper() && hub().daemonHelper()->isConnecionVerified(); }

  // The signed-in room with one meeting, the portal's commands written as a scenario file would,
  // and the room's account signed in automatically by the display manager below the room's root.
  engine::sim::Scenario withPortalEvents(const std::string& eventsJson) {
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario("{\"events\": [" + eventsJson + "]}", parsed, &error)) << error;
    engine::sim::Scenario s = signedInWithMeeting(kDaemonRoomMeeting);
    s.events = parsed.events;
    const auto account = platform::sys::lookupUser(::geteuid());
    EXPECT_TRUE(account.has_value());
    if (account) {
      writeTextFile(root() + "/etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf",
                    "[Seat:*]\nautologin-user=" + account->name + "\n");
    }
    return s;
  }

  const MX_webservice::RemoteControlResponse_s* answer(const std::string& requestID) {
    for (const auto& a : engine_.record().remoteResponses) {
      if (a.requestId == requestID) return &a;
    }
    return nullptr;
  }

  int terminations_ = 0;
};

// The room finds the daemon through its port file and is verified; the daemon is then told the guard
// may go. The portal's commands reach the daemon one by one: restarting the computer (leaving the
// meeting, kept to be joined again after the restart), restarting the room application and switching
// the automatic sign-in off, whose answer goes back to the portal.
TEST_F(DaemonBesideRoomTest, TheRoomFindsTheDaemonByItsPortFileAndCarriesThePortalsCommandsToIt) {
  startDaemon();
  LogCapture capture;
  engine_.loadScenario(withPortalEvents(
      R"({"at": "00:05", "type": "portalCommand",
          "request": {"id": "portal-join", "answer": true, "join": {"meetingNumber": 81234567890}}},
         {"at": "00:40", "type": "portalCommand", "request": {"id": "portal-restart-os", "restartOS": true}},
         {"at": "00:50", "type": "portalCommand", "request": {"id": "portal-restart-app", "restartApp": {"delay": 0}}},
         {"at": "01:00", "type": "portalCommand",
          "request": {"id": "portal-no-login", "answer": true, "autoLogin": {"disable": true}}})"));
  startRoom();
  ASSERT_TRUE(runUntil([&] { return verified(); })) << daemonLog();
  // The daemon answers the room's first request with its verdict on the room's process.
  EXPECT_TRUE(capture.contains("[JRDaemonMsgHandler onInitConnectResponse], result = 0"));
  EXPECT_TRUE(capture.contains("[JRDaemonHelper onDamonInitResponse], verified = 1"));
  ASSERT_TRUE(runUntil([&] { return daemonSaid("[JRMsgHandler killJRHelper]"); })) << daemonLog();
  ASSERT_TRUE(runUntil([&] { return answer("portal-join") != nullptr; }));
  ASSERT_TRUE(window_.meeting().running());

  // Restart the computer: through the daemon, which runs (here: logs) the restart.
  ASSERT_TRUE(runUntil([&] { return daemonSaid("[JRMsgHandler restartOS]"); }, 60s, 1s)) << daemonLog();
  EXPECT_TRUE(capture.contains("[JRRecyclingUseHelper restartOSAction], through the daemon"));
  EXPECT_FALSE(capture.contains("through the guard"));
  EXPECT_TRUE(runUntil([&] { return daemonSaid("[JRDaemonUtilHelper restartOS]"); })) << daemonLog();
  EXPECT_TRUE(runUntil([&] { return !window_.meeting().running(); }));
  EXPECT_EQ(platform::UserDefaults::standard().intFor(JRRecyclingUseHelper::kSavedMeetingKey), kDaemonRoomMeeting);

  // Restart the room application: the daemon answers and ends the room's family to start it again.
  ASSERT_TRUE(runUntil([&] { return daemonSaid("[JRMsgHandler restartJr]"); }, 60s, 1s)) << daemonLog();
  EXPECT_TRUE(capture.contains("[JRDaemonHelper restartJrByDaemon]"));
  // The daemon does the restart; the room does not quit by itself.
  EXPECT_EQ(terminations_, 0);

  // Switch the automatic sign-in off: the daemon's answer is the portal's.
  ASSERT_TRUE(runUntil([&] { return answer("portal-no-login") != nullptr; }, 60s, 1s)) << daemonLog();
  // The daemon answers before its log file has the lines of the work behind the answer.
  EXPECT_TRUE(runUntil([&] { return daemonSaid("JRMessageParser::parseJRRequestProtoDisableAutoLogin"); }))
      << daemonLog();
  EXPECT_TRUE(runUntil([&] { return daemonSaid("[JRDaemonUtilHelper disableAutoLogin], result is 0"); }))
      << daemonLog();
  EXPECT_TRUE(capture.contains("[JRDaemonMsgHandler onDisableAutoLoginResponse], result = 0"));
  EXPECT_EQ(answer("portal-no-login")->resultCode, 200) << answer("portal-no-login")->message;
}

// The portal asks for a restart while the daemon is away: the room keeps it, quits as it does
// without a daemon, and once the daemon is there and the link verified, asks the daemon for that
// restart before anything else (no heartbeat, the guard left alone).
TEST_F(DaemonBesideRoomTest, ARestartAskedForWhileTheDaemonIsAwayIsAskedOfItOnceVerified) {
  struct Case {
    const char* name;
    const char* request;
    const char* roomAsks;
    const char* daemonDoes;
  } cases[] = {
      {"the room application", R"("restartApp": {"delay": 0})", "[JRDaemonHelper restartJrByDaemon]",
       "[JRMsgHandler restartJr]"},
      {"the computer", R"("restartOS": true)", "[JRDaemonHelper restartOSByDaemon]", "[JRMsgHandler restartOS]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    terminations_ = 0;
    LogCapture capture;
    engine_.loadScenario(withPortalEvents(std::string(R"({"at": "00:05", "type": "portalCommand",
        "request": {"id": "portal-restart", )") +
                                          c.request + "}}"));
    startRoom();
    ASSERT_TRUE(runUntil([&] { return terminations_ > 0; }));
    EXPECT_FALSE(verified());
    EXPECT_FALSE(capture.contains(c.roomAsks));

    startDaemon();
    // The room tries again after a wait that grows with its failed tries.
    ASSERT_TRUE(runUntil([&] { return verified(); }, 120s, 1s)) << daemonLog();
    ASSERT_TRUE(runUntil([&] { return daemonSaid(c.daemonDoes); })) << daemonLog();
    EXPECT_TRUE(capture.contains(c.roomAsks));
    advance(5s);
    EXPECT_FALSE(daemonSaid("[JRMsgHandler killJRHelper]")) << daemonLog();
    EXPECT_FALSE(capture.contains("[JRDaemonHelper startTimer]"));
  }
}

// The portal switches the automatic login on with its password file: the room leaves the file in the
// data folder of its application-support folder, which is where the daemon takes it from (the account's
// home, below the room's root). The daemon moves it to the system's password file, and its result is
// the portal's answer. The request comes while the daemon is still verifying the room's link: it waits
// for the verdict rather than be told the daemon is missing.
TEST_F(DaemonBesideRoomTest, ThePortalsPasswordFileReachesTheDaemonThroughTheRoomsDataFolder) {
  const auto account = platform::sys::lookupUser(::geteuid());
  ASSERT_TRUE(account.has_value());
  // The daemon knows the account's home from the account database, the room from its environment;
  // an installed room's session has them alike.
  struct ScopedHome {
    explicit ScopedHome(const std::string& home) {
      if (const char* was = ::getenv("HOME")) old = was;
      ::setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome() { old ? ::setenv("HOME", old->c_str(), 1) : ::unsetenv("HOME"); }
    std::optional<std::string> old;
  } home(account->home);
  // The system's password check accepts (a PAM service of the test's own).
  TempFolder pam("daemon-room-pam");
  std::ofstream(pam.root() + "/room-permit") << "auth required pam_permit.so\n";
  room::util::passwordService() = {"room-permit", pam.root()};
  struct ResetPasswordService {
    ~ResetPasswordService() { room::util::passwordService() = {}; }
  } resetPasswordService;
  // The account's data folder, as an installed room has it (the room never makes it).
  const std::string dataFolder = root() + account->home + "/Library/Application Support/ViroDizazare/data";
  fs::create_directories(dataFolder);

  startDaemon();
  LogCapture capture;
  engine_.loadScenario(withPortalEvents(
      R"({"at": "00:05", "type": "portalCommand", "request": {"id": "portal-login", "answer": true,
          "autoLogin": {"password": "anything", "passwordFileHex": "0a1b2c3d"}}})"));
  // The daemon gets no time until the portal's request has come: the room has connected and asked to
  // be verified, and the daemon is still at it, as for seconds on a busy machine.
  ASSERT_EQ(::kill(*daemonPid_, SIGSTOP), 0);
  struct Resume {
    ~Resume() { ::kill(pid, SIGCONT); }
    pid_t pid;
  } resume{*daemonPid_};
  startRoom();
  ASSERT_TRUE(runUntil([&] { return capture.contains("[JRRemoteManagementHelper requestSetOSAutoLogin], userName"); }))
      << daemonLog();
  EXPECT_TRUE(capture.contains("[JRDaemonHelper onDaemonConnected], success = 1"));
  advance(5s);
  EXPECT_EQ(answer("portal-login"), nullptr) << answer("portal-login")->message;
  ::kill(*daemonPid_, SIGCONT);
  ASSERT_TRUE(runUntil([&] { return verified(); })) << daemonLog();
  ASSERT_TRUE(runUntil([&] { return answer("portal-login") != nullptr; }, 60s, 1s)) << daemonLog();
  EXPECT_TRUE(capture.contains("isWriteFileSucc = 1"));
  EXPECT_EQ(answer("portal-login")->resultCode, 200) << answer("portal-login")->message << "\n" << daemonLog();
  EXPECT_EQ(answer("portal-login")->errorCode, 0);
  EXPECT_FALSE(daemonSaid("not in the data folder")) << daemonLog();
  // The daemon took the file: the system's copy holds the portal's bytes, the room's is gone.
  EXPECT_EQ(readTextFile(root() + "/etc/kcpassword"), std::string("\x0a\x1b\x2c\x3d"));
  EXPECT_FALSE(fs::exists(dataFolder + "/kcpassword"));
}

}  // namespace
}  // namespace room::test
