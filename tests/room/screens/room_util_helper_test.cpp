// Which display each geographic position uses, with and without a calibrated order.
#include "room/screens/room_util_helper.h"

#include <gtest/gtest.h>

#include "platform/foundation/user_defaults.h"
#include "support/temp_folder.h"

namespace {

using appkit::Rect;

// Displays and settings are process-wide, so SetUp points the settings at a file in the test's
// temporary folder and TearDown puts the displays back for the tests that follow.
class RoomScreensTest : public room::test::TempFolderTest {
 protected:
  void SetUp() override { platform::UserDefaults::setStandardPath(folder().path("defaults.json")); }
  void TearDown() override { appkit::Screen::resetToDefault(); }
  // Lays equal displays edge to edge from x 0: displays(3) puts them at 0, 1920 and 3840, and
  // displays(0) leaves none.
  void displays(int count, double width = 1920) {
    std::vector<Rect> frames;
    for (int i = 0; i < count; ++i) frames.push_back(Rect::make(width * i, 0, width, 1080));
    appkit::Screen::setScreenFrames(frames);
  }
  void order(const std::string& text) { platform::UserDefaults::standard().set("DovaRoomsScreenOrders", text); }
  JMRoomUtilHelper& util() { return *JMRoomUtilHelper::sharedUtilHelper(); }
};

TEST_F(RoomScreensTest, PositionsMapToSystemDisplays) {
  struct Case {
    int displays;
    const char* stored;
    std::vector<int> indexOfPosition;  // for positions 1..displays (capped at 3)
  } cases[] = {
      {2, "", {0, 1}},    {2, "2,1", {1, 0}}, {2, "1,2,3", {0, 1}},  // saved for another display count: ignored
      {2, "1,1", {0, 0}},                                            // position 2 not listed: index 0
      {2, "x,2", {0, 1}},                                            // a letter reads 0
      {4, "", {0, 1, 2}},
  };
  // Displays and stored order change between cases with no reset of the helper, so an answer it
  // kept from an earlier case would fail here. Positions count from 1 and indexes from 0, hence p
  // + 1.
  for (const auto& c : cases) {
    displays(c.displays);
    order(c.stored);
    for (size_t p = 0; p < c.indexOfPosition.size(); ++p) {
      EXPECT_EQ(util().getNSScreenIndexByGeographicalScreenPos(static_cast<int32_t>(p + 1)), c.indexOfPosition[p])
          << c.displays << " displays, order '" << c.stored << "', position " << p + 1;
    }
  }
}

TEST_F(RoomScreensTest, CountMainPositionSortedListAndTouchScreen) {
  displays(0);
  EXPECT_EQ(util().getCountOfCurrentScreens(), 0);
  EXPECT_FALSE(util().getMainVideoScreen());
  EXPECT_FALSE(util().getTouchWindowScreen());
  EXPECT_TRUE(util().getSortedScreens().empty());

  displays(1);
  EXPECT_EQ(util().getMainVideoScreenGeographicalPos(), 1);
  EXPECT_EQ(util().getTouchWindowScreen()->frame(), util().getMainVideoScreen()->frame());

  displays(3);
  // The list does not run from left to right: of three displays, the middle one at x 1920 comes
  // first, then 0, then 3840.
  auto sorted = util().getSortedScreens();
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0].frame().x(), 1920);
  EXPECT_EQ(sorted[1].frame().x(), 0);
  EXPECT_EQ(sorted[2].frame().x(), 3840);
  // A position beyond the number of displays gives an empty screen, not the nearest one.
  EXPECT_FALSE(util().getVideoScreenForGeographicalPostion(4));

  // Equal widths: the first display holds the touch window; otherwise the narrowest.
  EXPECT_EQ(util().getTouchWindowScreen()->frame().x(), 0);
  // The second display is now the narrower, 1280 against 1920, so the touch window moves to x
  // 1920.
  appkit::Screen::setScreenFrames({Rect::make(0, 0, 1920, 1080), Rect::make(1920, 0, 1280, 800)});
  EXPECT_EQ(util().getTouchWindowScreen()->frame().x(), 1920);
}

}  // namespace
