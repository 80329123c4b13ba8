#include "logassistant/log_assistant.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "tests/support/built_paths.h"
#include "tests/support/log_capture.h"
#include "tests/support/manual_time.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"

namespace {

using namespace std::chrono_literals;

// The room's end of the channel: records what arrives.
class ServerListener final : public mvx_ipc::Channel::Listener {
 public:
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) override {
    std::lock_guard lock(mutex_);
    types_.push_back(type);
    (void)message;
  }
  void OnChannelConnected(int32_t) override { connected_ = true; }
  void OnChannelError() override {}
  std::vector<uint32_t> types() const {
    std::lock_guard lock(mutex_);
    return types_;
  }
  std::atomic<bool> connected_{false};

 private:
  mutable std::mutex mutex_;
  std::vector<uint32_t> types_;
};

class CountingLogServer final : public jLogServer {
 public:
  void threadProc() override { ++pumps; }
  void flushLog() override { ++flushes; }
  int pumps = 0;
  int flushes = 0;
};

std::unique_ptr<Kit::KitMQ_Msg> flushRequest() { return CMXMBMessage_LogService_ForceFlushAll().MakeMsg(); }

class LogAssistantTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", folder_.path("ipc").c_str(), 1);
    // The troubleshooting log opens in the log folder.
    ::setenv("ROOM_LOG_DIR", folder_.path("logs").c_str(), 1);
  }
  void TearDown() override {
    assistant_.reset();
    server_.reset();
    ::unsetenv("ZEDUZAD_ROOMS_IPC_DIR");
    ::unsetenv("ROOM_LOG_DIR");
    ManualTimeTest::TearDown();
  }
  void startServer(pid_t peer) {
    server_ = std::make_unique<mvx_ipc::CIPCChannelThread>(
        mvx_ipc::CIPCChannelThread::GenChannelName(jLogAssistClient::kChannelPrefix, peer),
        mvx_ipc::ChannelMode::kServer, &listener_, mvx_ipc::IPCType::kUnixSocket);
    ASSERT_NE(server_->IsServerGood(), 0);
    ASSERT_TRUE(server_->Start());
  }

  room::test::TempFolder folder_{"logassistant"};
  ServerListener listener_;
  CountingLogServer logServer_;
  std::unique_ptr<mvx_ipc::CIPCChannelThread> server_;
  std::unique_ptr<jLogAssistant> assistant_;
};

TEST_F(LogAssistantTest, ConnectsOnTheFirstTickAfterTheServerComesUp) {
  assistant_ = std::make_unique<jLogAssistant>(logServer_);
  assistant_->initModule();
  advance(10ms);
  EXPECT_EQ(logServer_.pumps, 1);
  EXPECT_FALSE(assistant_->client()->hasChannel());
  startServer(::getpid());
  advance(49ms);
  EXPECT_FALSE(assistant_->client()->hasChannel());
  advance(1ms);
  EXPECT_TRUE(assistant_->client()->hasChannel());
  EXPECT_EQ(logServer_.pumps, 2);
}

// With no room serving its channel, the log assistant still tries on every tick, but says so once
// and then once a minute with the count of attempts; the connection, when it comes, is said too.
TEST_F(LogAssistantTest, AChannelNobodyServesIsTriedEveryTickAndSaidAtABoundedRate) {
  room::test::LogCapture log;
  assistant_ = std::make_unique<jLogAssistant>(logServer_);
  assistant_->initModule();
  advance(10ms);
  const std::string name = assistant_->client()->channelName();
  EXPECT_EQ(log.count("channelName = " + name), 1) << ::testing::PrintToString(log.texts());
  EXPECT_EQ(log.count("no room serves " + name + " yet"), 1);
  advance(59s);  // 1,180 more attempts, none said
  EXPECT_EQ(log.count("[jLogAssistClient]"), 1) << ::testing::PrintToString(log.texts());
  advance(1s);  // a minute after the first: said again, with the count
  EXPECT_EQ(log.count("still no room serves " + name + ": 1201 attempts so far"), 1)
      << ::testing::PrintToString(log.texts());
  advance(240s);
  EXPECT_EQ(log.count("still no room serves " + name), 5) << ::testing::PrintToString(log.texts());
  EXPECT_EQ(log.count("channelName = "), 1);
  EXPECT_FALSE(assistant_->client()->hasChannel());

  // Still tried on every tick: the next one after the room comes up connects.
  startServer(::getpid());
  advance(50ms);
  EXPECT_TRUE(assistant_->client()->hasChannel());
  EXPECT_EQ(log.count("connected to " + name + " after 6001 failed attempts"), 1)
      << ::testing::PrintToString(log.texts());
}

TEST_F(LogAssistantTest, TwoRequestsInOneTickGiveTwoFlushesAndTwoAnswersInOrder) {
  startServer(::getpid());
  assistant_ = std::make_unique<jLogAssistant>(logServer_);
  assistant_->initModule();
  advance(10ms);
  ASSERT_TRUE(assistant_->client()->hasChannel());
  ASSERT_TRUE(room::test::waitInRealTime([&] { return listener_.connected_.load(); }, 10000ms));

  ASSERT_NE(server_->SendMessage(flushRequest()), 0);
  ASSERT_NE(server_->SendMessage(std::make_unique<Kit::KitMQ_Msg>(40001, "other")), 0);  // not ours: dropped
  ASSERT_NE(server_->SendMessage(flushRequest()), 0);
  ASSERT_TRUE(room::test::waitInRealTime([&] { return assistant_->client()->queuedMessages() == 3; }, 10000ms));
  EXPECT_EQ(logServer_.flushes, 0);
  EXPECT_TRUE(listener_.types().empty());  // nothing is answered before its flush

  advance(50ms);  // one tick
  EXPECT_EQ(logServer_.flushes, 2);
  EXPECT_EQ(assistant_->client()->queuedMessages(), 0u);
  ASSERT_TRUE(room::test::waitInRealTime([&] { return listener_.types().size() >= 2; }, 10000ms));
  EXPECT_EQ(listener_.types(), (std::vector<uint32_t>{40356, 40356}));
}

