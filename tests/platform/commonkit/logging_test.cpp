#include "platform/commonkit/logging.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/commonkit/application_context.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/process_activity.h"
#include "support/temp_folder.h"
#include "support/log_capture.h"

namespace {

// The host's settings stores lie on the settings store: a damaged one is read as defaults, and the
// line telling so is a warning in the process's log.
TEST(LoggingTest, ADamagedSettingsFileIsAWarningInTheLog) {
  room::test::TempFolder folder("damaged-settings");
  const std::string path = folder.path("app_context.json");
  std::ofstream(path) << R"({"Section": {"Key": "val)";
  room::test::LogCapture capture;
  Kit::CKitAppContext context(path);
  std::string value;
  EXPECT_FALSE(context.ReadString("Key", value, "Section"));
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0].severity, logging::LOG_WARNING);
  EXPECT_EQ(capture.texts()[0], "settings file " + path + " is not valid JSON; its settings take their defaults, the file is kept as " +
                                    path + ".damaged");
  EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
}

TEST(LoggingTest, LinesBelowTheMinimumLevelAreNotWrittenNorEvaluated) {
  room::test::LogCapture capture(logging::LOG_WARNING);
  int evaluated = 0;
  auto count = [&] { return ++evaluated; };
  LOG_INFO_LINE << "info " << count();
  LOG_WARNING_LINE << "warning " << count();
  LOG_ERROR_LINE << "error";
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"warning 1", "error"}));
  EXPECT_EQ(capture.records()[0].severity, logging::LOG_WARNING);
}

TEST(LoggingTest, ProcessActivityLinesGoToTheLogUnderTheCallersPlace) {
  room::test::LogCapture capture;
  const int line = __LINE__ + 1;
  platform::ProcessActivity::systemLog("[JPLoader startProcessActivity], disable app nap");
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  const auto& record = records[0];
  EXPECT_EQ(record.text, "[JPLoader startProcessActivity], disable app nap");
  EXPECT_EQ(record.severity, logging::LOG_INFO);
  EXPECT_NE(record.file.find("commonkit/logging_test.cpp"), std::string::npos) << record.file;
  EXPECT_EQ(record.line, line);

  room::test::LogCapture quieter(logging::LOG_WARNING);
  platform::ProcessActivity::systemLog("not at this level");
  EXPECT_TRUE(quieter.records().empty());
}

// A line names its source file from the checkout's root however the compiler was given the file:
// from the root (a build straight from the compiler), relative to the build folder (through the
// compiler cache) or by a build machine's absolute path.
TEST(LoggingTest, ALineNamesItsFileFromTheCheckoutsRoot) {
  for (const char* file : {"room/controller/flood_sink.cpp", "../../room/controller/flood_sink.cpp",
                           "/home/ci/checkout/room/controller/flood_sink.cpp"}) {
    room::test::LogCapture capture;
    logging::LogMessage(file, 7, logging::LOG_INFO).stream() << "refused";
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u) << file;
    EXPECT_EQ(records[0].file, "room/controller/flood_sink.cpp") << file;
  }
}

TEST(LoggingTest, AssertionsLogAtSeverityFiveAndGoOn) {
  room::test::LogCapture capture;
  int* nothing = nullptr;
  KIT_ASSERT(nothing);
  KIT_ASSERT(nothing == nullptr);
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0].text, "Assert failed: nothing. ");
  EXPECT_EQ(capture.records()[0].severity, 5);
}

TEST(LoggingTest, TokensKeepOnlyTheirFirstFifth) {
  struct Case {
    const char* token;
    const char* logged;
  } cases[] = {
      {"", "..."},
      {"abcd", "..."},
      {"abcde", "a..."},
      {"abcdefghijkl", "ab..."},
      {"0123456789012345678901234", "01234..."},
  };
  for (const auto& c : cases) EXPECT_EQ(logging::MaskToken(c.token), c.logged) << c.token;
}

// A type that only an ostream knows how to write.
struct Point {
  int x;
  int y;
};
std::ostream& operator<<(std::ostream& out, const Point& p) { return out << '(' << p.x << ", " << p.y << ')'; }

enum Plain { kPlainTwo = 2 };

