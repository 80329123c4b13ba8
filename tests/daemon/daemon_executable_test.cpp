// The real ZeduzadRoomsDaemon started as a child on a free loopback port with a temporary root and
// --dry-run (commands are logged, nothing is killed or started), and test clients built from the
// project's schema over real loopback TCP.

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "jovoroom_daemon.pb.h"
#include "platform/system/daemon_paths.h"
#include "tests/support/daemon_test_client.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace pb = us::dova::jovoroom::daemon;
using Bytes = std::vector<uint8_t>;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string currentUser() {
  const passwd* pw = ::getpwuid(::geteuid());
  return pw ? pw->pw_name : "";
}

// Runs the daemon as a child process and waits for its port file.
class DaemonProcess {
 public:
  explicit DaemonProcess(const std::string& root, uid_t runAs = ::geteuid()) : root_(root) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (runAs != ::geteuid() && (::setgid(runAs) != 0 || ::setuid(runAs) != 0)) ::_exit(100);
      const std::string exe = ROOM_DAEMON_EXE;
      ::execl(exe.c_str(), exe.c_str(), "--port", "0", "--root", root.c_str(), "--dry-run",
              static_cast<char*>(nullptr));
      ::_exit(101);
    }
  }
  ~DaemonProcess() { stop(); }

  // The port from the port file, which the daemon writes one second after it listens.
  uint16_t waitForPort() {
    const std::string file = root_ + platform::sys::kDaemonPortFile;
    for (int i = 0; i < 100; ++i) {
      std::string text = readAll(file);
      if (!text.empty()) return static_cast<uint16_t>(std::stoi(text));
      std::this_thread::sleep_for(50ms);
    }
    return 0;
  }
  // Waits for the daemon to end on its own; answers its exit status or -1.
  int waitForExit() {
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(25ms);
    }
    return -1;
  }
  // SIGTERM, and SIGKILL when the daemon has not ended 5 s later (then the answer is -1).
  int stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(25ms);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
  }
  std::string log() const { return readAll(root_ + platform::sys::kDaemonLogFile); }
  // Waits until the daemon's log has a line containing `part`.
  bool waitForLog(const std::string& part) const {
    for (int i = 0; i < 100; ++i) {
      if (log().find(part) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

 private:
  std::string root_;
  pid_t pid_ = -1;
};

class DaemonExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the daemon runs only as root";
    char folder[] = "/tmp/daemon_exe_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    root_ = folder;
    daemon_ = std::make_unique<DaemonProcess>(root_);
    port_ = daemon_->waitForPort();
    ASSERT_NE(port_, 0) << daemon_->log();
  }
  void TearDown() override {
    if (daemon_) {
      EXPECT_EQ(daemon_->stop(), 0);
    }
    if (!root_.empty()) fs::remove_all(root_);
  }

  std::optional<Bytes> verify(room::test::DaemonTestClient& client) {
    if (!client.connect(port_)) return std::nullopt;
    client.sendInitConnect(currentUser(), ::getpid(), "/not/the/home");
    return client.receivePayload(5s);
  }

  std::string root_;
  std::unique_ptr<DaemonProcess> daemon_;
  uint16_t port_ = 0;
};

TEST_F(DaemonExecutableTest, AVerifiedInitIsAnsweredWithResultZero) {
  room::test::DaemonTestClient client;
  auto answer = verify(client);
  ASSERT_TRUE(answer.has_value()) << daemon_->log();
  EXPECT_EQ(*answer, (Bytes{0x08, 0x01, 0x1A, 0x06, 0x08, 0x00, 0x12, 0x02, 0x08, 0x00}));
  // Only the loopback address listens.
  EXPECT_NE(daemon_->log().find("address = tcp|pkg://127.0.0.1:0"), std::string::npos);
}

