// The pixel side of the window layer: windows stacked on their displays, see-through overlays,
// texts, images by name and the placeholder of a missing one, and the PNG files of the displays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>

#include "platform/appkit/canvas.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/display.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/foundation/files.h"
#include "support/jpeg_file.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using appkit::Color;
using appkit::Rect;
using appkit::Window;

struct Pixel {
  int r, g, b, a;
};

// The pixel at column x, row y (row 0 at the top), with its alpha undone.
Pixel pixelAt(const appkit::Bitmap& bitmap, int x, int y) {
  const uint8_t* p = &bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4];
  if (p[3] == 0) return {0, 0, 0, 0};
  auto undo = [&](uint8_t v) { return (v * 255 + p[3] / 2) / p[3]; };
  return {undo(p[0]), undo(p[1]), undo(p[2]), p[3]};
}

::testing::AssertionResult near(const Pixel& p, int r, int g, int b, int tolerance = 2) {
  if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance &&
      p.a == 255) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel (" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ") is not ("
                                       << r << ", " << g << ", " << b << ")";
}

// A view that paints its bounds in one colour.
class Paint : public appkit::View {
 public:
  Paint(std::string name, Rect frame, Color color) : View(std::move(name), frame), color_(color) {}
  void draw(appkit::Canvas& canvas) override { canvas.fillRect(bounds(), color_); }

 private:
  Color color_;
};

class DisplayTest : public room::test::TempFolderTest {
 protected:
  void TearDown() override { appkit::Screen::resetToDefault(); }
};

TEST_F(DisplayTest, WindowsStackByLevelThenByOrderOnTheDisplaysTheyCover) {
  appkit::Screen::setScreenFrames({Rect::make(0, 0, 200, 100), Rect::make(200, 0, 100, 100)});
  // Created first but floating highest: a television-level window in the middle of display 1.
  Window high("High", Rect::make(50, 25, 100, 50), 103);
  high.setBackgroundColor(Color::rgb(0, 0, 1));
  high.orderFront();
  Window low("Low", Rect::make(0, 0, 200, 100));
  low.setBackgroundColor(Color::rgb(1, 0, 0));
  low.orderFront();
  // Same level as Low and ordered front after it: in front of it, at the bottom left.
  Window later("Later", Rect::make(0, 0, 60, 20));
  later.setBackgroundColor(Color::rgb(0, 1, 0));
  later.orderFront();
  Window hidden("Hidden", Rect::make(0, 0, 300, 100), 200);
  hidden.setBackgroundColor(Color::rgb(1, 1, 0));
  // Half transparent, across the edge between the displays.
  Window across("Across", Rect::make(180, 40, 40, 20), 10);
  across.setBackgroundColor(Color::whiteColor());
  across.setAlphaValue(0.5);
  across.orderFront();

  // A window alone, as a picture of its frame.
  const appkit::Image alone = high.render();
  EXPECT_EQ(alone.size(), high.frame().size);
  EXPECT_TRUE(near(pixelAt(alone.bitmap(), 5, 5), 0, 0, 255));

  auto screens = appkit::Screen::screens();
  const appkit::Bitmap one = appkit::renderScreen(screens[0]).bitmap();
  const appkit::Bitmap two = appkit::renderScreen(screens[1]).bitmap();
  ASSERT_EQ(one.width, 200);
  ASSERT_EQ(one.height, 100);
  EXPECT_TRUE(near(pixelAt(one, 100, 50), 0, 0, 255));      // High over Low
  EXPECT_TRUE(near(pixelAt(one, 10, 95), 0, 255, 0));       // Later, at the bottom left
  EXPECT_TRUE(near(pixelAt(one, 10, 5), 255, 0, 0));        // Low, at the top left
  EXPECT_TRUE(near(pixelAt(one, 190, 50), 255, 128, 128));  // white at half over red
  EXPECT_TRUE(near(pixelAt(two, 10, 50), 128, 128, 128));   // white at half over the black desktop
  EXPECT_TRUE(near(pixelAt(two, 50, 50), 0, 0, 0));

  // Bringing Low front does not lift it over a higher level, but over Later.
  low.orderFront();
  const appkit::Bitmap again = appkit::renderScreen(screens[0]).bitmap();
  EXPECT_TRUE(near(pixelAt(again, 100, 50), 0, 0, 255));
  EXPECT_TRUE(near(pixelAt(again, 10, 95), 255, 0, 0));

  // The files: one per display, named by the display's number, the pixels as rendered.
  ASSERT_TRUE(appkit::writeScreenImages(folder().path("screens")));
  for (const auto& screen : screens) {
    const std::string path = folder().path("screens/display-" + std::to_string(screen.number()) + ".png");
    appkit::Image file = appkit::Image::fromFile(path);
    ASSERT_TRUE(file.isValid()) << path;
    EXPECT_EQ(file.size(), screen.frame().size);
  }
  const appkit::Bitmap read =
      appkit::Image::fromFile(folder().path("screens/display-" + std::to_string(screens[0].number()) + ".png"))
          .bitmap();
  EXPECT_TRUE(near(pixelAt(read, 100, 50), 0, 0, 255));
  EXPECT_TRUE(near(pixelAt(read, 10, 5), 255, 0, 0));
}

