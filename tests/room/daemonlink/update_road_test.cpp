// The update road end to end: the whole room in process on the demo scenario (the hub with the host's
// meeting window, manual clock), the real daemon executable in its dry-run (checks for real, dpkg
// --dry-run for the install), the project's own Debian package (made by scripts/package before these
// tests) signed with a key the test makes, served over a local HTTPS server with a certificate the
// test makes. The portal's announcement comes from the simulated engine's script.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/sim/scenario.h"
#include "platform/appkit/application.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/task.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "platform/system/update_package.h"
#include "room/daemonlink/auto_update_helper.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "support/built_paths.h"
#include "support/child_program.h"
#include "support/local_https_server.h"
#include "support/real_time_wait.h"
#include "tests/room/daemonlink/update_road_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using room::test::LogCapture;

class UpdateRoadTest : public room::test::UpdateRoadFixture {};

TEST_F(UpdateRoadTest, TheAnnouncedSignedPackageIsDownloadedVerifiedAndInstalledByTheDaemon) {
  LogCapture capture;
  // The room's account has a session, so the daemon may start the room application for it.
  fs::create_directories(folder_ + "/root/run/user/" + std::to_string(::geteuid()));
  startDaemon();
  startRoom(scenario(server_->url("/zeduzad-rooms.deb")));
  ASSERT_TRUE(runUntil([&] { return daemonLog().find("local instal finished! result = 0") != std::string::npos; }))
      << updateLines(capture) << daemonLog();
  const std::string log = daemonLog();
  // The daemon checked the signature against the pinned key, the version against what is
  // installed, stopped the room and ran the installer on its own checked copy.
  EXPECT_NE(log.find("dry run, checked for real: gpgv --keyring " + keyring_), std::string::npos) << log;
  EXPECT_NE(log.find("[JRMsgHandler updateJR], isPkgValidated = 1"), std::string::npos);
  EXPECT_NE(log.find("dry run, installer without changes: zeduzad-install-package"), std::string::npos);
  EXPECT_NE(log.find("-dry-run"), std::string::npos);
  EXPECT_TRUE(capture.contains("[JRAutoUpdateHelper onNotificationNewVersionAvailable], packageURL = " +
                               server_->url("/zeduzad-rooms.deb")));
  EXPECT_TRUE(capture.contains("isDemonAlive = 1"));
  // The daemon answered that it took the package, and only then did the room quit, with the
  // computer kept awake by a hold of its own (or a logged reason why it cannot be).
  ASSERT_TRUE(runUntil([&] { return terminated_ == 1; })) << updateLines(capture);
  EXPECT_TRUE(capture.contains("[JRUpdateInstallHelper onDaemonUpdateAnswer], result = 0"));
  EXPECT_TRUE(capture.contains("to keep the computer awake for 600 s") ||
              capture.contains("the computer cannot be kept awake"))
      << updateLines(capture);
  EXPECT_EQ(server_->requests(),
            (std::vector<std::string>{"GET /zeduzad-rooms.deb", "GET /zeduzad-rooms.deb.sig"}));
  // Nothing restarts the daemon after the installer, and the room quit in order: the daemon itself
  // starts the room application again once the installer has ended.
  static const std::string kStart = "dry run, command = runuser -u root -- ";
  ASSERT_TRUE(runUntil([&] { return daemonLog().find(kStart) != std::string::npos; })) << daemonLog();
  const std::string after = daemonLog();
  EXPECT_LT(after.find("local instal finished! result = 0"), after.find("[JRDaemonUtilHelper startJrAfterUpdate]"));
  EXPECT_LT(after.find("[JRDaemonUtilHelper startJrAfterUpdate]"), after.find(kStart));
  EXPECT_NE(after.find("zeduzad-open", after.find(kStart)), std::string::npos) << after;
}

TEST_F(UpdateRoadTest, APackageSignedByAnotherKeyIsRefusedByTheDaemonAndNothingIsInstalled) {
  LogCapture capture;
  startDaemon();
  startRoom(scenario(server_->url("/forged.deb")));
  ASSERT_TRUE(runUntil([&] { return capture.contains("onUpdateJrResponse"); })) << daemonLog();
  EXPECT_TRUE(capture.contains("result = -1"));
  // The daemon's answer reaches the room before the lines of its turn reach its log.
  EXPECT_TRUE(runUntil([&] { return daemonSaid("[JRMsgHandler updateJR], Package doesn't pass verification"); }))
      << daemonLog();
  const std::string log = daemonLog();
  EXPECT_EQ(log.find("local instal finished"), std::string::npos);
  EXPECT_EQ(log.find("installer without changes"), std::string::npos);
  // The refusal reached the room, which keeps running (and is not kept awake).
  ASSERT_TRUE(runUntil([&] { return capture.contains("the daemon refused the package; the room keeps running"); }))
      << updateLines(capture);
  advance(1s);
  EXPECT_EQ(terminated_, 0);
  EXPECT_FALSE(capture.contains("onPackageTaken"));
  EXPECT_TRUE(hub().daemonHelper()->isConnecionVerified());
}

