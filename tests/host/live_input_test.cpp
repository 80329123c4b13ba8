// The live input on real Unix sockets and the manual clock: what its writers cannot do to the log and
// to each other's places.
#include "host/person_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/live_input_writer.h"
#include "tests/support/log_capture.h"
#include "tests/support/manual_time.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using room::test::LiveInputWriter;

class LiveInputTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    std::string why;
    input_ = host::LiveInput::open(path_, &why);
    ASSERT_NE(input_, nullptr) << why;
  }
  void TearDown() override {
    input_.reset();
    ManualTimeTest::TearDown();
  }
  // Runs the main queue (the input's reads and accepts) until done, for at most a few real seconds.
  bool runUntil(const std::function<bool()>& done) { return platform::mainQueue().runUntil(done, 5s); }
  // Runs what is ready for a moment of real time: the host takes connections as a real loop would.
  void settle() { platform::mainQueue().runUntil([] { return false; }, 20ms); }

  room::test::TempFolder folder_{"live-input"};
  std::string path_ = folder_.path("input.sock");
  room::test::LogCapture log_;
  std::unique_ptr<host::LiveInput> input_;
};

// A writer sending refused lines as fast as it can gets three refusal lines a second written; the
// rest are counted and the count is said once the second is over. The next second has its three.
TEST_F(LiveInputTest, AFloodOfRefusedLinesWritesAFewLinesASecondAndTheirCount) {
  LiveInputWriter writer(path_);
  ASSERT_TRUE(writer.connected());
  std::string flood;
  for (int i = 0; i < 200; ++i) flood += "not an event\n";
  ASSERT_TRUE(writer.send(flood));
  ASSERT_TRUE(runUntil([&] { return log_.count("line refused") == 3; }));
  settle();  // the rest of the flood arrives and is held back
  EXPECT_EQ(log_.count("line refused"), 3);
  EXPECT_FALSE(log_.contains("more refusals not logged")) << "said only once the second is over";
  advance(1s);
  ASSERT_TRUE(runUntil([&] { return log_.contains("more refusals not logged"); }));
  EXPECT_TRUE(log_.contains("[ViroDizazare input] 197 more refusals not logged"));

  ASSERT_TRUE(writer.send("still not\nnot yet\nnor this\nnor that\n"));
  ASSERT_TRUE(runUntil([&] { return log_.count("line refused") == 6; }));
  settle();
  EXPECT_EQ(log_.count("line refused"), 6);
  advance(1s);
  EXPECT_TRUE(runUntil([&] { return log_.contains("[ViroDizazare input] 1 more refusals not logged"); }));
}

// Writers that each send half a line and wait hold every place, but not for ever: once one has sent
// nothing whole for the idle time, a newcomer takes its place; before that, a newcomer is refused.
TEST_F(LiveInputTest, WritersThatSendNothingWholeGiveTheirPlacesToANewcomerOnceIdle) {
  std::vector<std::unique_ptr<LiveInputWriter>> holders;
  for (size_t i = 0; i < host::LiveInput::kMaxWriters; ++i) {
    holders.push_back(std::make_unique<LiveInputWriter>(path_));
    ASSERT_TRUE(holders.back()->connected()) << i;
    ASSERT_TRUE(holders.back()->send(R"({"type": "pointer", "act)"));
    settle();
  }
  advance(host::LiveInput::kIdleWriterTime - 1s);
  LiveInputWriter early(path_);
  ASSERT_TRUE(early.connected());
  ASSERT_TRUE(runUntil([&] { return early.closedByHost(); })) << "all places are taken";
  EXPECT_TRUE(log_.contains("refused writers while 64 are connected"));

  advance(1s);
  LiveInputWriter newcomer(path_);
  ASSERT_TRUE(newcomer.connected());
  ASSERT_TRUE(newcomer.send("hello\n"));
  ASSERT_TRUE(runUntil([&] { return log_.contains("line refused: an event is one JSON object"); }))
      << "the newcomer's line is read";
  EXPECT_FALSE(newcomer.closedByHost());
  EXPECT_EQ(log_.count("let a writer go that sent nothing whole for 10 s"), 1);
  size_t closed = 0;
  for (const auto& holder : holders) closed += holder->closedByHost() ? 1 : 0;
  EXPECT_EQ(closed, 1u) << "one holder gave its place, the others keep theirs";
}

// A writer that sends whole lines keeps its place however long it takes between them.
TEST_F(LiveInputTest, AWriterThatSendsWholeLinesKeepsItsPlace) {
  std::vector<std::unique_ptr<LiveInputWriter>> holders;
  for (size_t i = 0; i < host::LiveInput::kMaxWriters; ++i) {
    holders.push_back(std::make_unique<LiveInputWriter>(path_));
    ASSERT_TRUE(holders.back()->connected()) << i;
    settle();
  }
  for (int round = 0; round < 3; ++round) {
    advance(host::LiveInput::kIdleWriterTime - 1s);
    for (auto& holder : holders) ASSERT_TRUE(holder->send("\n"));  // an empty line is whole
    settle();
  }
  advance(2s);
  LiveInputWriter newcomer(path_);
  ASSERT_TRUE(newcomer.connected());
  ASSERT_TRUE(runUntil([&] { return newcomer.closedByHost(); }));
  for (const auto& holder : holders) EXPECT_FALSE(holder->closedByHost());
}

}  // namespace
