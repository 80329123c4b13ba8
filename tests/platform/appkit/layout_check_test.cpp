// The check of what a window drew: texts over each other, texts that do not fit their box or their
// panel, and missing pictures, each found from the canvas's record.
#include <gtest/gtest.h>

#include <functional>

#include "platform/appkit/canvas.h"
#include "platform/appkit/layout_check.h"
#include "platform/appkit/window.h"

namespace {

using appkit::AttributedText;
using appkit::Canvas;
using appkit::Rect;
using appkit::TextStyle;

// Draws small scenes on a recording canvas and checks the problems that checkDrawing reports from
// them. Each Case holds a drawing function and the expected beginnings of the messages, and one
// parameterized test runs them all in the same way. The last test goes through checkWindow
// instead, with real views in a window. Boxes are given as x, y, width, height with y growing
// upwards, so the first line of a text is at the top of its box.
TextStyle style(appkit::LineBreak lineBreak = appkit::LineBreak::WordWrap,
                appkit::TextAlignment alignment = appkit::TextAlignment::Left) {
  TextStyle s;
  s.font = appkit::Font::system(20);
  s.lineBreak = lineBreak;
  s.alignment = alignment;
  return s;
}

struct Case {
  const char* name;
  std::function<void(Canvas&)> draw;
  std::vector<std::string> problemsStartingWith;  // in order; empty: the drawing is sound
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name, since it has no
// readable form for the std::function inside.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LayoutCheckTest : public testing::TestWithParam<Case> {};

TEST_P(LayoutCheckTest, FindsWhatAPersonWouldNotice) {
  // The canvas size is also the edge that texts are held against: a box starting at x 380 leaves
  // only 20 points before 400.
  Canvas canvas({400, 300});
  GetParam().draw(canvas);
  const auto problems = appkit::checkDrawing(canvas);
  // This must be an ASSERT: the loop below indexes both lists with the same i, so a difference in
  // length would read past the end of one.
  ASSERT_EQ(problems.size(), GetParam().problemsStartingWith.size()) << testing::PrintToString(problems);
  for (size_t i = 0; i < problems.size(); ++i) {
    // rfind with position 0 can match only at the start, so this is a prefix test. Cases can then
    // leave out the rest of a message.
    EXPECT_EQ(problems[i].rfind(GetParam().problemsStartingWith[i], 0), 0u) << problems[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutCheckTest,
    testing::Values(
        Case{"TwoLinesOneBelowTheOther",
             [](Canvas& c) {
               // This box spans y 250 to 280 and the next 215 to 245, which leaves a gap of 5
               // points.
               c.drawText(AttributedText("Weekly product sync", style()), Rect::make(10, 250, 380, 30));
               c.drawText(AttributedText("10:00 - 10:45", style()), Rect::make(10, 215, 380, 30));
             },
             {}},
        Case{"ATextUnderAnOpaqueMenuIsNotSeen",
             [](Canvas& c) {
               c.drawText(AttributedText("Phone Number", style()), Rect::make(10, 200, 380, 30));
               // The fill spans y 150 to 250 and so covers the first text, drawn at 200 to 230.
               // Order matters: only what is drawn before the fill is hidden by it.
               c.fillPath(appkit::Path::roundedRect(Rect::make(5, 150, 300, 100), 6), appkit::Color::white(0.97));
               c.drawText(AttributedText("United Kingdom (+44)", style()), Rect::make(10, 205, 280, 30));
             },
             {}},
        Case{"ATextUnderAVeilStillCounts",
             [](Canvas& c) {
               c.drawText(AttributedText("Phone Number", style()), Rect::make(10, 200, 380, 30));
               // The same geometry as the menu case, but at alpha 0.8 the first text still shows
               // through, so the two texts collide.
               c.fillPath(appkit::Path::rect(Rect::make(5, 150, 300, 100)), appkit::Color::black().withAlpha(0.8));
               c.drawText(AttributedText("Please wait...", style()), Rect::make(10, 205, 280, 30));
             },
             {"overlap"}},
        Case{"ATwoLineTitleRunsIntoTheLineBelowIt",
             [](Canvas& c) {
               // Wraps to two lines in a box tall enough for them, over the next text's box.
               c.drawText(AttributedText("Quarterly planning with the whole regional sales team", style()),
                          Rect::make(10, 200, 380, 80));
               // This box, y 225 to 255, lies inside the title's 200 to 280. A title of one line
               // would stay near the top, and it is the second line that reaches down into this
               // text.
               c.drawText(AttributedText("Starts by itself in 1 min", style()), Rect::make(10, 225, 380, 30));
             },
             {"overlap: \"Quarterly planning"}},
        Case{"CentredShortTextsSideBySideInWideBoxesDoNotMeet",
             [](Canvas& c) {
               // The boxes overlap, the drawn texts (centred in them) do not.
               auto centred = style(appkit::LineBreak::Clip, appkit::TextAlignment::Center);
               // The boxes share x 150 to 200, but the texts are centred at 100 and 275. A check
               // that compared boxes instead of drawn text would report an overlap here.
               c.drawText(AttributedText("Left", centred), Rect::make(0, 100, 200, 30));
               c.drawText(AttributedText("Right", centred), Rect::make(150, 100, 250, 30));
             },
             {}},
        Case{"LinesThatFallOffTheBottomOfTheirBox",
             [](Canvas& c) {
               // At 200 points wide the sentence wraps, and a height of 30 has room for one line
               // of the 20 point font.
               c.drawText(AttributedText("This meeting will start automatically in 1 min", style()),
                          Rect::make(10, 100, 200, 30));
             },
             {"clipped: \"This meeting"}},
        Case{"TheSameTextEndingInAnEllipsisIsNotClipped",
             [](Canvas& c) {
               // The same text and box as the case above; only the last argument differs, and it
               // makes the cut end in an ellipsis.
               c.drawText(AttributedText("This meeting will start automatically in 1 min", style()),
                          Rect::make(10, 100, 200, 30), true);
               c.drawText(AttributedText("A long room name that does not fit", style(appkit::LineBreak::TruncateTail)),
                          Rect::make(10, 50, 120, 30));
             },
             {}},
        Case{"AnUnbrokenLineWiderThanItsBox",
             [](Canvas& c) {
               // Clip keeps the text on one line, so here the width of 60 is what cuts it, not the
               // height.
               c.drawText(AttributedText("Sharing Key 834 216", style(appkit::LineBreak::Clip)),
                          Rect::make(10, 100, 60, 30));
             },
             {"clipped: \"Sharing Key"}},
        Case{"ATextBeyondThePanelItStandsOn",
             [](Canvas& c) {
               c.save();
               // The clip stands for the panel. The text starts at x 60, so it has 40 points
               // before the panel ends at 100, although its own box runs on to 260.
               c.clipToRect(Rect::make(0, 0, 100, 100));
               c.drawText(AttributedText("Aurora", style()), Rect::make(60, 40, 200, 30));
               c.restore();
             },
             {"outside: \"Aurora\""}},
        Case{"ATextBeyondTheWindow",
             [](Canvas& c) { c.drawText(AttributedText("Aurora", style()), Rect::make(380, 10, 200, 30)); },
             {"outside: \"Aurora\""}},
        Case{"AMissingPicture",
             [](Canvas& c) {
               c.drawImage(appkit::Image::named("no_such_picture_anywhere"), Rect::make(0, 0, 20, 20));
               // An image without a name gives no message, so the case expects one problem from
               // two draws.
               c.drawImage(appkit::Image(), Rect::make(0, 0, 20, 20));  // no image at all: nothing asked for
             },
             {"missing image: \"no_such_picture_anywhere\""}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(LayoutCheckWindowTest, AWindowIsCheckedAsItDraws) {
  appkit::Window window("Check", Rect::make(0, 0, 300, 100));
  appkit::View a("a", Rect::make(10, 10, 200, 40));
  appkit::View b("b", Rect::make(20, 20, 200, 40));
  a.setText("First label over");
  b.setText("Second label under");
  window.contentView().addSubview(&a);
  window.contentView().addSubview(&b);
  // The labels' frames cross at y 20 to 50, and the pair is reported once, not once for each
  // label.
  EXPECT_EQ(appkit::checkWindow(window).size(), 1u);
  // A hidden view draws nothing, so the remaining label has nothing to collide with.
  b.setHidden(true);
  EXPECT_TRUE(appkit::checkWindow(window).empty());
}

}  // namespace
