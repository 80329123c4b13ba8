// The display object: the television windows follow displays plugged in and out and mirroring, the
// changes wait while a meeting or a room-phone call runs, and an unplugged display reaches the
// health report 30 s later.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/appkit/screen.h"
#include "platform/foundation/notification_center.h"
#include "room/notifications/conference_notifications.h"
#include "room/operations/display_util_helper.h"
#include "support/fake_display_util_host.h"
#include "support/manual_time.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class DisplayUtilHelperTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    appkit::Screen::resetToDefault();
  }
  void TearDown() override {
    if (helper_) helper_->cleanup();
    helper_.reset();
    appkit::Screen::resetToDefault();
    ManualTimeTest::TearDown();
  }

  // The room on `n` displays side by side, its display object following them.
  void start(int n) {
    std::vector<appkit::Rect> frames;
    for (int i = 0; i < n; ++i) frames.push_back(appkit::Rect::make(1920.0 * i, 0, 1920, 1080));
    appkit::Screen::setScreenFrames(frames);
    helper_ = std::make_unique<JMPDisplayUtilHelper>(host_);
    helper_->initDisplaySetting();
    host_.calls.clear();
  }
  static int lastDisplay() { return appkit::Screen::attachedScreens().back().number(); }

  FakeDisplayUtilHost host_;
  std::unique_ptr<JMPDisplayUtilHelper> helper_;
};

TEST_F(DisplayUtilHelperTest, AnUnpluggedDisplayDropsItsWindowAndIsReportedThirtySecondsLater) {
  start(2);
  EXPECT_EQ(helper_->initialDisplayCount(), 2);
  EXPECT_FALSE(helper_->displayUnplugged());
  ASSERT_TRUE(appkit::Screen::detachScreen(lastDisplay()));
  EXPECT_EQ(host_.count("deleteAuxVideoController"), 1u);
  EXPECT_EQ(host_.count("addAuxVideoController"), 0u);
  EXPECT_EQ(host_.count("displayScreenChangedOnPT"), 1u);
  EXPECT_EQ(host_.count("onScreenConfigurationChanged"), 1u);
  EXPECT_EQ(helper_->initialDisplayCount(), 1);
  EXPECT_TRUE(helper_->displayUnplugged());
  // The windows are laid out again 5 s later.
  advance(4900ms);
  EXPECT_EQ(host_.count("adjust1stScreenWindow"), 0u);
  advance(400ms);
  EXPECT_EQ(host_.count("adjust1stScreenWindow"), 1u);
  EXPECT_EQ(host_.count("adjustAuxScreenWindows"), 1u);
  EXPECT_EQ(host_.count("relayoutOtherWindows"), 1u);
  EXPECT_TRUE(host_.unplugReports.empty());
  advance(25s);
  EXPECT_EQ(host_.unplugReports, std::vector<bool>{true});

  // Plugged back in: the window comes back and the portal hears that nothing is unplugged.
  appkit::Screen::attachScreen(1920, 1080);
  EXPECT_EQ(host_.count("addAuxVideoController"), 1u);
  EXPECT_FALSE(helper_->displayUnplugged());
  advance(31s);
  EXPECT_EQ(host_.unplugReports, (std::vector<bool>{true, false}));
}

