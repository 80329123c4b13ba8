// The audio diagnostic test against the simulated engine's test on the manual clock: its stages and
// their window, the result of each echo level, the progress percentage, the announcement, the
// restart rules and the starts it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include "audio_tests_fixture.h"
#include "engine/sim/sim_audio_diag_test.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/layout_check.h"
#include "platform/appkit/window.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/devices/audio_diag_test_helper.h"
#include "room/devices/audio_diag_test_window.h"
#include "support/log_capture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;
using Helper = room::JRAudioDiagTestHelper;

// Each test starts the helper owned by the hub, moves the clock and compares the helper's stage
// with the window, the host's records and the engine's count of started tests. Control runs from a
// start, announced for 60 s if automatic, through the engine's cases to a result, which after a
// while hides itself or leads to a restart. The scenario given to load() decides the cases and the
// echo level, so it is set before the start. Stored user defaults carry the last level and the day
// of the last automatic restart from one run to the next. The tests at the end use the window and
// its drawn parts alone, without hub or engine.
class AudioDiagTest : public AudioTestsTest {
 public:
  using Window = room::JRAudioDiagTestWindowController;
  using AudioTestsTest::host_;
  using AudioTestsTest::load;

 protected:
  Helper& test() { return *hub_->audioDiagTestHelper(); }
  room::JRAudioDiagTestWindowController& window() { return *test().windowController(); }
  // Three cases of 5 s: the engine ends 15 s after the start, and the result shows 1 s later.
  void setLevel(int32_t level) {
    // The level is captured by value, so the edit does not depend on this function's argument
    // staying alive.
    load([level](engine::sim::Scenario& s) { s.audioDiagTest.echoLevel = level; });
  }
  void runToResult() {
    // A failed ASSERT leaves just this helper, not the calling test, so several callers check the
    // stage again afterwards.
    ASSERT_TRUE(test().manuallyStartAudioDiagTest());
    // 15.5 s is past the engine's end at 15 s but before the result shows at about 16 s; the next
    // second goes past that too.
    run(15500ms);
    ASSERT_FALSE(test().isRunningAudioDiagTest());
    run(1s);
  }
  std::string storedLevel() {
    return std::to_string(platform::UserDefaults::standard().intFor(Helper::kSavedLastAECLevel));
  }
};

// One row holds the echo level the engine reports and what must follow from it in the stage, in
// the host's reports and in the user defaults.
struct LevelCase {
  int32_t level;
  int32_t stage;
  // The code reported to the host: 0 for passed, 1 for failed and 2 for a level that allows no
  // verdict.
  int32_t result;
  // Only a definite failure reports false; a level without a verdict still counts as passed here.
  bool warningPassed;
  // Whether the level is written to the user defaults. Level 0 is not, although level 6, equally
  // without a verdict, is.
  bool stored;
};

class AudioDiagLevelTest : public AudioDiagTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(AudioDiagLevelTest, TheEchoLevelGivesItsResultStageAndReports) {
  const LevelCase c = GetParam();
  setLevel(c.level);
  ASSERT_TRUE(test().manuallyStartAudioDiagTest());
  EXPECT_EQ(test().getAudioDiagTestUIStatus(), Helper::kStarting);
  EXPECT_TRUE(test().isShowingUI());
  run(1s);
  EXPECT_EQ(test().getAudioDiagTestUIStatus(), Helper::kRunning);
  EXPECT_TRUE(host_.isRunningAudioDiagTest());
  run(14500ms);
  // The level has arrived; the result shows a second later.
  EXPECT_FALSE(test().isRunningAudioDiagTest());
  EXPECT_EQ(test().getAudioDiagTestUIStatus(), Helper::kRunning);
  // Comparing whole vectors also proves that each report was made exactly once.
  EXPECT_EQ(host_.results, std::vector<int32_t>{c.result});
  EXPECT_EQ(host_.echoLevels, std::vector<int32_t>{c.level});
  EXPECT_EQ(host_.warnings, std::vector<bool>{c.warningPassed});
  EXPECT_EQ(test().lastAECLevel(), c.level);
  EXPECT_EQ(platform::UserDefaults::standard().has(Helper::kSavedLastAECLevel), c.stored);
  run(1s);
  EXPECT_EQ(test().getAudioDiagTestUIStatus(), c.stage);
  // The counter already holds the next number to show, so it reads 14 while the window still says
  // 15. The announcement behaves alike, with 58 behind a text of 59.
  EXPECT_EQ(test().getAudioDiagTestOperationCountdown(), 14);
  EXPECT_FALSE(window().resultView().isHidden());
  // 15.1 s after the result the window goes and the stage is idle again.
  run(15s);
  EXPECT_EQ(test().getAudioDiagTestUIStatus(), Helper::kIdle);
  EXPECT_FALSE(test().isShowingUI());
  // A level not stored is forgotten with the window.
  EXPECT_EQ(test().lastAECLevel(), c.stored ? c.level : 0);
}