// A high-density display (scale 2) beside an ordinary one, both 100 x 50 points: windows are placed
// in points on both, and the high-density display's picture draws the same points with twice the
// pixels each way, texts included, so a text covers the same share of either display.
TEST_F(DisplayTest, AHighDensityDisplayDrawsItsPointsWithTwiceThePixels) {
  appkit::Screen::setScreenModes({{Rect::make(0, 0, 100, 50), 2}, {Rect::make(100, 0, 100, 50), 1}});
  class Caption : public appkit::View {
   public:
    using View::View;
    void draw(appkit::Canvas& canvas) override {
      canvas.fillRect(bounds(), Color::black());
      canvas.fillRect(Rect::make(10, 10, 20, 10), Color::rgb(0, 0, 1));
      appkit::TextStyle style;
      style.font = appkit::Font::system(16);
      style.color = Color::whiteColor();
      canvas.drawText(appkit::AttributedText("Aurora", style), Rect::make(40, 10, 60, 30));
    }
  };
  Caption dense("caption", Rect::make(0, 0, 100, 50)), plain("caption", Rect::make(0, 0, 100, 50));
  Window left("Left", Rect::make(0, 0, 100, 50), 103);
  left.contentView().addSubview(&dense);
  left.orderFront();
  Window right("Right", Rect::make(100, 0, 100, 50), 103);
  right.contentView().addSubview(&plain);
  right.orderFront();

  const auto screens = appkit::Screen::screens();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].backingScaleFactor(), 2);
  EXPECT_EQ(screens[0].pixelSize(), (appkit::Size{200, 100}));
  const appkit::Bitmap two = appkit::renderScreen(screens[0]).bitmap();
  const appkit::Bitmap one = appkit::renderScreen(screens[1]).bitmap();
  ASSERT_EQ(two.width, 200);
  ASSERT_EQ(two.height, 100);
  ASSERT_EQ(one.width, 100);
  // The blue box, points 10 to 30 across and 10 to 20 up: pixels 20 to 60 and rows 60 to 80.
  EXPECT_TRUE(near(pixelAt(two, 21, 61), 0, 0, 255));
  EXPECT_TRUE(near(pixelAt(two, 58, 78), 0, 0, 255));
  EXPECT_TRUE(near(pixelAt(two, 62, 70), 0, 0, 0));
  EXPECT_TRUE(near(pixelAt(one, 11, 31), 0, 0, 255));
  // The text's ink, as wide and as high in points on both displays.
  const auto ink = [](const appkit::Bitmap& b) {
    int left = b.width, right = -1, top = b.height, bottom = -1;
    for (int y = 0; y < b.height; ++y) {
      for (int x = b.width * 2 / 5; x < b.width; ++x) {
        if (pixelAt(b, x, y).r < 128) continue;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    return std::pair<int, int>{right - left + 1, bottom - top + 1};
  };
  const auto [wideTwo, highTwo] = ink(two);
  const auto [wideOne, highOne] = ink(one);
  ASSERT_GT(wideOne, 20);
  EXPECT_NEAR(wideTwo, 2 * wideOne, 3);
  EXPECT_NEAR(highTwo, 2 * highOne, 3);

  // The files have the displays' pixels.
  ASSERT_TRUE(appkit::writeScreenImages(folder().path("screens")));
  const std::string path = folder().path("screens/display-" + std::to_string(screens[0].number()) + ".png");
  EXPECT_EQ(appkit::Image::fromFile(path).size(), (appkit::Size{200, 100}));
  // A display that stays where it is keeps its scale when the frames are set again.
  appkit::Screen::setScreenFrames({Rect::make(0, 0, 100, 50)});
  EXPECT_EQ(appkit::Screen::screens().at(0).backingScaleFactor(), 2);
}

TEST_F(DisplayTest, AClearedAreaOfASeeThroughWindowShowsTheWindowBelow) {
  appkit::Screen::setScreenFrames({Rect::make(0, 0, 200, 100)});
  Window below("Television", Rect::make(0, 0, 200, 100), 103);
  below.setBackgroundColor(Color::rgb(1, 0, 0));
  below.orderFront();
  // A veil with a hole over a button, as a full-screen alert leaves one.
  class Veil : public appkit::View {
   public:
    using View::View;
    void draw(appkit::Canvas& canvas) override {
      canvas.fillRect(bounds(), Color::black().withAlpha(0.75));
      canvas.clearRect(Rect::make(10, 10, 40, 20));
    }
  } veil("veil", Rect::make(0, 0, 200, 100));
  Window alert("Meeting alert", Rect::make(0, 0, 200, 100), 105);
  alert.setOpaque(false);
  alert.setBackgroundColor(Color::clear());
  alert.contentView().addSubview(&veil);
  alert.orderFront();

  const appkit::Bitmap shown = appkit::renderScreen(appkit::Screen::screens()[0]).bitmap();
  EXPECT_TRUE(near(pixelAt(shown, 20, 80), 255, 0, 0));  // through the hole
  EXPECT_TRUE(near(pixelAt(shown, 100, 30), 64, 0, 0));  // under the veil

  // An opaque window with a clear background shows black, not what is below it.
  alert.setOpaque(true);
  EXPECT_TRUE(near(pixelAt(appkit::renderScreen(appkit::Screen::screens()[0]).bitmap(), 20, 80), 0, 0, 0));
}

TEST(RenderTest, GradientsShadowsRoundedCornersAndCopyPaintWhereTheyShould) {
  appkit::Canvas canvas({200, 100});
  canvas.fillRect(Rect::make(0, 0, 200, 100), Color::whiteColor());
  // Bottom to top: dark below, light above.
  canvas.fillGradient(appkit::Path::rect(Rect::make(0, 0, 40, 100)), {Color::black(), Color::whiteColor(), 90});
  // A shadow two points below a filled square.
  canvas.save();
  canvas.setShadow(appkit::Shadow{Color::black(), {0, -2}, 2});
  canvas.fillRect(Rect::make(60, 40, 20, 20), Color::rgb(1, 0, 0));
  canvas.restore();
  // A rounded square leaves its corners alone.
  canvas.fillPath(appkit::Path::roundedRect(Rect::make(100, 40, 40, 40), 12), Color::rgb(0, 0, 1));
  // Copying a translucent colour replaces what is below instead of blending with it.
  canvas.save();
  canvas.setCompositing(appkit::Compositing::Copy);
  canvas.fillRect(Rect::make(160, 40, 20, 20), Color::rgb(0, 1, 0, 0.5));
  canvas.restore();

  const appkit::Bitmap b = canvas.render().bitmap();
  EXPECT_LT(pixelAt(b, 20, 98).r, 10);
  EXPECT_GT(pixelAt(b, 20, 1).r, 245);
  EXPECT_TRUE(near(pixelAt(b, 70, 50), 255, 0, 0));
  EXPECT_TRUE(near(pixelAt(b, 70, 61), 0, 0, 0));  // under the square's lower edge (rows 40 to 59)
  EXPECT_TRUE(near(pixelAt(b, 70, 38), 255, 255, 255));
  EXPECT_TRUE(near(pixelAt(b, 120, 40), 0, 0, 255));
  EXPECT_TRUE(near(pixelAt(b, 101, 21), 255, 255, 255));  // the corner
  const Pixel copied = pixelAt(b, 170, 50);
  EXPECT_NEAR(copied.a, 128, 1);
  EXPECT_NEAR(copied.g, 255, 2);
  EXPECT_EQ(copied.r, 0);
}

TEST(RenderTest, TextIsDrawnInsideItsBoxOnly) {
  appkit::Canvas canvas({300, 100});
  canvas.fillRect(Rect::make(0, 0, 300, 100), Color::black());
  appkit::TextStyle style;
  style.font = appkit::Font::system(40);
  style.color = Color::whiteColor();
  style.lineBreak = appkit::LineBreak::Clip;
  // A box too narrow for the text: it is cut at the box's right edge.
  canvas.drawText(appkit::AttributedText("Demo Room", style), Rect::make(10, 20, 100, 60));
  const appkit::Bitmap bitmap = canvas.render().bitmap();
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      const bool lit = pixelAt(bitmap, x, y).r > 40;
      const bool inBox = x >= 10 && x < 110 && y >= 20 && y < 80;
      (inBox ? inside : outside) += lit ? 1 : 0;
    }
  }
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
}

