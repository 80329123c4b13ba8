/*
 * Checks how a command line becomes a HostOptions value and what that value then does to the
 * process. The parsing tests give argument lists to parseHostOptions and look at the fields, or at
 * the empty result and its error text. The others hand filled-in options to applyServiceOptions
 * and read the outcome back from the shared PathResolver and the environment. Both of those
 * outlive a single test, so these tests save the old root first and put it back at the end.
 */
#include "host/host_options.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"

namespace {

TEST(HostOptionsTest, GoodAndBadCommandLines) {
  std::string error;
  auto o = host::parseHostOptions({"--foreground", "--scenario", "s.json", "--run-seconds", "2.5", "--dump-screens"},
                                  &error);
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->foreground);
  EXPECT_TRUE(o->dumpScreens);
  EXPECT_EQ(o->scenarioPath, "s.json");
  EXPECT_DOUBLE_EQ(o->runSeconds, 2.5);
  EXPECT_TRUE(o->pathRoot.empty());  // the real places and the daemon's usual port unless asked
  // Zero stands for "not given" here, and the list below refuses it as an argument.
  EXPECT_EQ(o->daemonPort, 0);

  o = host::parseHostOptions({"--root", "/tmp/room-x", "--daemon-port", "40123"}, &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->pathRoot, "/tmp/room-x");
  EXPECT_EQ(o->daemonPort, 40123);

  // 65536 is one past the highest port, 65535. "+9096", "90 96" and "1e3" are texts that a lenient
  // number conversion would take whole or in part, and "000009096" is refused although its value
  // would be in range. A root must be an absolute path, so an empty one fails too.
  const std::vector<std::vector<std::string>> bad = {
      {"--scenario"},
      {"--run-seconds", "0"},
      {"--run-seconds", "x"},
      {"--run-seconds", "-1"},
      {"--what"},
      {"--root"},
      {"--root", "relative/dir"},
      {"--root", ""},
      {"--daemon-port", "0"},
      {"--daemon-port", "65536"},
      {"--daemon-port", "+9096"},
      {"--daemon-port", "90 96"},
      {"--daemon-port", "1e3"},
      {"--daemon-port", ""},
      {"--daemon-port", "000009096"},
  };
  for (const auto& args : bad) {
    // Emptied for each case, or a message left by the one before would satisfy the check below.
    error.clear();
    EXPECT_FALSE(host::parseHostOptions(args, &error)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(error.empty());
  }
}

TEST(HostOptionsTest, TheControllerPortIsTheRoomsOwnUnlessGiven) {
  std::string error;
  auto o = host::parseHostOptions({}, &error);
  ASSERT_TRUE(o);
  // Unlike the daemon port, this one is an optional, because 0 is a valid request and must stay
  // distinct from no request.
  EXPECT_FALSE(o->controllerPort.has_value());  // the room's own 9091
  o = host::parseHostOptions({"--controller-port", "9100"}, &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->controllerPort, 9100);
  o = host::parseHostOptions({"--controller-port", "0"}, &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->controllerPort, 0);  // a port the system chooses
  for (const char* bad : {"65536", "-1", "x", "91a"}) {
    error.clear();
    EXPECT_FALSE(host::parseHostOptions({"--controller-port", bad}, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(host::parseHostOptions({"--controller-port"}, &error));
}

TEST(HostOptionsTest, ServiceOptionsPointTheProcessAtTheTestsOwnRootAndPort) {
  auto& paths = platform::sys::PathResolver::shared();
  const std::string previousRoot = paths.root();
  ::unsetenv(platform::sys::kDaemonPortVariable);

  host::applyServiceOptions(host::HostOptions{});  // the real ones: nothing changes
  EXPECT_EQ(paths.root(), previousRoot);
  // The variable was unset above, so null here shows that default options leave it alone.
  EXPECT_EQ(std::getenv(platform::sys::kDaemonPortVariable), nullptr);

  host::HostOptions options;
  options.pathRoot = "/tmp/room-host-root";
  options.daemonPort = 40123;
  host::applyServiceOptions(options);
  // The root goes in front of the whole absolute path, so "/tmp" appears twice in the result.
  EXPECT_EQ(paths.resolve("/tmp/us.dova.zeduzadrooms.daemon/port"),
            "/tmp/room-host-root/tmp/us.dova.zeduzadrooms.daemon/port");
  ASSERT_NE(std::getenv(platform::sys::kDaemonPortVariable), nullptr);
  EXPECT_STREQ(std::getenv(platform::sys::kDaemonPortVariable), "40123");

  paths.setRoot(previousRoot);
  ::unsetenv(platform::sys::kDaemonPortVariable);
}

TEST(HostOptionsTest, ThePathRootAlsoHoldsTheSettingsUnlessAFolderIsNamed) {
  auto& paths = platform::sys::PathResolver::shared();
  const std::string previousRoot = paths.root();
  const char* previousHome = std::getenv("HOME");
  // Copied because the setenv below may invalidate the pointer from getenv; afterwards
  // previousHome only tells whether HOME was set.
  const std::string home = previousHome ? previousHome : "";
  ::setenv("HOME", "/home/ann", 1);
  // With HOME at /home/ann, a root alone gives root + HOME + "/.config/zeduzad-rooms". An empty
  // variable counts as no folder named, while a named folder wins and is not moved under the root.
  const struct {
    const char* named;  // the settings folder in the environment; nullptr: none
    const char* root;   // --root; "" for none
    const char* expected;
  } cases[] = {
      {nullptr, "/tmp/room-host-root", "/tmp/room-host-root/home/ann/.config/zeduzad-rooms"},
      {"", "/tmp/room-host-root", "/tmp/room-host-root/home/ann/.config/zeduzad-rooms"},
      {"/tmp/chosen", "/tmp/room-host-root", "/tmp/chosen"},
      {nullptr, "", nullptr},  // no root: the real settings folder, nothing named
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.named ? c.named : "(none)") + " " + c.root);
    // Set or cleared for every row, since the row before leaves its own value behind: the last row
    // would otherwise still see "/tmp/chosen".
    if (c.named) {
      ::setenv(host::kSettingsFolderVariable, c.named, 1);
    } else {
      ::unsetenv(host::kSettingsFolderVariable);
    }
    host::HostOptions options;
    options.pathRoot = c.root;
    host::applyServiceOptions(options);
    const char* now = std::getenv(host::kSettingsFolderVariable);
    if (c.expected) {
      ASSERT_NE(now, nullptr);
      EXPECT_STREQ(now, c.expected);
    } else {
      EXPECT_EQ(now, nullptr);
    }
  }
  ::unsetenv(host::kSettingsFolderVariable);
  if (previousHome) ::setenv("HOME", home.c_str(), 1);
  paths.setRoot(previousRoot);
}

// A request for help parses successfully and only raises a flag, so a caller has to look at the
// flag and not at the error.
TEST(HostOptionsTest, HelpIsAnOptionNotAnError) {
  std::string error;
  for (const char* help : {"--help", "-h"}) {
    auto o = host::parseHostOptions({help}, &error);
    ASSERT_TRUE(o) << help;
    EXPECT_TRUE(o->help);
  }
  EXPECT_FALSE(host::parseHostOptions({}, &error)->help);
  EXPECT_NE(host::hostUsage().find("--help"), std::string::npos);
}

}  // namespace
