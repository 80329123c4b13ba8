// Removing and purging the project's package (the one the package.make fixture makes of this build),
// with dpkg itself into a scratch root: removing keeps what the room made while it ran (the daemon's
// records and log, its configuration, the account's login item); purging takes that away too, so the
// scratch root is left as it was before the install; the account's own logs and settings, another
// program's login item and the administrator's other files stay.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/login_item.h"
#include "platform/foundation/task.h"
#include "support/built_paths.h"
#include "support/child_program.h"
#include "support/temp_folder.h"
#include "support/text_file.h"

namespace room::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRoomApplication = "/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS/ViroDizazare";

// Every path below the scratch root but dpkg's own records and log.
std::set<std::string> everythingBelow(const std::string& root) {
  std::set<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), root).string();
    if (relative == "var/lib/dpkg" || relative == "dpkg.log") {
      it.disable_recursion_pending();
      continue;
    }
    paths.insert(relative);
  }
  return paths;
}

class PackageRemoval : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(ROOM_TEST_PACKAGE)) << "the package is made by the CTest fixture package.make";
    // A machine as dpkg and the room find it: dpkg's records, the password database with the room's
    // account and another one, and the system folders the room's programs write into.
    for (const char* folder : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/log", "run", "etc/systemd/system/multi-user.target.wants",
                               "etc/lightdm", "home/room", "home/other"}) {
      fs::create_directories(root(folder));
    }
    writeTextFile(root("var/lib/dpkg/status"), "");
    writeTextFile(root("etc/passwd"),
                  "root:x:0:0:root:/root:/bin/bash\n"
                  "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                  "room:x:1000:1000:Conference room:/home/room:/bin/bash\n"
                  "other:x:1001:1001::/home/other:/bin/bash\n");
    // What stays whatever happens to the package: the account's own logs and settings, a login item
    // of the same name that starts another program, the administrator's own note beside the daemon's
    // configuration.
    writeTextFile(root("home/room/.local/state/zeduzad-rooms/logs/ViroDizazare.log"), "a room's log line\n");
    writeTextFile(root("home/room/.config/zeduzad-rooms/app_context.json"), "{}\n");
    ASSERT_TRUE(platform::LoginItems(root("home/other/.config/autostart")).add("ViroDizazare", "/usr/local/bin/other"));
    writeTextFile(root("etc/zeduzad-rooms/README.local"), "the administrator's own note\n");
    before_ = everythingBelow(folder_.root());
  }

  std::string root(const std::string& relative) const { return folder_.path(relative); }

  // dpkg on the scratch root; the maintainer script runs without a chroot, with DPKG_ROOT naming
  // the scratch root. The package's dependencies are the machine's, not the scratch root's.
  void dpkg(const std::vector<std::string>& action) {
    std::vector<std::string> args = {"--root=" + folder_.root(), "--log=" + root("dpkg.log"),
                                     "--force-script-chrootless", "--force-depends", "--force-not-root"};
    args.insert(args.end(), action.begin(), action.end());
    std::string out;
    ASSERT_TRUE(room::test::runChildProgram("/usr/bin/dpkg", args, &out).ok()) << out;
  }

  // What the room and its daemon make while they run, as they make it.
  void runTheRoom() {
    const std::pair<const char*, const char*> files[] = {
        {"var/lib/zeduzad-rooms/us.dova.zeduzadrooms.ZeduzadRoomRestartOSRecord", "1\n"},
        {"var/lib/zeduzad-rooms/us.dova.zeduzadrooms.daemon/packages/zeduzad-rooms.deb", "update\n"},
        {"var/log/zeduzad-rooms/ZeduzadRoomsDaemon.log", "a daemon's log line\n"},
        {"run/zeduzad-rooms/port", "9096\n"},
        {"etc/zeduzad-rooms/daemon.conf", "room-user = room\n"},
        {"etc/zeduzad-rooms/update-keyring.gpg", "key\n"},
        {"etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf", "[Seat:*]\nautologin-user=room\n"},
        {"etc/kcpassword", "secret\n"},
    };
    for (const auto& [path, text] : files) writeTextFile(root(path), text);
    fs::create_symlink("/lib/systemd/system/zeduzad-rooms-daemon.service",
                       root("etc/systemd/system/multi-user.target.wants/zeduzad-rooms-daemon.service"));
    ASSERT_TRUE(platform::LoginItems(root("home/room/.config/autostart")).add("ViroDizazare", kRoomApplication));
  }

  TempFolder folder_{"room-package-removal"};
  std::set<std::string> before_;
};

TEST_F(PackageRemoval, RemovingKeepsWhatTheRoomMadeAndPurgingLeavesNothing) {
  dpkg({"--install", ROOM_TEST_PACKAGE});
  ASSERT_TRUE(fs::exists(root(std::string(kRoomApplication).substr(1))));
  runTheRoom();
  const std::set<std::string> whileInstalled = everythingBelow(folder_.root());

  dpkg({"--remove", "zeduzad-rooms"});
  EXPECT_FALSE(fs::exists(root(std::string(kRoomApplication).substr(1))));
  for (const char* kept : {"var/lib/zeduzad-rooms/us.dova.zeduzadrooms.ZeduzadRoomRestartOSRecord",
                           "var/log/zeduzad-rooms/ZeduzadRoomsDaemon.log", "etc/zeduzad-rooms/daemon.conf",
                           "etc/zeduzad-rooms/update-keyring.gpg", "home/room/.config/autostart/ViroDizazare.desktop",
                           "etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf"}) {
    EXPECT_TRUE(whileInstalled.count(kept)) << kept;
    EXPECT_TRUE(fs::exists(root(kept))) << kept << " is kept by a removal";
  }

  dpkg({"--purge", "zeduzad-rooms"});
  const std::set<std::string> after = everythingBelow(folder_.root());
  for (const std::string& left : after) {
    EXPECT_TRUE(before_.count(left)) << left << " is left after the purge";
  }
  for (const std::string& gone : before_) {
    EXPECT_TRUE(after.count(gone)) << gone << " was there before the install and is gone";
  }
  // The other account's login item of the same name starts another program and stays as it was.
  EXPECT_NE(readTextFile(root("home/other/.config/autostart/ViroDizazare.desktop")).find("/usr/local/bin/other"),
            std::string::npos);
}

}  // namespace
}  // namespace room::test
