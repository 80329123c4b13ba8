// The log service over a real Unix socket, client and server in this process: the client is the
// process log's diverter, the server writes into a folder of its own, so which end wrote a line is
// seen from the file it is in.

#include "platform/commonkit/log_ipc.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "platform/commonkit/logging.h"
#include "platform/commonkit/troubleshoot_log.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"

namespace {

using namespace std::chrono_literals;
using room::test::readTextFile;
using room::test::writeTextFile;

size_t occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// What the hook on the server's writer saw.
std::mutex hookMutex;
std::string hookWritten;
int hookCloses = 0;
int recordWrite(const char*, const char* data, size_t length) {
  std::lock_guard lock(hookMutex);
  hookWritten.append(data, length);
  return 0;
}
int recordClose(const char*) {
  std::lock_guard lock(hookMutex);
  ++hookCloses;
  return 0;
}

class LogServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", folder_.path("ipc").c_str(), 1);
    ASSERT_TRUE(logging::InitProcessLog(folder_.path("own"), Kit::CFileName::AssistantLogSet(), false));
    std::filesystem::create_directories(folder_.path("served"));
    {
      std::lock_guard lock(hookMutex);
      hookWritten.clear();
      hookCloses = 0;
    }
  }
  void TearDown() override {
    mvx_ipc::logger_hook_file_operators(nullptr, nullptr);
    client_.uninitLog();
    server_.reset();
    logging::CloseProcessLog();
    ::unsetenv("ZEDUZAD_ROOMS_IPC_DIR");
  }

  std::string own() { return readTextFile(folder_.path("own/ZeduzadRoomsAssistant.log")); }
  std::string served() { return readTextFile(folder_.path("served/ZeduzadRoomsAssistant.log")); }

  void startServer() {
    server_ = std::make_unique<mvx_ipc::jLogIPCServer>(folder_.path("served"));
    ASSERT_TRUE(server_->initLogService());
  }
  // Both ends' pumps (the assistant's timer, the log assistant's timer) until `done`.
  bool pumpUntil(const std::function<bool()>& done) {
    return room::test::waitInRealTime(
        [&] {
          client_.heartbeat();
          if (server_) server_->threadProc();
          return done();
        },
        10000ms);
  }
  void connect() {
    client_.initLog(mvx_ipc::kLogGroupAssistant, "ZeduzadRoomsAssistant");
    ASSERT_TRUE(pumpUntil([&] { return client_.connected() && served().find("connected to the log service") != std::string::npos; }))
        << own();
  }

  room::test::TempFolder folder_{"log-service"};
  mvx_ipc::jLogIPCClient client_;
  std::unique_ptr<mvx_ipc::jLogIPCServer> server_;
};

// A connected client's lines are written by the server into the group's file, and the hook on the
// server's writer sees them; the client's own file does not get them.
TEST_F(LogServiceTest, AConnectedClientsLinesAreWrittenByTheServer) {
  mvx_ipc::logger_hook_file_operators(&recordWrite, &recordClose);
  startServer();
  connect();
  LOG_INFO_LINE << "a line for the service";
  ASSERT_TRUE(pumpUntil([&] { return served().find("a line for the service") != std::string::npos; })) << own();
  EXPECT_EQ(own().find("a line for the service"), std::string::npos);
  EXPECT_TRUE(pumpUntil([&] { return client_.queuedBytes() == 0; })) << "acknowledged lines are let go";
  {
    std::lock_guard lock(hookMutex);
    EXPECT_NE(hookWritten.find("a line for the service"), std::string::npos) << hookWritten;
  }
  // The server says who writes what, in its own log (this process's: the client's own file or, once
  // it is connected, the served file).
  EXPECT_NE((own() + served()).find("ZeduzadRoomsAssistant (pid " + std::to_string(::getpid()) + ") writes log group 1 into " +
                          folder_.path("served/ZeduzadRoomsAssistant.log")),
            std::string::npos)
      << own() << served();
  server_->uninit();
  std::lock_guard lock(hookMutex);
  EXPECT_EQ(hookCloses, 1);
}