TEST_F(UpdateRoadTest, AnnouncementsTheRoomRefusesReachNeitherTheServerNorTheDaemon) {
  const std::string port = std::to_string(server_->port());
  struct Case {
    std::string url;
    std::string version;
    std::string logged;
  } cases[] = {
      {"http://localhost:" + port + "/zeduzad-rooms.deb", "5.99.0", "only https addresses are fetched"},
      {"https://127.0.0.1:" + port + "/zeduzad-rooms.deb", "5.99.0", "is not in the service domain localhost"},
      {server_->url("/files/%2e%2e/%2e%2e/zeduzad-rooms.deb"), "5.99.0", "the address climbs out of its folder"},
      {server_->url("/zeduzad-rooms.deb"), "5.1.0", "is not newer than the running"},
  };
  // One announcement every two seconds, the last one of a package the server does not answer 200 for.
  engine::sim::Scenario s = scenario(server_->url("/status-403/zeduzad-rooms.deb"));
  s.events.back().atMs = 40000;
  int64_t at = 30000;
  for (const auto& c : cases) {
    engine::sim::ScenarioEvent announce = s.events.back();
    announce.atMs = at;
    at += 2000;
    announce.packageURL = c.url;
    announce.version = c.version;
    s.events.push_back(announce);
  }
  LogCapture capture;
  startDaemon();
  startRoom(std::move(s));
  ASSERT_TRUE(runUntil([&] { return capture.contains("didFailWithError], errorString = domain:http"); }));
  for (const auto& c : cases) EXPECT_TRUE(capture.contains(c.logged)) << c.url;
  EXPECT_TRUE(capture.contains("the server answered 403, not 200"));
  // Only the last announcement reached the server, and nothing reached the daemon.
  EXPECT_EQ(server_->requests(), std::vector<std::string>{"GET /status-403/zeduzad-rooms.deb"});
  EXPECT_EQ(daemonLog().find("[JRMsgHandler updateJR]"), std::string::npos);
  advance(1s);
  EXPECT_EQ(terminated_, 0);
}

// Without the daemon the room copies the updater out of its own folder and has the copy check the
// package. The package served here is the room's, signed by another key than the pinned one: the
// real updater refuses it before it ends or changes anything (the updater's own tests cover an
// install), and the room keeps running.
TEST_F(UpdateRoadTest, WithoutTheDaemonTheUpdaterCopyRefusesABadlySignedPackageAndTheRoomKeepsRunning) {
  const std::string root = folder_ + "/root";
  fs::create_directories(fs::path(root + platform::sys::kUpdateKeyringFile).parent_path());
  fs::copy_file(keyring_, root + platform::sys::kUpdateKeyringFile);
  // The updater copy places its folders below the room's root, as the room does.
  ::setenv(platform::sys::kPathRootVariable, root.c_str(), 1);
  LogCapture capture;
  startRoom(scenario(server_->url("/forged.deb")), false);
  ASSERT_TRUE(runUntil([&] { return capture.contains("[JRUpdateInstallHelper onUpdaterCheckEnded], status = "); }))
      << updateLines(capture);
  EXPECT_TRUE(capture.contains("isDemonAlive = 0"));
  EXPECT_TRUE(capture.contains("[JRUpdateInstallHelper prepareUpdater], result = 1"));
  EXPECT_TRUE(capture.contains("[JRUpdateInstallHelper startInstallAction], launchPath = "));
  EXPECT_TRUE(capture.contains("[JRUpdateInstallHelper onUpdaterCheckEnded], status = 255"));
  EXPECT_TRUE(capture.contains("the updater refused the package; the room keeps running"));
  const std::string updaterLog =
      platform::readSmallFile(folder_ + "/logs/ZeduzadRoomsUpdater.log", 1 << 20).value_or("");
  EXPECT_NE(updaterLog.find("the signature does not verify with the pinned key"), std::string::npos) << updaterLog;
  advance(1s);
  EXPECT_EQ(terminated_, 0);
}

TEST(ProjectPackage, HoldsTheRoomTheDaemonItsUnitTheRuleAndTheTools) {
  ASSERT_TRUE(fs::exists(ROOM_TEST_PACKAGE));
  std::string contents;
  ASSERT_TRUE(room::test::runChildProgram("/usr/bin/dpkg-deb", {"--contents", ROOM_TEST_PACKAGE}, &contents).ok());
  for (const char* file : {"./opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS/ViroDizazare",
                           "./opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS/libRoomPanelUI.so",
                           "./opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS/libplatform_foundation.so",
                           "./usr/lib/zeduzad-rooms/bin/ZeduzadRoomsDaemon",
                           "./usr/lib/zeduzad-rooms/bin/libplatform_netio.so",
                           "./usr/lib/zeduzad-rooms/tools/zeduzad-install-package",
                           "./lib/systemd/system/zeduzad-rooms-daemon.service",
                           "./etc/udev/rules.d/70-zeduzad-rooms-hid.rules",
                           "./usr/share/doc/zeduzad-rooms/daemon.conf.example"}) {
    EXPECT_NE(contents.find(file), std::string::npos) << file;
  }
  EXPECT_EQ(contents.find("_test"), std::string::npos) << "tests are not packaged";
  std::string fields;
  ASSERT_TRUE(room::test::runChildProgram("/usr/bin/dpkg-deb",
                                          {"--field", ROOM_TEST_PACKAGE, "Package", "Version", "Depends"}, &fields)
                  .ok());
  EXPECT_NE(fields.find("Package: zeduzad-rooms"), std::string::npos) << fields;
  EXPECT_NE(fields.find("Version: 5.99.0"), std::string::npos) << fields;
  EXPECT_NE(fields.find("libcurl4"), std::string::npos) << fields;
  EXPECT_NE(fields.find("gpgv"), std::string::npos) << fields;
}

}  // namespace
