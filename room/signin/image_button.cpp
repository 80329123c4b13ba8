/*
 * Draws two borderless buttons by hand: one with an arrow followed by a title, and one whose title
 * lies over a picture chosen by the button's state. Both measure the title with the attributes
 * they draw it with, so placement and text agree. The second builds its attributes in
 * prepareAttributes, which must run again whenever the font colour changes.
 */
#include "room/signin/image_button.h"

#include <algorithm>

#include "platform/appkit/canvas.h"
#include "platform/appkit/text.h"

namespace {

constexpr const char* kArrow = "backButton";
// The least room between a one-picture button's title and the picture's ends.
constexpr double kTitleMargin = 12;

appkit::Font plainFont(const std::string& face, double size) { return appkit::Font::named(face, size).plain(); }

appkit::TextStyle titleStyle(const appkit::Font& font, const appkit::Color& color) {
  appkit::TextStyle style;
  style.font = font;
  style.color = color;
  return style;
}

}  // namespace

JRImageButton::JRImageButton(std::string name, appkit::Rect frame) : Button(std::move(name), frame) {
  setBordered(false);
  titleAttributes_.font = appkit::Font::system(28);
  titleAttributes_.color = appkit::Color::rgb255(6, 132, 189);
  titleAttributes_.alignment = appkit::TextAlignment::Natural;
  titleAttributes_.lineBreak = appkit::LineBreak::TruncateTail;
}

appkit::Size JRImageButton::calcButtonSize(appkit::Size size) const {
  const double titleWidth = title().empty() ? 0 : appkit::measureText(title(), titleAttributes_).width;
  // The width is arrow, gap and title, capped at the width offered. If the arrow took 12, the gap
  // 8 and the title 100, an offer of 300 would give 120 and an offer of 90 would give 90.
  return {std::min(size.width, appkit::Image::named(kArrow).size().width + kTitleGap + titleWidth), size.height};
}

void JRImageButton::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  const appkit::Image arrow = appkit::Image::named(kArrow);
  // Stays the zero rectangle when the arrow cannot be loaded, so the title then starts just one
  // gap from the left edge.
  appkit::Rect r;
  if (arrow.isValid()) {
    const appkit::Size s = arrow.size();
    r = appkit::Rect::make(0, (b.height() - s.height) / 2 - 1, s.width, s.height);
    canvas.drawImage(arrow, r);
  }
  if (title().empty()) return;
  const appkit::AttributedText text(title(), titleAttributes_);
  const appkit::Size t = appkit::measureText(text);
  const double x = r.maxX() + kTitleGap;
  // The text gets only the width left after x, and the tail truncation set in the constructor
  // shortens a longer title.
  canvas.drawText(text, appkit::Rect::make(x, (b.height() - t.height) / 2 - 1, frame().width() - x, t.height));
}

// ---- JPSingleImageButton ----

JPSingleImageButton::JPSingleImageButton(std::string name, appkit::Rect frame) : Button(std::move(name), frame) {
  setBordered(false);
  prepareAttributes();
}

void JPSingleImageButton::setFontColor(std::optional<appkit::Color> color) {
  // The colour is baked into the attributes, so storing it alone would change nothing on screen;
  // no colour means the dark grey default.
  fontColor_ = color;
  prepareAttributes();
  setNeedsDisplay();
}

void JPSingleImageButton::prepareAttributes() {
  attributes_ = titleStyle(plainFont("Lucida Grande", 12), fontColor_.value_or(appkit::Color::white(0.2)));
  attributesForDarkBackground_ = titleStyle(plainFont("Lucida Grande", 10), appkit::Color::whiteColor());
  attributesForDarkBackground_.shadow = appkit::Shadow{appkit::Color::black().withAlpha(0.5), {0, -2}, 2};
}

const appkit::Image& JPSingleImageButton::imageForState() const {
  // Disabled is tested first, so it wins over a highlight.
  if (!isEnabled()) return disabledImage_;
  return isHighlighted() ? highlightImage_ : normalImage_;
}

void JPSingleImageButton::cleanUp() {
  normalImage_ = highlightImage_ = disabledImage_ = {};
  // The font colour is kept, so a later setFontColor builds usable attributes again, but the
  // pictures have to be set anew.
  attributes_ = attributesForDarkBackground_ = {};
}

void JPSingleImageButton::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  const appkit::Image& image = imageForState();
  // A stretched picture fills the bounds; otherwise it keeps its own size at the left edge,
  // centred vertically. The title is placed against this rectangle, not the bounds.
  appkit::Rect r = b;
  if (!stretchImage_) {
    const appkit::Size s = image.size();
    r = appkit::Rect::make(0, (b.height() - s.height) / 2, s.width, s.height);
  }
  canvas.drawImage(image, r);
  if (title().empty()) return;
  const appkit::AttributedText text(title(), titleAttributes());
  const appkit::Size s = appkit::measureText(text);
  // A positive padding fixes the title's left edge; zero or less centres it on the picture.
  const double x = paddingLeft_ > 0 ? r.x() + paddingLeft_ : r.x() + (r.width() - s.width) / 2;
  const double y = r.y() + (r.height() - s.height) / 2;
  // A title too long for the picture (a long translation) stops 12 points short of the picture's
  // right edge and ends in an ellipsis rather than running off the button.
  const double end = r.maxX() - kTitleMargin;
  // For a picture from 0 to 100 without padding, end is 88. A title 70 wide starts at 15 and fits
  // in the 73 left; one 80 wide would start at 10 with 78 left, so it is cut and drawn from 12 to
  // 88.
  if (s.width <= end - x) {
    canvas.drawText(text, appkit::Rect::make(x, y, s.width, s.height));
    return;
  }
  appkit::TextStyle cut = titleAttributes();
  cut.lineBreak = appkit::LineBreak::TruncateTail;
  const double from = paddingLeft_ > 0 ? x : r.x() + kTitleMargin;
  // The floor of 1 keeps the width positive on a narrow picture: at 20 wide, end is 8 and from is
  // 12, which would give -4.
  canvas.drawText(appkit::AttributedText(title(), cut),
                  appkit::Rect::make(from, y, std::max(end - from, 1.0), s.height));
}