// While no server answers the client writes its own file; once one answers, the service does.
TEST_F(LogServiceTest, LinesWhileNoServerAnswersGoToTheOwnFileThenToTheServer) {
  client_.initLog(mvx_ipc::kLogGroupAssistant, "ZeduzadRoomsAssistant");
  client_.heartbeat();
  EXPECT_FALSE(client_.connected());
  LOG_INFO_LINE << "while nobody serves";
  EXPECT_NE(own().find("while nobody serves"), std::string::npos);
  startServer();
  ASSERT_TRUE(pumpUntil([&] { return client_.connected(); }));
  LOG_INFO_LINE << "once served";
  ASSERT_TRUE(pumpUntil([&] { return served().find("once served") != std::string::npos; })) << own();
  EXPECT_EQ(own().find("once served"), std::string::npos);
  EXPECT_EQ(served().find("while nobody serves"), std::string::npos);
}

// A server end that takes batches and never acknowledges them: a log assistant that stopped
// answering, or ended before it wrote them.
class SilentServer final : public mvx_ipc::Channel::Listener {
 public:
  SilentServer()
      : channel_(mvx_ipc::kLogServiceChannelName, mvx_ipc::ChannelMode::kServer, this, mvx_ipc::IPCType::kUnixSocket) {
    EXPECT_NE(channel_.IsServerGood(), 0);
    EXPECT_TRUE(channel_.Start());
  }
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg> message, uint32_t type) override {
    if (type != static_cast<uint32_t>(CMXMBMessage_LogService_Lines::kNumber)) return;
    CMXMBMessage_LogService_Lines lines;
    if (!lines.ParseMsg(message.get())) return;
    std::lock_guard lock(mutex_);
    received_ += lines.Lines();
  }
  void OnChannelConnected(int32_t) override {}
  void OnChannelError() override {}
  std::string received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  void stop() { channel_.Stop(); }

 private:
  std::mutex mutex_;
  std::string received_;
  mvx_ipc::CIPCChannelThread channel_;
};

// The client's first batch once connected: its own line saying so.
constexpr const char* kConnectedLine = "connected to the log service, log group 1";

// A batch the server received but did not acknowledge, and the lines waiting behind it (one batch is
// in flight at a time), are written to the client's own file when the server goes, in order and
// before newer lines; after a server is back, lines reach it again, and none twice.
TEST_F(LogServiceTest, ABatchTheServerDidNotAcknowledgeIsWrittenByTheClientWhenTheServerGoes) {
  auto silent = std::make_unique<SilentServer>();
  client_.initLog(mvx_ipc::kLogGroupAssistant, "ZeduzadRoomsAssistant");
  ASSERT_TRUE(pumpUntil([&] { return client_.connected(); }));
  ASSERT_TRUE(room::test::waitInRealTime(
      [&] { return silent->received().find(kConnectedLine) != std::string::npos; }, 10000ms));
  LOG_INFO_LINE << "waiting behind it";
  EXPECT_EQ(own().find(kConnectedLine), std::string::npos);
  EXPECT_EQ(own().find("waiting behind it"), std::string::npos);
  silent->stop();
  // Nothing else is logged meanwhile: the client's own notice of the end writes them.
  ASSERT_TRUE(room::test::waitInRealTime(
      [&] { return !client_.connected() && own().find("waiting behind it") != std::string::npos; }, 10000ms))
      << own();
  LOG_INFO_LINE << "after the server went";
  const std::string text = own();
  EXPECT_LT(text.find(kConnectedLine), text.find("waiting behind it")) << text;
  EXPECT_LT(text.find("waiting behind it"), text.find("after the server went")) << text;

  // A new server (the log assistant started again) takes the lines from then on.
  silent.reset();
  startServer();
  ASSERT_TRUE(pumpUntil([&] { return client_.connected(); }));
  LOG_INFO_LINE << "to the new server";
  ASSERT_TRUE(pumpUntil([&] { return served().find("to the new server") != std::string::npos; })) << own();
  EXPECT_EQ(occurrences(own() + served(), "waiting behind it"), 1u);
  EXPECT_EQ(own().find("to the new server"), std::string::npos);
}

