// Named IPC channels: messages both ways, the channel folder's checks, peers of another user or an
// unexpected process refused, and frames out of bounds ending the connection.

#include "platform/commonkit/ipc_channel.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <vector>

#include "support/log_capture.h"
#include "support/other_user.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

using std::chrono::milliseconds;

class RecordingListener : public mvx_ipc::Channel::Listener {
 public:
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) override {
    std::lock_guard lock(mutex);
    messages.emplace_back(type, message->bytes());
  }
  void OnChannelConnected(int32_t pid) override { peerPid = pid; }
  void OnChannelError() override { ++errors; }

  std::vector<std::pair<uint32_t, std::string>> received() {
    std::lock_guard lock(mutex);
    return messages;
  }

  std::mutex mutex;
  std::vector<std::pair<uint32_t, std::string>> messages;
  std::atomic<int32_t> peerPid{0};
  std::atomic<int> errors{0};
};

class IpcChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("ZEDUZAD_ROOMS_IPC_DIR", folder.path("ipc").c_str(), 1); }
  void TearDown() override { ::unsetenv("ZEDUZAD_ROOMS_IPC_DIR"); }

  static bool eventually(const std::function<bool()>& done) { return waitInRealTime(done, milliseconds(5000)); }

  // A raw connection to the channel's socket, writing the bytes given.
  static int rawConnect(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  TempFolder folder{"ipc"};
  RecordingListener serverSide, clientSide;
};

