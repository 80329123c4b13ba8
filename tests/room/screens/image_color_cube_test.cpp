// The dark and bright shares of a block of a picture.
#include "room/screens/controls/image_color_cube.h"

#include <gtest/gtest.h>

#include "platform/appkit/canvas.h"

namespace {

using appkit::Color;
using appkit::Rect;

appkit::Image filled(const Color& color, double width = 90, double height = 80) {
  return appkit::Image::drawn({width, height},
                              [&](appkit::Canvas& c) { c.fillRect(Rect::make(0, 0, width, height), color); });
}

TEST(ImageColorCubeTest, BlackWhiteGreyAndColouredBlocks) {
  struct Case {
    const char* what;
    appkit::Image image;
    double dark;
    double bright;
  } cases[] = {
      {"black", filled(Color::black()), 1, 0},
      {"white", filled(Color::whiteColor()), 0, 1},
      // Luma 134 is bright: only below 134 counts as dark.
      {"grey 134", filled(Color::rgb255(134, 134, 134)), 0, 1},
      {"grey 133", filled(Color::rgb255(133, 133, 133)), 1, 0},
      // Transparent pixels are premultiplied: black.
      {"transparent", filled(Color::clear()), 1, 0},
  };
  for (auto& c : cases) {
    JMRoomImageColorCube cube;
    auto shares = cube.extractColorBrightnessRatioFromImage(c.image, 0, 0, 3, 8);
    ASSERT_TRUE(shares) << c.what;
    EXPECT_DOUBLE_EQ((*shares)[0], c.dark) << c.what;
    EXPECT_DOUBLE_EQ((*shares)[1], c.bright) << c.what;
  }
  JMRoomImageColorCube cube;
  ASSERT_TRUE(cube.extractColorBrightnessRatioFromImage(filled(Color::black()), 0, 0, 3, 8));
  ASSERT_EQ(cube.localMaxima().size(), 1u);
  EXPECT_EQ(cube.localMaxima()[0].cellIndex, 0u);
  ASSERT_TRUE(cube.extractColorBrightnessRatioFromImage(filled(Color::whiteColor()), 0, 0, 3, 8));
  EXPECT_EQ(cube.localMaxima()[0].cellIndex, 26999u);
}

// A grey of 134 is bright whatever the number of its pixels: the average colour is not let to drift a
// hair below 134 by summing many fractions of 255. The background drawn small behind a text (a
// picture whose top left is grey 134, as the room name reads it) is one of those blocks.
TEST(ImageColorCubeTest, AGreyOf134IsBrightForEveryBlockSize) {
  const appkit::Image picture = appkit::Image::drawn({1920, 1080}, [](appkit::Canvas& c) {
    c.fillRect(Rect::make(0, 0, 1920, 1080), Color::rgb255(33, 84, 126));
    c.fillRect(Rect::make(0, 945, 1280, 135), Color::rgb255(134, 134, 134));
    c.fillRect(Rect::make(1280, 945, 640, 135), Color::whiteColor());
  });
  const appkit::Image behindText = appkit::Image::drawn(
      {480, 54}, [&](appkit::Canvas& c) { c.drawImage(picture, Rect::make(-20, -1026 + 54 + 20, 1920, 1080)); });
  struct Case {
    const char* what;
    appkit::Image image;
  } cases[] = {
      {"90 pixels", filled(Color::rgb255(134, 134, 134), 90, 1)},
      {"1000 pixels", filled(Color::rgb255(134, 134, 134), 100, 10)},
      {"30720 pixels", filled(Color::rgb255(134, 134, 134), 480, 64)},
      {"the picture drawn small behind a text", behindText},
  };
  for (auto& c : cases) {
    JMRoomImageColorCube cube;
    auto shares = cube.extractColorBrightnessRatioFromImage(c.image, 0, 0, 1, 1);
    ASSERT_TRUE(shares) << c.what;
    ASSERT_EQ(cube.localMaxima().size(), 1u) << c.what;
    EXPECT_EQ(cube.localMaxima()[0].luma, 134) << c.what;
    EXPECT_DOUBLE_EQ((*shares)[1], 1) << c.what;
  }
}

TEST(ImageColorCubeTest, TwoEqualPatchesOfRedAndBlueAreBothDarkMaxima) {
  auto image = appkit::Image::drawn({60, 16}, [](appkit::Canvas& c) {
    c.fillRect(Rect::make(0, 0, 30, 16), Color::rgb(1, 0, 0));
    c.fillRect(Rect::make(30, 0, 30, 16), Color::rgb(0, 0, 1));
  });
  JMRoomImageColorCube cube;
  auto shares = cube.extractColorBrightnessRatioFromImage(image, 0, 0, 1, 1);
  ASSERT_TRUE(shares);
  EXPECT_EQ(cube.localMaxima().size(), 2u);
  EXPECT_DOUBLE_EQ((*shares)[0], 1);
}

TEST(ImageColorCubeTest, TheBlockIsCutFromTheTopAndIndexesBeyondTheGridReadAsTheLast) {
  // Left third black, the rest white; the top row black across, the rest white.
  auto image = appkit::Image::drawn({90, 80}, [](appkit::Canvas& c) {
    c.fillRect(Rect::make(0, 0, 90, 80), Color::whiteColor());
    c.fillRect(Rect::make(60, 0, 30, 80), Color::black());
    c.fillRect(Rect::make(0, 70, 90, 10), Color::black());
  });
  JMRoomImageColorCube cube;
  // Column 2 of row 0 (the top): black. Column 5 reads as column 2.
  EXPECT_DOUBLE_EQ((*cube.extractColorBrightnessRatioFromImage(image, 2, 0, 3, 8))[0], 1);
  EXPECT_DOUBLE_EQ((*cube.extractColorBrightnessRatioFromImage(image, 5, 0, 3, 8))[0], 1);
  // Column 0 of row 1: white; of the last row (an index past the grid): white.
  EXPECT_DOUBLE_EQ((*cube.extractColorBrightnessRatioFromImage(image, 0, 1, 3, 8))[1], 1);
  EXPECT_DOUBLE_EQ((*cube.extractColorBrightnessRatioFromImage(image, 0, 9, 3, 8))[1], 1);
  // Zero columns and rows count as one: the whole picture, mostly white.
  auto whole = cube.extractColorBrightnessRatioFromImage(image, 0, 0, 0, 0);
  ASSERT_TRUE(whole);
  EXPECT_GT((*whole)[1], (*whole)[0]);
}

TEST(ImageColorCubeTest, ABlockSmallerThanAPixelOrNoPictureGivesNoAnswer) {
  JMRoomImageColorCube cube;
  EXPECT_FALSE(cube.extractColorBrightnessRatioFromImage(filled(Color::black(), 2, 2), 0, 0, 3, 8));
  EXPECT_FALSE(cube.extractColorBrightnessRatioFromImage(appkit::Image(), 0, 0, 3, 8));
}

}  // namespace
