/*
 * Maps Mac-style paths to where they live on this machine. Without a root, known Mac folders turn
 * into Linux ones; with a root, the path keeps its Mac form and goes below it. The machine root is
 * a separate setting that the first root does not move.
 */
#include <gtest/gtest.h>

#include "platform/system/path_resolver.h"

namespace {

struct PathCase {
  const char* root;
  const char* mac;
  const char* expected;
};

TEST(PathResolver, MapsTheMacRootsToLinuxPlacesOrKeepsThemBelowARoot) {
  // Prefixes match whole folder names, so /LibraryX is not taken for /Library. A slash at the end
  // of the root is not doubled, and a root of \"/\" leaves /etc/kcpassword as it is.
  const PathCase cases[] = {
      {"", "/Library/Logs/ZeduzadRoomsDaemon.log", "/var/log/zeduzad-rooms/ZeduzadRoomsDaemon.log"},
      {"", "/Library/us.dova.x", "/var/lib/zeduzad-rooms/us.dova.x"},
      {"", "/LibraryX/file", "/LibraryX/file"},
      {"", "/Applications/Zeduzad Rooms.app", "/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app"},
      {"", "/tmp/record", "/tmp/record"},
      {"", "/etc/kcpassword", "/etc/kcpassword"},
      {"/tmp/t1", "/Library/Logs/x.log", "/tmp/t1/Library/Logs/x.log"},
      {"/tmp/t1/", "/tmp/record", "/tmp/t1/tmp/record"},
      {"/", "/etc/kcpassword", "/etc/kcpassword"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.root) + " " + c.mac);
    platform::sys::PathResolver paths(c.root);
    EXPECT_EQ(paths.resolve(c.mac), c.expected);
  }
}

TEST(PathResolver, HomePathsGoBelowTheUsersHomeOrTheRoot) {
  platform::sys::PathResolver linux;
  EXPECT_EQ(linux.resolveInHome("/home/ann/", "~/Library/Logs/dovaRooms"),
            "/home/ann/.local/share/zeduzad-rooms/Logs/dovaRooms");
  platform::sys::PathResolver rooted("/tmp/t2");
  EXPECT_EQ(rooted.resolveInHome("/home/ann", "~/Library/Logs/dovaRooms"), "/tmp/t2/home/ann/Library/Logs/dovaRooms");
  // A path without \"~/\" is taken as relative to the home as well.
  EXPECT_EQ(rooted.resolveInHome("/home/ann", "Library/x"), "/tmp/t2/home/ann/Library/x");
}

// A trial room's root moves the room's own files only: the machine's facts are still this machine's
// until a test lays out a machine of its own.
TEST(PathResolver, ARootLeavesTheMachineWhereItIs) {
  platform::sys::PathResolver paths("/tmp/trial");
  EXPECT_EQ(paths.machineRoot(), "/");
  paths.setMachineRoot("/tmp/machine/");
  EXPECT_EQ(paths.machineRoot(), "/tmp/machine");
  EXPECT_EQ(paths.root(), "/tmp/trial");
  // An empty machine root goes back to \"/\", not to the room's root.
  paths.setMachineRoot("");
  EXPECT_EQ(paths.machineRoot(), "/");
}

}  // namespace
