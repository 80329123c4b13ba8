// The process log's sink: what a turn of the main queue logs leaves in one write at the turn's end,
// with the bounds that keep lines from waiting (WARNING and worse at once, 64 KiB, 100 ms, lines
// outside a turn at once); the line format; rotation while the process runs; and the lines still
// buffered when the process exits or dies of a fatal signal.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/log_pacing.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "tests/support/child_program.h"
#include "tests/support/fatal_signal_end.h"
#include "tests/support/log_capture.h"
#include "tests/support/manual_time.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class LogSinkTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    previousLevel_ = logging::GetMinLogLevel();
    logging::SetMinLogLevel(logging::LOG_INFO);
  }
  void TearDown() override {
    logging::PaceTurnWrites(false);
    logging::CloseProcessLog();
    logging::SetMinLogLevel(previousLevel_);
    ManualTimeTest::TearDown();
  }

  void open(logging::LogRotation rotation = {}) {
    ASSERT_TRUE(logging::InitProcessLog(temp_.root(), "sink", false, std::move(rotation)));
  }
  std::string path(const std::string& name = "sink.log") const { return temp_.path(name); }
  std::string text(const std::string& name = "sink.log") const {
    std::ifstream in(path(name));
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  uintmax_t size(const std::string& name = "sink.log") const {
    std::error_code ec;
    const auto n = fs::file_size(path(name), ec);
    return ec ? 0 : n;
  }
  // Runs fn as one turn of the main queue.
  static void inTurn(const std::function<void()>& fn) {
    platform::mainQueue().post(fn);
    platform::mainQueue().poll();
  }

  room::test::TempFolder temp_{"log_sink"};
  int previousLevel_ = logging::LOG_INFO;
};

TEST_F(LogSinkTest, ATurnsLinesLeaveTogetherAtItsEnd) {
  open();
  inTurn([&] {
    LOG_INFO_LINE << "first of the turn";
    LOG_INFO_LINE << "second of the turn";
    EXPECT_EQ(size(), 0u) << "written before the turn ended";
  });
  const std::string all = text();
  const auto first = all.find("first of the turn");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(all.find("second of the turn", first), std::string::npos);
}

TEST_F(LogSinkTest, WarningsAndWorseAreWrittenAtOnceWithWhatCameBefore) {
  open();
  for (int severity : {logging::LOG_WARNING, logging::LOG_ERROR, logging::LOG_FATAL_ASSERT}) {
    SCOPED_TRACE(severity);
    inTurn([&] {
      LOG_INFO_LINE << "context " << severity;
      KIT_LOG(severity) << "urgent " << severity;
      const std::string all = text();
      EXPECT_NE(all.find("context " + std::to_string(severity)), std::string::npos);
      EXPECT_NE(all.find("urgent " + std::to_string(severity)), std::string::npos);
    });
  }
}

TEST_F(LogSinkTest, ALineOutsideATurnIsWrittenAtOnce) {
  open();
  LOG_INFO_LINE << "while starting";
  EXPECT_NE(text().find("while starting"), std::string::npos);
}

TEST_F(LogSinkTest, ALongTurnWritesOncePast64KiB) {
  open();
  inTurn([&] {
    const std::string filler(1000, 'x');
    uintmax_t logged = 0;
    while (size() == 0 && logged < 1024 * 1024) {
      LOG_INFO_LINE << filler;
      logged += filler.size();
    }
    EXPECT_GE(size(), 64u * 1024);
    EXPECT_LT(size(), 64u * 1024 + 1100);
  });
}

TEST_F(LogSinkTest, ABufferedLineWaitsAtMost100ms) {
  open();
  inTurn([&] {
    LOG_INFO_LINE << "oldest";
    advance(99ms);
    LOG_INFO_LINE << "younger";
    EXPECT_EQ(size(), 0u);
    advance(1ms);
    LOG_INFO_LINE << "youngest";
    const std::string all = text();
    EXPECT_NE(all.find("oldest"), std::string::npos);
    EXPECT_NE(all.find("youngest"), std::string::npos);
  });
}

