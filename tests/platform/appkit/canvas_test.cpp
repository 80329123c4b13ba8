// The recording side of the window layer: what views draw, read from the canvas's record, text
// measuring in the fixed fonts, the basic controls and the announcement recorder.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/appkit/accessibility.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/window.h"
#include "platform/foundation/user_defaults.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using appkit::AttributedText;
using appkit::Canvas;
using appkit::Color;
using appkit::DrawCommand;
using appkit::DrawKind;
using appkit::Font;
using appkit::Path;
using appkit::Rect;
using appkit::TextStyle;

const DrawCommand* findText(const Canvas& canvas, const std::string& text) {
  for (const auto& c : canvas.commands()) {
    if (c.kind == DrawKind::Text && c.text.plainText() == text) return &c;
  }
  return nullptr;
}

const DrawCommand* findImage(const Canvas& canvas, const std::string& name) {
  for (const auto& c : canvas.commands()) {
    if (c.kind == DrawKind::Image && c.image.name() == name) return &c;
  }
  return nullptr;
}

// A container whose subviews are laid out from its top edge down.
class FlippedList : public appkit::View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }
};

TEST(CanvasRecordTest, AViewTreeRecordsGeometryTextsAndImagesInWindowCoordinates) {
  appkit::Window window("Television", Rect::make(1920, 0, 400, 300));
  window.setBackgroundColor(Color::black());

  appkit::Box panel("panel", Rect::make(20, 30, 200, 100));
  panel.setFillColor(Color::rgb255(42, 76, 140));
  panel.setCornerRadius(12);
  appkit::TextField title("title", Rect::make(10, 60, 180, 30));
  title.setText("Demo Room");
  title.setFont(Font::system(20));
  title.setTextColor(Color::whiteColor());
  appkit::ImageView logo("logo", Rect::make(10, 10, 40, 40));
  logo.setImage(appkit::Image::named("canvas-test-no-such-image"));
  appkit::View secret("secret", Rect::make(0, 0, 50, 20));
  secret.setText("hidden text");
  secret.setHidden(true);
  panel.addSubview(&title);
  panel.addSubview(&logo);
  panel.addSubview(&secret);

  FlippedList list("list", Rect::make(220, 0, 180, 300));
  appkit::TextField firstRow("firstRow", Rect::make(0, 0, 180, 40));
  firstRow.setText("Weekly review");
  firstRow.setAlphaValue(0.5);
  list.addSubview(&firstRow);

  window.contentView().addSubview(&panel);
  window.contentView().addSubview(&list);

  Canvas canvas(window.frame().size);
  window.drawInto(canvas);
  const auto& commands = canvas.commands();
  ASSERT_FALSE(commands.empty());

  // The window's background first, over the whole window.
  EXPECT_EQ(commands.front().kind, DrawKind::Fill);
  EXPECT_EQ(commands.front().rect, Rect::make(0, 0, 400, 300));
  EXPECT_EQ(commands.front().color, Color::black());

  // The panel: a rounded rectangle in its frame.
  auto panelFill = std::find_if(commands.begin(), commands.end(), [](const DrawCommand& c) {
    return c.kind == DrawKind::Fill && c.path.shape() == Path::Shape::RoundedRect;
  });
  ASSERT_NE(panelFill, commands.end());
  EXPECT_EQ(panelFill->rect, Rect::make(20, 30, 200, 100));
  EXPECT_EQ(panelFill->path.radiusX(), 12);
  EXPECT_EQ(panelFill->color, Color::rgb255(42, 76, 140));

  // The title, inside the panel, 2 points in from the field's sides, clipped to the panel and to
  // the field.
  const DrawCommand* text = findText(canvas, "Demo Room");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->rect, Rect::make(32, 90, 176, 30));
  ASSERT_EQ(text->text.runs().size(), 1u);
  EXPECT_EQ(text->text.runs()[0].style.font.size, 20);
  EXPECT_EQ(text->text.runs()[0].style.color, Color::whiteColor());
  std::vector<Rect> clips;
  for (const auto& p : text->clip) clips.push_back(p.bounds());
  EXPECT_NE(std::find(clips.begin(), clips.end(), Rect::make(20, 30, 200, 100)), clips.end());
  EXPECT_NE(std::find(clips.begin(), clips.end(), Rect::make(30, 90, 180, 30)), clips.end());

  // A missing image keeps its name and fills the image view with its placeholder.
  const DrawCommand* image = findImage(canvas, "canvas-test-no-such-image");
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->image.isValid());
  EXPECT_EQ(image->rect, Rect::make(30, 40, 40, 40));

  // The hidden view draws nothing.
  EXPECT_EQ(findText(canvas, "hidden text"), nullptr);

  // In the flipped list the first row sits at the top; its alpha is recorded with it.
  const DrawCommand* row = findText(canvas, "Weekly review");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->rect, Rect::make(222, 260, 176, 40));
  EXPECT_DOUBLE_EQ(row->alpha, 0.5);

  EXPECT_EQ(canvas.texts(), (std::vector<std::string>{"Demo Room", "Weekly review"}));
}

