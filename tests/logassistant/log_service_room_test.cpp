// The room's log service in the whole room: the real host starts the real room assistant, its room
// module starts the real log assistant, and the assistant's lines are written by the log assistant
// into the assistant's log, the hook on that writer feeding the troubleshooting log. Lines the
// assistant writes while the log assistant is down (stopped, killed, not yet started again) are not
// lost: they reach the assistant's log all the same.
//
// The assistant's lines on demand: SIGPIPE, which it logs ("receive signal 13") and ignores.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "support/host_process.h"
#include "support/text_file.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

size_t occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class LogServiceRoomTest : public HostProcessFixture {
 protected:
  std::string file(const std::string& name) {
    return platform::readSmallFile(folder_ + "/logs/" + name, 64 << 20).value_or("");
  }
  std::string assistantLog() { return file("ZeduzadRoomsAssistant.log"); }
  std::string logAssistantLog() { return file("ZeduzadRoomsLogAssistant.log"); }
  std::string troubleshootLog() { return file("ZeduzadRoomsTroubleshoot.log"); }

  // The last process id the host's log gives after `marker` (0 when none yet).
  pid_t lastPidAfter(const std::string& marker) {
    const std::string text = log();
    const auto at = text.rfind(marker);
    return at == std::string::npos ? 0 : std::stoi(text.substr(at + marker.size()));
  }
  pid_t assistantPid() { return lastPidAfter("[AssistantServer] assistant started: pid "); }
  pid_t logAssistantPid() { return lastPidAfter("[jLogAssistProcess startAssistantProcess], processIdentifier = "); }
  bool servedBy(pid_t assistant) {
    return logAssistantLog().find("ZeduzadRoomsAssistant (pid " + std::to_string(assistant) + ") writes log group 1") !=
           std::string::npos;
  }
};

TEST_F(LogServiceRoomTest, TheAssistantsLinesAreWrittenByTheLogAssistantAndNoneIsLostWhileItIsDown) {
  // Every line the log service writes goes to the troubleshooting log, not only warnings.
  std::filesystem::create_directories(folder_ + "/logs");
  writeTextFile(folder_ + "/logs/dummy_config.txt", "level=I\n");
  const std::string kSignalLine = "DovaRoomsAssistant, receive signal 13";

  const pid_t host = start({});
  ASSERT_GT(host, 0);
  ASSERT_TRUE(waitUntil([&] { return assistantPid() > 0 && logAssistantPid() > 0; }, 60s)) << log();
  const pid_t assistant = assistantPid();
  const pid_t firstLogAssistant = logAssistantPid();
  // The assistant connects its logging at start-up; the log assistant says it writes its group.
  ASSERT_TRUE(waitUntil([&] { return servedBy(assistant); }, 60s)) << logAssistantLog() << assistantLog();

  // A line of the assistant's, written by the log assistant: the hook on its writer saw it.
  ASSERT_EQ(::kill(assistant, SIGPIPE), 0);
  ASSERT_TRUE(waitUntil([&] { return troubleshootLog().find("ZeduzadRoomsAssistant.log: ") != std::string::npos &&
                                     troubleshootLog().find(kSignalLine) != std::string::npos; },
                        60s))
      << troubleshootLog() << logAssistantLog();
  EXPECT_EQ(occurrences(assistantLog(), kSignalLine), 1u) << assistantLog();

  // The log assistant stops answering and a line is written meanwhile (it is sent, or waits to be);
  // then it is killed, and once the assistant has noticed, another line is written before the room
  // starts it again (1 s after its end). Two signals sent at once would be one, so they are apart.
  ASSERT_EQ(::kill(firstLogAssistant, SIGSTOP), 0);
  ASSERT_EQ(::kill(assistant, SIGPIPE), 0);
  ASSERT_EQ(::kill(firstLogAssistant, SIGKILL), 0);
  ASSERT_TRUE(waitUntil([&] { return assistantLog().find("[jLogIPCClient] the log service went away") != std::string::npos; },
                        60s))
      << assistantLog();
  ASSERT_EQ(::kill(assistant, SIGPIPE), 0);
  ASSERT_TRUE(waitUntil([&] { return occurrences(assistantLog(), kSignalLine) >= 3; }, 60s)) << assistantLog();

  // The room starts a new log assistant; the assistant connects to it and its lines go there again.
  ASSERT_TRUE(waitUntil([&] { return logAssistantPid() != firstLogAssistant && logAssistantPid() > 0; }, 60s)) << log();
  ASSERT_TRUE(waitUntil([&] { return occurrences(logAssistantLog(), "ZeduzadRoomsAssistant (pid " +
                                                                        std::to_string(assistant) +
                                                                        ") writes log group 1") >= 2; },
                        60s))
      << logAssistantLog() << assistantLog();
  const size_t fedBefore = occurrences(troubleshootLog(), kSignalLine);
  ASSERT_EQ(::kill(assistant, SIGPIPE), 0);
  ASSERT_TRUE(waitUntil([&] { return occurrences(troubleshootLog(), kSignalLine) > fedBefore; }, 60s))
      << troubleshootLog();
  ASSERT_TRUE(waitUntil([&] { return occurrences(assistantLog(), kSignalLine) >= 4; }, 60s)) << assistantLog();

  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0);
}

}  // namespace
}  // namespace room::test