// Character wrapping breaks a line before the first character that does not fit, inside a word or
// not, and adds nothing to the text: the lines drawn are the text's own characters, cut there. (An
// address broken with a hyphen that is not in it reads as another address.)
TEST(RenderTest, CharacterWrappingBreaksBeforeTheFirstCharacterThatDoesNotFitAndAddsNothing) {
  struct Case {
    const char* text;
    size_t firstLineLength;  // the characters the box is made wide enough for
    double weight;
  } cases[] = {
      {"Email: it-service-desk-for-the-northern-region-conference-rooms@facilities.example.com", 59, 0},
      {"+1 555 0100 extension 4477 then press 2 for the conference room desk", 45, 0.3},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    const std::string first = text.substr(0, c.firstLineLength);
    const std::string rest = text.substr(c.firstLineLength);
    appkit::TextStyle style;
    style.font = appkit::Font::system(32, c.weight);
    style.color = Color::whiteColor();
    style.lineHeight = 48;
    appkit::TextStyle oneLine = style;
    oneLine.lineBreak = appkit::LineBreak::Clip;
    // Room for the first line's characters, not for the next one.
    const double width = std::ceil(appkit::measureText(first, oneLine).width) + 1;
    ASSERT_LT(width, appkit::measureText(text.substr(0, c.firstLineLength + 1), oneLine).width) << first;
    style.lineBreak = appkit::LineBreak::CharWrap;
    EXPECT_NEAR(appkit::measureText(text, style, width).height, 96, 0.01) << text;

    const auto drawn = [&](const std::function<void(appkit::Canvas&)>& draw) {
      appkit::Canvas canvas({width + 40, 96});
      canvas.fillRect(Rect::make(0, 0, width + 40, 96), Color::black());
      draw(canvas);
      return canvas.render().bitmap();
    };
    const appkit::Bitmap wrapped = drawn([&](appkit::Canvas& canvas) {
      canvas.drawText(appkit::AttributedText(text, style), Rect::make(0, 0, width, 96));
    });
    const appkit::Bitmap expected = drawn([&](appkit::Canvas& canvas) {
      canvas.drawText(appkit::AttributedText(first, oneLine), Rect::make(0, 48, width + 40, 48));
      canvas.drawText(appkit::AttributedText(rest, oneLine), Rect::make(0, 0, width + 40, 48));
    });
    EXPECT_TRUE(wrapped.rgba == expected.rgba) << "lines \"" << first << "\" and \"" << rest << "\"";
  }
}

