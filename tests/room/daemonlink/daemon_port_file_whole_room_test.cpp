// The daemon's port file as the whole room finds it when no port is given to it: the real hub on the
// simulated engine with the host's meeting window, on the manual clock, below a root of the test's
// own. A port file that anyone but root could have planted or changed is refused, logged with why,
// and the room dials the daemon's usual port instead, never the port the file names. The usual port
// is one the test holds (bound, nobody listening), so the dial reaches no daemon on the machine.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "room/daemonlink/daemon_socket_client.h"
#include "room/module/whole_room_fixture.h"
#include "support/log_capture.h"
#include "tests/support/held_loopback_port.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DaemonPortFileWholeRoomTest : public WholeRoomFixture {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the port file's owner checks need root";
    WholeRoomFixture::SetUp();
    // No port given: the room reads the daemon's port file below its root.
    ::unsetenv(platform::sys::kDaemonPortVariable);
    usualPort_.emplace();
    ASSERT_GT(usualPort_->port(), 0);
    JRClient::setDefaultServerPortForTesting(std::to_string(usualPort_->port()));
  }
  void TearDown() override {
    JRClient::setDefaultServerPortForTesting("");
    WholeRoomFixture::TearDown();
    usualPort_.reset();
  }

  static std::string portFile() {
    return platform::sys::PathResolver::shared().resolve(platform::sys::kDaemonPortFile);
  }
  std::string usualPortAddress() const {
    return "connect to tcp|pkg://127.0.0.1:" + std::to_string(usualPort_ ? usualPort_->port() : 0);
  }

  std::optional<HeldLoopbackPort> usualPort_;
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
      EXPECT_TRUE(capture.contains(usualPortAddress()));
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
