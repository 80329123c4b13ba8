#pragma once

// The whole room in process on the manual clock (WholeRoomFixture) with programs beside it that run
// in real time: RoomInRealTimeFixture moves the room's clock a step at a time while their work is
// run; RoomBesideDaemonFixture adds the real daemon executable in its dry run below a root of the
// test's own (it runs its checks for real and only logs the commands that would kill, start, restart
// or install).
//
//   startDaemon();                                  // its port file written below root()
//   ASSERT_TRUE(runUntil([&] { return daemonSaid("..."); })) << daemonLog();

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/task.h"
#include "platform/system/daemon_paths.h"
#include "room/module/whole_room_fixture.h"
#include "support/real_time_wait.h"

namespace room::test {

class RoomInRealTimeFixture : public WholeRoomFixture {
 protected:
  // The room on the manual clock, the programs beside it in real time: `step` at a time until done()
  // holds, or `limit` of real time has passed.
  bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60),
                platform::Duration step = std::chrono::milliseconds(100)) {
    return waitInRealTime(
        [&] {
          advance(step);
          return done();
        },
        limit);
  }
};

class RoomBesideDaemonFixture : public RoomInRealTimeFixture {
 protected:
  void TearDown() override {
    stopDaemon();
    RoomInRealTimeFixture::TearDown();
  }

  // The daemon's root, below the test's folder.
  std::string root() const { return folder_ + "/root"; }

  // Starts the daemon in its dry run below root(), with more arguments, and waits until it has
  // written the port it listens on (daemonPort_).
  void startDaemon(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {
        "--port", "0", "--root", root(), "--dry-run", "--tools", std::string(ROOM_SOURCE_DIR) + "/tools"};
    args.insert(args.end(), more.begin(), more.end());
    auto pid = platform::Task::launch(ROOM_DAEMON_EXECUTABLE, args,
                                      [this](pid_t, platform::ExitStatus) { daemonExited_ = true; });
    ASSERT_TRUE(pid.has_value());
    daemonPid_ = *pid;
    ASSERT_TRUE(waitInRealTime(
        [&] {
          daemonPort_ = platform::readSmallFile(root() + platform::sys::kDaemonPortFile, 64).value_or("");
          return !daemonPort_.empty();
        },
        std::chrono::seconds(20)))
        << daemonLog();
  }
  void stopDaemon() {
    if (!daemonPid_) return;
    ::kill(*daemonPid_, SIGTERM);
    waitInRealTime(
        [&] {
          platform::mainQueue().poll();
          return daemonExited_;
        },
        std::chrono::seconds(10));
    daemonPid_.reset();
  }
  std::string daemonLog() const {
    return platform::readSmallFile(root() + platform::sys::kDaemonLogFile, 16 << 20).value_or("");
  }
  bool daemonSaid(const std::string& text) const { return daemonLog().find(text) != std::string::npos; }

  std::string daemonPort_;
  std::optional<pid_t> daemonPid_;
  bool daemonExited_ = false;
};

}  // namespace room::test
