// The screens object: an unplugged display is one fewer than the most attached together, mirrored
// displays still count, and the mirroring it sets is the window layer's.

#include <gtest/gtest.h>

#include "platform/appkit/screen.h"
#include "platform/jcommonui/screens_update_helper.h"

namespace {

using appkit::Rect;
using appkit::Screen;

class ScreensUpdateHelperTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::resetToDefault(); }
  void TearDown() override { Screen::resetToDefault(); }
  JRScreensUpdateHelper& screens() { return *JRScreensUpdateHelper::sharedHelper(); }
};

TEST_F(ScreensUpdateHelperTest, ADisplayIsUnpluggedWhileFewerAreAttachedThanTheMostSeen) {
  Screen::setScreenFrames({Rect::make(0, 0, 1920, 1080), Rect::make(1920, 0, 1920, 1080)});
  EXPECT_FALSE(screens().didDisplayUnplugged());
  const int third = Screen::attachScreen(1920, 1080);
  // Plugged in and out again between two questions: still seen.
  Screen::detachScreen(third);
  EXPECT_TRUE(screens().didDisplayUnplugged());
  EXPECT_EQ(screens().mostAttachedDisplays(), 3u);
  screens().updateScreens2MirrorMode();
  EXPECT_TRUE(Screen::isMirroring());
  EXPECT_EQ(Screen::screens().size(), 1u);
  EXPECT_TRUE(screens().didDisplayUnplugged());
  Screen::attachScreen(1280, 800);
  EXPECT_FALSE(screens().didDisplayUnplugged());
  screens().updateScreens2UnmirrorMode();
  EXPECT_FALSE(Screen::isMirroring());
  EXPECT_EQ(Screen::screens().size(), 3u);
}

TEST_F(ScreensUpdateHelperTest, AResetToTheStartUpDisplaysStartsTheCountAgain) {
  Screen::setScreenFrames({Rect::make(0, 0, 1920, 1080), Rect::make(1920, 0, 1920, 1080)});
  // The object counts from the moment it exists, as the room's does from start-up.
  EXPECT_FALSE(screens().didDisplayUnplugged());
  Screen::detachScreen(Screen::screens().back().number());
  EXPECT_TRUE(screens().didDisplayUnplugged());
  Screen::resetToDefault();
  EXPECT_FALSE(screens().didDisplayUnplugged());
}

}  // namespace
