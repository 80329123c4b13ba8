// The room's side of the log assistant against the real ZeduzadRoomsLogAssistant (and a program that
// never connects), on the manual clock: the flush answered or timed out exactly once, restarts after
// an exit with a channel named after the new process, and clean-up dropping a pending flush.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/commonkit/log_service_message.h"
#include "room/daemonlink/log_assist_helper.h"
#include "tests/support/built_paths.h"
#include "tests/support/manual_time.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class LogAssistTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", folder_.path("ipc").c_str(), 1);
    ::setenv("ROOM_LOG_DIR", folder_.path("logs").c_str(), 1);
    // A program that runs but never connects: its flushes can only time out.
    silent_ = folder_.path("silent-assistant");
    std::ofstream(silent_) << "#!/bin/sh\nexec sleep 600\n";
    ::chmod(silent_.c_str(), 0700);
  }
  void TearDown() override {
    helper_.reset();
    ::unsetenv("ZEDUZAD_ROOMS_IPC_DIR");
    ::unsetenv("ROOM_LOG_DIR");
    ManualTimeTest::TearDown();
  }

  jLogAssistantHelper& start(const std::string& executable) {
    helper_ = std::make_unique<jLogAssistantHelper>(executable);
    helper_->initModule();
    return *helper_;
  }

  // Waits on the real process while the main queue hands over what it reports.
  static bool waitFor(const std::function<bool()>& done) { return waitPumpingMainQueue(done, 10000ms); }

  bool connected() const { return helper_->server() && helper_->server()->connected(); }

  std::string assistantLog() const { return readTextFile(folder_.path("logs/ZeduzadRoomsLogAssistant.log")); }

  TempFolder folder_{"log-assist"};
  std::string silent_;
  std::unique_ptr<jLogAssistantHelper> helper_;
};

TEST_F(LogAssistTest, TheAssistantsAnswerRunsTheCompletionOnce) {
  start(LOG_ASSISTANT_EXECUTABLE);
  ASSERT_TRUE(waitFor([&] { return connected(); }));
  int runs = 0;
  helper_->flushLog([&] { ++runs; });
  ASSERT_TRUE(waitFor([&] { return runs == 1; }));
  // The log assistant answers in the turn that logs the request, before that turn's lines are written.
  EXPECT_TRUE(waitFor([&] { return assistantLog().find("HandleFlushLogRequestMessage") != std::string::npos; }))
      << assistantLog();
  advance(jLogAssistantHelper::kFlushTimeout + 1s);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(helper_->flushPending());
}

// Each row: the program the room starts, or one that is not there.
struct TimeoutRow {
  const char* name;
  bool silent;
};

class LogAssistTimeoutTest : public LogAssistTest, public ::testing::WithParamInterface<TimeoutRow> {};

TEST_P(LogAssistTimeoutTest, WithoutAnAnswerTheCompletionRunsOnceAtThreeSeconds) {
  start(GetParam().silent ? silent_ : folder_.path("missing/ZeduzadRoomsLogAssistant"));
  EXPECT_EQ(helper_->assistProcess()->processIdentifier() > 0, GetParam().silent);
  std::vector<int> order;
  helper_->flushLog([&] { order.push_back(1); });
  // A second request while the first waits joins it and runs right after it, never dropped (a
  // second log upload within 3 s is held back, not answered and forgotten).
  advance(1s);
  helper_->flushLog([&] { order.push_back(2); });
  advance(1999ms);
  EXPECT_TRUE(order.empty());
  advance(1ms);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  advance(10s);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(helper_->flushPending());
  // Once they are done, a new request starts a flush of its own.
  helper_->flushLog([&] { order.push_back(3); });
  advance(3s);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Programs, LogAssistTimeoutTest,
                         ::testing::Values(TimeoutRow{"SilentAssistant", true}, TimeoutRow{"MissingExecutable", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogAssistTest, AnAssistantKilledFromOutsideIsRestartedOneSecondLaterOnANewChannel) {
  start(LOG_ASSISTANT_EXECUTABLE);
  ASSERT_TRUE(waitFor([&] { return connected(); }));
  const int64_t first = helper_->assistProcess()->processIdentifier();
  ASSERT_GT(first, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(first), SIGKILL), 0);
  ASSERT_TRUE(waitFor([&] { return helper_->assistProcess()->processIdentifier() == 0; }));
  // A flush asked before the new channel exists ends by time-out.
  int runs = 0;
  helper_->flushLog([&] { ++runs; });
  advance(999ms);
  EXPECT_EQ(helper_->assistProcess()->processIdentifier(), 0);
  advance(1ms);
  const int64_t second = helper_->assistProcess()->processIdentifier();
  ASSERT_GT(second, 0);
  EXPECT_NE(second, first);
  ASSERT_NE(helper_->server(), nullptr);
  EXPECT_EQ(helper_->server()->channelName(),
            std::string(CMXMBMessage_LogService_ForceFlushAll::kChannelPrefix) + std::to_string(second));
  advance(2s);
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(waitFor([&] { return connected(); }));
  helper_->flushLog([&] { ++runs; });
  EXPECT_TRUE(waitFor([&] { return runs == 2; }));
}

TEST_F(LogAssistTest, ShutDownDropsAPendingFlushAndEndsTheAssistant) {
  start(silent_);
  const pid_t pid = static_cast<pid_t>(helper_->assistProcess()->processIdentifier());
  ASSERT_GT(pid, 0);
  int runs = 0;
  helper_->flushLog([&] { ++runs; });
  helper_->uninitModule();
  advance(5s);
  EXPECT_EQ(runs, 0);
  // The program got signal 15 and was reaped: no process of that id is left.
  EXPECT_TRUE(waitFor([&] { return ::kill(pid, 0) != 0; }));
}

// The server's end alone: 40356 from the assistant reaches the handler; a message of another
// number is released without effect.
TEST(LogAssistServerTest, OnlyTheFlushAnswerReachesTheHandler) {
  TempFolder folder("log-assist-server");
  ::setenv("ZEDUZAD_ROOMS_IPC_DIR", folder.path("ipc").c_str(), 1);
  struct Handler : jLogAssistServerMessageHandler {
    std::atomic<int> answers{0};
    void HandleFlushLogResponse() override { ++answers; }
  } handler;
  jLogAssistServer server(static_cast<uint32_t>(::getpid()), &handler);
  ASSERT_TRUE(server.hasChannel());
  struct Quiet : mvx_ipc::Channel::Listener {
    void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg>, uint32_t) override {}
    void OnChannelConnected(int32_t) override {}
    void OnChannelError() override {}
  } quiet;
  mvx_ipc::CIPCChannelThread client(server.channelName(), mvx_ipc::ChannelMode::kClient, &quiet,
                                    mvx_ipc::IPCType::kUnixSocket);
  ASSERT_NE(client.IsServerGood(), 0);
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(waitInRealTime([&] { return server.connected(); }, 10000ms));
  CMXMBMessage_LogService_ForceFlushAll flush;
  ASSERT_NE(client.SendMessage(flush.MakeMsg()), 0);
  ASSERT_TRUE(waitInRealTime([&] { return handler.answers.load() == 1; }, 10000ms));
  client.Stop();
  ::unsetenv("ZEDUZAD_ROOMS_IPC_DIR");
  // What the channel's thread hands over, given straight: another number and a missing message.
  server.OnMessageReceived(flush.MakeMsg(40357), 40357);
  server.OnMessageReceived(nullptr, 40356);
  EXPECT_EQ(handler.answers.load(), 1);
}

}  // namespace
}  // namespace room::test
