/*
 * Checks the loader singleton's start, running and clean-up against the simulated engine.
 * Constructing the module client brings the loader up, the after-init message then starts the idle
 * pump and the process activity, and the manual clock moves time on so that the engine's tick
 * count shows exactly when the pump ran. cleanUp stops both while the loader object itself stays.
 * Where a test compares the whole log, the capture begins after the steps whose lines do not
 * belong in the comparison.
 */
#include "room/module/loader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/foundation/process_activity.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room_fixture.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;

class LoaderTest : public room::test::RoomFixture {};

// Both edges of the period are pinned: no tick at 99 ms, the first at 100 ms, and one second
// later, at 1100 ms, ten more, so 11.
TEST_F(LoaderTest, IdlePumpFirstTicksOneHundredMillisecondsAfterInitModuleThenEveryHundred) {
  startModule();
  ASSERT_EQ(afterInit(), 0);
  EXPECT_EQ(engine_.idleTicks(), 0u);
  advance(99ms);
  EXPECT_EQ(engine_.idleTicks(), 0u);
  advance(1ms);
  EXPECT_EQ(engine_.idleTicks(), 1u);
  advance(1s);
  EXPECT_EQ(engine_.idleTicks(), 11u);
}

// A second pump beside the first would bring the count to 20 in this second instead of 10.
TEST_F(LoaderTest, SecondAfterInitKeepsOnePump) {
  startModule();
  ASSERT_EQ(afterInit(), 0);
  ASSERT_EQ(afterInit(), 0);
  advance(1s);
  EXPECT_EQ(engine_.idleTicks(), 10u);
}

TEST_F(LoaderTest, InitModuleHoldsAProcessActivityThatCleanUpEnds) {
  startModule();
  ASSERT_EQ(afterInit(), 0);
  auto* loader = JPLoader::sharedInstance();
  ASSERT_NE(loader->dovaActivity(), 0u);
  EXPECT_EQ(platform::ProcessActivity::lastOptions(), 0x10C000u);
  EXPECT_EQ(platform::ProcessActivity::lastReason(), "receiving OSC messages");
  // The token is copied before the clean-up, because cleanUp sets the loader's own value back to 0
  // and the ended activity could no longer be asked about.
  uint64_t token = loader->dovaActivity();
  loader->cleanUp();
  EXPECT_FALSE(platform::ProcessActivity::active(token));
  EXPECT_EQ(loader->dovaActivity(), 0u);
}

TEST_F(LoaderTest, InitPTLoaderTwiceCreatesOneLoader) {
  startModule();
  JPLoader* first = JPLoader::sharedInstance();
  LogCapture capture;
  JPLoader::initPTLoader();
  EXPECT_EQ(JPLoader::sharedInstance(), first);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"[JPLoader initPTLoader]"});
}

TEST_F(LoaderTest, CleanUpRunsInOrderStopsThePumpAndTicksAndKeepsTheLoader) {
  startModule();
  ASSERT_EQ(afterInit(), 0);
  auto* loader = JPLoader::sharedInstance();
  ASSERT_TRUE(JRSecondBasedTimerHelper::sharedInstance()->running());
  LogCapture capture;
  loader->cleanUp();
  EXPECT_TRUE(capture.inOrder({"JPLoader cleanUp", "[JPLoader stopProcessActivity]",
                               "[JPLoader stopIdleMessageProcessing], destroy timer source"}));
  EXPECT_TRUE(loader->isPTStartQuiting());
  EXPECT_EQ(JPLoader::sharedInstance(), loader);
  EXPECT_FALSE(loader->idlePumpRunning());
  EXPECT_FALSE(JRSecondBasedTimerHelper::sharedInstance()->running());
  EXPECT_FALSE(JRMinuteClockTimerHelper::sharedInstance()->running());
  // The count is taken after the clean-up, so earlier ticks do not matter; a pump still alive
  // would add ten in the second that follows.
  const auto ticks = engine_.idleTicks();
  advance(1s);
  EXPECT_EQ(engine_.idleTicks(), ticks);

  // A second clean-up finds every object gone and only repeats the steps that need no object.
  capture.clear();
  loader->cleanUp();
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{"JPLoader cleanUp", "[JPLoader stopProcessActivity]",
                                                       "[JPLoader stopIdleMessageProcessing], destroy timer source"}));
}

TEST_F(LoaderTest, QuestionsWithoutTheirObjectsAnswerNo) {
  startModule();
  auto* loader = JPLoader::sharedInstance();
  EXPECT_FALSE(loader->isInMeeting());
  EXPECT_FALSE(loader->needsConfirmWhenClosingPT());
  // The conference status indicator answers from the engine: no call is under way.
  EXPECT_TRUE(loader->canJoinByIDNow());
  // The shell's settings window is the audio-setting sink from start-up on, window loaded or not.
  ASSERT_NE(loader->loginController(), nullptr);
  EXPECT_EQ(loader->getAudioSettingSink(), loader->loginController()->settingWindowController());
  EXPECT_NE(loader->getAudioSettingSink(), nullptr);
  loader->cleanUp();
  LogCapture capture;
  loader->showNormalInfoWindowWithString("text");
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"[JPLoader showNormalInfoWindowWithString]"});
}

TEST_F(LoaderTest, StartUpRaisesTheOpenFileLimitAndStopsWindowRestoration) {
  startModule();
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  EXPECT_TRUE(limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= 2048);
  platform::UserDefaults host(folder_ + "/us.dova.ViroDizazare.json");
  // The key has to be present first, so that the false below is known to be a stored value and not
  // just the lack of one.
  ASSERT_TRUE(host.has("NSQuitAlwaysKeepsWindows"));
  EXPECT_FALSE(host.boolFor("NSQuitAlwaysKeepsWindows"));
}

}  // namespace