// The line's own fast pieces write exactly what an ostream writes for the same values, and whatever
// takes the ostream's path (manipulators, doubles, a type's own <<) keeps working in the same line.
TEST(LoggingTest, ALineReadsAsTheSameValuesWrittenToAnOstream) {
  const std::string text = "text";
  const std::string_view view = "view";
  const char* absent = nullptr;
  const void* address = reinterpret_cast<const void*>(0x1234);
  struct Case {
    std::string logged;
    std::string expected;
  };
  std::vector<Case> cases;
  const auto both = [&](auto&& write) {
    room::test::LogCapture capture;
    {
      logging::LogMessage line(__FILE__, __LINE__, logging::LOG_INFO);
      write(line.stream());
    }
    std::ostringstream out;
    write(out);
    EXPECT_EQ(capture.texts().size(), 1u);
    cases.push_back({capture.texts().empty() ? std::string("<none>") : capture.texts()[0], out.str()});
  };
  both([&](auto&& o) { o << "literal " << text << ' ' << view << " " << std::string("temporary"); });
  both([&](auto&& o) { o << 0 << ' ' << -1 << ' ' << INT_MIN << ' ' << INT_MAX << ' ' << UINT64_MAX << ' ' << INT64_MIN; });
  both([&](auto&& o) { o << short{-7} << ' ' << static_cast<unsigned short>(65535) << ' ' << 42u << ' ' << 42L << ' ' << 42ULL; });
  both([&](auto&& o) { o << true << ' ' << false << ' ' << 'c' << ' ' << static_cast<unsigned char>('u') << static_cast<signed char>('s'); });
  both([&](auto&& o) { o << 1.5 << ' ' << 0.1f << ' ' << 1e20 << ' ' << address << ' ' << kPlainTwo; });
  both([&](auto&& o) { o << "hex " << std::hex << 255 << ' ' << true << " " << 10; });
  both([&](auto&& o) { o << "fixed " << std::fixed << std::setprecision(2) << 3.14159 << ' ' << std::setw(5) << 7; });
  both([&](auto&& o) { o << "alpha " << std::boolalpha << true; });
  both([&](auto&& o) { o << "point " << Point{3, -4} << " after " << 5; });
  // Long enough to grow the line's buffer many times, short of the longest line the log keeps.
  both([&](auto&& o) { o << std::string(3500, 'x') << "|" << std::string(300, 'y') << 12345; });
  for (const auto& c : cases) EXPECT_EQ(c.logged, c.expected);
  // A missing text writes nothing, and the rest of the line is still written.
  room::test::LogCapture capture;
  LOG_INFO_LINE << "before " << absent << "after " << 1;
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"before after 1"}));
}

// A stream lent to one line is lent again to the next: what the first line set (its text, a
// manipulator, a width) does not reach the next.
TEST(LoggingTest, ALineStartsEmptyAndWithTheStreamsFreshState) {
  room::test::LogCapture capture;
  LOG_INFO_LINE << std::string(1000, 'a') << std::hex << std::setfill('*') << std::setprecision(2) << std::boolalpha;
  LOG_INFO_LINE << std::setw(3) << 'w' << std::setw(4);
  LOG_INFO_LINE << 255 << ' ' << 3.14159 << ' ' << true;
  const auto texts = capture.texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2], "255 3.14159 1");
}

// A value whose << writes a line of its own: both lines come out whole.
struct LogsWhileWritten {};
std::ostream& operator<<(std::ostream& out, const LogsWhileWritten&) {
  LOG_INFO_LINE << "inner " << 2;
  return out << "value";
}

TEST(LoggingTest, ALineWrittenWhileAnotherIsFormedKeepsBothWhole) {
  room::test::LogCapture capture;
  LOG_INFO_LINE << "outer " << 1 << ' ' << LogsWhileWritten{} << ' ' << 3;
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"inner 2", "outer 1 value 3"}));
}

// Lines a thread writes as it ends, after the streams it kept for its lines are gone, and lines
// from many threads at once, each come out whole.
struct LogsAtThreadEnd {
  ~LogsAtThreadEnd() { LOG_INFO_LINE << "thread " << id << " ends"; }
  int id = 0;
};

TEST(LoggingTest, LinesOfThreadsThatEndComeOutWhole) {
  room::test::LogCapture capture;
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  for (int id = 0; id < kThreads; ++id) {
    threads.emplace_back([id] {
      // Made before the thread keeps a stream, so destroyed after the kept streams are.
      thread_local LogsAtThreadEnd atEnd;
      atEnd.id = id;
      for (int i = 0; i < 3; ++i) LOG_INFO_LINE << "thread " << id << " line " << i << ' ' << LogsWhileWritten{};
    });
  }
  for (auto& thread : threads) thread.join();
  auto texts = capture.texts();
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> expected;
  for (int id = 0; id < kThreads; ++id) {
    for (int i = 0; i < 3; ++i) {
      expected.push_back("inner 2");
      expected.push_back("thread " + std::to_string(id) + " line " + std::to_string(i) + " value");
    }
    expected.push_back("thread " + std::to_string(id) + " ends");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts, expected);
}