// Paced, a busy loop's turns write at most once per 100 ms: once two writes in a row came within
// 100 ms of the one before, a turn's lines that follow a write closer than that wait, and a steady-clock alarm writes them (the loop's own clock, manual here, stands
// still meanwhile), FlushProcessLog() at once, or the first turn's end 100 ms after the last write.
// Unpaced, every turn writes as it ends.
TEST_F(LogSinkTest, APacedBusyLoopWritesAtMostEvery100ms) {
  open();
  logging::PaceTurnWrites(true);
  // Not busy yet: the first turns write as they end.
  for (const char* line : {"first turn", "quick turn 1", "quick turn 2"}) {
    inTurn([&] { LOG_INFO_LINE << line; });
    EXPECT_NE(text().find(line), std::string::npos) << line << " waited";
  }
  const auto written = size();
  inTurn([] { LOG_INFO_LINE << "second turn"; });
  EXPECT_EQ(size(), written) << "written again right after a write";
  EXPECT_TRUE(platform::mainQueue().runUntil([&] { return text().find("second turn") != std::string::npos; }, 20s))
      << "the waiting line was never written";

  inTurn([] { LOG_INFO_LINE << "third turn"; });
  EXPECT_EQ(text().find("third turn"), std::string::npos);
  logging::FlushProcessLog();
  EXPECT_NE(text().find("third turn"), std::string::npos);

  advance(100ms);
  inTurn([] { LOG_INFO_LINE << "fourth turn"; });
  EXPECT_NE(text().find("fourth turn"), std::string::npos) << "a turn 100 ms after the last write waited";

  logging::PaceTurnWrites(false);
  inTurn([] { LOG_INFO_LINE << "unpaced turn"; });
  EXPECT_NE(text().find("unpaced turn"), std::string::npos);
}

TEST_F(LogSinkTest, LinesKeepTheirFormat) {
  open();
  const int line = __LINE__ + 1;
  LOG_WARNING_LINE << "the text, as given";
  const std::regex expected(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )" + std::to_string(::getpid()) +
                            R"( W log_sink_test\.cpp:)" + std::to_string(line) + " the text, as given\n");
  EXPECT_TRUE(std::regex_match(text(), expected)) << text();
}

// A request runs through many files in turn: each line carries its own file's name, in the prefix
// (no folder) and to the sinks (from the project's root), however the files alternate, and more
// files than the log remembers at once.
TEST_F(LogSinkTest, EachLineNamesItsOwnFileWhenManyFilesAlternate) {
  // The log may keep a file name's address, as it does for __FILE__: these live to the process's end.
  static const std::vector<std::string>* const files = [] {
    auto* made = new std::vector<std::string>();
    for (int i = 0; i < 150; ++i) {
      made->push_back("/build/checkout/room/area" + std::to_string(i % 7) + "/file_" + std::to_string(i) + ".cpp");
    }
    return made;
  }();
  open();
  room::test::LogCapture capture;
  std::string expected;
  for (int pass = 0; pass < 3; ++pass) {
    for (size_t i = 0; i < files->size(); ++i) {
      // Every third file again at once, then a far one: near and far repeats both come back right.
      for (size_t at : {i, i, (i * 37) % files->size()}) {
        logging::LogMessage((*files)[at].c_str(), static_cast<int>(at), logging::LOG_INFO).stream() << "from " << at;
        expected += " I file_" + std::to_string(at) + ".cpp:" + std::to_string(at) + " from " + std::to_string(at) + "\n";
      }
    }
  }
  // The prefix's date, time and process id are left out of the comparison.
  std::string written;
  std::istringstream lines(text());
  for (std::string line; std::getline(lines, line);) written += line.substr(line.find(" I ")) + "\n";
  EXPECT_EQ(written, expected);
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 3 * 3 * files->size());
  for (const auto& record : records) {
    const auto at = static_cast<size_t>(record.line);
    ASSERT_EQ(record.file, (*files)[at].substr((*files)[at].find("room/"))) << record.text;
    ASSERT_EQ(record.text, "from " + std::to_string(at));
  }
}

