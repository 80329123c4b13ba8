/*
 * Checks how the daemon's settings are put together from the text of its configuration file and
 * its command line. The file's text is parsed first, and its result becomes the base that the
 * command line then changes. A refusal at either stage gives a failed result with a reason, which
 * the tests compare word for word.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daemon/daemon_options.h"

namespace {

// The program name goes in front because argv[0] is not an option. No null pointer ends the array,
// so the parser has to go by the count. The vector is a copy, so the caller's arguments stay as
// they were.
platform::Result<roomd::DaemonOptions> parse(std::vector<const char*> args, roomd::DaemonOptions base = {}) {
  args.insert(args.begin(), "ZeduzadRoomsDaemon");
  return roomd::parseDaemonOptions(static_cast<int>(args.size()), args.data(), std::move(base));
}

TEST(DaemonOptions, TheRoomsAccountAndApplicationComeFromTheFileUnlessTheCommandLineSaysOtherwise) {
  auto base = roomd::parseDaemonConfig(
      "# the room's settings\n"
      "room-user = ann\n"
      "  app-path=/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app  # comment\n"
      "\n"
      "keyring = /etc/zeduzad-rooms/update-keyring.gpg\n");
  ASSERT_TRUE(base) << base.reason();
  EXPECT_EQ(base.reason(), "");
  auto options = parse({"--room-user", "bob"}, *base);
  ASSERT_TRUE(options) << options.reason();
  EXPECT_EQ(options->roomUser, "bob");
  EXPECT_EQ(options->appPath, "/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app");
  EXPECT_EQ(options->keyring, "/etc/zeduzad-rooms/update-keyring.gpg");
  // Neither the file nor the command line set these two, so the defaults show through.
  EXPECT_EQ(options->port, "9096");
  EXPECT_EQ(options->watchdogScale, 1.0);
  EXPECT_EQ(parse({"--watchdog-scale", "0.05"})->watchdogScale, 0.05);
}

TEST(DaemonOptions, BadSettingsAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    const char* config;
    std::vector<const char*> args;
    const char* reason;
  };
  const Case cases[] = {
      {"unknown key", "port = 1\n", {}, "line 1 is not \"key = value\" with a known key"},
      {"no equals sign", "# settings\nroom-user\n", {}, "line 2 is not \"key = value\" with a known key"},
      {"unknown option", "", {"--user", "ann"}, "unknown option --user"},
      {"missing value", "", {"--room-user"}, "missing value for --room-user"},
      {"room user with a blank", "", {"--room-user", "ann bob"}, "bad room user ann bob"},
      {"room user with a line end", "room-user = ann\x7f\n", {}, "bad room user ann\x7f"},
      {"relative application", "", {"--app-path", "Zeduzad Rooms.app"}, "paths must be absolute: Zeduzad Rooms.app"},
      {"relative configuration", "", {"--config", "daemon.conf"}, "paths must be absolute: daemon.conf"},
      {"bad port", "", {"--port", "65536"}, "bad port 65536"},
      {"watchdog scale zero", "", {"--watchdog-scale", "0"}, "bad watchdog scale 0"},
      {"watchdog scale above one", "", {"--watchdog-scale", "2"}, "bad watchdog scale 2"},
      {"watchdog scale not a number", "", {"--watchdog-scale", "fast"}, "bad watchdog scale fast"},
      {"watchdog scale missing", "", {"--watchdog-scale"}, "missing value for --watchdog-scale"},
      {"watchdog scale from the file", "watchdog-scale = 0.5\n", {}, "line 1 is not \"key = value\" with a known key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto base = roomd::parseDaemonConfig(c.config);
    // A refused file has no options to build on, so its own refusal is passed on and the command
    // line is not parsed.
    auto options = base ? parse(c.args, *base) : base;
    EXPECT_FALSE(options);
    EXPECT_EQ(options.reason(), c.reason);
  }
  // The program name is written out here, since this call does not go through parse().
  std::vector<const char*> args = {"ZeduzadRoomsDaemon", "--port", "0", "--config", "/etc/other.conf"};
  EXPECT_EQ(roomd::configOption(static_cast<int>(args.size()), args.data()), "/etc/other.conf");
}

}  // namespace