// Inside a quiet scope the thread's lines below WARNING are neither formatted nor written; warnings
// and errors still are, scopes nest, and a scope that is not quiet changes nothing.
TEST(LoggingTest, AQuietScopeLeavesOutTheThreadsLinesBelowWarning) {
  room::test::LogCapture capture;
  int evaluated = 0;
  auto count = [&] { return ++evaluated; };
  {
    const logging::QuietScope quiet;
    LOG_INFO_LINE << "quiet info " << count();
    LOG_WARNING_LINE << "quiet warning " << count();
    {
      const logging::QuietScope notQuiet(false);
      LOG_INFO_LINE << "still quiet " << count();
    }
    LOG_ERROR_LINE << "quiet error";
  }
  {
    const logging::QuietScope notQuiet(false);
    LOG_INFO_LINE << "loud info " << count();
  }
  LOG_INFO_LINE << "after " << count();
  EXPECT_EQ(evaluated, 3);
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"quiet warning 1", "quiet error", "loud info 2", "after 3"}));
}

// A peer's share of the log: every line charged to it costs its bytes whatever its level, and past the
// share warnings and errors are left out (not evaluated) and counted like the rest; a quiet view
// leaves out the lines below WARNING besides and draws on the same share; the calls the peer's work
// leaves on the main queue (posted, delayed once) are charged to it as they run; and the share comes
// back at its rate.
TEST(LoggingTest, AnAccountChargesEveryLevelAndTheWorkItLeavesOnTheMainQueue) {
  platform::ManualClock clock;
  platform::setClock(&clock);
  platform::mainQueue().reset();
  room::test::LogCapture capture;
  // 1,000 bytes, a byte back a second.
  auto account = std::make_shared<logging::LogAccount>(1000, 1);
  int evaluated = 0;
  auto count = [&] { return ++evaluated; };
  {
    const logging::ChargeScope charge(account);
    // About 80 bytes a line, its prefix counted: the share holds a dozen or so.
    int written = 0;
    while (!account->spent() && written < 100) {
      LOG_WARNING_LINE << "a peer's warning " << count();
      ++written;
    }
    EXPECT_GE(written, 12);
    EXPECT_LE(written, 13);
    for (int i = 0; i < 18; ++i) LOG_WARNING_LINE << "a peer's warning past its share " << count();
    LOG_ERROR_LINE << "a peer's error " << count();
    LOG_INFO_LINE << "a peer's info " << count();
    EXPECT_EQ(evaluated, written);
    EXPECT_EQ(capture.records().size(), static_cast<size_t>(written));
    const auto left = account->takeLeftOut();
    EXPECT_EQ(left.lines, 20u);
    EXPECT_EQ(left.warnings, 19u);
    platform::mainQueue().post([&] { LOG_WARNING_LINE << "posted " << count(); });
    platform::mainQueue().scheduleAfter(std::chrono::seconds(0), [&] { LOG_WARNING_LINE << "delayed"; }).detach();
  }
  // Lines of nobody's work are written meanwhile.
  LOG_WARNING_LINE << "the room's own";
  EXPECT_TRUE(capture.contains("the room's own"));
  // The calls the peer's work left run charged to its spent share: left out.
  platform::mainQueue().poll();
  EXPECT_FALSE(capture.contains("posted"));
  EXPECT_FALSE(capture.contains("delayed"));
  EXPECT_EQ(account->takeLeftOut().lines, 2u);
  // Its share comes back at its rate; a quiet view leaves out the lines below WARNING and writes the rest
  // against the same share.
  clock.advance(std::chrono::seconds(2000));
  EXPECT_FALSE(account->spent());
  {
    const logging::ChargeScope charge(logging::LogAccount::QuietBelowWarning(account));
    LOG_INFO_LINE << "quiet info " << count();
    LOG_WARNING_LINE << "a warning through the quiet view";
  }
  EXPECT_TRUE(capture.contains("a warning through the quiet view"));
  EXPECT_FALSE(capture.contains("quiet info"));
  EXPECT_FALSE(account->full());
  platform::setClock(nullptr);
  platform::mainQueue().reset();
}

