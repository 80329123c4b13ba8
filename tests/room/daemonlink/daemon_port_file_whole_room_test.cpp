// The daemon's port file as the whole room finds it when no port is given to it: the real hub on the
// simulated engine with the host's meeting window, on the manual clock, below a root of the test's
// own. A port file that anyone but root could have planted or changed is refused, logged with why,
// and the room dials the daemon's usual port instead, never the port the file names. The room dials
// that usual port, so the test runs in a network namespace of its own: the dial reaches nothing on
// the machine.

#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "room/daemonlink/daemon_socket_client.h"
#include "room/module/whole_room_fixture.h"
#include "support/log_capture.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// This process in a network namespace of its own with its loopback up; false when it cannot be had.
bool ownNetworkNamespace() {
  static const bool done = [] {
    if (::unshare(CLONE_NEWNET) != 0) return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::snprintf(request.ifr_name, sizeof request.ifr_name, "lo");
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
  }();
  // The room dials from this thread: it must be the namespace's, not the machine's.
  std::error_code ec;
  const auto own = fs::read_symlink("/proc/thread-self/ns/net", ec);
  const auto machine = fs::read_symlink("/proc/1/ns/net", ec);
  return done && !own.empty() && own != machine;
}

class DaemonPortFileWholeRoomTest : public WholeRoomFixture {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the port file's owner checks need root";
    if (!ownNetworkNamespace()) GTEST_SKIP() << "no network namespace of the test's own";
    WholeRoomFixture::SetUp();
    // No port given: the room reads the daemon's port file below its root.
    ::unsetenv(platform::sys::kDaemonPortVariable);
  }

  static std::string portFile() {
    return platform::sys::PathResolver::shared().resolve(platform::sys::kDaemonPortFile);
  }
};

TEST_F(DaemonPortFileWholeRoomTest, APortFileAnyoneButRootCouldHaveWrittenIsRefusedAndTheUsualPortDialled) {
  ASSERT_EQ(JRClient::trustedDaemonUid(), 0u);
  struct Case {
    const char* name;
    std::function<void(const std::string& folder, const std::string& file)> plant;
    const char* reason;  // "" when the file is taken
  } cases[] = {
      {"root's own port file", [](const std::string&, const std::string&) {}, ""},
      {"a folder of another user",
       [](const std::string& folder, const std::string&) { ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0); },
       "the folder is not owned by root"},
      {"a folder others may write",
       [](const std::string& folder, const std::string&) { ASSERT_EQ(::chmod(folder.c_str(), 0777), 0); },
       "others may write the folder"},
      {"a file of another user",
       [](const std::string&, const std::string& file) { ASSERT_EQ(::chown(file.c_str(), 4242, 4242), 0); },
       "the file is not owned by root"},
      {"a link planted in the file's place",
       [](const std::string& folder, const std::string& file) {
         fs::rename(file, folder + "/elsewhere");
         fs::create_symlink(folder + "/elsewhere", file);
       },
       "the file is a symbolic link"},
      {"a second name for the file",
       [](const std::string& folder, const std::string& file) { fs::create_hard_link(file, folder + "/second-name"); },
       "the file has more than one link"},
      {"no port number in it", [](const std::string&, const std::string& file) { writeTextFile(file, "port 45012\n"); },
       "no port number from 1 to 65535 in the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const std::string file = portFile();
    const std::string folder = fs::path(file).parent_path().string();
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    writeTextFile(file, "45012\n");
    c.plant(folder, file);
    LogCapture capture;
    engine_.loadScenario(signedInWithMeeting(81234567890));
    startRoom();
    advance(1s);
    if (*c.reason) {
      EXPECT_TRUE(capture.contains(std::string("read server port from file faild with error ") + c.reason));
      EXPECT_TRUE(capture.contains("connect to tcp|pkg://127.0.0.1:9096"));
      EXPECT_FALSE(capture.contains("127.0.0.1:45012"));
    } else {
      EXPECT_FALSE(capture.contains("read server port from file faild"));
      EXPECT_TRUE(capture.contains("connect to tcp|pkg://127.0.0.1:45012"));
    }
    // Nothing answers in this namespace: the room gives the daemon up for now and tries again later.
    EXPECT_FALSE(hub().daemonHelper()->isConnecionVerified());
  }
}

}  // namespace
}  // namespace room::test
