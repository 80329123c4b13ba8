// The daemon's dry run: checks run for real, acts are only logged, the installer runs in its own
// dry-run form. A recording runner stands in for the real one, so what "runs for real" is what
// reaches it.

#include <gtest/gtest.h>

#include "platform/system/dry_run_command_runner.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/tool_table.h"

namespace platform::sys {
namespace {

using Argv = std::vector<std::string>;

TEST(DryRunCommandRunner, ChecksRunForRealAndActsAreOnlyRecorded) {
  auto real = std::make_unique<RecordingCommandRunner>();
  RecordingCommandRunner* seen = real.get();
  seen->setResult("gpgv", 256);  // a bad signature stays bad in a dry run
  DryRunCommandRunner runner(std::move(real));
  struct Case {
    Argv argv;
    bool runsForReal;
  } cases[] = {
      {{"gpgv", "--keyring", "k.gpg", "p.deb.sig", "p.deb"}, true},
      {{"dpkg-deb", "--field", "p.deb", "Package", "Version"}, true},
      {{"dpkg-query", "--show", "--showformat=${Version}", "--", "zeduzad-rooms"}, true},
      {{"dpkg", "--compare-versions", "1.0", "lt", "2.0"}, true},
      {{"dpkg", "--install", "p.deb"}, false},
      {{"dpkg-deb", "--extract", "p.deb", "/"}, false},
      {{"kill", "-s", "9", "--", "4242"}, false},
      {{"shutdown", "-r", "now"}, false},
      {{"runuser", "-u", "ann", "--", "zeduzad-open", "x"}, false},
  };
  for (const auto& c : cases) {
    seen->clear();
    runner.recorder().clear();
    const CommandResult result = runner.run(c.argv);
    EXPECT_EQ(seen->commands().size(), c.runsForReal ? 1u : 0u) << c.argv[0] << " " << c.argv[1];
    EXPECT_EQ(runner.recorder().commands().size(), c.runsForReal ? 0u : 1u) << c.argv[0] << " " << c.argv[1];
    if (c.argv[0] == "gpgv") {
      EXPECT_EQ(result.status, 256);
    }
  }
}

TEST(DryRunCommandRunner, TheInstallerRunsInItsOwnDryRunForm) {
  auto real = std::make_unique<RecordingCommandRunner>();
  RecordingCommandRunner* seen = real.get();
  DryRunCommandRunner runner(std::move(real));
  const Argv install = toolCommand("installer", {"-dumplog", "-verbose", "-pkg", "/x/p.deb", "-target", "/"});
  ASSERT_FALSE(install.empty());
  runner.run(install);
  ASSERT_EQ(seen->commands().size(), 1u);
  Argv expected = install;
  expected.push_back("-dry-run");
  EXPECT_EQ(seen->commands()[0], expected);
  EXPECT_TRUE(runner.recorder().commands().empty());
}

}  // namespace
}  // namespace platform::sys
