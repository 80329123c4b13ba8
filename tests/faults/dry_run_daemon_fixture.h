#pragma once

// The host as a process beside the real daemon, which runs as root with its dry-run runner below a
// root of the test's own: it kills and starts nothing on the machine (its family kills go by name and
// would reach other tests' programs), and its log shows what it would run, and when.
//
//   const std::string port = startDaemon();
//   ASSERT_FALSE(port.empty()) << daemonLog();
//   const pid_t host = start({"--no-assistant", "--daemon-port", port});

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "support/built_paths.h"
#include "support/child_program.h"
#include "support/host_process.h"
#include "support/text_file.h"

namespace room::test {

class DryRunDaemonFixture : public HostProcessFixture {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the daemon runs only as root";
    paths_.setRoot(folder_ + "/daemon-root");
    // The room's account has a session there, so the daemon may start the room application for it.
    std::filesystem::create_directories(paths_.resolve("/run/user/0"));
  }

  void TearDown() override {
    if (daemon_ > 0) endChild(daemon_);
    HostProcessFixture::TearDown();
  }

  // Starts the daemon on a port the system chooses, with more arguments, and answers that port (""
  // when it did not come up).
  std::string startDaemon(std::vector<std::string> more = {}) {
    std::vector<std::string> args = {ROOM_DAEMON_EXECUTABLE, "--port", "0", "--root", paths_.resolve("/"), "--dry-run"};
    args.insert(args.end(), more.begin(), more.end());
    daemon_ = ::fork();
    if (daemon_ == 0) {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    std::string port;
    waitUntil(
        [&] {
          port = readTextFile(paths_.resolve(platform::sys::kDaemonPortFile));
          return !port.empty();
        },
        std::chrono::seconds(30));
    return port;
  }

  std::string daemonLog() const { return readTextFile(paths_.resolve(platform::sys::kDaemonLogFile)); }
  bool daemonSaid(const std::string& text) const { return daemonLog().find(text) != std::string::npos; }

  platform::sys::PathResolver paths_;
  pid_t daemon_ = 0;
};

}  // namespace room::test