TEST_F(DaemonExecutableTest, APeerOwnedByAnotherUserIsRefused) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  const std::string claimed = currentUser();
  pid_t child = ::fork();
  if (child == 0) {
    // As nobody, claim to be the user running the tests.
    if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(10);
    room::test::DaemonTestClient client;
    if (!client.connect(port_)) ::_exit(11);
    client.sendInitConnect(claimed, ::getpid(), "/root");
    auto answer = client.receivePayload(2s);
    auto seen = client.waitForClose(2s);
    ::_exit(answer ? 12 : (seen.closed ? 0 : 13));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setuid, 11 connect, 12 answered, 13 left open";
  EXPECT_TRUE(daemon_->waitForLog("refused: the peer socket belongs to uid " + std::to_string(uid)));
}

TEST_F(DaemonExecutableTest, ASecondVerifiedConnectionReplacesTheFirstWithoutARestart) {
  room::test::DaemonTestClient first;
  ASSERT_TRUE(verify(first).has_value());
  room::test::DaemonTestClient second;
  ASSERT_TRUE(verify(second).has_value());
  auto seen = first.waitForClose(5s);
  EXPECT_TRUE(seen.closed);
  EXPECT_EQ(seen.noticeReason, std::optional<uint32_t>(0));
  // The second one is now the verified one: it is answered.
  ASSERT_TRUE(second.sendKillJrHelper());
  auto answer = second.receive(5s);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->jrresponse().eventtype(), pb::JRRequestProto::JR_KILL_JR_HELPER);
  EXPECT_TRUE(daemon_->waitForLog("dry run, command = killall -e -s 9 -u " + currentUser() + " ZeduzadRoomsHelper"));
  EXPECT_EQ(daemon_->log().find("startJrIfCrashed"), std::string::npos);
  EXPECT_EQ(daemon_->log().find("command = runuser"), std::string::npos);
}

TEST_F(DaemonExecutableTest, RequestsOnAnUnverifiedConnectionDoNothing) {
  room::test::DaemonTestClient client;
  ASSERT_TRUE(client.connect(port_));
  ASSERT_TRUE(client.sendKillJr());
  ASSERT_TRUE(client.sendRestartOS());
  EXPECT_FALSE(client.receivePayload(500ms).has_value());
  EXPECT_TRUE(daemon_->waitForLog("[JRMsgHandler restartOS], it's not a verified connection"));
  EXPECT_NE(daemon_->log().find("[JRMsgHandler killJR], it's not a verified connection"), std::string::npos);
  EXPECT_EQ(daemon_->log().find("dry run, command"), std::string::npos);
}

TEST_F(DaemonExecutableTest, AnUpdateWithAMissingPackageIsAnsweredMinusOne) {
  room::test::DaemonTestClient client;
  ASSERT_TRUE(verify(client).has_value());
  ASSERT_TRUE(client.sendUpdateJr(root_ + "/no-such-package.deb"));
  auto answer = client.receive(5s);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->messagetype(), pb::DovaRoomDeamonMessage::JR_RESPONSE);
  EXPECT_EQ(answer->jrresponse().eventtype(), pb::JRRequestProto::JR_UPDATE_JR);
  EXPECT_EQ(answer->jrresponse().commonres().result(), -1);
}

TEST_F(DaemonExecutableTest, GarbageFramesAreDroppedAndTheDaemonGoesOn) {
  room::test::DaemonTestClient garbage;
  ASSERT_TRUE(garbage.connect(port_));
  garbage.sendPayload({0xFF, 0xFF, 0xFF, 0x0F});  // does not parse as an envelope
  garbage.sendRaw({9, 0, 0, 0, 1, 0});            // not a frame of the framing
  EXPECT_TRUE(garbage.waitForClose(5s).closed);
  room::test::DaemonTestClient client;
  EXPECT_TRUE(verify(client).has_value());
}

TEST(DaemonExecutable, RefusesToRunUnlessRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start the daemon as another user";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  char folder[] = "/tmp/daemon_exe_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  ::chmod(folder, 0777);
  {
    DaemonProcess daemon(folder, nobody->pw_uid);
    EXPECT_EQ(daemon.waitForExit(), 255);
    EXPECT_NE(daemon.log().find("Return directly because daemon doesn't have root privilege"), std::string::npos);
  }
  fs::remove_all(folder);
}

}  // namespace