// A kept record is charged to the share of the party that set it off while that has room; past it (a
// spent share, a quiet view, a quiet scope) it goes on the records' own share, which the party's other
// lines never spend; past that too it is left out and counted, and the first kept record once the
// records' share has room again says how many were. Around the record the party's budget holds as before.
TEST(LoggingTest, AKeptRecordFallsBackOnASharedBoundedShareOfItsOwn) {
  platform::ManualClock clock;
  platform::setClock(&clock);
  room::test::LogCapture capture;
  struct Case {
    const char* name;
    std::shared_ptr<logging::LogAccount> share;  // 1,000 bytes, a byte back a second
    bool spent;
    bool viewedQuietly;
    bool quietThread;
    bool onRecords;  // whether the record goes on the records' share
  } cases[] = {
      {"a share with room", std::make_shared<logging::LogAccount>(1000, 1), false, false, false, false},
      {"a spent share", std::make_shared<logging::LogAccount>(1000, 1), true, false, false, true},
      {"a quiet view of a share with room", std::make_shared<logging::LogAccount>(1000, 1), false, true, false, true},
      {"a quiet scope", nullptr, false, false, true, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    capture.clear();
    // About 100 bytes a record, its prefix counted: room for some 30 records.
    auto records = std::make_shared<logging::LogAccount>(3000, 10);
    if (c.share && c.spent) c.share->charge(5000);
    const logging::ChargeScope charge(c.viewedQuietly ? logging::LogAccount::QuietBelowWarning(c.share) : c.share);
    const logging::QuietScope quiet(c.quietThread);
    LOG_INFO_LINE << "budgeted before";
    {
      const logging::KeptRecordScope keep(records);
      LOG_INFO_LINE << "the record of " << c.name;
    }
    LOG_INFO_LINE << "budgeted after";
    EXPECT_TRUE(capture.contains(std::string("the record of ") + c.name));
    EXPECT_EQ(capture.contains("budgeted"), c.share && !c.spent && !c.viewedQuietly);
    EXPECT_EQ(records->full(), !c.onRecords) << "the records' share pays for the record only past the party's";
    if (c.share && c.spent) {
      EXPECT_EQ(c.share->takeLeftOut().lines, 2u) << "only the budgeted lines are counted";
    }
    if (c.share && !c.spent && !c.viewedQuietly) {
      EXPECT_FALSE(c.share->full()) << "the record was charged";
    }
    if (!c.onRecords) continue;
    // A party that sets kept records off in a loop has them written only while the records' share has room.
    int written = 0;
    for (int i = 0; i < 200; ++i) {
      const logging::KeptRecordScope keep(records);
      LOG_INFO_LINE << "a looped record " << i << " of " << c.name;
    }
    written = capture.count("a looped record ");
    EXPECT_GE(written, 20);
    EXPECT_LE(written, 40);
    EXPECT_EQ(capture.count("records not logged"), 0);
    // Once it has earned enough back, the next record says how many were left out, then comes itself.
    clock.advance(std::chrono::seconds(60));
    {
      const logging::KeptRecordScope keep(records);
      LOG_INFO_LINE << "the record after a minute";
    }
    EXPECT_TRUE(capture.contains(std::to_string(200 - written) + " records not logged: their own share of the log "
                                                                 "was spent"))
        << written;
    EXPECT_TRUE(capture.contains("the record after a minute"));
  }
  platform::setClock(nullptr);
}

}  // namespace

namespace {

// Whatever a line's text holds, the log gets one line of printable text of bounded length: control
// characters and broken UTF-8 are escaped and a long text is cut, for every line of every site.
TEST(LoggingTest, ALinesTextIsEscapedAndCutWhereTheLineIsMade) {
  struct Case {
    std::string text;
    std::string logged;
  };
  const Case cases[] = {
      {"plain text, kept as it is", "plain text, kept as it is"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"bell\a escape\x1b[2K del\x7f", "bell\\x07 escape\\x1b[2K del\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // well-formed UTF-8 stays
      {"next line \xc2\x85 csi \xc2\x9b", "next line \\u0085 csi \\u009b"},
      {"separator \xe2\x80\xa8", "separator \\u2028"},
      {"broken \xff\xc3", "broken \\xff\\xc3"},
      {"a backslash \\n stays", "a backslash \\n stays"},
  };
  room::test::LogCapture capture;
  for (const auto& c : cases) LOG_INFO_LINE << c.text;
  const auto texts = capture.texts();
  ASSERT_EQ(texts.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(texts[i], cases[i].logged) << cases[i].text;

  // Four megabytes of line ends make a line of a few kilobytes.
  std::string text;
  LOG_WARNING_LINE << "filter = " << std::string(4 << 20, '\n');
  text = capture.texts().back();
  EXPECT_LE(text.size(), logging::kMaxLineTextBytes + 32);
  EXPECT_EQ(text.rfind("filter = \\n\\n", 0), 0u);
  EXPECT_NE(text.find(" more bytes)"), std::string::npos) << text.substr(text.size() - 40);
}

}  // namespace
