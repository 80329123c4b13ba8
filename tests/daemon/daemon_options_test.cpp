#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daemon/daemon_options.h"

namespace {

std::optional<roomd::DaemonOptions> parse(std::vector<const char*> args, std::string* error,
                                          roomd::DaemonOptions base = {}) {
  args.insert(args.begin(), "ZeduzadRoomsDaemon");
  return roomd::parseDaemonOptions(static_cast<int>(args.size()), args.data(), error, std::move(base));
}

TEST(DaemonOptions, TheRoomsAccountAndApplicationComeFromTheFileUnlessTheCommandLineSaysOtherwise) {
  roomd::DaemonOptions base;
  std::string error;
  ASSERT_TRUE(
      roomd::parseDaemonConfig("# the room's settings\n"
                               "room-user = ann\n"
                               "  app-path=/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app  # comment\n"
                               "\n"
                               "keyring = /etc/zeduzad-rooms/update-keyring.gpg\n",
                               &base, &error))
      << error;
  auto options = parse({"--room-user", "bob"}, &error, base);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->roomUser, "bob");
  EXPECT_EQ(options->appPath, "/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app");
  EXPECT_EQ(options->keyring, "/etc/zeduzad-rooms/update-keyring.gpg");
  EXPECT_EQ(options->port, "9096");
  EXPECT_EQ(options->watchdogScale, 1.0);
  EXPECT_EQ(parse({"--watchdog-scale", "0.05"}, &error)->watchdogScale, 0.05);
}

TEST(DaemonOptions, BadSettingsAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    const char* config;
    std::vector<const char*> args;
    const char* reason;
  };
  const Case cases[] = {
      {"unknown key", "port = 1\n", {}, "line 1"},
      {"no equals sign", "room-user\n", {}, "line 1"},
      {"unknown option", "", {"--user", "ann"}, "unknown option --user"},
      {"missing value", "", {"--room-user"}, "missing value"},
      {"room user with a blank", "", {"--room-user", "ann bob"}, "bad room user"},
      {"room user with a line end", "room-user = ann\x7f\n", {}, "bad room user"},
      {"relative application", "", {"--app-path", "Zeduzad Rooms.app"}, "paths must be absolute"},
      {"relative configuration", "", {"--config", "daemon.conf"}, "paths must be absolute"},
      {"bad port", "", {"--port", "65536"}, "bad port"},
      {"watchdog scale zero", "", {"--watchdog-scale", "0"}, "bad watchdog scale"},
      {"watchdog scale above one", "", {"--watchdog-scale", "2"}, "bad watchdog scale"},
      {"watchdog scale not a number", "", {"--watchdog-scale", "fast"}, "bad watchdog scale"},
      {"watchdog scale missing", "", {"--watchdog-scale"}, "missing value"},
      {"watchdog scale from the file", "watchdog-scale = 0.5\n", {}, "line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    roomd::DaemonOptions base;
    std::string error;
    if (!roomd::parseDaemonConfig(c.config, &base, &error)) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      continue;
    }
    EXPECT_FALSE(parse(c.args, &error, base).has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::vector<const char*> args = {"ZeduzadRoomsDaemon", "--port", "0", "--config", "/etc/other.conf"};
  EXPECT_EQ(roomd::configOption(static_cast<int>(args.size()), args.data()), "/etc/other.conf");
}

}  // namespace