class ImageResourceTest : public room::test::TempFolderTest {
 protected:
  void SetUp() override {
    previous_ = appkit::Image::resourceFolder();
    std::filesystem::create_directories(folder().path("images"));
    appkit::Image dot = appkit::Image::drawn(
        {4, 4}, [](appkit::Canvas& c) { c.fillRect(Rect::make(0, 0, 4, 4), Color::rgb(0, 1, 0)); });
    ASSERT_TRUE(platform::writeFileAtomically(folder().path("images/dot.png"), dot.pngData()));
    appkit::Image::setResourceFolder(folder().path("images"));
  }
  void TearDown() override { appkit::Image::setResourceFolder(previous_); }

  std::string previous_;
};

TEST_F(ImageResourceTest, AMissingImageDrawsAPlaceholderOfItsSizeAndIsLoggedOnce) {
  room::test::LogCapture log;
  appkit::Image dot = appkit::Image::named("dot");
  ASSERT_TRUE(dot.isValid());
  EXPECT_EQ(dot.size(), (appkit::Size{4, 4}));
  appkit::Image missing = appkit::Image::named("jrNotAvailable");
  EXPECT_FALSE(missing.isValid());
  EXPECT_EQ(missing.name(), "jrNotAvailable");
  // Names that would reach outside the folder are never looked up.
  EXPECT_FALSE(appkit::Image::named("../images/dot").isValid());
  EXPECT_FALSE(appkit::Image::named(".hidden").isValid());

  appkit::Canvas canvas({100, 40});
  canvas.fillRect(Rect::make(0, 0, 100, 40), Color::black());
  canvas.drawImage(dot, Rect::make(0, 0, 20, 20));  // scaled up
  canvas.drawImage(appkit::Image::named("jrNotAvailable"), Rect::make(40, 0, 30, 30));
  canvas.drawImage(appkit::Image::named("jrNotAvailable"), Rect::make(75, 0, 20, 20));
  const appkit::Bitmap bitmap = canvas.render().bitmap();
  EXPECT_TRUE(near(pixelAt(bitmap, 10, 30), 0, 255, 0));
  // The placeholder: light grey inside, over its whole rectangle and no further.
  EXPECT_TRUE(near(pixelAt(bitmap, 60, 33), 217, 217, 217));
  EXPECT_TRUE(near(pixelAt(bitmap, 45, 20), 217, 217, 217));
  EXPECT_TRUE(near(pixelAt(bitmap, 72, 35), 0, 0, 0));

  int lines = 0;
  for (const auto& text : log.texts()) {
    if (text.find("no image named \"jrNotAvailable\"") != std::string::npos) ++lines;
  }
  EXPECT_EQ(lines, 1);
}