TEST(CanvasRecordTest, MovesFlipsAndRestoresMapEveryDrawingToBaseCoordinates) {
  Canvas canvas({100, 100});
  canvas.save();
  canvas.enterFrame(Rect::make(10, 20, 50, 40), true);  // y now grows downwards from y = 60
  EXPECT_TRUE(canvas.isFlipped());
  canvas.fillRect(Rect::make(0, 0, 10, 5), Color::black());
  canvas.fillGradient(Path::rect(Rect::make(0, 0, 10, 10)), {Color::black(), Color::whiteColor(), 90});
  canvas.drawText(AttributedText("x", TextStyle{}), appkit::Point{5, 10});
  canvas.restore();
  canvas.restore();  // unbalanced: nothing happens
  canvas.fillRect(Rect::make(0, 0, 10, 5), Color::black());

  const auto& c = canvas.commands();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].rect, Rect::make(10, 55, 10, 5));
  // Bottom to top in flipped coordinates is top to bottom on the canvas.
  EXPECT_EQ(c[1].gradient.angle, -90);
  // Text at a point in flipped coordinates hangs below the point.
  EXPECT_EQ(c[2].rect.x(), 15);
  EXPECT_DOUBLE_EQ(c[2].rect.maxY(), 50);
  EXPECT_EQ(c[3].rect, Rect::make(0, 0, 10, 5));
}

TEST(TextMeasureTest, AKnownStringMeasuresTheSameOnEveryMachine) {
  TextStyle style;
  style.font = Font::system(40);
  const appkit::Size size = appkit::measureText("Demo Room", style);
  // DejaVu Sans at 40 points, unhinted, at 72 dots an inch.
  EXPECT_NEAR(size.width, 245.5, 0.5);
  EXPECT_NEAR(size.height, 46.6, 0.5);

  // A face the fixed set lacks falls back to the system font of the same size; the record keeps
  // the name asked for.
  TextStyle lucida = style;
  lucida.font = Font::named("Lucida Grande", 40);
  EXPECT_EQ(lucida.font.resolvedFamily(), "DejaVu Sans");
  EXPECT_DOUBLE_EQ(appkit::measureText("Demo Room", lucida).width, size.width);
  TextStyle bold = style;
  bold.font = Font::boldSystem(40);
  EXPECT_GT(appkit::measureText("Demo Room", bold).width, size.width);
  TextStyle mono = style;
  mono.font = Font::named("dejavu sans mono", 40);
  EXPECT_EQ(mono.font.resolvedFamily(), "DejaVu Sans Mono");
}

// A box made as wide as the text measures, through sums that lose a last bit (a label's width plus its
// margins, less the margins), still holds the whole text: a line is not shortened for a rounding error.
TEST(TextMeasureTest, ABoxAsWideAsTheMeasuredTextHoldsItWhole) {
  const std::string label = "Ravi Natarajan\u2019s screen";
  TextStyle style;
  style.lineBreak = appkit::LineBreak::TruncateTail;
  int shortened = 0;
  for (double size = 12; size <= 40; size += 0.25) {
    style.font = Font::system(size);
    const double natural = appkit::measureText(label, style).width;
    for (const double margin : {size * 1.6, 17.3, 0.1}) {
      const double box = (natural + margin) - margin;
      if (appkit::measureText(label, style, box).width < natural) ++shortened;
    }
  }
  EXPECT_EQ(shortened, 0);
}

TEST(TextMeasureTest, WrappingAndTruncatingModesHoldTheWidth) {
  const std::string sentence = "The next meeting starts in ten minutes in this room";
  struct Case {
    appkit::LineBreak mode;
    bool oneLine;
  } cases[] = {
      {appkit::LineBreak::WordWrap, false},    {appkit::LineBreak::CharWrap, false},
      {appkit::LineBreak::TruncateTail, true}, {appkit::LineBreak::TruncateMiddle, true},
      {appkit::LineBreak::TruncateHead, true},
  };
  TextStyle style;
  style.font = Font::system(20);
  const double lineHeight = appkit::measureText("x", style).height;
  const double natural = appkit::measureText(sentence, style).width;
  ASSERT_GT(natural, 300);
  for (const auto& c : cases) {
    style.lineBreak = c.mode;
    const appkit::Size s = appkit::measureText(sentence, style, 200);
    EXPECT_LE(s.width, 200) << static_cast<int>(c.mode);
    if (c.oneLine) {
      EXPECT_NEAR(s.height, lineHeight, 0.01) << static_cast<int>(c.mode);
    } else {
      EXPECT_GE(s.height, 2 * lineHeight) << static_cast<int>(c.mode);
    }
  }
  style.lineBreak = appkit::LineBreak::WordWrap;
  EXPECT_DOUBLE_EQ(appkit::measureText(sentence, style).width, natural);  // no width: one line
  EXPECT_EQ(appkit::measureText("", style), (appkit::Size{0, 0}));
  // Fixed line heights stack lines exactly.
  style.lineHeight = 59;
  EXPECT_NEAR(appkit::measureText("one\ntwo", style).height, 118, 0.01);
}