// A client that ends (the assistant's SIGTERM) writes what the service has not acknowledged.
TEST_F(LogServiceTest, AClientThatEndsWritesWhatWasNotAcknowledged) {
  SilentServer silent;
  client_.initLog(mvx_ipc::kLogGroupAssistant, "ZeduzadRoomsAssistant");
  ASSERT_TRUE(pumpUntil([&] { return client_.connected(); }));
  ASSERT_TRUE(room::test::waitInRealTime(
      [&] { return silent.received().find(kConnectedLine) != std::string::npos; }, 10000ms));
  LOG_INFO_LINE << "pending at the end";
  client_.uninitLog();
  EXPECT_NE(own().find(kConnectedLine), std::string::npos) << "sent, not acknowledged";
  EXPECT_NE(own().find("pending at the end"), std::string::npos);
  LOG_INFO_LINE << "after the end";
  EXPECT_NE(own().find("after the end"), std::string::npos) << "no diverter is left behind";
}

// While the server does not keep up the client holds a bounded queue; what would pass the bound goes
// to the client's own file at once, nothing is lost, and once a service keeps up the client says how
// many lines went there.
TEST_F(LogServiceTest, AFullQueueWritesToTheOwnFileAndSaysHowMany) {
  auto silent = std::make_unique<SilentServer>();
  client_.initLog(mvx_ipc::kLogGroupAssistant, "ZeduzadRoomsAssistant");
  ASSERT_TRUE(pumpUntil([&] { return client_.connected(); }));
  const std::string filler(4000, 'x');
  constexpr int kLines = 400;  // 1.6 MB, past the 1 MiB the client holds
  for (int i = 0; i < kLines; ++i) LOG_INFO_LINE << "numbered " << i << " " << filler;
  EXPECT_LE(client_.queuedBytes(), mvx_ipc::jLogIPCClient::kMaxQueuedBytes);
  const size_t overflowed = occurrences(own(), "numbered ");
  EXPECT_GT(overflowed, 0u);
  EXPECT_LT(overflowed, static_cast<size_t>(kLines));
  // The silent server goes; what it was sent and what waited are written by the client.
  silent->stop();
  ASSERT_TRUE(room::test::waitInRealTime([&] { return occurrences(own(), "numbered ") == kLines; }, 10000ms))
      << occurrences(own(), "numbered ");
  silent.reset();
  startServer();
  ASSERT_TRUE(pumpUntil([&] { return served().find("lines went to this process's own log") != std::string::npos; }))
      << served();
  EXPECT_NE(served().find("[jLogIPCClient] " + std::to_string(overflowed) + " lines went to this process's own log"),
            std::string::npos)
      << served();
  for (int i : {0, kLines / 2, kLines - 1}) {
    EXPECT_EQ(occurrences(own(), "numbered " + std::to_string(i) + " "), 1u) << i;
  }
}

// Client and server share the group's file (the room's case). When the service has moved the file
// over its old copies, the client's next lines of its own go to the current file, not the old copy.
TEST_F(LogServiceTest, TheClientFollowsTheSharedFileTheServiceMoved) {
  server_ = std::make_unique<mvx_ipc::jLogIPCServer>(folder_.path("own"));
  ASSERT_TRUE(server_->initLogService());
  client_.initLog(mvx_ipc::kLogGroupAssistant, "ZeduzadRoomsAssistant");
  ASSERT_TRUE(pumpUntil(
      [&] { return client_.connected() && own().find("connected to the log service") != std::string::npos; }));
  LOG_INFO_LINE << "written by the service";
  ASSERT_TRUE(pumpUntil([&] { return own().find("written by the service") != std::string::npos; }));
  // The service's rotation, as it moves the file before a write that would pass its limit.
  const std::string current = folder_.path("own/ZeduzadRoomsAssistant.log");
  const std::string old = folder_.path("own/ZeduzadRoomsAssistant.1.log");
  ASSERT_EQ(::rename(current.c_str(), old.c_str()), 0);
  {
    logging::QuietScope quiet;
    server_.reset();
  }
  ASSERT_TRUE(room::test::waitInRealTime([&] { return !client_.connected(); }, 10000ms));
  LOG_INFO_LINE << "written by the client itself";
  EXPECT_NE(readTextFile(current).find("written by the client itself"), std::string::npos) << readTextFile(current);
  EXPECT_EQ(readTextFile(old).find("written by the client itself"), std::string::npos);
}

