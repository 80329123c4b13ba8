// The resource-usage log: written with file calls, its one tool run with an argument vector through
// the command runner on a worker thread, what the meeting carries never on a command line.

#include "room/controller/os_res_usage_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

#include "platform/foundation/main_queue.h"
#include "platform/system/recording_command_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kTopArgv = {"top", "-b", "-n", "3", "-d", "1", "-o", "%CPU", "-w", "512"};

// Three rounds of a process table with 15 processes each.
std::string processTable() {
  std::string out;
  for (int round = 0; round < 3; ++round) {
    out += "top - 10:00:0" + std::to_string(round) + " up 1 day,  load average: 1.00, 0.50, 0.25\n";
    out += "Tasks: 200 total\n\n";
    out += "    PID USER      PR  NI    VIRT    RES    SHR S  %CPU  %MEM     TIME+ COMMAND\n";
    for (int p = 0; p < 15; ++p)
      out += "   " + std::to_string(1000 + p) + " room 20 0 1 1 1 S 1.0 0.1 0:01.00 proc" + std::to_string(p) + "\n";
  }
  return out;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class OsResUsageLogTest : public ::testing::Test {
 protected:
  void SetUp() override { runner_.setResult("top", 0, processTable()); }
  // Starts one record and waits for its answer on the main queue.
  std::optional<bool> record(JROsResUsageLog& log, const std::string& meeting) {
    std::optional<bool> answer;
    EXPECT_TRUE(log.update(meeting, [&](bool ok) { answer = ok; }));
    platform::mainQueue().runUntil([&] { return answer.has_value(); }, 10s);
    return answer;
  }
  TempFolder folder_{"res-usage"};
  platform::sys::RecordingCommandRunner runner_;
};

TEST_F(OsResUsageLogTest, ARecordHoldsTheMeetingTheDisplaysAndTheBusiestProcesses) {
  JROsResUsageLog log(&runner_, folder_.path("Library/Logs/mac_os_res_usage.txt"));
  // What the meeting carries is written as text; it reaches no command line.
  const std::string meeting = "812 $(reboot); rm -rf / `id`";
  ASSERT_EQ(record(log, meeting), true);
  EXPECT_EQ(runner_.commands(), std::vector<std::vector<std::string>>{kTopArgv});
  const std::string text = readAll(log.path());
  EXPECT_EQ(text.rfind("Meeting ID : " + meeting + "\nGraphics/Displays:\n", 0), 0u) << text;
  // Each round keeps its first ten processes.
  EXPECT_NE(text.find("proc9\n"), std::string::npos);
  EXPECT_EQ(text.find("proc10\n"), std::string::npos);
  size_t rounds = 0;
  for (size_t at = text.find("top - "); at != std::string::npos; at = text.find("top - ", at + 1)) ++rounds;
  EXPECT_EQ(rounds, 3u);
  struct stat st {};
  ASSERT_EQ(::stat(log.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Out of a meeting it says so, and the next record is appended.
  ASSERT_EQ(record(log, ""), true);
  const std::string both = readAll(log.path());
  EXPECT_EQ(both.rfind(text, 0), 0u);
  EXPECT_NE(both.find("Meeting ID : Not In Meeting\n", text.size()), std::string::npos);
}

TEST_F(OsResUsageLogTest, FromItsLimitTheProcessTableReplacesTheFile) {
  const std::string path = folder_.path("log.txt");
  { std::ofstream(path) << std::string(JROsResUsageLog::kReplaceFromSize, 'x'); }
  JROsResUsageLog log(&runner_, path);
  ASSERT_EQ(record(log, "123"), true);
  const std::string text = readAll(path);
  EXPECT_EQ(text, JROsResUsageLog::trimProcessTable(processTable(), JROsResUsageLog::kProcessesPerRound));
}

// The file is opened as every log is: a link, a second name of another file or a FIFO in its place is
// removed, never written through (nor waited on), the record written into a file of its own, and a
// warning says what was found.
TEST_F(OsResUsageLogTest, WhatStandsInItsPlaceIsReplacedNeverWrittenThrough) {
  struct Case {
    const char* name;
    std::function<int(const std::string& target, const std::string& path)> plant;
  } cases[] = {
      {"a link", [](const auto& target, const auto& path) { return ::symlink(target.c_str(), path.c_str()); }},
      {"a hard link", [](const auto& target, const auto& path) { return ::link(target.c_str(), path.c_str()); }},
      {"a FIFO", [](const auto&, const auto& path) { return ::mkfifo(path.c_str(), 0600); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = folder_.path("elsewhere.txt");
    { std::ofstream(target) << "keep"; }
    const std::string path = folder_.path("log.txt");
    ::unlink(path.c_str());
    ASSERT_EQ(c.plant(target, path), 0);
    LogCapture capture;
    JROsResUsageLog log(&runner_, path);
    EXPECT_EQ(record(log, "123"), true);
    EXPECT_EQ(readAll(target), "keep");
    EXPECT_NE(readAll(path).find("Meeting ID : 123"), std::string::npos);
    EXPECT_TRUE(capture.contains("the log file " + path + " was not this program's own (" + c.name));
  }
}

TEST_F(OsResUsageLogTest, TheToolRunsOffTheCallersThreadAndARequestWhileBusyIsSkipped) {
  std::mutex mutex;
  std::condition_variable cv;
  bool running = false;
  bool release = false;
  runner_.setObserver([&](const std::vector<std::string>&) {
    std::unique_lock<std::mutex> lock(mutex);
    running = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  });
  JROsResUsageLog log(&runner_, folder_.path("log.txt"));
  std::optional<bool> answer;
  // update() returns while the tool is still running.
  ASSERT_TRUE(log.update("1", [&](bool ok) { answer = ok; }));
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, 5s, [&] { return running; }));
  }
  EXPECT_FALSE(log.update("2"));
  {
    std::lock_guard<std::mutex> lock(mutex);
    release = true;
  }
  cv.notify_all();
  EXPECT_TRUE(platform::mainQueue().runUntil([&] { return answer.has_value(); }, 10s));
  EXPECT_EQ(runner_.commands().size(), 1u);
  EXPECT_EQ(readAll(log.path()).find("Meeting ID : 2"), std::string::npos);
}

TEST_F(OsResUsageLogTest, AFailingToolFailsTheRecord) {
  runner_.setResult("top", 256);
  JROsResUsageLog log(&runner_, folder_.path("log.txt"));
  EXPECT_EQ(record(log, "1"), false);
}

TEST_F(OsResUsageLogTest, TheDisplayReportReadsTheGraphicsConnectors) {
  const std::string drm = folder_.path("drm");
  std::filesystem::create_directories(drm + "/card0-HDMI-A-1");
  std::filesystem::create_directories(drm + "/card0-DP-1");
  std::filesystem::create_directories(drm + "/card0");
  { std::ofstream(drm + "/card0-HDMI-A-1/status") << "connected\n"; }
  { std::ofstream(drm + "/card0-HDMI-A-1/modes") << "1920x1080\n1280x720\n"; }
  { std::ofstream(drm + "/card0-DP-1/status") << "disconnected\n"; }
  EXPECT_EQ(JROsResUsageLog::displayReport(drm),
            "Graphics/Displays:\n    card0-DP-1: disconnected\n    card0-HDMI-A-1: connected, 1920x1080\n");
}

}  // namespace
}  // namespace room::test
