// A real host that crashes leaves its crash report where the daemon's crash collection looks, and
// the daemon's collection takes it into the bundle it makes: the host runs on the test's own root and
// home, dies of a fault signal, and the daemon's collector gathers the logs of that home.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_environment.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "platform/system/crash_report_names.h"
#include "platform/system/path_resolver.h"
#include "platform/system/recording_command_runner.h"
#include "support/fatal_signal_end.h"
#include "support/host_process.h"
#include "tests/support/fake_account_directory.h"
#include "tests/support/fake_process_lookup.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class HostCrashCollectionTest : public room::test::HostProcessFixture {
 protected:
  // The daemon's collection for the home the host ran with, below the host's root; the files that
  // went into the bundle, by name, with what they held.
  std::map<std::string, std::string> collectForTheHostsHome() {
    platform::sys::PathResolver paths(rootFolder());
    platform::sys::RecordingCommandRunner runner;
    room::test::FakeProcessLookup processes;
    room::test::FakeAccountDirectory accounts;
    std::map<std::string, std::string> bundled;
    std::mutex mutex;
    // zip, played by the test: it reads what it was given.
    runner.setObserver([&](const std::vector<std::string>& argv) {
      if (argv.empty() || argv[0] != "zip") return;
      std::lock_guard lock(mutex);
      for (size_t i = 8; i < argv.size(); ++i) {
        bundled[fs::path(argv[i]).filename()] = platform::readSmallFile(argv[i], 1 << 20).value_or("");
      }
    });
    roomd::DaemonEnvironment env;
    env.runner = &runner;
    env.processes = &processes;
    env.paths = &paths;
    env.accounts = &accounts;
    env.settings.trustedOwner = ::geteuid();
    roomd::JRDaemonCacheDumpLogHelper collector(env);
    roomd::CollectionTarget target;
    target.user = "room";
    target.uid = ::getuid();
    target.gid = ::getgid();
    target.home = folder_ + "/home";  // the home the host ran with
    collector.saveCacheDumpLog(target);
    EXPECT_TRUE(platform::mainQueue().runUntil([&] { return !collector.isSavingCacheDumpLog(); }, 30s));
    collector.waitForWorkers();
    std::lock_guard lock(mutex);
    return bundled;
  }
};

TEST_F(HostCrashCollectionTest, AHostThatCrashesLeavesAReportTheDaemonsCollectionTakes) {
  const pid_t pid = start({"--run-seconds", "120"}, nullptr, room::test::fatalSignalsToTheSystemEnvironment());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("create source timer success", 30s)) << log();
  ::kill(pid, SIGSEGV);
  // The host's handler writes the report and passes the signal on, which ends it.
  EXPECT_EQ(wait(pid, 30s), 128 + SIGSEGV);

  const auto bundled = collectForTheHostsHome();
  const std::string prefix = std::string(platform::sys::kCrashReportPrefix) + std::to_string(pid) + "_";
  std::string report;
  for (const auto& [name, text] : bundled) {
    if (name.rfind(prefix, 0) == 0 && name.ends_with(platform::sys::kCrashReportSuffix)) report = text;
  }
  ASSERT_FALSE(report.empty()) << "no crash report of pid " << pid << " in the bundle; " << bundled.size()
                               << " files went in\n"
                               << log();
  EXPECT_NE(report.find("Process id:  " + std::to_string(pid)), std::string::npos) << report;
  EXPECT_NE(report.find("Signal:      11 SIGSEGV"), std::string::npos) << report;
  EXPECT_NE(report.find("Stack of the crashed thread:"), std::string::npos) << report;
  // The room's log kept its last lines too.
  EXPECT_NE(log().find("a crash would be reported in"), std::string::npos);
}

}  // namespace