TEST_F(IpcChannelTest, MessagesTravelBothWaysAndTheFolderIsPrivate) {
  mvx_ipc::CIPCChannelThread server("room.test_1", mvx_ipc::ChannelMode::kServer, &serverSide,
                                    mvx_ipc::IPCType::kUnixSocket);
  server.SetExpectedPeerPid(::getpid());
  ASSERT_TRUE(server.IsServerGood());
  ASSERT_TRUE(server.Start());
  struct stat st {};
  ASSERT_EQ(::lstat(folder.path("ipc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  mvx_ipc::CIPCChannelThread client("room.test_1", mvx_ipc::ChannelMode::kClient, &clientSide,
                                    mvx_ipc::IPCType::kUnixSocket);
  ASSERT_TRUE(client.IsServerGood());
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(eventually([&] { return serverSide.peerPid == ::getpid() && clientSide.peerPid == ::getpid(); }));

  const std::string big(1 << 20, 'x');
  EXPECT_EQ(client.SendMessage(std::make_unique<Kit::KitMQ_Msg>(40116, "first")), 1);
  EXPECT_EQ(client.SendMessage(std::make_unique<Kit::KitMQ_Msg>(40118, big)), 1);
  EXPECT_EQ(server.SendMessage(std::make_unique<Kit::KitMQ_Msg>(40001, "")), 1);
  ASSERT_TRUE(eventually([&] { return serverSide.received().size() == 2 && clientSide.received().size() == 1; }));
  EXPECT_EQ(serverSide.received()[0], (std::pair<uint32_t, std::string>{40116, "first"}));
  EXPECT_EQ(serverSide.received()[1].second.size(), big.size());
  EXPECT_EQ(clientSide.received()[0].first, 40001u);

  client.Stop();
  EXPECT_TRUE(eventually([&] { return serverSide.errors == 1; }));
  EXPECT_EQ(server.SendMessage(std::make_unique<Kit::KitMQ_Msg>(1, "x")), 0);  // no peer now
}

TEST_F(IpcChannelTest, AClientFindsNoServerUntilThereIsOne) {
  mvx_ipc::CIPCChannelThread early("room.test_2", mvx_ipc::ChannelMode::kClient, &clientSide,
                                   mvx_ipc::IPCType::kUnixSocket);
  EXPECT_FALSE(early.IsServerGood());
  EXPECT_FALSE(early.Start());
  EXPECT_EQ(early.SendMessage(std::make_unique<Kit::KitMQ_Msg>(1, "x")), 0);
}

TEST_F(IpcChannelTest, NamesThatLeaveTheFolderAreRefused) {
  for (const char* name : {"../escape", "a/b", "..", ""}) {
    mvx_ipc::CIPCChannelThread server(name, mvx_ipc::ChannelMode::kServer, &serverSide, mvx_ipc::IPCType::kUnixSocket);
    EXPECT_FALSE(server.IsServerGood()) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path("escape")));
}

// A folder of any length still carries channels: its sockets go to a short private folder derived
// from it, the same for every program that names it (here a server and a client of one folder).
TEST_F(IpcChannelTest, AChannelWorksWhateverTheLengthOfItsFolder) {
  ::setenv("XDG_RUNTIME_DIR", folder.path("run").c_str(), 1);
  ASSERT_EQ(::mkdir(folder.path("run").c_str(), 0700), 0);
  const std::string named = folder.path(std::string(160, 'r') + "/run/zeduzad-rooms-ipc");
  ::setenv("ZEDUZAD_ROOMS_IPC_DIR", named.c_str(), 1);
  const std::string longest = "com.dova.ipc.logservice_" + std::string(16, '9');
  mvx_ipc::CIPCChannelThread server(longest, mvx_ipc::ChannelMode::kServer, &serverSide, mvx_ipc::IPCType::kUnixSocket);
  ASSERT_TRUE(server.IsServerGood());
  ASSERT_TRUE(server.Start());
  mvx_ipc::CIPCChannelThread client(longest, mvx_ipc::ChannelMode::kClient, &clientSide, mvx_ipc::IPCType::kUnixSocket);
  ASSERT_TRUE(client.IsServerGood());
  ASSERT_TRUE(client.Start());
  EXPECT_EQ(client.SendMessage(std::make_unique<Kit::KitMQ_Msg>(40116, "first")), 1);
  ASSERT_TRUE(eventually([&] { return serverSide.received().size() == 1; }));

  const std::string shortFolder = mvx_ipc::ChannelFolder();
  EXPECT_EQ(server.path(), shortFolder + "/" + longest);
  EXPECT_LE(server.path().size(), mvx_ipc::kMaxSocketPathBytes);
  EXPECT_EQ(shortFolder.rfind(folder.path("run/zeduzad-rooms-sockets/"), 0), 0u) << shortFolder;
  EXPECT_NE(mvx_ipc::SocketFolderFor(named + "2"), shortFolder);
  for (const std::string& path : {shortFolder, folder.path("run/zeduzad-rooms-sockets")}) {
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << path;
  }
  // A short folder is its own socket folder.
  EXPECT_EQ(mvx_ipc::SocketFolderFor(folder.path("ipc")), folder.path("ipc"));
  ::unsetenv("XDG_RUNTIME_DIR");
}

// The short folder a long folder's sockets go to is removed with the last of its sockets: a room that
// has ended leaves no empty folder in the user's shared base. While another socket (another channel
// of the room) is still there, it stays; the base and a folder named short enough stay always, and
// a channel bound after the folder went makes it again.
TEST_F(IpcChannelTest, TheShortFolderGoesWithItsLastSocket) {
  ::setenv("XDG_RUNTIME_DIR", folder.path("run").c_str(), 1);
  ASSERT_EQ(::mkdir(folder.path("run").c_str(), 0700), 0);
  ::setenv("ZEDUZAD_ROOMS_IPC_DIR", folder.path(std::string(160, 'r') + "/run/zeduzad-rooms-ipc").c_str(), 1);
  const std::string shortFolder = mvx_ipc::ChannelFolder();
  const std::string base = folder.path("run/zeduzad-rooms-sockets");
  ASSERT_EQ(std::filesystem::path(shortFolder).parent_path(), base);
  auto server = [&](const std::string& name) {
    auto channel = std::make_unique<mvx_ipc::CIPCChannelThread>(name, mvx_ipc::ChannelMode::kServer, &serverSide,
                                                                 mvx_ipc::IPCType::kUnixSocket);
    EXPECT_TRUE(channel->IsServerGood()) << name;
    return channel;
  };
  for (int round = 0; round < 2; ++round) {  // the second round: made again after it went
    auto first = server("room.first");
    auto second = server("room.second");
    mvx_ipc::CIPCChannelThread client("room.first", mvx_ipc::ChannelMode::kClient, &clientSide,
                                      mvx_ipc::IPCType::kUnixSocket);
    ASSERT_TRUE(client.IsServerGood());
    client.Stop();  // a client's end takes nothing away
    first->Stop();
    EXPECT_TRUE(std::filesystem::exists(shortFolder + "/room.second")) << round;
    second->Stop();
    EXPECT_FALSE(std::filesystem::exists(shortFolder)) << round;
    EXPECT_TRUE(std::filesystem::is_directory(base)) << round;
  }

  // A folder short enough holds the sockets itself and is never taken away.
  ::setenv("ZEDUZAD_ROOMS_IPC_DIR", folder.path("ipc").c_str(), 1);
  server("room.first")->Stop();
  EXPECT_TRUE(std::filesystem::is_directory(folder.path("ipc")));
  mvx_ipc::ReleaseChannelFolder(folder.path("ipc"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path("ipc")));
  ::unsetenv("XDG_RUNTIME_DIR");
}

// A channel that cannot open is said once with its reason, however often it is tried again (a client
// waiting for its server tries many times a second).
TEST_F(IpcChannelTest, AChannelThatCannotOpenIsSaidOnce) {
  std::ofstream(folder.path("ipc")) << "not a folder";
  LogCapture log;
  for (int i = 0; i < 20; ++i) {
    mvx_ipc::CIPCChannelThread server("room.test_once", mvx_ipc::ChannelMode::kServer, &serverSide,
                                      mvx_ipc::IPCType::kUnixSocket);
    EXPECT_FALSE(server.IsServerGood());
    mvx_ipc::CIPCChannelThread client("room.test_once", mvx_ipc::ChannelMode::kClient, &clientSide,
                                      mvx_ipc::IPCType::kUnixSocket);
    EXPECT_FALSE(client.IsServerGood());
  }
  EXPECT_EQ(log.count("[CIPCChannelThread] channel folder refused: " + folder.path("ipc") + ": not a folder"), 1)
      << ::testing::PrintToString(log.texts());
  EXPECT_EQ(log.count("[CIPCChannelThread] channel folder refused: " + folder.path("ipc") +
                      ": not a private folder of this user"),
            1)
      << ::testing::PrintToString(log.texts());
  EXPECT_EQ(log.count("[CIPCChannelThread]"), 2) << ::testing::PrintToString(log.texts());
}

TEST_F(IpcChannelTest, AFolderOfAnotherUserIsRefusedByBothEnds) {
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(::mkdir(folder.path("ipc").c_str(), 0700), 0);
  ASSERT_EQ(::chown(folder.path("ipc").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  std::string error;
  EXPECT_FALSE(mvx_ipc::PrepareChannelFolder(folder.path("ipc"), &error));
  EXPECT_NE(error.find("another user"), std::string::npos);
  mvx_ipc::CIPCChannelThread server("room.test_3", mvx_ipc::ChannelMode::kServer, &serverSide,
                                    mvx_ipc::IPCType::kUnixSocket);
  EXPECT_FALSE(server.IsServerGood());
}

TEST_F(IpcChannelTest, APeerOfAnotherUserIsRefused) {
  LogCapture log;
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  mvx_ipc::CIPCChannelThread server("room.test_4", mvx_ipc::ChannelMode::kServer, &serverSide,
                                    mvx_ipc::IPCType::kUnixSocket);
  ASSERT_TRUE(server.IsServerGood());
  ASSERT_TRUE(server.Start());
  // Open the way to the socket as a careless administrator might; the credential check still holds.
  ASSERT_EQ(::chmod(folder.root().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(folder.path("ipc").c_str(), 0711), 0);
  ASSERT_EQ(::chmod(server.path().c_str(), 0777), 0);
  const std::string path = server.path();
  const int status = runAs(nobody->pw_uid, nobody->pw_gid, [&] {
    int fd = rawConnect(path);
    if (fd < 0) return 2;  // could not even reach it
    const unsigned char frame[] = {0, 0, 0, 5, 0, 0, 0x9c, 0x74, 'x'};
    ::send(fd, frame, sizeof frame, MSG_NOSIGNAL);
    struct timeval limit {
      5, 0
    };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char buffer[16];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);  // the server closes it
    ::close(fd);
    return n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 3;  // closed (reset when unread data was dropped)
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(eventually([&] { return log.contains("refused a peer of user " + std::to_string(nobody->pw_uid)); }));
  EXPECT_EQ(serverSide.peerPid, 0);
  EXPECT_TRUE(serverSide.received().empty());
}

TEST_F(IpcChannelTest, AnotherProcessThanTheExpectedOneIsRefused) {
  LogCapture log;
  mvx_ipc::CIPCChannelThread server("room.test_5", mvx_ipc::ChannelMode::kServer, &serverSide,
                                    mvx_ipc::IPCType::kUnixSocket);
  server.SetExpectedPeerPid(::getpid() + 100000);
  ASSERT_TRUE(server.Start());
  mvx_ipc::CIPCChannelThread client("room.test_5", mvx_ipc::ChannelMode::kClient, &clientSide,
                                    mvx_ipc::IPCType::kUnixSocket);
  ASSERT_TRUE(client.Start());
  EXPECT_TRUE(eventually([&] { return clientSide.errors == 1; }));
  EXPECT_EQ(serverSide.peerPid, 0);
  EXPECT_TRUE(log.contains("refused process " + std::to_string(::getpid())));
}

TEST_F(IpcChannelTest, FramesOutOfBoundsEndTheConnection) {
  struct Case {
    std::string bytes;
    const char* what;
  };
  const Case cases[] = {
      {std::string("\x00\x00\x00\x02\x00\x00", 6), "shorter than its type"},
      {std::string("\x00\x50\x00\x05\x00\x00\x00\x01", 8), "larger than a message may be"},
      {std::string("\xff\xff\xff\xff", 4), "absurd"},
  };
  int n = 0;
  for (const auto& c : cases) {
    RecordingListener listener;
    const std::string name = "room.frames_" + std::to_string(n++);
    mvx_ipc::CIPCChannelThread server(name, mvx_ipc::ChannelMode::kServer, &listener, mvx_ipc::IPCType::kUnixSocket);
    ASSERT_TRUE(server.Start());
    int fd = rawConnect(server.path());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(eventually([&] { return listener.peerPid != 0; }));
    ::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
    EXPECT_TRUE(eventually([&] { return listener.errors == 1; })) << c.what;
    EXPECT_TRUE(listener.received().empty()) << c.what;
    ::close(fd);
  }
}


// A partner that stops in the middle of a frame does not hold the channel: the connection ends once
// the frame has stalled for the time allowed.
TEST_F(IpcChannelTest, AHalfFrameEndsTheConnectionOnceItStalls) {
  RecordingListener listener;
  mvx_ipc::CIPCChannelThread server("room.stall", mvx_ipc::ChannelMode::kServer, &listener,
                                    mvx_ipc::IPCType::kUnixSocket);
  server.SetFrameStallTimeout(200);
  ASSERT_TRUE(server.Start());
  int fd = rawConnect(server.path());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(eventually([&] { return listener.peerPid != 0; }));
  const std::string half("\x00\x00\x00\x10\x00\x00", 6);  // 6 of a 20-byte frame
  ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
  EXPECT_TRUE(eventually([&] { return listener.errors == 1; }));
  EXPECT_TRUE(listener.received().empty());
  ::close(fd);
}

// A partner that reconnects and sends a broken frame again and again costs the log a line a second,
// which counts the frames not logged.
TEST_F(IpcChannelTest, BrokenFramesInALoopAreLoggedALineASecond) {
  RecordingListener listener;
  mvx_ipc::CIPCChannelThread server("room.loop", mvx_ipc::ChannelMode::kServer, &listener,
                                    mvx_ipc::IPCType::kUnixSocket);
  ASSERT_TRUE(server.Start());
  LogCapture capture;
  const auto started = std::chrono::steady_clock::now();
  constexpr int kLoops = 30;
  for (int i = 1; i <= kLoops; ++i) {
    int fd = rawConnect(server.path());
    ASSERT_GE(fd, 0);
    ::send(fd, "\xff\xff\xff\xff", 4, MSG_NOSIGNAL);
    ASSERT_TRUE(eventually([&] { return listener.errors == i; }));
    ::close(fd);
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  int lines = 0;
  for (const auto& text : capture.texts()) lines += text.find("bytes refused on room.loop") != std::string::npos;
  EXPECT_GE(lines, 1);
  EXPECT_LE(lines, 2 + static_cast<int>(seconds.count())) << "of " << kLoops << " broken frames";
}

TEST(IpcChannelNameTest, TheNameIsThePrefixAndTheProcessId) {
  EXPECT_EQ(mvx_ipc::CIPCChannelThread::GenChannelName("com.dova.ipc.assistantapp_", 4321),
            "com.dova.ipc.assistantapp_4321");
}

}  // namespace
}  // namespace room::test