// The prefix names the severity by one letter; debug lines are written only when the level asks
// for them.
TEST_F(LogSinkTest, EachSeverityIsOneLetterAndDebugLinesWaitForTheirLevel) {
  open();
  LOG_DEBUG_LINE << "not at this level";
  LOG_INFO_LINE << "an info line";
  LOG_WARNING_LINE << "a warning line";
  LOG_ERROR_LINE << "an error line";
  KIT_ASSERT(1 + 1 == 3);
  logging::SetMinLogLevel(logging::kDebugSeverity);
  LOG_DEBUG_LINE << "a debug line";
  const std::string all = text();
  const std::string pid = " " + std::to_string(::getpid()) + " ";
  EXPECT_EQ(all.find("not at this level"), std::string::npos) << all;
  for (const auto& [letter, line] : std::vector<std::pair<std::string, std::string>>{
           {"I", "an info line"},
           {"W", "a warning line"},
           {"E", "an error line"},
           {"A", "Assert failed: 1 + 1 == 3. "},
           {"D", "a debug line"}}) {
    const std::regex expected(pid + letter + R"( log_sink_test\.cpp:\d+ )" + std::regex_replace(line, std::regex(R"([.+])"), R"(\$&)") + "\n");
    EXPECT_TRUE(std::regex_search(all, expected)) << letter << " " << line << "\n" << all;
  }
}

// Streams are reused between lines: what one line set (base, width, fill, precision, a failed
// state) must not reach the next, and a value whose << writes a line of its own must not mix the two.
struct LogsWhenPrinted {
  friend std::ostream& operator<<(std::ostream& out, const LogsWhenPrinted&) {
    LOG_INFO_LINE << "inner line";
    return out << "outer value";
  }
};

TEST_F(LogSinkTest, ALinesStreamStartsFreshEveryTime) {
  open();
  LOG_INFO_LINE << std::hex << std::setw(8) << std::setfill('*') << std::setprecision(2) << 255 << " " << 3.14159;
  LOG_INFO_LINE << "then " << 255 << " " << 3.14159;
  LOG_INFO_LINE << "outer: " << LogsWhenPrinted{};
  const std::string all = text();
  EXPECT_NE(all.find("******ff 3.1\n"), std::string::npos) << all;
  EXPECT_NE(all.find(" then 255 3.14159\n"), std::string::npos) << all;
  EXPECT_NE(all.find(" inner line\n"), std::string::npos) << all;
  EXPECT_NE(all.find(" outer: outer value\n"), std::string::npos) << all;
}

