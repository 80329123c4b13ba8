#pragma once

// The daemon's world for in-process tests: the manual clock, a temporary root for every path,
// a recording command runner, a process table and an account directory the test writes, and the
// current user with a session.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_environment.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/health_guarder.h"
#include "daemon/msg_handler.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/user_accounts.h"
#include "tests/support/fake_account_directory.h"
#include "tests/support/fake_process_lookup.h"
#include "tests/support/manual_time.h"
#include "tests/support/temp_folder.h"

namespace room::test {

class DaemonTestFixture : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    root_ = folder_.root();
    ASSERT_FALSE(root_.empty());
    paths_.setRoot(root_);
    auto me = platform::sys::lookupUser(::geteuid());
    ASSERT_TRUE(me.has_value());
    user_ = *me;
    accounts_.setSession(user_.uid, true);
    env_.runner = &runner_;
    env_.processes = &processes_;
    env_.paths = &paths_;
    env_.accounts = &accounts_;
    env_.settings.toolsFolder = "/opt/tools";
    env_.settings.trustedOwner = ::geteuid();
  }

  // The argv of the start of the room application for the current user.
  std::vector<std::string> startCommand(const std::string& app) const {
    return {"runuser", "-u", user_.name, "--", "/opt/tools/zeduzad-open", app};
  }
  std::string defaultApp() const { return root_ + "/Applications/Zeduzad Rooms.app"; }
  // The room application's executable, as the daemon looks for it in the process table.
  std::string appExecutable() const {
    return platform::sys::resolvedPath(defaultApp() + "/Contents/MacOS/ViroDizazare");
  }
  // The room application running as `uid` (the current user unless given), in the test's own session
  // (where a test client on the real transport runs too).
  void runApplication(pid_t pid, std::optional<uid_t> uid = std::nullopt) {
    processes_.add({pid, "ViroDizazare", appExecutable(), uid.value_or(user_.uid), ::getsid(0)});
  }
  // One of the room's programs (its file beside the room application) running as the current user in
  // `session` (the test's own unless given).
  void runProgram(pid_t pid, const std::string& name, pid_t session = ::getsid(0)) {
    processes_.add({pid, name, programExecutable(name), user_.uid, session});
  }
  std::string programExecutable(const std::string& name) const {
    return std::filesystem::path(appExecutable()).parent_path().string() + "/" + name;
  }
  // The kill of those processes, as the daemon runs it.
  static std::vector<std::string> killCommand(const std::vector<pid_t>& pids, int signal) {
    std::vector<std::string> argv = {"kill", "-s", std::to_string(signal), "--"};
    for (pid_t pid : pids) argv.push_back(std::to_string(pid));
    return argv;
  }

  TempFolder folder_{"daemon_test"};
  std::string root_;
  platform::sys::PathResolver paths_;
  platform::sys::UserAccount user_;
  platform::sys::RecordingCommandRunner runner_;
  FakeProcessLookup processes_;
  FakeAccountDirectory accounts_;
  roomd::DaemonEnvironment env_;
};

// The daemon-wide objects that connections work with (system actions, crash-log collection and the
// watchdog), over the fixture's world.
class DaemonServicesTest : public DaemonTestFixture {
 protected:
  void SetUp() override {
    DaemonTestFixture::SetUp();
    makeServices();
  }
  void TearDown() override {
    dropServices();
    DaemonTestFixture::TearDown();
  }
  // Makes the services (again, after a test changed env_).
  void makeServices() {
    dropServices();
    util_ = std::make_unique<roomd::JRDaemonUtilHelper>(env_);
    collector_ = std::make_unique<roomd::JRDaemonCacheDumpLogHelper>(env_);
    guarder_ = std::make_unique<roomd::JRHealthGurader>(util_.get(), collector_.get());
  }
  void dropServices() {
    if (collector_) collector_->waitForWorkers();
    if (util_) util_->cleanup();
    guarder_.reset();
    collector_.reset();
    util_.reset();
  }
  roomd::DaemonServices services() const { return {util_.get(), guarder_.get(), collector_.get()}; }

  std::unique_ptr<roomd::JRDaemonUtilHelper> util_;
  std::unique_ptr<roomd::JRDaemonCacheDumpLogHelper> collector_;
  std::unique_ptr<roomd::JRHealthGurader> guarder_;
};

}  // namespace room::test