// 2 and 5 are the outermost passing levels tried, 1 is the failure just below them, and 0 and 6
// lie outside the rated range on either side.
INSTANTIATE_TEST_SUITE_P(Levels, AudioDiagLevelTest,
                         testing::Values(LevelCase{1, Helper::kFailed, 1, false, true},
                                         LevelCase{2, Helper::kSucceeded, 0, true, true},
                                         LevelCase{5, Helper::kSucceeded, 0, true, true},
                                         LevelCase{0, Helper::kFailedLikely, 2, true, false},
                                         LevelCase{6, Helper::kFailedLikely, 2, true, true}));

TEST_F(AudioDiagTest, TheResultWindowNamesTheRatingInItsColour) {
  // The first three fields are the arguments of goToResult(), the other three what the window must
  // then show. The footer needs both a definite failure and an allowed restart, so the last row
  // asks for a restart and still gets no footer.
  struct Case {
    bool determined;
    int32_t level;
    bool restart;
    const char* key;
    appkit::Color color;
    bool footerShown;
  };
  const Case cases[] = {
      {true, 2, false, "AUDIO_DIAG_TEST_RESULT_POOR", Window::orangeTitleColor(), false},
      {true, 4, false, "AUDIO_DIAG_TEST_RESULT_GOOD", Window::defaultTitleColor(), false},
      {true, 1, false, "AUDIO_DIAG_TEST_RESULT_FAIL", Window::redTitleColor(), false},
      {true, 1, true, "AUDIO_DIAG_TEST_RESULT_FAIL", Window::redTitleColor(), true},
      {false, 6, true, "AUDIO_DIAG_TEST_RESULT_UNABLE_TO_DETERMINE", Window::orangeTitleColor(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Going back to the start clears the previous row's result, so a title or footer left over
    // from it cannot satisfy the next row.
    window().goToStart();
    window().goToResult(c.determined, c.level, c.restart);
    EXPECT_EQ(window().resultTitle().text(), JPBundleHelper::sharedInstance()->localizedString(c.key));
    EXPECT_EQ(window().resultTitle().style().color, c.color);
    EXPECT_EQ(!window().footer().isHidden(), c.footerShown);
    // The footer has no text of its own even when it is visible; the restart countdown is written
    // to the result message instead.
    EXPECT_EQ(window().footer().text(), "");
    EXPECT_EQ(window().spokenTexts().back(), "Audio Test Result " + window().resultTitle().text());
  }
}

TEST_F(AudioDiagTest, FourCasesShowTheProgressOfTheRunningCase) {
  // Four cases of 20 s make 80 s, and each finished case is worth 25 percent.
  load([](engine::sim::Scenario& s) {
    s.audioDiagTest.cases = {
        {1, "a", 1, 20, 1, "", ""}, {2, "b", 1, 20, 1, "", ""}, {3, "c", 1, 20, 1, "", ""}, {4, "d", 1, 20, 1, "", ""}};
  });
  ASSERT_TRUE(test().manuallyStartAudioDiagTest());
  run(50500ms);
  // Two cases done and 10 of 20 seconds of the third.
  EXPECT_EQ(test().getAudioDiagTestProgressPercentage(), 62);
  EXPECT_EQ(window().runningInfo().text(), "62 %");
  EXPECT_DOUBLE_EQ(window().runningProgressBar().progress(), 62);
  // At 59.5 s the third case is 19 s old, which would give 73, yet 68 is expected. That is the
  // value for 15 of 20 s, (2 + 0.75) / 4 = 68.75, so the shown progress does not follow each
  // second of a case.
  run(9s);
  EXPECT_EQ(test().getAudioDiagTestProgressPercentage(), 68);
  // At 60.5 s the third case is over, and three of four cases give 75.
  run(1s);
  EXPECT_EQ(test().getAudioDiagTestProgressPercentage(), 75);
}

// A second start while the engine runs the test is refused and leaves the test alone: the running
// case's progress goes on, and an automatic test stays automatic.
TEST_F(AudioDiagTest, ASecondStartDuringTheTestLeavesItsProgressRunning) {
  load([](engine::sim::Scenario& s) {
    s.audioDiagTest.cases = {
        {1, "a", 1, 20, 1, "", ""}, {2, "b", 1, 20, 1, "", ""}, {3, "c", 1, 20, 1, "", ""}, {4, "d", 1, 20, 1, "", ""}};
  });
  ASSERT_TRUE(test().automaticallyStartAudioDiagTest());
  // The first 60 s are the announcement, so the engine's test begins about here and the next 50.5
  // s lead to the same 62 percent as in the test above.
  run(60s);
  ASSERT_TRUE(test().isRunningAudioDiagTest());
  run(50500ms);
  ASSERT_EQ(test().getAudioDiagTestProgressPercentage(), 62);
  EXPECT_FALSE(test().manuallyStartAudioDiagTest());
  EXPECT_FALSE(test().automaticallyStartAudioDiagTest());
  EXPECT_EQ(engine_.audioDiagTest().startedTests(), 1);
  // A refused manual start must not overwrite how the running test was triggered, because the
  // daily limit on restarts depends on it.
  EXPECT_TRUE(test().isTestTriggeredAutomatically());
  EXPECT_EQ(test().getAudioDiagTestProgressPercentage(), 62);
  // At 55.5 s into the test, 15 of 20 s of the third case are done, which gives 68. A start that
  // had reset the case's timer would show less.
  run(5s);
  EXPECT_EQ(test().getAudioDiagTestProgressPercentage(), 68);
  EXPECT_EQ(window().runningInfo().text(), "68 %");
}

TEST_F(AudioDiagTest, ATestWithoutCasesShowsNoProgress) {
  // With no cases there is no total to divide by, so the percentage has to stay at 0 while the
  // stage still becomes running.
  load([](engine::sim::Scenario& s) { s.audioDiagTest.cases.clear(); });
  ASSERT_TRUE(test().manuallyStartAudioDiagTest());
  run(50ms + 100ms);
  EXPECT_EQ(test().getAudioDiagTestUIStatus(), Helper::kRunning);
  EXPECT_EQ(test().getAudioDiagTestProgressPercentage(), 0);
}

TEST_F(AudioDiagTest, TheAnnouncementCountsDownAndStartsTheTestAfterSixtySeconds) {
  ASSERT_TRUE(test().automaticallyStartAudioDiagTest());
  EXPECT_EQ(test().getAudioDiagTestUIStatus(), Helper::kScheduling);
  EXPECT_EQ(window().schedulingHeader().text(), "Audio test starting in 60 seconds");
  EXPECT_FALSE(test().automaticallyStartAudioDiagTest());  // already announced
  run(1s);
  EXPECT_EQ(window().schedulingHeader().text(), "Audio test starting in 59 seconds");
  EXPECT_EQ(test().getAudioDiagTestOperationCountdown(), 58);
  // 59 s have passed, one short of the start, so the engine must not have been asked yet.
  run(58s);
  EXPECT_EQ(window().schedulingHeader().text(), "Audio test starting in 1 seconds");
  EXPECT_EQ(engine_.audioDiagTest().startedTests(), 0);
  run(1s);
  EXPECT_EQ(engine_.audioDiagTest().startedTests(), 1);
  EXPECT_TRUE(test().isRunningAudioDiagTest());
}

TEST_F(AudioDiagTest, ACancelDuringTheAnnouncementStopsCountdownAndStart) {
  ASSERT_TRUE(test().automaticallyStartAudioDiagTest());
  run(30s);
  const int notices = host_.checkupNotices;
  // The return value tells whether a running test was stopped: false during the announcement, true
  // in the cancel test further down.
  EXPECT_FALSE(test().cancelAudioDiagTest());  // nothing ran yet
  EXPECT_GT(host_.checkupNotices, notices);
  EXPECT_EQ(test().getAudioDiagTestUIStatus(), Helper::kIdle);
  EXPECT_FALSE(test().isShowingUI());
  // This passes the 60 s mark at which the announced test would have begun.
  run(40s);
  EXPECT_EQ(engine_.audioDiagTest().startedTests(), 0);
}

TEST_F(AudioDiagTest, AManualStartDuringTheAnnouncementStartsAtOnceAndDropsIt) {
  ASSERT_TRUE(test().automaticallyStartAudioDiagTest());
  run(10s);
  ASSERT_TRUE(test().manuallyStartAudioDiagTest());
  // The test counts as manual from here on, although an announcement came first.
  EXPECT_FALSE(test().isTestTriggeredAutomatically());
  EXPECT_EQ(engine_.audioDiagTest().startedTests(), 1);
  // By now the manual test of 15 s is long over, so a start left from the announcement would not
  // be refused as a second one but would raise the count to 2.
  run(60s);
  EXPECT_EQ(engine_.audioDiagTest().startedTests(), 1);
}

TEST_F(AudioDiagTest, ACancelledTestStopsTheEngineAndFreesTheDevices) {
  ASSERT_TRUE(test().manuallyStartAudioDiagTest());
  run(3s);
  EXPECT_TRUE(test().cancelAudioDiagTest());
  EXPECT_FALSE(test().isRunningAudioDiagTest());
  EXPECT_FALSE(engine_.audioDiagTest().running());
  EXPECT_EQ(test().getAudioDiagTestUIStatus(), Helper::kIdle);
  // The engine's late callbacks change nothing; no result is reported.
  run(20s);
  EXPECT_TRUE(host_.results.empty());
  EXPECT_EQ(test().getAudioDiagTestUIStatus(), Helper::kIdle);
}

// The clean-up of a running test releases the engine's test, which ends it and forgets the sink,
// and deletes the sink, which says so in the log.
TEST_F(AudioDiagTest, CleanUpReleasesTheEnginesTestAndDeletesTheSink) {
  ASSERT_TRUE(test().manuallyStartAudioDiagTest());
  run(3s);
  ASSERT_TRUE(engine_.audioDiagTest().running());
  // The capture has to exist before cleanup(), since the sink writes its line while it is being
  // deleted.
  LogCapture log;
  test().cleanup();
  EXPECT_TRUE(log.contains("JRAudioDiagTestSink::~JRAudioDiagTestSink"));
  EXPECT_EQ(test().testSink(), nullptr);
  EXPECT_FALSE(engine_.audioDiagTest().running());
  EXPECT_FALSE(test().isRunningAudioDiagTest());
  EXPECT_FALSE(window().isShowing());
  run(20s);
  EXPECT_TRUE(host_.results.empty()) << "a released test reports nothing";
}

TEST_F(AudioDiagTest, AStartIsRefusedWhenTheRoomCannotRunIt) {
  struct Case {
    const char* name;
    // A plain function pointer has no captures, so each change receives the fixture as an
    // argument. The changes work through a base class reference, which is why the fixture makes
    // host_ and load public.
    void (*apply)(AudioDiagTest&);
  };
  const Case cases[] = {
      {"signed out", [](AudioDiagTest& t) { t.host_.loggedOn = false; }},
      {"busy", [](AudioDiagTest& t) { t.host_.idle = false; }},
      {"engine not ready",
       [](AudioDiagTest& t) { t.load([](engine::sim::Scenario& s) { s.audioDiagTest.ready = false; }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.apply(*this);
    // A refusal must still notify the host. The count grows over the loop, so each row compares
    // with its own starting value.
    const int notices = host_.checkupNotices;
    EXPECT_FALSE(test().manuallyStartAudioDiagTest());
    EXPECT_EQ(test().getAudioDiagTestUIStatus(), Helper::kIdle);
    EXPECT_FALSE(test().isShowingUI());
    EXPECT_GT(host_.checkupNotices, notices);
    EXPECT_EQ(engine_.audioDiagTest().startedTests(), 0);
    // Each condition is put back, and loading an unedited scenario makes the engine ready again,
    // so that the next row is refused for its own reason alone.
    host_.loggedOn = true;
    host_.idle = true;
    load([](engine::sim::Scenario&) {});
  }
  // The same start now succeeds, which shows that the refusals above left nothing behind that
  // blocks it.
  ASSERT_TRUE(test().manuallyStartAudioDiagTest());
  EXPECT_FALSE(test().manuallyStartAudioDiagTest());  // already running
  EXPECT_FALSE(test().automaticallyStartAudioDiagTest());
  EXPECT_EQ(engine_.audioDiagTest().startedTests(), 1);
}

TEST_F(AudioDiagTest, ADeviceSettingDuringTheTestIsDroppedUnanswered) {
  ASSERT_TRUE(test().manuallyStartAudioDiagTest());
  run(1s);
  // Taking the host's messages here empties the list, so the check below sees just what the device
  // setting caused.
  host_.take();
  devices_->adjustMediaDevice(0, std::string("spk-ceiling"), std::string("Ceiling Speaker"), std::nullopt,
                              room::JPRoomDeviceHelper::kSpeaker, room::JPRoomDeviceHelper::SET_VOLUME, 30, false,
                              false, false, 0, true, false, 0, std::nullopt);
  EXPECT_THAT(host_.take(), testing::Not(testing::Contains(testing::StartsWith("responseAdjustMediaDevice"))));
  EXPECT_NE(engine_.audio().GetSpeakerVolume(0), 30);
}

TEST_F(AudioDiagTest, AFailedManualTestRestartsFifteenSecondsAfterTheResult) {
  setLevel(1);
  // A failed result leads to a restart only when automatic login is on.
  host_.autoLogin = true;
  runToResult();
  ASSERT_EQ(test().getAudioDiagTestUIStatus(), Helper::kFailed);
  EXPECT_TRUE(test().shouldAutomaticallyRestartSystem());
  EXPECT_FALSE(window().footer().isHidden());
  EXPECT_EQ(window().resultMessage().text(), "System will automatically restart in 15 seconds");
  run(1s);
  EXPECT_EQ(window().resultMessage().text(), "System will automatically restart in 14 seconds");
  // Now 14 s have passed since the text said 15, so the restart must not have been asked for yet.
  run(13s);
  EXPECT_EQ(host_.restarts, 0);
  run(1500ms);  // restart asked for 15 s after the result; the maintenance hears of it half a second later
  EXPECT_EQ(host_.restarts, 1);
  // A manual test records no date.
  EXPECT_FALSE(platform::UserDefaults::standard().has(Helper::kLastDateToReboot));
}

// The day of a restart is the room's own: in a room on the machine's zone (no zone named), six hours
// behind UTC, a failure at 03:00 local is recorded as that day's local midnight, not UTC's.
TEST_F(AudioDiagTest, AFailedAutomaticTestRecordsTheLocalMidnightOfItsDay) {
  // Sets the process's time zone for this test and puts the old one back in the destructor, which
  // runs even when an ASSERT returns early.
  struct MachineZone {
    const char* tz = std::getenv("TZ");
    // setenv() may invalidate the pointer from getenv(), so the text is copied first. Afterwards
    // tz only tells whether the variable was set at all.
    std::string before = tz ? tz : "";
    MachineZone() {
      ::setenv("TZ", "Etc/GMT+6", 1);
      ::tzset();
    }
    // An unset variable is removed again instead of being set to an empty text, which would be a
    // different setting.
    ~MachineZone() {
      if (tz) {
        ::setenv("TZ", before.c_str(), 1);
      } else {
        ::unsetenv("TZ");
      }
      ::tzset();
    }
  } machineZone;
  // An empty zone name makes the clock fall back to the machine's zone set above.
  clock().setTimeZone("");
  // 09:00 UTC is 03:00 in the room. In names of the form Etc/GMT+6 the sign is reversed, so the
  // zone lies six hours behind UTC.
  clock().setWallNow(std::chrono::sys_days{std::chrono::year{2026} / 1 / 5} + std::chrono::hours{9});
  setLevel(1);
  host_.autoLogin = true;
  ASSERT_TRUE(test().automaticallyStartAudioDiagTest());
  run(60s + 16500ms);
  ASSERT_EQ(test().getAudioDiagTestUIStatus(), Helper::kFailed);
  run(16s);
  EXPECT_EQ(host_.restarts, 1);
  // Local midnight is 06:00 UTC on the same day. Recording the UTC midnight would give a number
  // smaller by 21600 seconds.
  const auto localMidnight = std::chrono::sys_days{std::chrono::year{2026} / 1 / 5} + std::chrono::hours{6};
  // The stored number counts seconds from the start of 2001, not from the Unix epoch.
  const int64_t since2001 = std::chrono::duration_cast<std::chrono::seconds>(
                                localMidnight - std::chrono::sys_days{std::chrono::year{2001} / 1 / 1})
                                .count();
  EXPECT_EQ(platform::UserDefaults::standard().intFor(Helper::kLastDateToReboot), since2001);
}

TEST_F(AudioDiagTest, AFailedAutomaticTestRestartsOnlyOnceADay) {
  setLevel(1);
  host_.autoLogin = true;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(test().automaticallyStartAudioDiagTest());
    run(60s + 16500ms);
    ASSERT_EQ(test().getAudioDiagTestUIStatus(), Helper::kFailed);
    // The first round finds no restart recorded for the day and may restart. The second finds the
    // day just written and shows its failure without one.
    EXPECT_EQ(test().shouldAutomaticallyRestartSystem(), round == 0);
    run(16s);
    EXPECT_EQ(host_.restarts, 1);
  }
  EXPECT_GE(platform::UserDefaults::standard().intFor(Helper::kLastDateToReboot), 1);
  // A manual test on the same day still restarts.
  runToResult();
  run(16s);
  EXPECT_EQ(host_.restarts, 2);
}

TEST_F(AudioDiagTest, AControllerRestartActsOnlyOnAFailedResultThatAllowsIt) {
  host_.autoLogin = true;
  EXPECT_FALSE(hub_->restartOnAudioDiagTestRequest("controller connection type 1"));  // no test
  runToResult();                                                                      // level 4: passed
  EXPECT_FALSE(hub_->restartOnAudioDiagTestRequest("controller connection type 1"));
  // 16 s outlast the 15.1 s a result stays up, so the next part begins from idle.
  run(16s);
  setLevel(1);
  // The test fails this time, but without automatic login neither the request nor the 15 s
  // countdown may restart the room.
  host_.autoLogin = false;
  runToResult();
  EXPECT_FALSE(hub_->restartOnAudioDiagTestRequest("controller connection type 1"));  // not allowed
  run(16s);
  EXPECT_EQ(host_.restarts, 0);
  host_.autoLogin = true;
  runToResult();
  // The request acts at once instead of waiting for the countdown; the 600 ms after it cover the
  // half second until the maintenance hears of it.
  EXPECT_TRUE(hub_->restartOnAudioDiagTestRequest("controller connection type 1"));
  run(600ms);
  EXPECT_GE(host_.restarts, 1);
}

TEST_F(AudioDiagTest, TheWindowCoversTheMainScreenAndKeepsItsButtonsVisible) {
  host_.exitButton = appkit::Rect::make(1800, 1000, 80, 40);
  ASSERT_TRUE(test().manuallyStartAudioDiagTest());
  appkit::Window* w = window().window();
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(w->frame(), *host_.screen);
  EXPECT_EQ(w->level(), 110);
  appkit::Canvas canvas(appkit::Size{1920, 1080});
  w->drawInto(canvas);
  const auto texts = canvas.texts();
  EXPECT_THAT(texts, testing::Contains("Starting audio test ..."));
  EXPECT_THAT(texts, testing::Contains("Press \"Cancel\" on the controller to stop audio test"));
  // The overlay covers the whole screen, so the exit button beneath shows through a hole: a
  // command that clears exactly the button's rectangle.
  bool hole = false;
  for (const auto& c : canvas.commands())
    hole |= c.compositing == appkit::Compositing::Clear && c.rect == *host_.exitButton;
  EXPECT_TRUE(hole);
  // Without a main screen the window closes instead of showing.
  test().cancelAudioDiagTest();
  host_.screen.reset();
  // The start itself still succeeds without a screen; only the window stays away.
  ASSERT_TRUE(test().manuallyStartAudioDiagTest());
  EXPECT_FALSE(test().isShowingUI());
}

// On a small, a usual and a large display, every stage's texts fit the boxes laid out for them.
TEST_F(AudioDiagTest, EveryStageFitsItsTextsOnSmallUsualAndLargeDisplays) {
  for (const appkit::Rect screen : {appkit::Rect::make(0, 0, 1280, 800), appkit::Rect::make(0, 0, 1920, 1080),
                                    appkit::Rect::make(0, 0, 3840, 2160)}) {
    SCOPED_TRACE(screen.width());
    host_.screen = screen;
    setLevel(1);
    ASSERT_TRUE(test().manuallyStartAudioDiagTest());
    appkit::Window* w = window().window();
    ASSERT_TRUE(w->isVisible());
    EXPECT_THAT(appkit::checkWindow(*w), testing::IsEmpty()) << "starting";
    // 6 s is well inside the 15 s of the engine's test, and the 10.5 s that follow go past the
    // result at about 16 s.
    run(6s);
    ASSERT_EQ(test().getAudioDiagTestUIStatus(), 3);
    EXPECT_THAT(appkit::checkWindow(*w), testing::IsEmpty()) << "running";
    run(10500ms);
    ASSERT_GE(test().getAudioDiagTestUIStatus(), 4);
    EXPECT_THAT(appkit::checkWindow(*w), testing::IsEmpty()) << "result";
    // Cancelling returns the helper to idle; a start is refused while another test is still under
    // way.
    test().cancelAudioDiagTest();
    ASSERT_TRUE(test().automaticallyStartAudioDiagTest());
    run(2s);
    EXPECT_THAT(appkit::checkWindow(*w), testing::IsEmpty()) << "announcement";
    test().cancelAudioDiagTest();
  }
}

// The main screen's buttons drawn in their alert look under the overlay go back to normal when the
// result hides by itself, as after a cancel.
TEST_F(AudioDiagTest, TheButtonsReturnToNormalWhenTheResultHidesByItself) {
  setLevel(4);
  runToResult();
  ASSERT_EQ(test().getAudioDiagTestUIStatus(), 4);
  appkit::Canvas canvas(appkit::Size{1920, 1080});
  // Drawing the window is what puts the buttons into their alert look, so without it there would
  // be no change to undo. In loginButtonStates true stands for the alert look and false for
  // normal.
  window().window()->drawInto(canvas);
  ASSERT_FALSE(host_.loginButtonStates.empty());
  ASSERT_TRUE(host_.loginButtonStates.back());
  // The result has been showing for about half a second already, so 15.2 s more take it past its
  // 15.1 s.
  run(15200ms);
  ASSERT_EQ(test().getAudioDiagTestUIStatus(), 0);
  ASSERT_FALSE(test().isShowingUI());
  EXPECT_FALSE(host_.loginButtonStates.back());
}

// The window asks the media event hub's host of the moment: once the room's host is gone, nothing
// reaches it, and a host registered later is reached at once.
TEST_F(AudioDiagTest, TheWindowReachesOnlyTheHostTheMediaHubHasNow) {
  ASSERT_TRUE(test().manuallyStartAudioDiagTest());
  // Starting the test may already have reported states, so the list is emptied to leave just the
  // two calls below.
  host_.loginButtonStates.clear();
  hub_->setHost(nullptr);
  window().cleanLoginButtonStateInAlert();
  EXPECT_TRUE(host_.loginButtonStates.empty());
  hub_->setHost(&host_);
  window().cleanLoginButtonStateInAlert();
  // Exactly one entry: the call made without a host was dropped, not kept for later.
  EXPECT_EQ(host_.loginButtonStates, std::vector<bool>{false});
}

TEST(AudioDiagTestWindowParts, ProgressClampsAndOnlyZeroResets) {
  room::JRAudioDiagTestWindowController window(nullptr);
  window.goToResult(true, 4, false);
  window.goToProgress(40);
  EXPECT_FALSE(window.resultView().isHidden());  // not reset: the bar moves without flicker
  EXPECT_EQ(window.runningInfo().text(), "40 %");
  window.goToProgress(140);
  EXPECT_EQ(window.runningInfo().text(), "100 %");
  // A value below 0 is clamped to 0 and then counts as a reset like a real 0, so the result view
  // disappears.
  window.goToProgress(-3);
  EXPECT_EQ(window.runningInfo().text(), "0 %");
  EXPECT_TRUE(window.resultView().isHidden());
}

TEST(AudioDiagTestWindowParts, ASpinnerBuildsAndRemovesItsFinsOnce) {
  room::JRAudioDiagTestSpinner spinner("spinner", appkit::Rect::make(0, 0, 64, 48));
  // The spinner is square and takes the shorter side, 48 of 64 by 48.
  EXPECT_EQ(spinner.size(), 48);
  EXPECT_TRUE(spinner.isHidden());
  spinner.startAnimation();
  // A second start while it turns must not build another set of fins on top of the first.
  spinner.startAnimation();
  EXPECT_EQ(spinner.animationsBuilt(), 1);
  ASSERT_EQ(spinner.fins().size(), 12u);
  // The twelve fins begin one after another, spread over one second: the fourth starts at 3/12 =
  // 0.25 s.
  EXPECT_DOUBLE_EQ(spinner.fins()[3].beginTime, 0.25);
  EXPECT_DOUBLE_EQ(spinner.fins()[0].frame.width(), 12);
  spinner.stopAnimation();
  spinner.stopAnimation();
  EXPECT_EQ(spinner.animationsRemoved(), 1);
  EXPECT_TRUE(spinner.isHidden());
}

// Checks the order of drawing too, the track first and the bar on top of it.
TEST(AudioDiagTestWindowParts, AProgressBarDrawsTrackAndBarInset) {
  room::JRAudioDiagTestProgressBar bar("bar", appkit::Rect::make(0, 0, 200, 10));
  bar.setProgress(150);
  EXPECT_DOUBLE_EQ(bar.progress(), 100);
  bar.setProgress(50);
  appkit::Canvas canvas(appkit::Size{200, 10});
  bar.draw(canvas);
  std::vector<appkit::Rect> fills;
  // Other kinds of drawing commands are skipped, so the count of two stands for track and bar
  // alone.
  for (const auto& c : canvas.commands())
    if (c.kind == appkit::DrawKind::Fill) fills.push_back(c.rect);
  ASSERT_EQ(fills.size(), 2u);
  // The track leaves 1 point free on each side: 200 by 10 becomes 198 by 8.
  EXPECT_EQ(fills[0], appkit::Rect::make(1, 1, 198, 8));
  // Half of 200 is 100, less 1.1 at either end. The height loses the same 2.2, so the bar lies
  // just inside the track.
  EXPECT_DOUBLE_EQ(fills[1].width(), 100 - 2.2);
  EXPECT_DOUBLE_EQ(fills[1].height(), 10 - 2.2);
}

}  // namespace
}  // namespace room::test