TEST_F(ImageResourceTest, PicturesLoadFromFilesAndDamagedFilesAreNotValid) {
  appkit::Image file = appkit::Image::fromFile(folder().path("images/dot.png"));
  ASSERT_TRUE(file.isValid());
  EXPECT_EQ(file.path(), folder().path("images/dot.png"));
  const appkit::Bitmap pixels = file.bitmap();
  ASSERT_EQ(pixels.rgba.size(), 4u * 4 * 4);
  EXPECT_EQ(pixels.rgba[0], 0);
  EXPECT_EQ(pixels.rgba[1], 255);
  EXPECT_EQ(pixels.rgba[3], 255);

  ASSERT_TRUE(platform::writeFileAtomically(folder().path("broken.png"), "\x89PNG\r\n\x1a\n not really"));
  EXPECT_FALSE(appkit::Image::fromFile(folder().path("broken.png")).isValid());
  EXPECT_FALSE(appkit::Image::fromFile(folder().path("none.png")).isValid());
  std::filesystem::create_symlink(folder().path("images/dot.png"), folder().path("link.png"));
  EXPECT_FALSE(appkit::Image::fromFile(folder().path("link.png")).isValid());
}

TEST_F(ImageResourceTest, JpegPicturesLoadWithTheirColours) {
  const std::string path = folder().path("photo.jpg");
  ASSERT_TRUE(platform::writeFileAtomically(path, room::test::jpegPicture(64, 32, {230, 40, 20}, {20, 60, 220})));
  std::string whyNot;
  appkit::Image photo = appkit::Image::fromFile(path, &whyNot);
  ASSERT_TRUE(photo.isValid()) << whyNot;
  EXPECT_EQ(photo.size(), (appkit::Size{64, 32}));
  const appkit::Bitmap bitmap = photo.bitmap();
  auto near = [](int value, int want) { return std::abs(value - want) <= 12; };
  const uint8_t* left = &bitmap.rgba[(static_cast<size_t>(16) * 64 + 8) * 4];
  const uint8_t* right = &bitmap.rgba[(static_cast<size_t>(16) * 64 + 56) * 4];
  EXPECT_TRUE(near(left[0], 230) && near(left[1], 40) && near(left[2], 20) && left[3] == 255)
      << int{left[0]} << "," << int{left[1]} << "," << int{left[2]} << "," << int{left[3]};
  EXPECT_TRUE(near(right[0], 20) && near(right[1], 60) && near(right[2], 220) && right[3] == 255)
      << int{right[0]} << "," << int{right[1]} << "," << int{right[2]};
}

