// Draws the room's resource images and writes them as PNG files into the folder given on the
// command line. The images are made here, from shapes and gradients (no text, so they do not depend
// on fonts), when the tree is built; the screens look them up by name. To add an image, add a row to
// kDrawnImages (or, for a family of images, to allImages()).
//
//   make_images OUTPUT_FOLDER
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unicode/locid.h>

#include "platform/appkit/canvas.h"
#include "platform/foundation/files.h"

namespace {

using appkit::Canvas;
using appkit::Color;
using appkit::Gradient;
using appkit::Path;
using appkit::Point;
using appkit::Rect;
using appkit::Size;

// Turns a list of named drawing recipes into PNG files. allImages() copies the fixed table and
// adds the families built by loops and by addButtonSet(); main() then gives each recipe a new
// Canvas of its size, calls its draw function and writes the result under its name. Drawing is
// deferred: the closures run after allImages() has returned, so whatever they need from its locals
// must be captured by value. Shared shapes such as triangleSign(), avatar() and downArrow() count
// y upward, with r.y() as the bottom edge.
struct ImageRecipe {
  // Becomes the file name, with ".png" added by main(), so it has to be a valid file name and
  // unique in the whole list: two recipes with one name would write to the same path.
  std::string name;
  // Sets both the canvas and the rect handed to draw. Many recipes use fixed coordinates made for
  // their size, so changing a size here usually means changing the numbers in its drawing too.
  Size size;
  // Called once by main(), with a rect whose origin is (0, 0). Several drawings rely on that
  // origin and use just the rect's width and height, or ignore the rect altogether.
  std::function<void(Canvas&, const Rect&)> draw;
};

const Color kNavy = Color::rgb255(14, 27, 52);
const Color kTeal = Color::rgb255(18, 78, 104);
const Color kWhite = Color::whiteColor();
const Color kYellow = Color::rgb255(246, 190, 40);
const Color kRed = Color::rgb255(226, 64, 58);
// Changing one of these base colours also changes the main window's pressed tiles, which are
// computed from it, but not the "click" button sets or the pressed touch buttons: their darker
// shades are written out as separate numbers.
const Color kGreen = Color::rgb255(52, 178, 96);
const Color kBlue = Color::rgb255(42, 132, 226);

// A television background: a vertical gradient, dark at the top where the room name, the clock and
// the code are written in white, with large soft discs for depth.
void background(Canvas& c, const Rect& r, Color top, Color bottom, double discs) {
  // The gradient takes its start colour first and runs at 90 degrees, upward, so bottom comes
  // before top here although the parameters are in the other order.
  c.fillGradient(Path::rect(r), Gradient{bottom, top, 90});
  // Fractions of the image: x and radius are multiplied by the width, y by the height. On a 1920
  // wide image the first disc has a radius of 0.32 * 1920 = 614.4. The third centre lies below the
  // bottom edge and the fourth beyond the right one, so just a part of those discs shows.
  const struct {
    double x, y, radius, alpha;
  } circles[] = {
      {0.12, 0.18, 0.32, 0.05}, {0.78, 0.30, 0.42, 0.04}, {0.55, -0.10, 0.30, 0.06}, {1.02, 0.85, 0.25, 0.03}};
  for (const auto& d : circles) {
    // The radius follows the width for both axes, which keeps the discs round on a 16:9 image.
    const double radius = d.radius * r.width();
    // discs scales the strength of all four: with 1.5 the strongest alpha of 0.06 becomes 0.09,
    // with 0.5 it becomes 0.03.
    c.fillPath(Path::oval(Rect::make(d.x * r.width() - radius, d.y * r.height() - radius, 2 * radius, 2 * radius)),
               kWhite.withAlpha(d.alpha * discs));
  }
}

// A rounded panel cut at x = 0 .. width: the left cap, middle or right cap of a banner background.
void bannerPart(Canvas& c, const Rect& r, double panelX, double panelWidth) {
  // The clip is not undone, so anything drawn later on the same canvas would be limited to r as
  // well. That does no harm here because each recipe gets its own canvas.
  c.clipToRect(r);
  // The whole panel is drawn every time and the image shows the slice that falls on it. A negative
  // panelX moves the panel left, which brings its middle or its right end into view.
  c.fillPath(Path::roundedRect(Rect::make(panelX, r.y(), panelWidth, r.height()), 24), Color::rgb255(10, 14, 22, 0.92));
}

// A warning triangle with an exclamation mark. All measures are fractions of r, so the same shape
// serves the 30, 48 and 64 point icons.
void triangleSign(Canvas& c, const Rect& r, const Color& color) {
  Path t;
  // The apex is near maxY and the two base corners near r.y(), which gives an upright triangle
  // because y grows upward.
  t.moveTo({r.x() + r.width() / 2, r.maxY() - r.height() * 0.06});
  t.lineTo({r.maxX() - r.width() * 0.04, r.y() + r.height() * 0.1});
  t.lineTo({r.x() + r.width() * 0.04, r.y() + r.height() * 0.1});
  t.close();
  c.fillPath(t, color);
  const double w = r.width() * 0.09;
  const double cx = r.x() + r.width() / 2;
  // The bar covers 0.38 to 0.71 of the height and the dot starts at 0.2, below it. The dot uses w
  // for both sides so that it stays round even if r is not square.
  c.fillPath(Path::capsule(Rect::make(cx - w / 2, r.y() + r.height() * 0.38, w, r.height() * 0.33)), Color::black());
  c.fillPath(Path::oval(Rect::make(cx - w / 2, r.y() + r.height() * 0.2, w, w)), Color::black());
}

// The inset of 1 keeps the smoothed edge of the disc inside the image instead of cutting it flat
// at the border.
void discSign(Canvas& c, const Rect& r, const Color& color) { c.fillPath(Path::oval(r.insetBy(1, 1)), color); }

// An open arrowhead pointing left: the line goes from the right end at 0.15 of the height to the
// point at 0.3 of the width and back to the right end at 0.85. It is stroked, not filled, so the
// path stays open.
void chevron(Canvas& c, const Rect& r, const Color& color) {
  Path p;
  p.moveTo({r.x() + r.width() * 0.62, r.y() + r.height() * 0.15});
  p.lineTo({r.x() + r.width() * 0.3, r.y() + r.height() * 0.5});
  p.lineTo({r.x() + r.width() * 0.62, r.y() + r.height() * 0.85});
  c.strokePath(p, color, r.width() * 0.12);
}

// Built from three parts: the capsule, a cup curving below it and a short stem. Positions start
// from r.x() and r.y(), which detectingSound needs because it passes an inset rect rather than the
// full image.
void microphone(Canvas& c, const Rect& r, const Color& color) {
  const double cx = r.x() + r.width() / 2;
  c.fillPath(
      Path::capsule(Rect::make(cx - r.width() * 0.12, r.y() + r.height() * 0.42, r.width() * 0.24, r.height() * 0.42)),
      color);
  Path cup;
  cup.moveTo({cx - r.width() * 0.22, r.y() + r.height() * 0.55});
  // With the ends at 0.55 and both control points at 0.25 of the height, the curve's lowest point
  // is (2 * 0.55 + 6 * 0.25) / 8 = 0.325. The stem below starts at 0.32 so that it joins the cup;
  // move the two together.
  cup.curveTo({cx - r.width() * 0.22, r.y() + r.height() * 0.25}, {cx + r.width() * 0.22, r.y() + r.height() * 0.25},
              {cx + r.width() * 0.22, r.y() + r.height() * 0.55});
  c.strokePath(cup, color, r.width() * 0.05);
  c.strokeLine({cx, r.y() + r.height() * 0.32}, {cx, r.y() + r.height() * 0.16}, color, r.width() * 0.05);
}

// A loudspeaker facing right, with two sound waves.
void speaker(Canvas& c, const Rect& r, const Color& color) {
  const double w = r.width();
  const double h = r.height();
  const double cy = r.y() + h / 2;
  Path cone;
  // The outline runs from the narrow back part, 0.24 of the height tall, to the wide mouth at x =
  // 0.5, which is 0.6 of the height tall. It is symmetric about cy.
  cone.moveTo({r.x() + w * 0.12, cy - h * 0.12});
  cone.lineTo({r.x() + w * 0.28, cy - h * 0.12});
  cone.lineTo({r.x() + w * 0.5, cy - h * 0.3});
  cone.lineTo({r.x() + w * 0.5, cy + h * 0.3});
  cone.lineTo({r.x() + w * 0.28, cy + h * 0.12});
  cone.lineTo({r.x() + w * 0.12, cy + h * 0.12});
  cone.close();
  c.fillPath(cone, color);
  for (int wave = 1; wave <= 2; ++wave) {
    // Gives 0.22 of the width for the first wave and 0.34 for the second. Both curves start from
    // the same x just right of the cone, so the larger reach makes the second wave both taller and
    // farther out: its outermost point is at about 0.54 + 0.825 * 0.34 = 0.82 of the width.
    const double reach = w * (0.1 + 0.12 * wave);
    const double x = r.x() + w * 0.54;
    Path arc;
    arc.moveTo({x + reach * 0.3, cy - reach * 0.8});
    arc.curveTo({x + reach, cy - reach * 0.45}, {x + reach, cy + reach * 0.45}, {x + reach * 0.3, cy + reach * 0.8});
    c.strokePath(arc, color, w * 0.07);
  }
}

// The recipes that need no captured values: their lambdas use just their arguments, literals and
// the constants above. Families that differ by a colour or a state are built in allImages()
// instead.
const std::vector<ImageRecipe> kDrawnImages = {
    // Television backgrounds.
    {"calendarBackground", {1920, 1080}, [](Canvas& c, const Rect& r) { background(c, r, kNavy, kTeal, 1); }},
    {"jovoboxVideoBKImage",
     {1920, 1080},
     [](Canvas& c, const Rect& r) { background(c, r, Color::rgb255(20, 24, 36), Color::rgb255(44, 54, 78), 1.5); }},
    {"ZeduzadBackground_Mask",
     {1920, 1080},
     [](Canvas& c, const Rect& r) { background(c, r, Color::rgb255(8, 12, 20), Color::rgb255(22, 30, 46), 0.5); }},
    {"jovoboxLogo",
     {1920, 1080},
     [](Canvas& c, const Rect& r) {
       background(c, r, kNavy, Color::rgb255(30, 44, 80), 0.5);
       // A round table seen from above, with seats around it.
       const Point centre{r.width() / 2, r.height() / 2};
       // The numbers are offsets from the centre. The table reaches 28 above and below it and the
       // seats cover 44 to 68 on either side, so a gap of 16 separates them, and the outer seats
       // still fit inside the disc of radius 130.
       c.fillPath(Path::oval(Rect::make(centre.x - 130, centre.y - 130, 260, 260)), Color::rgb255(38, 150, 160));
       c.fillPath(Path::capsule(Rect::make(centre.x - 70, centre.y - 28, 140, 56)), kWhite);
       for (double dx : {-40.0, 0.0, 40.0}) {
         c.fillPath(Path::oval(Rect::make(centre.x + dx - 12, centre.y + 44, 24, 24)), kWhite);
         c.fillPath(Path::oval(Rect::make(centre.x + dx - 12, centre.y - 68, 24, 24)), kWhite);
       }
     }},
    // The product's logo for the About window: the round table of the room in a rounded square.
    {"ZeduzadRoomsLogo",
     {256, 256},
     [](Canvas& c, const Rect& r) {
       // The table and seats below use the same offsets as jovoboxLogo, unscaled. They fit because
       // the square is 240 wide after the inset; a change to the sign has to be made in both
       // recipes.
       c.fillPath(Path::roundedRect(r.insetBy(8, 8), 48), Color::rgb255(38, 150, 160));
       const Point centre{r.width() / 2, r.height() / 2};
       c.fillPath(Path::capsule(Rect::make(centre.x - 70, centre.y - 28, 140, 56)), kWhite);
       for (double dx : {-40.0, 0.0, 40.0}) {
         c.fillPath(Path::oval(Rect::make(centre.x + dx - 12, centre.y + 44, 24, 24)), kWhite);
         c.fillPath(Path::oval(Rect::make(centre.x + dx - 12, centre.y - 68, 24, 24)), kWhite);
       }
     }},
    // The three parts of a banner's background.
    {"jrInMeetingAlertBgLeft", {48, 158}, [](Canvas& c, const Rect& r) { bannerPart(c, r, 0, 200); }},
    {"jrInMeetingAlertBgCenter", {8, 158}, [](Canvas& c, const Rect& r) { bannerPart(c, r, -100, 200); }},
    {"jrInMeetingAlertBgRight", {48, 158}, [](Canvas& c, const Rect& r) { bannerPart(c, r, -152, 200); }},
    // Alerts and warnings.
    {"room_meeting_audio_onhold_alert",
     {64, 64},
     [](Canvas& c, const Rect& r) {
       discSign(c, r, kYellow);
       // The two bars span 22 to 42 across and 18 to 46 upward, which centres the pause sign on
       // (32, 32).
       c.fillRect(Rect::make(22, 18, 7, 28), Color::black());
       c.fillRect(Rect::make(35, 18, 7, 28), Color::black());
     }},
    {"room_meeting_audio_mute_alert",
     {64, 64},
     [](Canvas& c, const Rect& r) {
       microphone(c, r, kWhite);
       // Drawn after the microphone so that the red stroke crosses over it, from the lower left to
       // the upper right.
       c.strokeLine({12, 8}, {52, 56}, kRed, 5);
     }},
    {"detectingSound",
     {120, 120},
     [](Canvas& c, const Rect& r) {
       microphone(c, r.insetBy(30, 20), kWhite);
       for (int i = 1; i <= 3; ++i) {
         // Insets of 17, 10 and 3 give rings with radii 43, 50 and 57, and the alpha falls from
         // 0.5 to 0.25 and about 0.17, so the rings fade outward. A fourth ring would have an
         // inset of -4 and leave the image.
         const double inset = 24 - i * 7.0;
         c.strokePath(Path::oval(r.insetBy(inset, inset)), kWhite.withAlpha(0.5 / i), 2);
       }
     }},
    {"jrNotAvailable",
     {160, 160},
     [](Canvas& c, const Rect& r) {
       c.strokePath(Path::oval(r.insetBy(8, 8)), kRed, 12);
       c.strokeLine({36, 36}, {124, 124}, kRed, 12);
     }},
    {"jrAudioWarningSmall", {48, 48}, [](Canvas& c, const Rect& r) { triangleSign(c, r, kYellow); }},
    {"warningIcon", {64, 64}, [](Canvas& c, const Rect& r) { triangleSign(c, r, kYellow); }},
    // Icons of the in-meeting tips.
    {"icon_yellow_warning", {30, 30}, [](Canvas& c, const Rect& r) { triangleSign(c, r, kYellow); }},
    {"icon_green_success",
     {30, 30},
     [](Canvas& c, const Rect& r) {
       discSign(c, r, kGreen);
       Path tick;
       // The middle point has the smallest y, 9, and is the bottom of the tick because y grows
       // upward.
       tick.moveTo({8, 15});
       tick.lineTo({13, 9});
       tick.lineTo({22, 21});
       c.strokePath(tick, kWhite, 3);
     }},
    {"icon_blue_infomation",
     {30, 30},
     [](Canvas& c, const Rect& r) {
       discSign(c, r, kBlue);
       // The dot lies above the bar (20 to 24 against 6 to 18), which makes this an "i";
       // triangleSign() has the dot below its bar for the exclamation mark.
       c.fillRect(Rect::make(13.5, 6, 3, 12), kWhite);
       c.fillPath(Path::oval(Rect::make(13, 20, 4, 4)), kWhite);
     }},
    // Back buttons.
    {"backButton", {28, 28}, [](Canvas& c, const Rect& r) { chevron(c, r, Color::rgb255(6, 132, 189)); }},
    {"backNormal", {28, 28}, [](Canvas& c, const Rect& r) { chevron(c, r, Color::rgb255(215, 233, 255, 0.4)); }},
    {"backPressed", {28, 28}, [](Canvas& c, const Rect& r) { chevron(c, r, Color::rgb255(215, 233, 255, 0.8)); }},
    // The hint of the schedule window's recurring-meeting tip.
    {"HintBk",
     {24, 24},
     [](Canvas& c, const Rect& r) {
       // The same sign as icon_blue_infomation, with coordinates of its own for the 24 point size.
       discSign(c, r, kBlue);
       c.fillRect(Rect::make(10.5, 5, 3, 10), kWhite);
       c.fillPath(Path::oval(Rect::make(10, 17, 4, 4)), kWhite);
     }},
    {"bg_copy_tip",
     {200, 60},
     [](Canvas& c, const Rect& r) { c.fillPath(Path::roundedRect(r, 10), Color::black().withAlpha(0.7)); }},
    // The settings window's audio tab: the microphone beside the microphone list, the speaker beside
    // the speaker list, in the grey of the window's texts.
    {"settingMicphone", {32, 32}, [](Canvas& c, const Rect& r) { microphone(c, r, Color::white(0.3)); }},
    {"settingAudio", {32, 32}, [](Canvas& c, const Rect& r) { speaker(c, r, Color::white(0.3)); }},
};

// A rounded button cut in three: the left cap, the middle that stretches and the right cap.
void buttonPart(Canvas& c, const Rect& r, double panelX, double panelWidth, const Color& color) {
  // As in bannerPart(), the full panel is drawn and the image keeps its slice. The clip stays set
  // until the canvas is gone.
  c.clipToRect(r);
  // One point is left free above and below, so a 40 high image holds a panel 38 high.
  const Rect panel = Rect::make(panelX, r.y() + 1, panelWidth, r.height() - 2);
  // The second colour is the same one at 80% of its alpha, so the button gets slightly more
  // transparent toward the top. Multiplying keeps an already transparent colour in proportion: 0.4
  // goes to 0.32.
  c.fillGradient(Path::roundedRect(panel, 8), Gradient{color, color.withAlpha(color.alpha * 0.8), 90});
  // The half point inset puts the 1 wide outline, which is centred on its path, fully inside the
  // panel.
  c.strokePath(Path::roundedRect(panel.insetBy(0.5, 0.5), 8), Color::black().withAlpha(0.25), 1);
}

// The three parts of a button in one colour, named by the three names.
void addButtonSet(std::vector<ImageRecipe>& out, const std::array<std::string, 3>& names, const Color& color) {
  // The position in names decides the shape: left cap, middle, right cap. The slices are columns 0
  // to 12, 18 to 22 and 28 to 40 of one 40 wide panel. With corners of radius 8 the caps hold them
  // completely and the middle has straight edges. color is captured by value since the reference
  // may be gone when the image is drawn.
  out.push_back({names[0], {12, 40}, [color](Canvas& c, const Rect& r) { buttonPart(c, r, 0, 40, color); }});
  out.push_back({names[1], {4, 40}, [color](Canvas& c, const Rect& r) { buttonPart(c, r, -18, 40, color); }});
  out.push_back({names[2], {12, 40}, [color](Canvas& c, const Rect& r) { buttonPart(c, r, -28, 40, color); }});
}

// A circling arrow: the rejoining spinners turn it.
void circlingArrow(Canvas& c, const Rect& r, const Color& color) {
  // The centre comes from the size alone, so r has to start at (0, 0).
  const double cx = r.width() / 2;
  const double cy = r.height() / 2;
  const double radius = r.width() * 0.36;
  Path arc;
  constexpr int kSteps = 24;
  // The inclusive bound gives 25 points for 24 straight pieces, from angle 0.3 to 5.5 radians. The
  // rest of the circle, about 1.08 radians at the right, stays open for the arrowhead.
  for (int i = 0; i <= kSteps; ++i) {
    const double a = 0.3 + i * 5.2 / kSteps;
    const Point p{cx + radius * std::cos(a), cy + radius * std::sin(a)};
    if (i == 0) {
      arc.moveTo(p);
    } else {
      arc.lineTo(p);
    }
  }
  c.strokePath(arc, color, r.width() * 0.09);
  // Must equal the start angle in the loop, so that the head sits on the end of the arc.
  const double a = 0.3;
  // This is where the arc begins and the middle of the head's base is placed; the head's point
  // lies 0.14 of the height lower. On a 96 point image this is about (81, 58), and the head points
  // down into the gap, which makes the arrow read as clockwise.
  const Point tip{cx + radius * std::cos(a), cy + radius * std::sin(a)};
  Path head;
  head.moveTo({tip.x - r.width() * 0.12, tip.y + r.height() * 0.02});
  head.lineTo({tip.x + r.width() * 0.12, tip.y + r.height() * 0.02});
  head.lineTo({tip.x, tip.y - r.height() * 0.14});
  head.close();
  c.fillPath(head, color);
}

// A person's silhouette in a circle: the default avatar.
void avatar(Canvas& c, const Rect& r) {
  c.fillPath(Path::oval(r.insetBy(1, 1)), Color::rgb255(88, 110, 140));
  // The clip to the disc cuts the shoulders along its edge; restore() then removes it, so the
  // caller's canvas is left without that clip.
  c.save();
  c.clipToPath(Path::oval(r.insetBy(1, 1)));
  c.fillPath(Path::oval(Rect::make(r.width() * 0.32, r.height() * 0.46, r.width() * 0.36, r.height() * 0.36)), kWhite);
  // The shoulders are an ellipse from -0.3 to 0.4 of the height. Its lower part is outside the
  // image and its upper part shows as a rounded bust under the head, which starts at 0.46.
  c.fillPath(Path::oval(Rect::make(r.width() * 0.14, -r.height() * 0.3, r.width() * 0.72, r.height() * 0.7)), kWhite);
  c.restore();
}

// Fills the full width and height with a triangle whose point is at y = 0, the bottom. It reads
// just the size of r, so it works for a rect at the origin.
void downArrow(Canvas& c, const Rect& r, const Color& color) {
  Path p;
  p.moveTo({0, r.height()});
  p.lineTo({r.width(), r.height()});
  p.lineTo({r.width() / 2, 0});
  p.close();
  c.fillPath(p, color);
}

std::vector<ImageRecipe> allImages() {
  // Copied because the table is const and the families below are appended to it.
  std::vector<ImageRecipe> out = kDrawnImages;
  // Within a family the normal and click sets use the same geometry and differ in colour alone, so
  // a button keeps its shape when it is pressed.
  addButtonSet(out, {"green_normal_01", "green_normal_02", "green_normal_03"}, kGreen);
  addButtonSet(out, {"green_click_01", "green_click_02", "green_click_03"}, Color::rgb255(36, 140, 74));
  addButtonSet(out, {"red_normal_01", "red_normal_02", "red_normal_03"}, kRed);
  addButtonSet(out, {"red_click_01", "red_click_02", "red_click_03"}, Color::rgb255(180, 44, 40));
  addButtonSet(out, {"blue_normal_01", "blue_normal_02", "blue_normal_03"}, kBlue);
  addButtonSet(out, {"blue_click_01", "blue_click_02", "blue_click_03"}, Color::rgb255(30, 100, 180));
  addButtonSet(out, {"blue2_normal_left", "blue2_normal_middle", "blue2_normal_right"}, Color::rgb255(6, 132, 189));
  addButtonSet(out, {"blue2_click_left", "blue2_click_middle", "blue2_click_right"}, Color::rgb255(4, 100, 150));
  // The transparency is part of the colour, and buttonPart() carries it through the gradient. The
  // outline has its own alpha of 0.25 and is not dimmed with it.
  addButtonSet(out, {"blue2_disabled_left", "blue2_disabled_middle", "blue2_disabled_right"},
               Color::rgb255(6, 132, 189, 0.4));
  addButtonSet(out, {"btn_disabled_01", "btn_disabled_02", "btn_disabled_03"}, Color::white(0.75));
  addButtonSet(out, {"tab_normal_left", "tab_normal_middle", "tab_normal_right"}, Color::white(0.92));
  addButtonSet(out, {"tab_selected_left", "tab_selected_middle", "tab_selected_right"}, Color::white(0.78));
  addButtonSet(out, {"bottomlefttab5_left", "bottomlefttab5_middle", "bottomrighttab5_middle"}, Color::white(0.9));
  addButtonSet(out, {"bottomrighttab5_right", "bottomselectedtab6_left", "bottomnormaltab6_left"}, Color::white(0.8));
  out.push_back({"mainframe_tabArrow", {14, 8}, [](Canvas& c, const Rect& r) { downArrow(c, r, Color::white(0.4)); }});
  out.push_back({"avatar_arrow_down", {10, 8}, [](Canvas& c, const Rect& r) { downArrow(c, r, Color::white(0.3)); }});
  out.push_back(
      {"icon_avatar_profile_dropdown", {10, 6}, [](Canvas& c, const Rect& r) { downArrow(c, r, Color::white(0.2)); }});
  out.push_back({"pt_avatar_image_hightlight_background", {40, 40}, [](Canvas& c, const Rect& r) {
                   c.fillPath(Path::oval(r), Color::black().withAlpha(0.5));
                 }});
  out.push_back({"avatar_sip_call_default", {180, 180}, [](Canvas& c, const Rect& r) { avatar(c, r); }});
  out.push_back({"promoteToPanelist", {96, 96}, [](Canvas& c, const Rect& r) { circlingArrow(c, r, kBlue); }});
  out.push_back({"changeRoleToAttendee", {96, 96}, [](Canvas& c, const Rect& r) { circlingArrow(c, r, kGreen); }});
  // pressed is captured by value: the lambda runs long after this loop variable is gone.
  for (const bool pressed : {false, true}) {
    out.push_back({pressed ? "jovobox_joinmeeting_backspace_pressed" : "jovobox_joinmeeting_backspace_normal",
                   {48, 32},
                   [pressed](Canvas& c, const Rect& r) {
                     const Color ink = pressed ? kWhite : Color::white(0.45);
                     Path key;
                     // A key shape pointing left, with its tip at half the height; the cross
                     // inside is centred on (28, 16).
                     key.moveTo({2, r.height() / 2});
                     key.lineTo({14, r.height() - 2});
                     key.lineTo({r.width() - 2, r.height() - 2});
                     key.lineTo({r.width() - 2, 2});
                     key.lineTo({14, 2});
                     key.close();
                     c.strokePath(key, ink, 2.5);
                     c.strokeLine({22, 10}, {34, 22}, ink, 2.5);
                     c.strokeLine({22, 22}, {34, 10}, ink, 2.5);
                   }});
  }
  // The touch window: the control bar's four items (white when chosen, dimmed otherwise), the idle
  // page's exit and start buttons, the join page's enter key and the meet-now button, and refresh.
  for (const bool lit : {false, true}) {
    // The second argument is the alpha: the dimmed ink is white at 55%, not a grey, so the bar
    // behind it shows through.
    const Color ink = lit ? kWhite : Color::white(1, 0.55);
    const std::string state = lit ? "_highlight" : "_normal";
    out.push_back({"jovobox_controlbar_joinmeeting" + state, {64, 64}, [ink](Canvas& c, const Rect& r) {
                     // An arrow into a doorway.
                     c.strokePath(Path::roundedRect(Rect::make(30, 12, 22, 40), 3), ink, 3);
                     c.strokeLine({10, 32}, {38, 32}, ink, 3);
                     Path head;
                     head.moveTo({38, 40});
                     head.lineTo({46, 32});
                     head.lineTo({38, 24});
                     c.strokePath(head, ink, 3);
                     (void)r;
                   }});
    out.push_back({"jovobox_controlbar_meetinglist" + state, {64, 64}, [ink](Canvas& c, const Rect&) {
                     for (int line = 0; line < 3; ++line) {
                       // The rows start at y = 42, 30 and 18, from top to bottom; dot and bar
                       // share the height of 6 and so line up.
                       c.fillPath(Path::oval(Rect::make(10, 42 - line * 12, 6, 6)), ink);
                       c.fillPath(Path::capsule(Rect::make(22, 42 - line * 12, 32, 6)), ink);
                     }
                   }});
    out.push_back({"jovobox_controlbar_settings" + state, {64, 64}, [ink](Canvas& c, const Rect&) {
                     for (int tooth = 0; tooth < 8; ++tooth) {
                       const double a = tooth * M_PI / 4;
                       // Eight teeth at steps of 45 degrees, from radius 14 to 22. The ring drawn
                       // afterwards also has radius 14, so it covers the inner ends of the teeth
                       // and joins them into one gear.
                       c.strokeLine({32 + 14 * std::cos(a), 32 + 14 * std::sin(a)},
                                    {32 + 22 * std::cos(a), 32 + 22 * std::sin(a)}, ink, 6);
                     }
                     c.strokePath(Path::oval(Rect::make(18, 18, 28, 28)), ink, 5);
                   }});
    out.push_back({"jovobox_controlbar_startmeeting" + state, {64, 64}, [ink](Canvas& c, const Rect&) {
                     // A video camera.
                     c.fillPath(Path::roundedRect(Rect::make(8, 18, 34, 28), 5), ink);
                     Path lens;
                     lens.moveTo({44, 32});
                     lens.lineTo({56, 42});
                     lens.lineTo({56, 22});
                     lens.close();
                     c.fillPath(lens, ink);
                   }});
  }
  out.push_back({"jovobox_idle_exit", {48, 48}, [](Canvas& c, const Rect& r) {
                   c.fillPath(Path::oval(r.insetBy(1, 1)), Color::white(1, 0.18));
                   c.strokeLine({16, 16}, {32, 32}, kWhite, 3);
                   c.strokeLine({16, 32}, {32, 16}, kWhite, 3);
                 }});
  out.push_back({"jovobox_idle_upcomming_start", {48, 48}, [](Canvas& c, const Rect& r) {
                   c.fillPath(Path::oval(r.insetBy(1, 1)), kGreen);
                   Path play;
                   // The triangle spans 19 to 35, right of the middle by its outline, but its
                   // centre of gravity is at (19 + 35 + 19) / 3 = 24.3, so it looks centred in the
                   // disc.
                   play.moveTo({19, 14});
                   play.lineTo({35, 24});
                   play.lineTo({19, 34});
                   play.close();
                   c.fillPath(play, kWhite);
                 }});
  for (const bool pressed : {false, true}) {
    out.push_back({pressed ? "jovobox_joinmeeting_enter_pressed" : "jovobox_joinmeeting_enter",
                   {96, 64},
                   [pressed](Canvas& c, const Rect& r) {
                     c.fillPath(Path::roundedRect(r.insetBy(1, 1), 10), pressed ? Color::rgb255(30, 100, 180) : kBlue);
                     // The shaft stops at 62, two points before the tip of the head at 64, so that
                     // the end of the thick line does not stick out past the point.
                     c.strokeLine({30, 32}, {62, 32}, kWhite, 4);
                     Path head;
                     head.moveTo({52, 42});
                     head.lineTo({64, 32});
                     head.lineTo({52, 22});
                     c.strokePath(head, kWhite, 4);
                   }});
    out.push_back({pressed ? "jovobox_meetnow_start_bkground_pressed" : "jovobox_meetnow_start_bkground",
                   {200, 200},
                   [pressed](Canvas& c, const Rect& r) {
                     c.fillPath(Path::roundedRect(r.insetBy(2, 2), 28), pressed ? Color::rgb255(36, 140, 74) : kGreen);
                   }});
    out.push_back(
        {pressed ? "icon_refresh_pressed" : "icon_refresh_normal", {32, 32}, [pressed](Canvas& c, const Rect& r) {
           circlingArrow(c, r, pressed ? Color::white(0.3) : Color::white(0.5));
         }});
  }
  // The partner sign-in card: the round buttons' backgrounds and pictures, the country arrow, the
  // web pages' back button (the country flags are the system's, copied in by room/signin).
  for (const bool pressed : {false, true}) {
    out.push_back({pressed ? "Circle_Pressed" : "Circle_Normal", {56, 56}, [pressed](Canvas& c, const Rect& r) {
                     c.fillPath(Path::oval(r.insetBy(1, 1)), pressed ? Color::white(0.86) : Color::white(0.95));
                     c.strokePath(Path::oval(r.insetBy(1, 1)), Color::white(0.8), 1);
                   }});
  }
  // Captured by copy in the Email, Phone, SSO and Back_Hover recipes, because this local is gone
  // when they are drawn.
  const Color partnerBlue = Color::rgb255(6, 132, 189);
  out.push_back({"Email", {28, 28}, [partnerBlue](Canvas& c, const Rect&) {
                   c.strokePath(Path::rect(Rect::make(3, 7, 22, 15)), partnerBlue, 2);
                   Path flap;
                   flap.moveTo({3, 22});
                   // The flap runs from the envelope's two upper corners at y = 22 down to its
                   // middle at (14, 13).
                   flap.lineTo({14, 13});
                   flap.lineTo({25, 22});
                   c.strokePath(flap, partnerBlue, 2);
                 }});
  out.push_back({"Phone", {28, 28}, [partnerBlue](Canvas& c, const Rect&) {
                   c.strokePath(Path::roundedRect(Rect::make(8, 2, 12, 24), 3), partnerBlue, 2);
                   c.fillPath(Path::oval(Rect::make(12.5, 4, 3, 3)), partnerBlue);
                 }});
  out.push_back({"Google", {28, 28}, [](Canvas& c, const Rect&) {
                   const Color quarters[] = {Color::rgb255(66, 133, 244), Color::rgb255(52, 168, 83),
                                             Color::rgb255(251, 188, 5), Color::rgb255(234, 67, 53)};
                   for (int i = 0; i < 4; ++i) {
                     c.save();
                     // The same ring is stroked four times, each time clipped to another 14 by 14
                     // quarter: i = 0 is upper left, 1 upper right, 2 lower left, 3 lower right.
                     // save() and restore() drop one quarter's clip before the next is set.
                     c.clipToRect(Rect::make(i % 2 ? 14 : 0, i < 2 ? 14 : 0, 14, 14));
                     c.strokePath(Path::oval(Rect::make(5, 5, 18, 18)), quarters[i], 4);
                     c.restore();
                   }
                 }});
  // The sign-in view's Google button: a white panel (grey when pressed) with the Google mark in the
  // 38 points left of its title.
  for (const bool pressed : {false, true}) {
    out.push_back({pressed ? "login_google_2" : "login_google_1", {320, 56}, [pressed](Canvas& c, const Rect& r) {
                     c.fillPath(Path::roundedRect(r.insetBy(1, 1), 8), pressed ? Color::white(0.84) : kWhite);
                     const Color quarters[] = {Color::rgb255(66, 133, 244), Color::rgb255(52, 168, 83),
                                               Color::rgb255(251, 188, 5), Color::rgb255(234, 67, 53)};
                     // Centres the 20 point ring vertically: (56 - 20) / 2 = 18, so it spans 18 to
                     // 38.
                     const double y = (r.height() - 20) / 2;
                     for (int i = 0; i < 4; ++i) {
                       c.save();
                       // The stroke of 4 reaches 2 points beyond the ring's path, so the quarters
                       // are 12 wide instead of 10 and start at 7 and at y - 2. Together they
                       // cover x from 7 to 31, inside the space left of the title. Keep the
                       // colours in step with the "Google" recipe, which has its own copy.
                       c.clipToRect(Rect::make(i % 2 ? 19 : 7, i < 2 ? y + 10 : y - 2, 12, 12));
                       c.strokePath(Path::oval(Rect::make(9, y, 20, 20)), quarters[i], 4);
                       c.restore();
                     }
                   }});
  }
  // The desktop meeting list's empty pages: a calendar with no entries, and a recorder at rest.
  out.push_back({"nomeetingItems", {96, 96}, [](Canvas& c, const Rect&) {
                   const Color grey = Color::white(0.62);
                   c.strokePath(Path::roundedRect(Rect::make(12, 18, 72, 66), 8), grey, 4);
                   c.fillPath(Path::rect(Rect::make(14, 20, 68, 14)), grey);
                   c.strokeLine({32, 10}, {32, 26}, grey, 5);
                   c.strokeLine({64, 10}, {64, 26}, grey, 5);
                   for (int row = 0; row < 2; ++row) {
                     for (int col = 0; col < 3; ++col) {
                       c.fillPath(Path::roundedRect(Rect::make(24 + col * 18, 44 + row * 16, 12, 9), 2), Color::white(0.8));
                     }
                   }
                 }});
  out.push_back({"norecordingItems", {96, 96}, [](Canvas& c, const Rect&) {
                   const Color grey = Color::white(0.62);
                   // The ring and the dot share the centre (48, 48), with radii 34 and 14.
                   c.strokePath(Path::oval(Rect::make(14, 14, 68, 68)), grey, 4);
                   c.fillPath(Path::oval(Rect::make(34, 34, 28, 28)), grey);
                 }});
  out.push_back({"SSO", {28, 28}, [partnerBlue](Canvas& c, const Rect&) {
                   // A key.
                   c.strokePath(Path::oval(Rect::make(3, 9, 10, 10)), partnerBlue, 2);
                   // The shaft starts at x = 13, the right edge of the ring, at the height of its
                   // centre; the two teeth hang down from it to y = 9.
                   c.strokeLine({13, 14}, {25, 14}, partnerBlue, 2);
                   c.strokeLine({21, 14}, {21, 9}, partnerBlue, 2);
                   c.strokeLine({25, 14}, {25, 9}, partnerBlue, 2);
                 }});
  out.push_back({"DownArrow", {12, 8}, [](Canvas& c, const Rect& r) { downArrow(c, r, Color::white(0.45)); }});
  const struct {
    const char* name;
    Color ink;
  } backs[] = {{"Back_Normail", Color::white(0.45)}, {"Back_Pressed", Color::white(0.25)}, {"Back_Hover", partnerBlue}};
  for (const auto& back : backs) {
    // The three images share one chevron and differ in ink. The colour is copied into the lambda
    // because the backs array is local to this function, while the name is copied into the
    // recipe's string.
    out.push_back({back.name, {40, 40}, [ink = back.ink](Canvas& c, const Rect&) {
                     Path chevronPath;
                     chevronPath.moveTo({24, 30});
                     chevronPath.lineTo({14, 20});
                     chevronPath.lineTo({24, 10});
                     c.strokePath(chevronPath, ink, 3);
                   }});
  }
  // The shell main window's meeting buttons: a coloured tile with a white sign (start with video,
  // share only, join, schedule), darker while pressed and grey while disabled.
  const struct {
    const char* normal;
    const char* pressed;
    const char* disabled;
    Color colour;
    // Chooses the picture in the switch below. A new number needs its own case there, or it falls
    // to the default and draws the calendar.
    int sign;
  } tiles[] = {{"btn_startvideo_normal_2", "btn_startvideo_pressed_2", "btn_startvideo_disabled_2", kYellow, 0},
               {"startshare_btn_normal", "startshare_btn_pressed", "startshare_btn_disabled", kGreen, 1},
               {"btn_joinmeeting_normal", "btn_joinmeeting_pressed", "btn_joinmeeting_disabled", kBlue, 2},
               {"btn_schedule_normal", "btn_schedule_pressed", "btn_schedule_disabled", kBlue, 3}};
  for (const auto& tile : tiles) {
    const std::pair<const char*, Color> states[] = {{tile.normal, tile.colour},
                                                    {tile.pressed, Color::rgb(tile.colour.red * 0.75, tile.colour.green * 0.75, tile.colour.blue * 0.75)},
                                                    {tile.disabled, Color::white(0.78)}};
    for (const auto& [name, colour] : states) {
      // The values are captured under new names because colour is a structured binding, which a
      // C++17 lambda cannot capture directly, and tile refers to a local array.
      out.push_back({name, {64, 64}, [fill = colour, sign = tile.sign](Canvas& c, const Rect& r) {
                       c.fillPath(Path::roundedRect(r.insetBy(2, 2), 14), fill);
                       switch (sign) {
                         case 0:  // a camera
                           c.fillPath(Path::roundedRect(Rect::make(14, 22, 26, 20), 4), kWhite);
                           {
                             // The extra braces end lens's scope before the next case label;
                             // jumping to a later case past its initialisation would not compile.
                             Path lens;
                             lens.moveTo({42, 32});
                             lens.lineTo({52, 24});
                             lens.lineTo({52, 40});
                             c.fillPath(lens, kWhite);
                           }
                           break;
                         case 1:  // a screen with an arrow
                           c.strokePath(Path::rect(Rect::make(14, 20, 36, 26)), kWhite, 3);
                           c.strokeLine({32, 26}, {32, 40}, kWhite, 3);
                           break;
                         case 2:  // a plus
                           c.strokeLine({32, 18}, {32, 46}, kWhite, 5);
                           c.strokeLine({18, 32}, {46, 32}, kWhite, 5);
                           break;
                         default:  // a calendar
                           c.strokePath(Path::rect(Rect::make(16, 16, 32, 30)), kWhite, 3);
                           // The filled strip covers y from 38 to 46, the top of the frame, as the
                           // calendar's header.
                           c.fillRect(Rect::make(16, 38, 32, 8), kWhite);
                           break;
                       }
                     }});
    }
  }
  // The shell main window's add-contact button: a plus in a ring.
  out.push_back({"addBuddyIcon", {24, 24}, [](Canvas& c, const Rect& r) {
                   const Color ink = Color::rgb255(64, 120, 200);
                   c.strokePath(Path::oval(r.insetBy(2, 2)), ink, 2);
                   c.strokeLine({12, 7}, {12, 17}, ink, 2);
                   c.strokeLine({7, 12}, {17, 12}, ink, 2);
                 }});
  // The desktop contact list: the default avatar and the presence dots.
  out.push_back({"Avatar_Default", {96, 96}, [](Canvas& c, const Rect& r) { avatar(c, r); }});
  out.push_back({"Status_Available", {12, 12}, [](Canvas& c, const Rect& r) {
                   c.fillPath(Path::oval(r.insetBy(1, 1)), Color::rgb255(76, 185, 68));
                 }});
  out.push_back({"Status_offline", {12, 12}, [](Canvas& c, const Rect& r) {
                   c.fillPath(Path::oval(r.insetBy(1, 1)), Color::white(0.7));
                 }});
  // The desktop navigator's tabs (home, meetings, contacts, favourites) and the settings button: a
  // white sign, dimmed while not selected (_01) and on a teal disc while selected (_02).
  const struct {
    const char* base;
    int sign;
  } navigator[] = {{"ptNavigator_leftTabBtn_Meeting", 0},
                   {"ptNavigator_leftTabBtn_MyMeeting", 1},
                   {"ptNavigator_leftTabBtn_contacts", 2},
                   {"ptNavigator_leftTabBtn_Favorite", 3},
                   {"ptNavigator_btn_setting", 4}};
  for (const auto& item : navigator) {
    for (const bool selected : {false, true}) {
      // The suffix is part of the file name, so the five bases give ten images in all.
      const std::string name = std::string(item.base) + (selected ? "_02" : "_01");
      out.push_back({name, {64, 64}, [selected, sign = item.sign](Canvas& c, const Rect& r) {
                       // Has to come before the sign, which is painted on top of the disc.
                       if (selected) c.fillPath(Path::oval(r.insetBy(2, 2)), Color::rgb255(38, 150, 160));
                       const Color ink = selected ? kWhite : Color::white(0.78);
                       switch (sign) {
                         case 0: {  // a house
                           Path roof;
                           roof.moveTo({16, 32});
                           roof.lineTo({32, 17});
                           roof.lineTo({48, 32});
                           roof.close();
                           c.fillPath(roof, ink);
                           c.fillRect(Rect::make(21, 31, 22, 16), ink);
                           break;
                         }
                         case 1:  // a list of meetings
                           for (double y : {20.0, 30.0, 40.0}) {
                             c.fillPath(Path::oval(Rect::make(16, y, 6, 6)), ink);
                             // The bar is 3 high and the dot 6, so the offset of 1.5 puts both on
                             // the same centre line at y + 3.
                             c.fillRect(Rect::make(26, y + 1.5, 22, 3), ink);
                           }
                           break;
                         case 2:  // a person
                           c.fillPath(Path::oval(Rect::make(24, 14, 16, 16)), ink);
                           c.fillPath(Path::roundedRect(Rect::make(17, 33, 30, 16), 8), ink);
                           break;
                         case 3: {  // a star
                           Path star;
                           for (int i = 0; i < 10; ++i) {
                             const double angle = -M_PI / 2 + i * M_PI / 5;
                             // Ten points at steps of 36 degrees alternate between radius 17 and
                             // radius 7 around (32, 33): the even ones are the five tips and the
                             // odd ones the notches between them.
                             const double radius = i % 2 == 0 ? 17 : 7;
                             const Point p{32 + radius * std::cos(angle), 33 + radius * std::sin(angle)};
                             if (i == 0) {
                               star.moveTo(p);
                             } else {
                               star.lineTo(p);
                             }
                           }
                           star.close();
                           c.fillPath(star, ink);
                           break;
                         }
                         default:  // a gear: a ring with teeth
                           for (int i = 0; i < 8; ++i) {
                             const double angle = i * M_PI / 4;
                             // The teeth start at radius 10, inside the band of 8.5 to 13.5
                             // covered by the ring of radius 11 and stroke 5, so no gap shows
                             // between them.
                             c.strokeLine({32 + 10 * std::cos(angle), 32 + 10 * std::sin(angle)},
                                          {32 + 17 * std::cos(angle), 32 + 17 * std::sin(angle)}, ink, 5);
                           }
                           c.strokePath(Path::oval(Rect::make(21, 21, 22, 22)), ink, 5);
                           break;
                       }
                     }});
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is accepted. A wrong call ends with 2 and a failed image with 1, so the
  // build can tell the two apart.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_images OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const auto& recipe : allImages()) {
    // A new canvas for each recipe: clips that a drawing leaves set, as bannerPart() and
    // buttonPart() do, cannot affect the next image.
    Canvas canvas(recipe.size);
    recipe.draw(canvas, Rect{{0, 0}, recipe.size});
    const std::string path = folder + "/" + recipe.name + ".png";
    const std::string png = canvas.render().pngData();
    // The empty check comes first, so an image that could not be encoded is reported as a failure
    // and no empty file is written for it. The first failure ends the run; the images already
    // written stay in the folder.
    if (png.empty() || !platform::writeFileAtomically(path, png, 0644)) {
      std::fprintf(stderr, "make_images: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
