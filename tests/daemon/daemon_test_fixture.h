#pragma once

// The daemon's world for in-process tests: the manual clock, a temporary root for every path,
// a recording command runner and sleeper, a process table the test writes, and the current user
// with a session.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "daemon/daemon_environment.h"
#include "platform/system/path_resolver.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/recording_sleeper.h"
#include "platform/system/user_accounts.h"
#include "tests/daemon/fake_process_lookup.h"
#include "tests/support/manual_time.h"

namespace room::test {

class DaemonTestFixture : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    char folder[] = "/tmp/daemon_test_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    root_ = folder;
    paths_.setRoot(root_);
    auto me = platform::sys::lookupUser(::geteuid());
    ASSERT_TRUE(me.has_value());
    user_ = *me;
    std::filesystem::create_directories(root_ + "/run/user/" + std::to_string(user_.uid));
    env_.runner = &runner_;
    env_.sleeper = &sleeper_;
    env_.processes = &processes_;
    env_.paths = &paths_;
    env_.settings.toolsFolder = "/opt/tools";
    env_.settings.trustedOwner = ::geteuid();
  }
  void TearDown() override {
    std::filesystem::remove_all(root_);
    ManualTimeTest::TearDown();
  }

  // The argv of the start of the room application for the current user.
  std::vector<std::string> startCommand(const std::string& app) const {
    return {"runuser", "-u", user_.name, "--", "/opt/tools/zeduzad-open", app};
  }
  std::string defaultApp() const { return root_ + "/Applications/Zeduzad Rooms.app"; }
  std::vector<std::string> killCommand(const std::string& name, int signal) const {
    return {"killall", "-e", "-s", std::to_string(signal), "-u", user_.name, name};
  }

  std::string root_;
  platform::sys::PathResolver paths_;
  platform::sys::UserAccount user_;
  platform::sys::RecordingCommandRunner runner_;
  platform::sys::RecordingSleeper sleeper_;
  FakeProcessLookup processes_;
  roomd::DaemonEnvironment env_;
};

}  // namespace room::test
