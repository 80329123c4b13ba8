// The loader's spinner windows of a webinar role change and its window centring.
#include <gtest/gtest.h>

#include "platform/appkit/window.h"
#include "room/module/hub/hub_test_support.h"
#include "room/screens/progress_spinner_window_controller.h"

namespace {

using room::test::LogCapture;

class LoaderWindowsTest : public room::test::HubFixture {
 protected:
  JPLoader& loader() { return *JPLoader::sharedInstance(); }

  // Counts by title over the application's whole window list, not the loader's own list, so a
  // spinner the loader has dropped but left on screen still counts.
  size_t visibleSpinners() const {
    size_t n = 0;
    for (auto* w : appkit::Window::windows()) {
      if (w->title() == "Progress spinner" && w->isVisible()) ++n;
    }
    return n;
  }
};

TEST_F(LoaderWindowsTest, CentresOverTheMainScreenWithoutAConferenceWindow) {
  useScreens({appkit::Rect::make(0, 0, 1920, 1080)});
  startModule();
  appkit::Window window("about", appkit::Rect::make(5, 5, 400, 300));
  // Half of what the window leaves free on each axis: (1920 - 400) / 2 = 760 and (1080 - 300) / 2
  // = 390. The window's own origin of 5, 5 plays no part.
  EXPECT_EQ(loader().calcWindowInitialRect(&window), appkit::Rect::make(760, 390, 400, 300));
  // A null window counts as zero-sized, so the origin is the screen's centre itself.
  EXPECT_EQ(loader().calcWindowInitialRect(nullptr), appkit::Rect::make(960, 540, 0, 0));
  useScreens({});
  // With no screen the centre falls at 0, 0, which puts the origin at minus half the window's
  // size.
  EXPECT_EQ(loader().calcWindowInitialRect(&window), appkit::Rect::make(-200, -150, 400, 300));
}

TEST_F(LoaderWindowsTest, ASecondShowClosesTheFirstSpinnersAndTheAnimationFollowsThePromoteFlag) {
  useScreens(sideBySide(2));
  startModule();
  loader().showWaitingPromoteWindow(true);
  ASSERT_EQ(loader().waitingPromoteWindowList().size(), 2u);
  EXPECT_EQ(visibleSpinners(), 2u);
  loader().showWaitingPromoteWindow(false);
  // Still one per screen: four here would mean the first pair stayed open.
  EXPECT_EQ(visibleSpinners(), 2u);
  for (const auto& spinner : loader().waitingPromoteWindowList()) {
    EXPECT_TRUE(spinner->isAnimating());
    // Promote NO starts the animation with YES: the attendee text.
    EXPECT_EQ(spinner->window()->contentView().findViewNamed("spinner")->text(), "Rejoining as an attendee...");
    EXPECT_EQ(spinner->window()->level(), 105);
  }
  LogCapture capture;
  loader().closeWaitingPromoteWindow();
  EXPECT_EQ(visibleSpinners(), 0u);
  EXPECT_TRUE(loader().waitingPromoteWindowList().empty());
  EXPECT_TRUE(capture.contains("[JPLoader closeWaitingPromoteWindow]"));
}

TEST_F(LoaderWindowsTest, RelayoutGivesWindowsBeyondTheScreensTheFirstSortedScreen) {
  useScreens(sideBySide(3));
  startModule();
  loader().showWaitingPromoteWindow(true);
  ASSERT_EQ(loader().waitingPromoteWindowList().size(), 3u);
  // One display goes while three spinners are open, so the third has no screen at its own index
  // when the relayout runs.
  useScreens(sideBySide(2));
  LogCapture capture;
  loader().relayoutWaitingPromoteWindows();
  EXPECT_TRUE(capture.contains("-[JPLoader relayoutWaitingPromoteWindows], self.waitingPromoteWindowList.count=3"));
  const auto& list = loader().waitingPromoteWindowList();
  // Sorted screens of two displays: the main television's (position 2, x 1920), then position 1.
  EXPECT_EQ(list[0]->window()->frame().x(), 1920);
  EXPECT_EQ(list[1]->window()->frame().x(), 0);
  // Index 2 is past the two remaining screens, so this spinner shares the first sorted screen with
  // list[0].
  EXPECT_EQ(list[2]->window()->frame().x(), 1920);
}

TEST_F(LoaderWindowsTest, CleanUpClosesSpinnersLeftOpen) {
  useScreens(sideBySide(2));
  startModule();
  loader().showWaitingPromoteWindow(true);
  // The spinners are still open here, with no closeWaitingPromoteWindow before it: cleanUp has to
  // both close the windows and empty the list.
  loader().cleanUp();
  EXPECT_EQ(visibleSpinners(), 0u);
  EXPECT_TRUE(loader().waitingPromoteWindowList().empty());
}

}  // namespace