// The server with a peer that is not this system's client: its name and lines are escaped, a group
// the service does not know is refused, and lines before any greeting are refused; refused lines are
// not acknowledged.
class RawPeer final : public mvx_ipc::Channel::Listener {
 public:
  void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg>, uint32_t type) override {
    if (type == static_cast<uint32_t>(CMXMBMessage_LogService_Ack::kNumber)) ++acks;
  }
  void OnChannelConnected(int32_t) override {}
  void OnChannelError() override {}
  std::atomic<int> acks{0};
};

TEST_F(LogServiceTest, APeersTextIsEscapedAndWhatItMayNotWriteIsRefused) {
  struct Case {
    const char* name;
    bool greet;
    uint32_t group;
    bool written;
  };
  const Case cases[] = {
      {"a known group", true, mvx_ipc::kLogGroupAssistant, true},
      {"an unknown group", true, 7, false},
      {"no greeting", false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder_.path("served/ZeduzadRoomsAssistant.log"));
    startServer();
    RawPeer peer;
    mvx_ipc::CIPCChannelThread channel(mvx_ipc::kLogServiceChannelName, mvx_ipc::ChannelMode::kClient, &peer,
                                       mvx_ipc::IPCType::kUnixSocket);
    ASSERT_NE(channel.IsServerGood(), 0);
    ASSERT_TRUE(channel.Start());
    if (c.greet) {
      CMXMBMessage_LogService_Hello hello;
      hello.AppName() = "forged\n2026-01-01 00:00:00.000 1 E x.cpp:1 name";
      hello.LogGroup() = c.group;
      ASSERT_NE(channel.SendMessage(hello.MakeMsg()), 0);
    }
    CMXMBMessage_LogService_Lines lines;
    lines.Sequence() = 5;
    lines.Lines() = std::string("first \x1b[31mred\x7f\nsecond\r\n");
    ASSERT_NE(channel.SendMessage(lines.MakeMsg()), 0);
    // The server's own lines go to this process's own file (no client is connected here).
    ASSERT_TRUE(room::test::waitInRealTime(
        [&] {
          server_->threadProc();
          return c.written ? peer.acks.load() > 0 : own().find("refused") != std::string::npos;
        },
        10000ms))
        << own();
    if (c.written) {
      EXPECT_EQ(served(), "first \\x1b[31mred\\x7f\nsecond\\x0d\n");
      EXPECT_NE(own().find("forged\\x0a2026-01-01"), std::string::npos) << own();
      EXPECT_EQ(own().find("forged\n"), std::string::npos);
    } else {
      EXPECT_FALSE(std::filesystem::exists(folder_.path("served/ZeduzadRoomsAssistant.log")));
      EXPECT_EQ(peer.acks.load(), 0);
    }
    channel.Stop();
    server_.reset();
    logging::CloseProcessLog();
    std::filesystem::remove(folder_.path("own/ZeduzadRoomsAssistant.log"));
    ASSERT_TRUE(logging::InitProcessLog(folder_.path("own"), Kit::CFileName::AssistantLogSet(), false));
  }
}

