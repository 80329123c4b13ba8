// The web portal switching the room's automatic login on, in the whole room (the real hub on the
// simulated engine with the host's meeting window, on the manual clock, the daemon a scripted peer on
// loopback): the portal's password for the machine's account goes to the system's password check,
// which asks for it through its conversation, as the system's own password check does. A wrong
// password is refused with its own answer and nothing reaches the daemon; the right one goes on to
// the daemon.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "jovoroom_daemon.pb.h"
#include "platform/system/daemon_paths.h"
#include "room/core/util/system_checks.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/operations/remote_management.h"
#include "tests/room/daemonlink/scripted_daemon_peer.h"
#include "tests/room/operations/portal_whole_room_fixture.h"
#include "tests/support/temp_folder.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;
using us::dova::jovoroom::daemon::JRRequestProto;

class PortalSystemPasswordTest : public PortalWholeRoomFixture {};

TEST_F(PortalSystemPasswordTest, TheSystemsCheckAsksForThePasswordAndOnlyTheRightOneGoesOn) {
  // A PAM service of the test's own whose module reads the password through the conversation and
  // accepts "open-sesame" alone.
  TempFolder pam("portal-pam-ask");
  const std::string check = pam.root() + "/check.sh";
  std::ofstream(check) << "#!/bin/sh\nread -r given\n[ \"$given\" = open-sesame ]\n";
  std::filesystem::permissions(check, std::filesystem::perms::owner_all);
  std::ofstream(pam.root() + "/room-asks") << "auth required pam_exec.so expose_authtok quiet " << check << "\n";
  ScopedPasswordService passwordService("room-asks", pam.root());
  makeRoomDataFolder(folder_ + "/root");
  ScriptedDaemonPeer daemon;
  ::setenv(platform::sys::kDaemonPortVariable, std::to_string(daemon.port()).c_str(), 1);
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalCommand", "request": {"id": "wrong", "answer": true,
          "autoLogin": {"password": "guess", "passwordFileHex": "0a1b2c3d"}}},
         {"at": "00:10", "type": "portalCommand", "request": {"id": "right", "answer": true,
          "autoLogin": {"password": "open-sesame", "passwordFileHex": "0a1b2c3d"}}})"));
  startRoom();
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_INIT_CONNECT) == 1; }));
  daemon.answer(JRRequestProto::JR_INIT_CONNECT, 0);
  ASSERT_TRUE(
      ScriptedDaemonPeer::waitFor([&] { return hub().daemonHelper() && hub().daemonHelper()->isConnecionVerified(); }));

  // The wrong password: refused by the system's check, answered as such, nothing sent on.
  ASSERT_TRUE(waitForAnswer("wrong", 8s));
  EXPECT_EQ(answer("wrong")->resultCode, JRRemoteManagementHelper::kResultPasswordWrong);
  EXPECT_EQ(std::string(answer("wrong")->message), "username password not correct");
  EXPECT_EQ(daemon.count(JRRequestProto::JR_ENABLE_AUTO_LOGIN), 0);

  // The right one: accepted, and the switch goes to the daemon.
  advance(5s);
  EXPECT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_ENABLE_AUTO_LOGIN) == 1; }));
  EXPECT_EQ(answer("right"), nullptr) << "the daemon has not answered yet";
}

// The system's check is slow to answer (a wrong password costs its failure delay; here it waits for the
// test): it runs beside the room, not on the room's main queue, so the room goes on meanwhile and answers
// a second request at once, refused under its own ID while the first is checked; the first one's answer
// comes when the system's does. After the wrong password the next request within the wait is refused
// without a check. A right password whose check outlasts the daemon link is answered as a failure.
TEST_F(PortalSystemPasswordTest, TheSystemsSlowCheckRunsBesideTheRoomOneAtATime) {
  TempFolder pam("portal-pam-slow");
  const std::string gate = pam.root() + "/gate";
  const std::string check = pam.root() + "/check.sh";
  // Waits for the gate at most 10 s, then answers as the system would.
  std::ofstream(check) << "#!/bin/sh\nread -r given\ni=0\nwhile [ ! -e " << gate
                       << " ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n[ \"$given\" = open-sesame ]\n";
  std::filesystem::permissions(check, std::filesystem::perms::owner_all);
  std::ofstream(pam.root() + "/room-slow") << "auth required pam_exec.so expose_authtok quiet " << check << "\n";
  ScopedPasswordService passwordService("room-slow", pam.root());
  makeRoomDataFolder(folder_ + "/root");
  ScriptedDaemonPeer daemon;
  ::setenv(platform::sys::kDaemonPortVariable, std::to_string(daemon.port()).c_str(), 1);
  engine_.loadScenario(withEvents(
      R"({"at": "00:05", "type": "portalCommand", "request": {"id": "first", "answer": true,
          "autoLogin": {"password": "guess"}}},
         {"at": "00:06", "type": "portalCommand", "request": {"id": "second", "answer": true,
          "autoLogin": {"password": "guess"}}},
         {"at": "00:07", "type": "portalCommand", "request": {"id": "third", "answer": true,
          "autoLogin": {"password": "open-sesame"}}},
         {"at": "00:12", "type": "portalCommand", "request": {"id": "fourth", "answer": true,
          "autoLogin": {"password": "open-sesame"}}})"));
  startRoom();
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return daemon.count(JRRequestProto::JR_INIT_CONNECT) == 1; }));
  daemon.answer(JRRequestProto::JR_INIT_CONNECT, 0);
  ASSERT_TRUE(
      ScriptedDaemonPeer::waitFor([&] { return hub().daemonHelper() && hub().daemonHelper()->isConnecionVerified(); }));

  // The manual clock moves on past the second request while the first one's check waits.
  ASSERT_TRUE(advanceUntil([&] { return answer("second") != nullptr; }, 8s));
  EXPECT_EQ(answer("second")->resultCode, JRRemoteManagementHelper::kResultBusy);
  EXPECT_EQ(std::string(answer("second")->message), "a password check is under way");
  EXPECT_EQ(answer("first"), nullptr) << "the first request's check is still under way";
  EXPECT_TRUE(hub().remoteManagementHelper()->isCheckingPassword());

  std::ofstream(gate) << "open";
  ASSERT_TRUE(settlePasswordCheck());
  ASSERT_NE(answer("first"), nullptr);
  EXPECT_EQ(answer("first")->resultCode, JRRemoteManagementHelper::kResultPasswordWrong);

  // Within the wait after the wrong password, even the right one is not checked.
  ASSERT_TRUE(advanceUntil([&] { return answer("third") != nullptr; }, 3s));
  EXPECT_EQ(answer("third")->resultCode, JRRemoteManagementHelper::kResultBusy);
  EXPECT_EQ(std::string(answer("third")->message), "too many wrong passwords, try again later");

  // The next check waits for the system again, and the daemon link goes meanwhile.
  std::filesystem::remove(gate);
  ASSERT_TRUE(advanceUntil([&] { return hub().remoteManagementHelper()->isCheckingPassword(); }, 6s));
  daemon.closeConnection(0);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return !hub().daemonHelper()->isConnecionVerified(); }));
  std::ofstream(gate) << "open";
  ASSERT_TRUE(settlePasswordCheck());
  ASSERT_NE(answer("fourth"), nullptr);
  EXPECT_EQ(answer("fourth")->resultCode, JRRemoteManagementHelper::kResultFailed);
  EXPECT_EQ(std::string(answer("fourth")->message), "enable auto login fail");
  EXPECT_EQ(daemon.count(JRRequestProto::JR_ENABLE_AUTO_LOGIN), 0);
}

}  // namespace
}  // namespace room::test