TEST_F(LogAssistantTest, UninitStopsTheTimerAndTheChannel) {
  startServer(::getpid());
  assistant_ = std::make_unique<jLogAssistant>(logServer_);
  assistant_->initModule();
  advance(10ms);
  ASSERT_TRUE(assistant_->client()->hasChannel());
  assistant_->uninitModule();
  EXPECT_FALSE(assistant_->timerRunning());
  EXPECT_EQ(assistant_->client(), nullptr);
  const int pumps = logServer_.pumps;
  advance(200ms);
  EXPECT_EQ(logServer_.pumps, pumps);
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u);
}

using room::test::readTextFile;

// The real program answers a flush on a channel named after its process id and exits 0 on SIGTERM.
TEST(LogAssistantProcess, AnswersAFlushAndExitsZeroOnSigterm) {
  room::test::TempFolder folder("logassistant-process");
  const std::string ipc = folder.path("ipc");
  const std::string logs = folder.path("logs");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", ipc.c_str(), 1);
    ::setenv("ROOM_LOG_DIR", logs.c_str(), 1);
    ::execl(LOG_ASSISTANT_EXECUTABLE, LOG_ASSISTANT_EXECUTABLE, nullptr);
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (pid > 0) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
    }
  } reaper{pid};

  ::setenv("ZEDUZAD_ROOMS_IPC_DIR", ipc.c_str(), 1);
  ServerListener listener;
  mvx_ipc::CIPCChannelThread server(mvx_ipc::CIPCChannelThread::GenChannelName(jLogAssistClient::kChannelPrefix, pid),
                                    mvx_ipc::ChannelMode::kServer, &listener, mvx_ipc::IPCType::kUnixSocket);
  ::unsetenv("ZEDUZAD_ROOMS_IPC_DIR");
  server.SetExpectedPeerPid(pid);
  ASSERT_NE(server.IsServerGood(), 0);
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(room::test::waitInRealTime([&] { return listener.connected_.load(); }, 10000ms));
  ASSERT_NE(server.SendMessage(flushRequest()), 0);
  ASSERT_TRUE(room::test::waitInRealTime([&] { return !listener.types().empty(); }, 10000ms));
  EXPECT_EQ(listener.types().front(), 40356u);

  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_TRUE(room::test::waitInRealTime([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000ms));
  reaper.pid = 0;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string log = readTextFile(logs + "/ZeduzadRoomsLogAssistant.log");
  EXPECT_NE(log.find("jLogAssistant did uninitModule"), std::string::npos) << log;
  // The web-service module beside it was loaded, told of the start with the program's name, told of
  // the end, and unloaded, in that order.
  size_t at = 0;
  for (const char* line : {"[jWebService] loaded",
                           "[jWebService] com.Dova.app.mainboard.notifyAfterInit, AppName = ZeduzadRoomsLogAssistant",
                           "jLogAssistant will uninitModule", "[jWebService] com.Dova.app.mainboard.notifyBeforeTerm, AppName = \n",
                           "[jWebService] unloaded"}) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << log;
    at = found;
  }
}

// A flush writes the lines the log assistant still holds in memory (a turn's lines wait for its
// end) before it forces the file to disk.
TEST(LogAssistantFlush, WritesTheLinesStillInMemory) {
  room::test::TempFolder folder("logassistant-flush");
  // The flush starts the log service, whose channel lives in the room's channel folder: this test's.
  ::setenv("ZEDUZAD_ROOMS_IPC_DIR", folder.path("ipc").c_str(), 1);
  ::setenv("ROOM_LOG_DIR", folder.path("logs").c_str(), 1);
  ASSERT_TRUE(logging::InitProcessLog(folder.root(), "flush", false));
  std::string during;
  platform::mainQueue().post([&] {
    LOG_INFO_LINE << "a line of this turn";
    jProcessLogServer().flushLog();
    during = readTextFile(folder.path("flush.log"));
  });
  platform::mainQueue().poll();
  logging::CloseProcessLog();
  ::unsetenv("ZEDUZAD_ROOMS_IPC_DIR");
  ::unsetenv("ROOM_LOG_DIR");
  EXPECT_NE(during.find("a line of this turn"), std::string::npos) << during;
}

// A log assistant whose launcher was gone before it could ask to end with it (its parent is not
// the process its environment names) ends at once instead of living on as an orphan.
TEST(LogAssistantProcess, EndsAtOnceWhenItsLauncherIsAlreadyGone) {
  room::test::TempFolder folder("logassistant-orphan");
  const std::string ipc = folder.path("ipc");
  const std::string logs = folder.path("logs");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", ipc.c_str(), 1);
    ::setenv("ROOM_LOG_DIR", logs.c_str(), 1);
    ::setenv("ROOM_LAUNCHER_PID", "1", 1);  // not this child's parent
    ::execl(LOG_ASSISTANT_EXECUTABLE, LOG_ASSISTANT_EXECUTABLE, nullptr);
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  const bool ended = room::test::waitInRealTime([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000ms);
  if (!ended) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

}  // namespace
