// The portal's problem report on a machine that has more than the room's own log: crash dumps,
// freeze samples, the system's and the user's diagnostic reports, the screen-share receiver's logs
// and crash reports, the audio-test logs and the daemon's log. The whole room (the real hub on the
// simulated engine with the host's meeting window, on the manual clock) collects what the report's
// type asks for, packs it and hands it to the engine; the test reads the archive the engine kept.
// What anyone may drop into /tmp is taken only when it is a plain file of the room's user.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/sim/scenario.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"
#include "platform/system/path_resolver.h"
#include "room/daemonlink/log_assist_helper.h"
#include "room/module/whole_room_fixture.h"
#include "support/log_capture.h"
#include "support/real_time_wait.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ProblemReportLogsTest : public WholeRoomFixture {
 protected:
  // The names the archive holds, one a line as the archive tool lists them.
  std::set<std::string> archiveEntries(const std::string& volume) {
    const std::string listing = folder_ + "/listing.txt";
    const std::string command = "unzip -Z1 '" + volume + "' > '" + listing + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::set<std::string> names;
    const std::string text = readTextFile(listing);
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      if (end > at) names.insert(text.substr(at, end - at));
      at = end + 1;
    }
    return names;
  }
};

// The report asks for the crash dumps (with the daemon's log), the receiver's logs and the audio-test
// logs. Each present folder is packed whole under its own name (a second folder of the same name gets
// "1" appended), each present file as it is; a freeze sample in /tmp that is a link, or that belongs
// to someone else, is left out.
TEST_F(ProblemReportLogsTest, AProblemReportPacksTheCrashDumpsDiagnosticReportsReceiverAndAudioTestLogs) {
  ASSERT_TRUE(logging::InitProcessLog(folder_ + "/logs", Kit::CFileName::RoomLogSet(), false));
  struct CloseLog {
    ~CloseLog() { logging::CloseProcessLog(); }
  } closeLog;
  const std::string root = platform::sys::PathResolver::shared().root();
  const std::string home = root + platform::homeFolder();
  const std::string logs = folder_ + "/logs";
  // The machine's places below the room's root.
  writeTextFile(home + "/Library/Logs/dovaRooms/CacheDumpLog/room-crash-1.dmp", "crash dump");
  writeTextFile(root + "/Library/Logs/DiagnosticReports/system-report.diag", "system report");
  writeTextFile(home + "/Library/Logs/DiagnosticReports/dirazar_2026-12-14.crash", "receiver crash");
  writeTextFile(root + "/Library/Logs/ZeduzadRoomsDaemon.log", "daemon log");
  writeTextFile(root + "/tmp/ViroDizazare_1234.spindump.txt", "freeze sample");
  writeTextFile(root + "/tmp/unrelated.txt", "not a sample");
  writeTextFile(folder_ + "/elsewhere.txt", "someone's secret");
  fs::create_symlink(folder_ + "/elsewhere.txt", root + "/tmp/ViroDizazare_link.spindump.txt");
  writeTextFile(root + "/tmp/ViroDizazare_other.spindump.txt", "another user's sample");
  ASSERT_EQ(::chown((root + "/tmp/ViroDizazare_other.spindump.txt").c_str(), 4242, 4242), 0);
  // The room's own log folders.
  writeTextFile(logs + "/share/receiver.log", "receiver log");
  writeTextFile(logs + "/util/audio_test/speaker-test.log", "audio test");

  constexpr int kCrashDumps = 0x40000, kReceiver = 0x20000, kAudioTest = 0x10000;
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(
      R"({"events": [{"at": "00:05", "type": "portalCommand",
          "request": {"id": "portal-report", "problemReport":
                      {"email": "it@example.com", "subject": "Crashes", "body": "details", "type": )" +
          std::to_string(kCrashDumps | kReceiver | kAudioTest) + "}}}]}",
      parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.events = parsed.events;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceAlongsideWorkersUntil([&] { return !engine_.record().reportFiles.empty(); }, 30s));
  ASSERT_EQ(engine_.record().reportFiles.size(), 1u);
  const std::set<std::string> names = archiveEntries(engine_.record().reportFiles.front());
  std::string listed;
  for (const auto& n : names) listed += n + "\n";

  for (const char* expected :
       {"CacheDumpLog/room-crash-1.dmp", "DiagnosticReports/system-report.diag",
        "DiagnosticReports1/dirazar_2026-12-14.crash", "dirazar_2026-12-14.crash", "ZeduzadRoomsDaemon.log",
        "ViroDizazare_1234.spindump.txt", "share/receiver.log", "audio_test/speaker-test.log"}) {
    EXPECT_EQ(names.count(expected), 1u) << expected << "\n" << listed;
  }
  for (const char* refused :
       {"ViroDizazare_link.spindump.txt", "ViroDizazare_other.spindump.txt", "unrelated.txt", "elsewhere.txt"}) {
    EXPECT_EQ(names.count(refused), 0u) << refused << "\n" << listed;
  }
}

// The log assistant the room started ends by itself (killed here): the room starts it again, with a
// channel of its own for the new process, and the portal's problem report that follows has its flush
// answered by the new assistant rather than given up after the flush's time-out.
TEST_F(ProblemReportLogsTest, TheLogAssistantEndingByItselfIsStartedAgainAndAnswersTheNextReportsFlush) {
  ASSERT_TRUE(logging::InitProcessLog(folder_ + "/logs", Kit::CFileName::RoomLogSet(), false));
  struct CloseLog {
    ~CloseLog() { logging::CloseProcessLog(); }
  } closeLog;
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(
      R"({"events": [{"at": "01:00", "type": "portalCommand",
          "request": {"id": "portal-report", "problemReport":
                      {"email": "it@example.com", "subject": "Later", "body": "details", "type": 1}}}]})",
      parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.events = parsed.events;
  LogCapture capture;
  engine_.loadScenario(std::move(s));
  startRoom();
  jLogAssistantHelper* helper = hub().logAssistHelper();
  ASSERT_NE(helper, nullptr);
  ASSERT_NE(helper->assistProcess(), nullptr);
  const pid_t first = static_cast<pid_t>(helper->assistProcess()->processIdentifier());
  ASSERT_GT(first, 0) << "the room did not start its log assistant";
  ASSERT_TRUE(helper->server() && helper->server()->hasChannel());
  const std::string firstChannel = helper->server()->channelName();

  ASSERT_EQ(::kill(first, SIGKILL), 0);
  ASSERT_TRUE(waitInRealTime(
      [&] {
        advance(100ms);
        return capture.contains("[jLogAssistantHelper onAssistantProcessTerminate]");
      },
      30s));
  const pid_t second = static_cast<pid_t>(helper->assistProcess()->processIdentifier());
  ASSERT_GT(second, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(::kill(second, 0), 0);
  ASSERT_TRUE(helper->server() && helper->server()->hasChannel());
  EXPECT_NE(helper->server()->channelName(), firstChannel);

  // The report a minute in: the new assistant answers its flush, and the report goes out.
  advance(40s);
  ASSERT_TRUE(waitInRealTime(
      [&] {
        advance(100ms);
        return !engine_.record().reportFiles.empty();
      },
      60s));
  EXPECT_TRUE(capture.contains("[jLogAssistantHelper flushLogResp]"));
  EXPECT_FALSE(capture.contains("dealOnFlushLOgResponse], no answer in time"));
  EXPECT_FALSE(helper->flushPending());
}

}  // namespace
}  // namespace room::test