TEST(TextMeasureTest, TextFromOutsideIsPlainCharacters) {
  TextStyle style;
  style.font = Font::system(20);
  // Markup is not interpreted: the tags are characters and take their room.
  EXPECT_GT(appkit::measureText("<b>Room</b>", style).width, appkit::measureText("Room", style).width);
  // Bytes that are not UTF-8 (and an embedded NUL) measure as replacement characters.
  // They are mended before the text reaches pango, which would complain on standard error at every
  // drawing of such a text.
  const std::string broken("Ro\xff\xfeom\0x", 8);
  ::testing::internal::CaptureStderr();
  const double width = appkit::measureText(broken, style).width;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_GT(width, appkit::measureText("Room", style).width);
  // ... and the runs after them keep their own styles on their own characters.
  TextStyle bold = style;
  bold.font = Font::boldSystem(20);
  AttributedText mixed("Ro\xffm ", style);
  mixed.append("Demo", bold);
  AttributedText replaced("Ro\xef\xbf\xbdm ", style);
  replaced.append("Demo", bold);
  EXPECT_DOUBLE_EQ(appkit::measureText(mixed).width, appkit::measureText(replaced).width);
}

TEST(AttributedTextTest, RunsKeepTheirStylesAndTheFirstGivesTheParagraph) {
  TextStyle grey;
  grey.color = Color::white(128.0 / 255);
  grey.alignment = appkit::TextAlignment::Center;
  TextStyle white = grey;
  white.color = Color::whiteColor();
  AttributedText text("The meeting starts in 10 minutes", grey);
  text.setStyle(22, 10, white);
  ASSERT_EQ(text.runs().size(), 2u);
  EXPECT_EQ(text.runs()[0].text, "The meeting starts in ");
  EXPECT_EQ(text.runs()[1].text, "10 minutes");
  EXPECT_EQ(text.runs()[1].style.color, Color::whiteColor());
  EXPECT_EQ(text.plainText(), "The meeting starts in 10 minutes");
  EXPECT_EQ(text.paragraphStyle().alignment, appkit::TextAlignment::Center);
}

TEST(ButtonTest, AClickActsOnlyWhenEnabledAndShownAndTheButtonDrawsItsTitle) {
  appkit::View container("container", Rect::make(0, 0, 300, 100));
  appkit::Button button("signOutButton", Rect::make(40, 40, 200, 48));
  button.setTitle("Sign Out");
  container.addSubview(&button);
  int clicks = 0;
  button.setAction([&](appkit::Button& sender) {
    EXPECT_EQ(&sender, &button);
    ++clicks;
  });
  EXPECT_TRUE(button.performClick());
  button.setEnabled(false);
  EXPECT_FALSE(button.performClick());
  button.setEnabled(true);
  container.setHidden(true);
  EXPECT_FALSE(button.performClick());
  EXPECT_EQ(clicks, 1);

  container.setHidden(false);
  Canvas canvas({300, 100});
  container.drawHierarchy(canvas);
  const DrawCommand* title = findText(canvas, "Sign Out");
  ASSERT_NE(title, nullptr);
  // Centred in the bezel: the text box is as high as one line, in the middle of the button.
  EXPECT_NEAR(title->rect.y() + title->rect.height() / 2, 64, 0.01);
  EXPECT_EQ(title->text.paragraphStyle().alignment, appkit::TextAlignment::Center);
  auto bezel = std::find_if(canvas.commands().begin(), canvas.commands().end(), [](const DrawCommand& c) {
    return c.kind == DrawKind::Fill && c.path.shape() == Path::Shape::RoundedRect;
  });
  ASSERT_NE(bezel, canvas.commands().end());
  EXPECT_EQ(bezel->rect, Rect::make(40.5, 40.5, 199, 47));
}

TEST(ViewTest, RedisplayRequestsAreMarkedUntilTheNextDrawing) {
  appkit::View view("clock", Rect::make(0, 0, 10, 10));
  Canvas canvas({10, 10});
  view.drawHierarchy(canvas);
  EXPECT_FALSE(view.needsDisplay());
  view.setNeedsDisplay();
  view.setNeedsDisplay();
  EXPECT_TRUE(view.needsDisplay());
  EXPECT_EQ(view.displayRequests(), 2);
  view.drawHierarchy(canvas);
  EXPECT_FALSE(view.needsDisplay());
}