// What may stand in a log file's place before a log opens it, planted with real files; `target` is a
// file of the test's that must stay as it is. Answers what the warning names, "" when the case cannot be
// made here (another account's file needs root).
std::string plant(const std::string& kind, const std::string& place, const std::string& target) {
  std::filesystem::remove(place);
  writeTextFile(target, "target\n");
  if (kind == "link") {
    std::filesystem::create_symlink(target, place);
    return "(a link)";
  }
  if (kind == "hard link") {
    std::filesystem::create_hard_link(target, place);
    return "(a hard link, one of 2 names of a file)";
  }
  if (kind == "FIFO") {
    EXPECT_EQ(::mkfifo(place.c_str(), 0600), 0);
    return "(a FIFO)";
  }
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody) return "";
  writeTextFile(place, "planted\n");
  EXPECT_EQ(::chown(place.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  return "(another account's file, owner " + std::to_string(nobody->pw_uid) + ")";
}

// Every log (the process log, a file the log service writes for another program, the troubleshooting
// log) is opened through one check: whatever stands in its place (a link, a hard link, a FIFO, another
// account's file) is removed, never written through, the log made anew, and a warning says what was
// found.
TEST_F(LogServiceTest, EveryLogReplacesWhatStandsInItsPlaceAndSaysWhatItFound) {
  const std::string target = folder_.path("target.txt");
  for (const char* kind : {"link", "hard link", "FIFO", "another account's file"}) {
    SCOPED_TRACE(kind);
    // The process log, opened again.
    {
      const std::string place = folder_.path("own/ZeduzadRoomsAssistant.log");
      logging::CloseProcessLog();
      const std::string found = plant(kind, place, target);
      if (found.empty()) continue;
      ASSERT_TRUE(logging::InitProcessLog(folder_.path("own"), Kit::CFileName::AssistantLogSet(), false));
      EXPECT_NE(own().find("the log file " + place + " was not this program's own " + found +
                           ": it was removed and made anew"),
                std::string::npos)
          << own();
      EXPECT_EQ(readTextFile(target), "target\n");
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(place)));
    }
    // A file the log service writes for a program that greets it.
    {
      const std::string place = folder_.path("served/ZeduzadRoomsAssistant.log");
      const std::string found = plant(kind, place, target);
      startServer();
      RawPeer peer;
      mvx_ipc::CIPCChannelThread channel(mvx_ipc::kLogServiceChannelName, mvx_ipc::ChannelMode::kClient, &peer,
                                         mvx_ipc::IPCType::kUnixSocket);
      ASSERT_TRUE(channel.Start());
      CMXMBMessage_LogService_Hello hello;
      hello.AppName() = "peer";
      hello.LogGroup() = mvx_ipc::kLogGroupAssistant;
      ASSERT_NE(channel.SendMessage(hello.MakeMsg()), 0);
      CMXMBMessage_LogService_Lines lines;
      lines.Sequence() = 1;
      lines.Lines() = "a served line\n";
      ASSERT_NE(channel.SendMessage(lines.MakeMsg()), 0);
      ASSERT_TRUE(room::test::waitInRealTime(
          [&] {
            server_->threadProc();
            return peer.acks.load() > 0;
          },
          10000ms));
      channel.Stop();
      server_.reset();
      EXPECT_NE(own().find("[jLogIPCServer] the log file " + place + " was not this program's own " + found),
                std::string::npos)
          << own();
      EXPECT_EQ(served(), "a served line\n");
      EXPECT_EQ(readTextFile(target), "target\n");
    }
    // The troubleshooting log.
    {
      const std::string place = folder_.path("served/ZeduzadRoomsTroubleshoot.log");
      const std::string found = plant(kind, place, target);
      ASSERT_TRUE(jtroubleshoot::InitWithConfig("", folder_.path("served")));
      const std::string block = "2026-12-15 00:34:42.943 4510 W main.cpp:61 a warning line\n";
      EXPECT_EQ(jtroubleshoot::FeedLogLine("a.log", block.data(), block.size()), 1);
      jtroubleshoot::UninitAll();
      logging::FlushProcessLog();
      EXPECT_NE(own().find("[troubleshoot] the log file " + place + " was not this program's own " + found),
                std::string::npos)
          << own();
      EXPECT_EQ(readTextFile(place), "a.log: " + block);
      EXPECT_EQ(readTextFile(target), "target\n");
    }
  }
}

