// The daemon's port file is taken only when it can be trusted and holds a port number.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "daemon_link_fixture.h"
#include "platform/system/daemon_paths.h"
#include "room/daemonlink/daemon_port_file.h"
#include "room/daemonlink/daemon_socket_client.h"
#include "tests/support/log_capture.h"
#include "tests/support/reserved_port.h"

namespace room {
namespace {

namespace fs = std::filesystem;
using Status = DaemonPortFileReading::Status;

class DaemonPortFileTest : public room::test::DaemonLinkTest {
 protected:
  fs::path file() const { return resolved(platform::sys::kDaemonPortFile); }
  DaemonPortFileReading read() const { return readDaemonPortFile(file(), ::geteuid()); }
};

TEST_F(DaemonPortFileTest, OnlyADecimalPortFromOneTo65535IsTaken) {
  const struct {
    const char* content;
    const char* port;  // nullptr: refused
  } cases[] = {
      {"45012", "45012"}, {"1", "1"},
      {"65535", "65535"}, {"8080\n", "8080"},
      {" 9097 ", "9097"}, {"045012", "45012"},
      {"0", nullptr},     {"abc", nullptr},
      {"", nullptr},      {"65536", nullptr},
      {"-5", nullptr},    {"12ab", nullptr},
      {"1 2", nullptr},   {"99999999999999999999", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    writePortFile(c.content);
    const DaemonPortFileReading reading = read();
    if (c.port) {
      EXPECT_EQ(reading.status, Status::kPort);
      EXPECT_EQ(reading.port, c.port);
    } else {
      EXPECT_EQ(reading.status, Status::kRefused);
    }
  }
}

TEST_F(DaemonPortFileTest, AMissingFileOrFolderMeansTheUsualPort) {
  EXPECT_EQ(read().status, Status::kMissing);
  fs::create_directories(file().parent_path());
  fs::permissions(file().parent_path(), fs::perms(0755));
  EXPECT_EQ(read().status, Status::kMissing);
}

TEST_F(DaemonPortFileTest, AFileThatCouldHaveBeenPlantedIsRefused) {
  const fs::path elsewhere = fs::path(root()) / "elsewhere";
  const struct {
    const char* name;
    std::function<void(const fs::path&)> plant;
  } cases[] = {
      {"symbolic link",
       [&](const fs::path& f) {
         std::ofstream(elsewhere) << "45012";
         fs::create_symlink(elsewhere, f);
       }},
      {"second hard link",
       [&](const fs::path& f) {
         std::ofstream(f) << "45012";
         fs::create_hard_link(f, elsewhere);
       }},
      {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
      {"folder others may write",
       [](const fs::path& f) {
         std::ofstream(f) << "45012";
         fs::permissions(f.parent_path(), fs::perms(0777));
       }},
      {"linked folder",
       [&](const fs::path& f) {
         const fs::path real = fs::path(root()) / "realfolder";
         fs::create_directories(real);
         std::ofstream(real / f.filename()) << "45012";
         fs::remove_all(f.parent_path());
         fs::create_directory_symlink(real, f.parent_path());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file().parent_path());
    fs::remove(elsewhere);
    fs::create_directories(file().parent_path());
    fs::permissions(file().parent_path(), fs::perms(0755));
    c.plant(file());
    EXPECT_EQ(read().status, Status::kRefused);
  }
}

TEST_F(DaemonPortFileTest, AFileNotOwnedByTheTrustedUserIsRefused) {
  writePortFile("45012");
  // Owned by the test's user; trusted only when that user is the one named.
  EXPECT_EQ(readDaemonPortFile(file(), ::geteuid() + 1).status, Status::kRefused);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file().c_str(), 1, 1), 0);
    EXPECT_EQ(readDaemonPortFile(file(), 0).status, Status::kRefused);
  }
}

// Checked on the address the client would dial, so the test never reaches a daemon on the machine's
// own port.
TEST_F(DaemonPortFileTest, TheClientDialsThePortNamedOrElse9096) {
  const struct {
    const char* content;
    const char* address;
  } cases[] = {
      {nullptr, "tcp|pkg://127.0.0.1:9096"},
      {"45012", "tcp|pkg://127.0.0.1:45012"},
      {"0", "tcp|pkg://127.0.0.1:9096"},
      {"abc", "tcp|pkg://127.0.0.1:9096"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "no file");
    if (c.content) writePortFile(c.content);
    EXPECT_EQ(JRClient::serverAddress(), c.address);
  }
}

// connect() dials that same address: shown on a port named by the port file, where a listener of the
// test's own waits.
TEST_F(DaemonPortFileTest, TheClientConnectsToTheAddressItNames) {
  room::test::ReservedPort unused;  // keeps the case apart from any port a test listener took before
  writePortFile(std::to_string(unused.port()));
  room::test::LogCapture capture;
  JRClient client(nullptr, nullptr);
  client.connect();
  client.cleanup();
  EXPECT_TRUE(capture.contains("connect to " + JRClient::serverAddress()));
  EXPECT_TRUE(capture.contains(":" + std::to_string(unused.port())));
}

}  // namespace
}  // namespace room
