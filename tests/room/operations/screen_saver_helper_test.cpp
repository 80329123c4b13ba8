// The room's screen-saver object over a fake desktop screen saver, on the manual clock: the
// inhibition that keeps the displays awake, and dismissals at most one every five seconds.

#include <gtest/gtest.h>

#include <vector>

#include "room/operations/screen_saver_helper.h"
#include "support/fake_screen_saver.h"
#include "tests/room/operations/operations_fixture.h"

namespace room::test {
namespace {

// The fixture is itself the helper's host: the four flags answer its questions about what needs
// the screens, and `told_` records each start and stop it passes on.
class ScreenSaverHelperTest : public OperationsFixture, public JRScreenSaverHost {
 protected:
  void SetUp() override {
    OperationsFixture::SetUp();
    // The helper owns the fake, but the fake's state lives in `saver_`, so tests can steer and
    // read it after handing the fake over.
    helper_ = std::make_unique<JRScreenSaverHelper>(*this, std::make_unique<FakeScreenSaver>(saver_));
  }
  void destroyObjects() override {
    // Some tests have already called `cleanup()`, so this may be its second call on the same
    // helper.
    if (helper_) helper_->cleanup();
    helper_.reset();
  }
  bool isDigitalSignageEnabled() const override { return signage_; }
  bool isMeetingInProgress() const override { return meeting_; }
  bool isInSIPCall() const override { return sip_; }
  bool isAirPlayClientConnected() const override { return share_; }
  void notifyScreenSaverAction(bool started) override { told_.push_back(started); }

  FakeScreenSaver::State saver_;
  bool signage_ = false, meeting_ = false, sip_ = false, share_ = false;
  std::vector<bool> told_;
  std::unique_ptr<JRScreenSaverHelper> helper_;
};

TEST_F(ScreenSaverHelperTest, OneInhibitionIsHeldUntilNothingNeedsTheScreens) {
  helper_->disableScreenSaver();
  // A second request while one is held takes no new inhibition. Requests aren't counted either: a
  // single enable at the end releases it.
  helper_->disableScreenSaver();
  EXPECT_EQ(saver_.inhibits, 1);
  EXPECT_EQ(saver_.held.size(), 1u);
  struct Case {
    const char* name;
    bool* flag;
  } holders[] = {{"signage", &signage_}, {"meeting", &meeting_}, {"phone", &sip_}, {"screen share", &share_}};
  // Each flag is raised alone, which shows that any one of the four is enough to keep the
  // inhibition.
  for (const Case& c : holders) {
    *c.flag = true;
    helper_->enableScreenSaver();
    EXPECT_TRUE(helper_->isInhibited()) << c.name;
    EXPECT_EQ(saver_.held.size(), 1u) << c.name;
    *c.flag = false;
  }
  helper_->enableScreenSaver();
  EXPECT_FALSE(helper_->isInhibited());
  EXPECT_TRUE(saver_.held.empty());
}

TEST_F(ScreenSaverHelperTest, ARefusedReleaseKeepsTheInhibitionForTheNextTry) {
  helper_->disableScreenSaver();
  saver_.serviceUp = false;
  helper_->enableScreenSaver();
  // The helper must go on counting the inhibition as held after a failed release; otherwise the
  // next enable would have nothing to release and the displays would stay awake.
  EXPECT_TRUE(helper_->isInhibited());
  saver_.serviceUp = true;
  helper_->enableScreenSaver();
  EXPECT_FALSE(helper_->isInhibited());
  EXPECT_TRUE(saver_.held.empty());
}

TEST_F(ScreenSaverHelperTest, CleanupReleasesTheInhibition) {
  helper_->disableScreenSaver();
  helper_->cleanup();
  EXPECT_TRUE(saver_.held.empty());
}

TEST_F(ScreenSaverHelperTest, DismissesAShowingScreenSaverAtMostOnceEveryFiveSeconds) {
  helper_->dismissScreenSaver();
  EXPECT_EQ(saver_.dismissals, 0);
  // A call that finds no screen saver showing records no date, so it doesn't start the five-second
  // guard.
  EXPECT_FALSE(helper_->lastDateToDismissScreenSaver());

  saver_.active = true;
  helper_->dismissScreenSaver();
  EXPECT_EQ(saver_.dismissals, 1);
  ASSERT_TRUE(helper_->lastDateToDismissScreenSaver());
  EXPECT_EQ(*helper_->lastDateToDismissScreenSaver(), clock().wallNow());

  advanceSeconds(2);
  saver_.active = true;
  helper_->dismissScreenSaver();
  EXPECT_EQ(saver_.dismissals, 1);
  advanceSeconds(4);
  // Now 6 s after the dismissal but 4 s after the refused call: this passes because a refused call
  // doesn't restart the guard.
  helper_->dismissScreenSaver();
  EXPECT_EQ(saver_.dismissals, 2);
}

TEST_F(ScreenSaverHelperTest, EachStartAndStopReachesTheControllersAndLiftsTheDismissalGuard) {
  saver_.announce(true);
  EXPECT_EQ(told_, std::vector<bool>{true});
  EXPECT_TRUE(helper_->isInScreenSaver());
  helper_->dismissScreenSaver();
  EXPECT_EQ(saver_.dismissals, 1);
  saver_.announce(false);
  // The screen saver comes back a second later: the guard of the first dismissal no longer holds.
  advanceSeconds(1);
  saver_.announce(true);
  helper_->dismissScreenSaver();
  EXPECT_EQ(saver_.dismissals, 2);
  EXPECT_EQ(told_, (std::vector<bool>{true, false, true}));

  // The object that went hears nothing more.
  helper_->cleanup();
  saver_.announce(false);
  EXPECT_EQ(told_.size(), 3u);
}

TEST_F(ScreenSaverHelperTest, WithoutTheDesktopServiceNothingIsHeldOrDismissed) {
  saver_.serviceUp = false;
  helper_->disableScreenSaver();
  // A refused request must not be remembered as held, or later requests would be skipped as
  // already satisfied.
  EXPECT_FALSE(helper_->isInhibited());
  helper_->dismissScreenSaver();
  EXPECT_FALSE(helper_->lastDateToDismissScreenSaver());
}

}  // namespace
}  // namespace room::test