TEST_F(ImageResourceTest, OversizedAndDamagedPicturesAreRefusedWithAReason) {
  // Both pictures are sound files, only wider than any display the room drives could use.
  const std::string wideJpeg = folder().path("wide.jpg");
  ASSERT_TRUE(platform::writeFileAtomically(wideJpeg, room::test::jpegPicture(17000, 8, {10, 10, 10})));
  const std::string widePng = folder().path("wide.png");
  ASSERT_TRUE(platform::writeFileAtomically(widePng, appkit::Image::drawn({17000, 1}, [](appkit::Canvas& c) {
                                                       c.fillRect(Rect::make(0, 0, 17000, 1), Color::black());
                                                     }).pngData()));
  std::string cut = room::test::jpegPicture(64, 64, {200, 200, 200});
  cut.resize(40);
  const std::string damagedJpeg = folder().path("damaged.jpg");
  ASSERT_TRUE(platform::writeFileAtomically(damagedJpeg, cut));
  const std::string text = folder().path("text.jpg");
  ASSERT_TRUE(platform::writeFileAtomically(text, "GIF89a, or anything else"));
  const struct {
    std::string path, reasonPart;
  } cases[] = {
      {wideJpeg, "too large"}, {widePng, "too large"}, {damagedJpeg, "cannot be decoded"}, {text, "not a PNG or JPEG"}};
  for (const auto& c : cases) {
    std::string whyNot;
    EXPECT_FALSE(appkit::Image::fromFile(c.path, &whyNot).isValid()) << c.path;
    EXPECT_NE(whyNot.find(c.reasonPart), std::string::npos) << c.path << ": " << whyNot;
  }
}

TEST(ProjectImagesTest, TheBuildDrawsTheTelevisionImagesIntoTheResourceFolder) {
  for (const char* name : {"calendarBackground", "jovoboxVideoBKImage", "jovoboxLogo", "ZeduzadBackground_Mask"}) {
    appkit::Image image = appkit::Image::named(name);
    ASSERT_TRUE(image.isValid()) << name << " in " << appkit::Image::resourceFolder();
    EXPECT_EQ(image.size(), (appkit::Size{1920, 1080})) << name;
  }
  for (const char* name : {"jrInMeetingAlertBgLeft", "jrInMeetingAlertBgCenter", "jrInMeetingAlertBgRight"}) {
    EXPECT_EQ(appkit::Image::named(name).size().height, 158) << name;
  }
}

}  // namespace