// When the report is due decides whether it goes out; the state last sent is kept only when it went.
TEST_F(DisplayUtilHelperTest, TheUnplugReportGoesOnlyFromASignedInRoomInItsHoursOnADesktopMachine) {
  struct Case {
    const char* name;
    bool noBuiltInDisplay;
    bool outOfOperationTime;
    bool loggedOn;
    bool reported;
  } cases[] = {
      {"desktop, in hours, signed in", true, false, true, true},
      {"a machine with its own display", false, false, true, false},
      {"outside the operation hours", true, true, true, false},
      {"signed out", true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_ = FakeDisplayUtilHost{};
    host_.noBuiltInDisplay = c.noBuiltInDisplay;
    host_.outOfOperationTime = c.outOfOperationTime;
    host_.loggedOn = c.loggedOn;
    start(2);
    appkit::Screen::detachScreen(lastDisplay());
    advance(31s);
    EXPECT_EQ(host_.unplugReports.size(), c.reported ? 1u : 0u);
    EXPECT_EQ(helper_->displayUnplugReportedValue(), c.reported);
    helper_->cleanup();
    helper_.reset();
    appkit::Screen::resetToDefault();
  }
}

TEST_F(DisplayUtilHelperTest, AReportSkippedWhileSignedOutIsSentByTheNextOne) {
  start(2);
  host_.loggedOn = false;
  appkit::Screen::detachScreen(lastDisplay());
  advance(31s);
  EXPECT_TRUE(host_.unplugReports.empty());
  host_.loggedOn = true;
  // The operation hours power the televisions on: the report is tried again.
  helper_->delayToReportDisplayUnplugged();
  advance(31s);
  EXPECT_EQ(host_.unplugReports, std::vector<bool>{true});
}

TEST_F(DisplayUtilHelperTest, SignOutAndCleanupCancelThePendingReport) {
  start(2);
  appkit::Screen::detachScreen(lastDisplay());
  helper_->onDovaBoxLogoutFinshed();
  advance(31s);
  EXPECT_TRUE(host_.unplugReports.empty());

  appkit::Screen::attachScreen(1920, 1080);
  helper_->cleanup();
  host_.calls.clear();
  advance(31s);
  EXPECT_TRUE(host_.unplugReports.empty());
  // No longer following: a change reaches nothing.
  appkit::Screen::detachScreen(lastDisplay());
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(DisplayUtilHelperTest, ADisplayAddedDuringAMeetingWaitsForTheNewConferenceWindow) {
  start(1);
  host_.inMeeting = true;
  appkit::Screen::attachScreen(1920, 1080);
  EXPECT_EQ(host_.count("addAuxVideoController"), 0u);
  EXPECT_EQ(helper_->initialDisplayCount(), 1);
  host_.inMeeting = false;
  platform::NotificationCenter::defaultCenter().post(kNoti_ConferenceUIDidCreate);
  EXPECT_EQ(host_.count("addAuxVideoController"), 1u);
  EXPECT_EQ(helper_->initialDisplayCount(), 2);
  // Without the 5 s delay: the windows are adjusted 0.2 s later.
  advance(300ms);
  EXPECT_EQ(host_.count("adjustAuxScreenWindows"), 1u);
}

TEST_F(DisplayUtilHelperTest, AChangeDuringACallIsAppliedWhenTheCallEndsUnlessAMeetingReconnects) {
  start(2);
  host_.inSIPCall = true;
  appkit::Screen::detachScreen(lastDisplay());
  EXPECT_EQ(host_.count("deleteAuxVideoController"), 0u);
  host_.inSIPCall = false;
  host_.autoReconnecting = true;
  helper_->notifyOnSipCallTerminated();
  advance(1ms);
  EXPECT_EQ(host_.count("deleteAuxVideoController"), 0u);
  host_.autoReconnecting = false;
  // The phone's state settles after it tells of the end: the check follows on the next turn.
  host_.inSIPCall = true;
  helper_->notifyOnSipCallTerminated();
  host_.inSIPCall = false;
  EXPECT_EQ(host_.count("deleteAuxVideoController"), 0u);
  advance(1ms);
  EXPECT_EQ(host_.count("deleteAuxVideoController"), 1u);
  EXPECT_EQ(helper_->initialDisplayCount(), 1);
}

TEST_F(DisplayUtilHelperTest, MovingADisplayKeepsTheWindowsAndLaysThemOutAgain) {
  start(2);
  ASSERT_TRUE(appkit::Screen::setScreenFrame(lastDisplay(), appkit::Rect::make(0, 1080, 1920, 1080)));
  EXPECT_EQ(host_.count("addAuxVideoController") + host_.count("deleteAuxVideoController"), 0u);
  EXPECT_EQ(host_.count("reveal2ndScreenWindow"), 0u);
  EXPECT_EQ(host_.count("adjust1stScreenWindow"), 0u);
  advance(250ms);
  EXPECT_EQ(host_.count("adjust1stScreenWindow"), 1u);
  EXPECT_EQ(host_.count("adjustAuxScreenWindows"), 1u);
  EXPECT_EQ(host_.count("relayoutOtherWindows"), 1u);
}

TEST_F(DisplayUtilHelperTest, OneDisplayChangingItsSizeAdjustsTheMainWindow) {
  start(1);
  ASSERT_TRUE(appkit::Screen::setScreenFrame(lastDisplay(), appkit::Rect::make(0, 0, 1280, 800)));
  advance(250ms);
  EXPECT_EQ(host_.count("adjust1stScreenWindow"), 1u);
  EXPECT_EQ(host_.count("adjustAuxScreenWindows"), 0u);
  EXPECT_EQ(host_.count("relayoutOtherWindows"), 1u);
}

TEST_F(DisplayUtilHelperTest, MirroringFollowsTheSettingAndTheWindowsFollowTheMirroring) {
  start(2);
  host_.mirror = true;
  helper_->updateScreensMirrorState();
  EXPECT_TRUE(appkit::Screen::isMirroring());
  EXPECT_EQ(appkit::Screen::screens().size(), 1u);
  EXPECT_EQ(host_.count("deleteAuxVideoController"), 1u);
  // A mirrored display is still plugged in.
  EXPECT_FALSE(helper_->displayUnplugged());
  host_.mirror = false;
  helper_->updateScreensMirrorState();
  EXPECT_FALSE(appkit::Screen::isMirroring());
  EXPECT_EQ(host_.count("addAuxVideoController"), 1u);
  // In a meeting the mirroring stays as it is.
  host_.inMeeting = true;
  host_.mirror = true;
  helper_->updateScreensMirrorState();
  EXPECT_FALSE(appkit::Screen::isMirroring());
}

TEST_F(DisplayUtilHelperTest, TheBeginningOfAChangeIsOnlyLogged) {
  start(2);
  helper_->onDisplayReconfiguration(2, appkit::kDisplayBeginConfigurationFlag | appkit::kDisplayRemoveFlag);
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(DisplayUtilHelperTest, RemembersWhetherTheDisplaysSleep) {
  start(1);
  auto& center = platform::NotificationCenter::defaultCenter();
  EXPECT_FALSE(helper_->didScreensSleep());
  center.post(JMPDisplayUtilHelper::kScreensDidSleepNotification);
  EXPECT_TRUE(helper_->didScreensSleep());
  center.post(JMPDisplayUtilHelper::kScreensDidWakeNotification);
  EXPECT_FALSE(helper_->didScreensSleep());
}

}  // namespace
}  // namespace room::test