class AccessibilityTest : public room::test::TempFolderTest {
 protected:
  void SetUp() override {
    platform::UserDefaults::setStandardPath(folder().path("defaults.json"));
    appkit::AccessibilityAnnouncements::shared().clear();
  }
};

TEST_F(AccessibilityTest, AnnouncementsAreRecordedAndLoggedWithTheScreenReaderSetting) {
  room::test::LogCapture log;
  EXPECT_FALSE(appkit::isVoiceOverRunning());
  int window = 0;
  appkit::postAccessibilityAnnouncement(&window, "Room not available\nCall IT");
  appkit::postAccessibilityAnnouncement(&window, "");
  appkit::setVoiceOverRunning(true);
  EXPECT_TRUE(appkit::isVoiceOverRunning());
  // The setting lives in its own domain file beside the standard store.
  EXPECT_TRUE(platform::UserDefaults(folder().path("com.apple.universalaccess.json")).boolFor("voiceOverOnOffKey"));
  appkit::postAccessibilityAnnouncement(nullptr, "You are muted");

  const auto& all = appkit::AccessibilityAnnouncements::shared().all();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].text, "Room not available\nCall IT");
  EXPECT_EQ(all[0].element, &window);
  EXPECT_FALSE(all[0].voiceOverRunning);
  EXPECT_TRUE(all[1].voiceOverRunning);
  // The log line cannot be split by the text.
  EXPECT_TRUE(log.contains("[Accessibility announce], text = \"Room not available\\nCall IT\", voiceOver = 0"));
  EXPECT_TRUE(log.contains("[Accessibility announce], text = \"You are muted\", voiceOver = 1"));

  for (size_t i = 0; i < appkit::AccessibilityAnnouncements::kKept + 5; ++i) {
    appkit::postAccessibilityAnnouncement(nullptr, "tick " + std::to_string(i));
  }
  EXPECT_EQ(all.size(), appkit::AccessibilityAnnouncements::kKept);
  EXPECT_EQ(appkit::AccessibilityAnnouncements::shared().last().text,
            "tick " + std::to_string(appkit::AccessibilityAnnouncements::kKept + 4));
}

// A blur blurs only what was drawn inside its path, in place: a black-to-white edge inside it turns
// into a ramp about as wide as the radius, what lies outside the path keeps its sharp edge, and flat
// areas inside stay flat. What is drawn after the blur lies on top of it. A blur of nothing, or of no
// radius, records nothing, and the radius is kept within its largest.
TEST(CanvasBlurTest, BlursWhatLiesBelowInsideThePathOnly) {
  Canvas record({200, 100});
  record.blurBehind(Path(), 10);
  record.blurBehind(Path::rect(Rect::make(0, 0, 50, 50)), 0);
  record.blurBehind(Path::rect(Rect::make(0, 0, 50, 50)), 1e9);
  ASSERT_EQ(record.commands().size(), 1u);
  EXPECT_EQ(record.commands()[0].kind, DrawKind::Blur);
  EXPECT_EQ(record.commands()[0].blurRadius, Canvas::kMaxBlurRadius);

  Canvas canvas({200, 100});
  canvas.fillRect(Rect::make(0, 0, 100, 100), Color::black());
  canvas.fillRect(Rect::make(100, 0, 100, 100), Color::whiteColor());
  canvas.blurBehind(Path::rect(Rect::make(20, 0, 160, 50)), 10);
  canvas.fillRect(Rect::make(0, 0, 10, 10), Color::rgb(1, 0, 0));
  const appkit::Bitmap b = canvas.render().bitmap();
  ASSERT_EQ(b.width, 200);
  // Rows grow downwards: row 80 is 20 points from the bottom (inside the blur), row 20 above it.
  const auto channel = [&](int x, int y, int c) {
    return static_cast<int>(b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + c]);
  };
  const auto red = [&](int x, int y) { return channel(x, y, 0); };
  EXPECT_EQ(red(99, 20), 0);
  EXPECT_EQ(red(100, 20), 255);
  EXPECT_NEAR(red(100, 80), 128, 16);
  EXPECT_GT(red(103, 80), red(97, 80) + 20);
  EXPECT_LT(red(90, 80), 40);
  EXPECT_GT(red(110, 80), 215);
  EXPECT_EQ(red(40, 80), 0);
  EXPECT_EQ(red(160, 80), 255);
  // The fill after the blur stays red and sharp.
  EXPECT_EQ(red(5, 95), 255);
  EXPECT_EQ(channel(5, 95, 1), 0);
}

}  // namespace