// A link on the way to a log folder is followed only where no other account could have put it: a link
// of another account's, or one in a folder that others may write, leaves every log unopened and nothing
// made where it leads; the same link of this account's own, in a folder of its own, is followed.
TEST(LogPlace, ALinkAboveTheLogFolderIsFollowedOnlyWhereNoOtherAccountCouldHavePutIt) {
  const passwd* nobody = ::getpwnam("nobody");
  struct Case {
    const char* name;
    unsigned holderMode;
    bool strangersLink;
    bool followed;
  } cases[] = {
      {"a link of this account's, in a folder of its own", 0700, false, true},
      {"a link in a folder others may write", 0777, false, false},
      {"a link of another account's", 0755, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.strangersLink && (::geteuid() != 0 || !nobody)) continue;
    room::test::TempFolder folder("log-place");
    // holder/above -> elsewhere; the logs go to holder/above/logs.
    const std::string holder = folder.path("holder");
    const std::string elsewhere = folder.path("elsewhere");
    std::filesystem::create_directories(holder);
    std::filesystem::create_directories(elsewhere + "/logs");
    ASSERT_EQ(::chmod(holder.c_str(), c.holderMode), 0);
    std::filesystem::create_directory_symlink(elsewhere, holder + "/above");
    if (c.strangersLink) {
      ASSERT_EQ(::lchown((holder + "/above").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const std::string logs = holder + "/above/logs";

    const logging::OpenedLogFile opened = logging::OpenLogFile(logs + "/direct.log", 0600);
    EXPECT_EQ(opened.fd >= 0, c.followed) << opened.refused;
    if (opened.fd >= 0) ::close(opened.fd);
    if (!c.followed) {
      EXPECT_NE(opened.refused.find(holder + "/above is a link"), std::string::npos) << opened.refused;
    }
    EXPECT_EQ(jtroubleshoot::InitWithConfig("", logs), c.followed);
    jtroubleshoot::UninitAll();
    EXPECT_EQ(logging::InitProcessLog(logs, "process", false), c.followed);
    logging::CloseProcessLog();
    for (const char* name : {"direct.log", "ZeduzadRoomsTroubleshoot.log", "process.log"}) {
      EXPECT_EQ(std::filesystem::exists(elsewhere + "/logs/" + name), c.followed) << name;
    }
  }
}

TEST(LogServiceEscape, ControlBytesAreEscapedAndALongLineIsCut) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain text, ünïcode kept", "plain text, ünïcode kept"},
      {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
      {"tab\tesc\x1b del\x7f", "tab\\x09esc\\x1b del\\x7f"},
      {std::string(mvx_ipc::kMaxServedLineBytes + 3, 'a'),
       std::string(mvx_ipc::kMaxServedLineBytes, 'a') + "... (3 more bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(mvx_ipc::EscapePeerLine(c.in), c.out);
}

// The troubleshooting log keeps the lines of a least severity, after the name of their log; its
// settings file can lower the bound; it stays within its size with one old copy.
TEST(TroubleshootLog, KeepsTheLinesOfItsSeverityAndStaysWithinItsSize) {
  room::test::TempFolder folder("troubleshoot");
  const std::string block =
      "2026-12-15 00:34:42.942 4510 I main.cpp:60 an info line\n"
      "2026-12-15 00:34:42.943 4510 W main.cpp:61 a warning line\n"
      "2026-12-15 00:34:42.944 4510 E main.cpp:62 an error line\n"
      "not a log line\n";
  ASSERT_TRUE(jtroubleshoot::InitWithConfig("dummy_config.txt", folder.root()));
  EXPECT_EQ(jtroubleshoot::FeedLogLine("/logs/ZeduzadRoomsAssistant.log", block.data(), block.size()), 2);
  jtroubleshoot::EndToDumpLog("/logs/ZeduzadRoomsAssistant.log");
  const std::string path = folder.path("ZeduzadRoomsTroubleshoot.log");
  EXPECT_EQ(readTextFile(path),
            "ZeduzadRoomsAssistant.log: 2026-12-15 00:34:42.943 4510 W main.cpp:61 a warning line\n"
            "ZeduzadRoomsAssistant.log: 2026-12-15 00:34:42.944 4510 E main.cpp:62 an error line\n");

  writeTextFile(folder.path("dummy_config.txt"), "# every line\nlevel=I\n");
  ASSERT_TRUE(jtroubleshoot::InitWithConfig("dummy_config.txt", folder.root()));
  EXPECT_EQ(jtroubleshoot::FeedLogLine("a.log", block.data(), block.size()), 3);

  const std::string line = "2026-12-15 00:34:42.943 4510 W main.cpp:61 " + std::string(1000, 'w') + "\n";
  for (int i = 0; i < 3000; ++i) jtroubleshoot::FeedLogLine("a.log", line.data(), line.size());
  EXPECT_LE(std::filesystem::file_size(path), static_cast<uintmax_t>(jtroubleshoot::kFileLimit));
  EXPECT_TRUE(std::filesystem::exists(folder.path("ZeduzadRoomsTroubleshoot.1.log")));
  jtroubleshoot::UninitAll();
  EXPECT_EQ(jtroubleshoot::FeedLogLine("a.log", block.data(), block.size()), 0);
}

}  // namespace
