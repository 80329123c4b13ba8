#pragma once

// The update road's fixture: the whole room in process on the demo scenario (the hub with the host's
// meeting window, manual clock), the real daemon executable in its dry-run, the project's own Debian
// package signed with a key the test makes (and a copy signed by another key), served over a local
// HTTPS server with a certificate the test makes.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
#include "support/log_capture.h"
#include "support/real_time_wait.h"
#include "tests/room/daemonlink/room_beside_daemon_fixture.h"

namespace room::test {

class UpdateRoadFixture : public RoomBesideDaemonFixture {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the daemon runs only as root";
    if (platform::Task::findExecutable("gpg").empty() || platform::Task::findExecutable("gpgv").empty()) {
      GTEST_SKIP() << "gpg is not installed";
    }
    ASSERT_TRUE(std::filesystem::exists(ROOM_TEST_PACKAGE)) << "the package is made by the CTest fixture package.make";
    RoomBesideDaemonFixture::SetUp();
    appkit::Application::shared().setTerminateHandler([this](const void*) { ++terminated_; });
    server_.emplace(folder_ + "/server");
    ASSERT_TRUE(server_->running()) << "the local HTTPS server did not start";
    ::setenv("ROOM_UPDATE_CA_FILE", server_->caFile().c_str(), 1);
    makeKeyAndSign();
  }
  void TearDown() override {
    if (::geteuid() != 0) return;
    RoomBesideDaemonFixture::TearDown();
    server_.reset();
    ::unsetenv("ROOM_UPDATE_CA_FILE");
    ::unsetenv(platform::sys::kPathRootVariable);
    appkit::Application::shared().setTerminateHandler(nullptr);
  }

  bool gpg(std::vector<std::string> args) {
    args.insert(args.begin(),
                {"--homedir", folder_ + "/gnupg", "--batch", "--pinentry-mode", "loopback", "--passphrase", ""});
    return room::test::runChildProgram("/usr/bin/gpg", args).ok();
  }

  // A signing key of the test's own; the package signed with it by the project's signing script; the
  // public half as the daemon's pinned keyring.
  void makeKeyAndSign() {
    std::filesystem::create_directories(folder_ + "/gnupg");
    std::filesystem::permissions(folder_ + "/gnupg", std::filesystem::perms::owner_all);
    ASSERT_TRUE(gpg({"--quick-gen-key", "Room Updates <updates@example.com>", "ed25519", "sign", "never"}));
    const std::string served = server_->files() + "/zeduzad-rooms.deb";
    std::filesystem::copy_file(ROOM_TEST_PACKAGE, served);
    const auto signedIt = room::test::runChildProgram(std::string(ROOM_SOURCE_DIR) + "/scripts/sign-package",
                                                      {served, "--homedir", folder_ + "/gnupg"});
    ASSERT_TRUE(signedIt.ok());
    ASSERT_TRUE(std::filesystem::exists(served + ".sig"));
    keyring_ = folder_ + "/update-keyring.gpg";
    ASSERT_TRUE(gpg({"--output", keyring_, "--export"}));
    // A copy signed by someone else: the same bytes with another key's signature.
    ASSERT_TRUE(gpg({"--quick-gen-key", "Someone Else <else@example.com>", "ed25519", "sign", "never"}));
    const std::string forged = server_->files() + "/forged.deb";
    std::filesystem::copy_file(ROOM_TEST_PACKAGE, forged);
    ASSERT_TRUE(gpg({"--local-user", "else@example.com", "--output", forged + ".sig", "--detach-sign", forged}));
  }

  // Starts the daemon with the test's keyring and, once it has written the port it listens on, points
  // the room's daemon client at that port (never the machine's daemon port).
  void startDaemon() {
    RoomBesideDaemonFixture::startDaemon({"--keyring", keyring_});
    if (daemonPort_.empty()) return;
    ::setenv(platform::sys::kDaemonPortVariable, daemonPort_.c_str(), 1);
  }

  engine::sim::Scenario scenario(const std::string& url, const std::string& version = "5.99.0") {
    engine::sim::Scenario s = ::room::test::demoScenario(ROOM_SOURCE_DIR);
    s.domain = server_->origin();
    // No booked meetings: a download that ends during a meeting is kept and not installed.
    s.calendar.clear();
    s.meetings.clear();
    engine::sim::ScenarioEvent announce;
    announce.atMs = 30000;
    announce.type = "newVersion";
    announce.version = version;
    announce.releaseNote = "Faster sign-in";
    announce.packageURL = url;
    s.events.push_back(announce);
    return s;
  }

  // The room's update lines, for a failure message.
  static std::string updateLines(const LogCapture& capture) {
    std::string lines;
    for (const auto& text : capture.texts()) {
      for (const char* word : {"Update", "update", "Daemon", "JRClient"}) {
        if (text.find(word) != std::string::npos) {
          lines += text + "\n";
          break;
        }
      }
    }
    return lines;
  }

  JMRoomControlHelper& hub() { return *JPLoader::sharedInstance()->roomControlHelper(); }

  // Starts the room on the scenario and runs it until it is signed in with a verified daemon link
  // (when a daemon runs) and the portal's announcement has been made.
  void startRoom(engine::sim::Scenario s, bool withDaemon = true) {
    engine_.loadScenario(std::move(s));
    startModule();
    ASSERT_EQ(afterInit(), 0);
    if (withDaemon) {
      ASSERT_TRUE(runUntil([&] { return hub().daemonHelper() && hub().daemonHelper()->isConnecionVerified(); }))
          << daemonLog();
    }
    ASSERT_TRUE(runUntil([&] { return engine_.record().signedIn; }));
  }

  std::optional<LocalHttpsServer> server_;
  std::string keyring_;
  int terminated_ = 0;
};

}  // namespace room::test