// The log is kept within its size while the process runs: past the limit it becomes the first old
// copy, the older copies move down, the oldest goes, and no line is lost at the moves.
TEST_F(LogSinkTest, ALogIsRotatedWhileTheProcessRuns) {
  constexpr int64_t kLimit = 4096;
  open({kLimit, {path("sink.1.log"), path("sink.2.log")}});
  const std::string filler(200, 'y');
  constexpr int kLines = 100;  // about five limits' worth
  for (int i = 0; i < kLines; ++i) LOG_INFO_LINE << "line " << i << " " << filler;
  EXPECT_FALSE(fs::exists(path("sink.3.log")));
  for (const char* name : {"sink.log", "sink.1.log", "sink.2.log"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(size(name), 0u);
    EXPECT_LT(size(name), static_cast<uintmax_t>(kLimit + 400));
  }
  EXPECT_NE(text().find("backup log file"), std::string::npos);
  // The newest lines are all there, in order, across the files.
  const std::string kept = text("sink.2.log") + text("sink.1.log") + text();
  size_t at = 0;
  for (int i = kLines - 20; i < kLines; ++i) {
    at = kept.find("line " + std::to_string(i) + " ", at);
    ASSERT_NE(at, std::string::npos) << "line " << i << " was lost";
  }
  EXPECT_EQ(text().find("line 0 "), std::string::npos);
}

// The limit is checked before each write: a turn's burst that would take the file past its limit
// goes to a new file, so no file passes the limit except by one write larger than the limit itself,
// and lines too long for the buffer are no exception.
TEST_F(LogSinkTest, ABurstStartsANewFileInsteadOfPassingTheLimit) {
  constexpr int64_t kLimit = 100 * 1024;
  open({kLimit, {path("sink.1.log"), path("sink.2.log"), path("sink.3.log")}});
  const std::string kib(1000, 'k');
  for (int i = 0; i < 50; ++i) LOG_INFO_LINE << "before " << i << " " << kib;
  ASSERT_GT(size(), 40u * 1024);
  // One turn's burst, written as the buffer fills.
  inTurn([&] {
    for (int i = 0; i < 70; ++i) LOG_INFO_LINE << "burst " << i << " " << kib;
  });
  for (const char* name : {"sink.log", "sink.1.log"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(size(name), 0u);
    EXPECT_LE(size(name), static_cast<uintmax_t>(kLimit));
  }
  // A line's text is cut to a few kilobytes where the line is made, so even a huge one stays far
  // below the buffer and the limit.
  LOG_INFO_LINE << "huge " << std::string(300 * 1024, 'h');
  const std::string all = text();
  const size_t start = all.find("huge ");
  ASSERT_NE(start, std::string::npos);
  EXPECT_LT(all.find('\n', start) - start, 8u * 1024);
  EXPECT_LE(size(), static_cast<uintmax_t>(kLimit));
}

// What a turn buffered reaches the file when the process exits normally, and when it dies of a fatal
// signal during the turn; and so do lines that wait after their turn (paced, the loop busy and its
// last write less than 100 ms old) when the process ends before anything else writes them.
TEST_F(LogSinkTest, BufferedLinesSurviveExitAndFatalSignals) {
  struct Case {
    const char* name;
    void (*end)();
    int signal;  // the one that ends the child; 0 when it exits
  } cases[] = {
      {"exit", [] { std::exit(0); }, 0},
      {"abort", [] { std::abort(); }, SIGABRT},
      {"segmentation fault", [] { std::raise(SIGSEGV); }, SIGSEGV},
  };
  for (const auto& c : cases) {
    for (const bool waiting : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (waiting ? ", waiting between turns" : ", during the turn"));
      fs::remove(path());
      const std::string words = std::string(waiting ? "waiting words before " : "last words before ") + c.name;
      const pid_t child = ::fork();
      if (child == 0) {
        if (!logging::InitProcessLog(temp_.root(), "sink", false)) ::_exit(3);
        if (waiting) {
          logging::PaceTurnWrites(true);
          for (int i = 0; i < 3; ++i) inTurn([] { LOG_INFO_LINE << "a turn that is written"; });  // busy now
        }
        const auto written = size();
        inTurn([&] {
          LOG_INFO_LINE << words;
          if (size() != written) ::_exit(4);  // the line must still be in the buffer here
          if (!waiting) c.end();
        });
        if (size() != written) ::_exit(4);  // and still wait after its turn
        c.end();
        ::_exit(5);
      }
      const std::optional<int> ended = room::test::waitForChild(child);
      ASSERT_TRUE(ended.has_value()) << "the child did not end";
      const int status = *ended;
      if (c.signal == SIGSEGV && room::test::kSanitizerTakesFaultSignals) {
        // The log's handler passes the signal on to the sanitizer the test program started with, which
        // reports the fault and exits with its own status.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
      } else if (c.signal) {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
      } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
      }
      EXPECT_NE(text().find(words), std::string::npos);
    }
  }
}

}  // namespace
