/*
 * Implements the basic controls (text field, picture, box and button) and the picture placement
 * they share. Typed text and key commands reach a text field as TextEdits, which go to its editor
 * or, without one, straight into its text. A button highlights on press and, on release inside,
 * goes through performClick() to its action. Handlers are copied before they are called, because
 * they may replace themselves while running.
 */
#include "platform/appkit/controls.h"

#include <algorithm>

#include "platform/appkit/canvas.h"

namespace appkit {

namespace {

// The base button look: a rounded bezel, a grey frame, darker while pressed.
constexpr double kBezelRadius = 6;
constexpr double kButtonInsetX = 6;
constexpr double kButtonInsetY = 2;
constexpr double kImageTitleGap = 4;
const Color kBezelFill = Color::white(0.98);
const Color kBezelPressed = Color::white(0.8);
const Color kBezelFrame = Color::white(0.7);

// A picture's size for layout: its own, or, for a missing one, a square as high as the space.
Size layoutSize(const Image& image, const Rect& space) {
  // A missing picture has no usable size, so the shorter side of the space is taken: 30 by 20
  // gives a 20 by 20 square.
  if (image.isValid()) return image.size();
  const double side = std::min(space.width(), space.height());
  return {side, side};
}

}  // namespace

// Fits a picture into a rectangle and centres it. A 40 by 20 picture in a space of 100 by 30 has
// ratios 2.5 and 1.5: scaling up or down takes 1.5 and gives 60 by 30 at x 20, while scaling down
// only is capped at 1 and gives 40 by 20 at (30, 5). With None a large picture reaches past the
// rectangle.
Rect placeImage(Size image, const Rect& in, ImageScaling scaling) {
  // Keeps the divisions below from meeting a zero size; a picture without a size takes the whole
  // rectangle.
  if (image.width <= 0 || image.height <= 0) return in;
  double w = image.width;
  double h = image.height;
  switch (scaling) {
    case ImageScaling::AxesIndependently:
      return in;
    case ImageScaling::ProportionallyDown:
    case ImageScaling::ProportionallyUpOrDown: {
      double scale = std::min(in.width() / w, in.height() / h);
      if (scaling == ImageScaling::ProportionallyDown) scale = std::min(scale, 1.0);
      w *= scale;
      h *= scale;
      break;
    }
    case ImageScaling::None:
      break;
  }
  return Rect::make(in.x() + (in.width() - w) / 2, in.y() + (in.height() - h) / 2, w, h);
}

// ---- TextEdit ----

std::string TextEdit::appliedTo(std::string_view value) const {
  // Deleting removes one UTF-8 code point: for "aé", 3 bytes, end goes from 3 to 2 over the
  // continuation byte, then to 1 over the lead byte, leaving "a". A combining accent is a code
  // point of its own and goes before its letter. An empty value stays empty.
  if (kind == Kind::Insert) return std::string(value) + text;
  size_t end = value.size();
  // Back over the continuation bytes to the lead byte of the last character.
  while (end > 0 && (static_cast<unsigned char>(value[end - 1]) & 0xC0) == 0x80) --end;
  if (end > 0) --end;
  return std::string(value.substr(0, end));
}

// ---- TextField ----

TextField::TextField(std::string name, Rect frame) : View(std::move(name), frame) {
  style_.font = Font::system(13);
  style_.alignment = TextAlignment::Natural;
  style_.lineBreak = LineBreak::Clip;
}

void TextField::setAttributedText(AttributedText text) {
  // The plain text is taken before the move empties the argument. Storing both lets
  // attributedText() see that they still match.
  setText(text.plainText());
  attributed_ = std::move(text);
}

AttributedText TextField::attributedText() const {
  // A later setText() with other characters wins over an older attributed text.
  if (attributed_ && attributed_->plainText() == text()) return *attributed_;
  // Plain text, or text changed since the attributed one was set, is shown in the field's own
  // style.
  return AttributedText(text(), style_);
}

Size TextField::fittingSize(double maxWidth) const {
  // The insets come off the limit before measuring and are added back after, matching draw(). The
  // floor of 1 keeps a very narrow limit from turning into 0, which is passed when there is no
  // limit.
  const double inner = maxWidth > 0 ? std::max(maxWidth - 2 * kHorizontalInset, 1.0) : 0;
  Size s = measureText(attributedText(), inner);
  return {s.width + 2 * kHorizontalInset, s.height};
}

bool TextField::mouseDown(const Point& local) {
  (void)local;
  return acceptsFirstResponder();
}

void TextField::insertText(const std::string& text) {
  if (!acceptsFirstResponder() || text.empty()) return;
  edit(TextEdit{TextEdit::Kind::Insert, text});
}

// The command handler is asked first, and returning true ends the matter. Otherwise only two
// commands have an effect here: deleting backward edits the text, and a newline sends the action
// without entering a character.
void TextField::doCommandBySelector(const std::string& selector) {
  if (!acceptsFirstResponder()) return;
  // A copy: the handler may replace itself.
  CommandHandler handler = commandHandler_;
  if (handler && handler(selector)) return;
  if (selector == "deleteBackward:") {
    edit(TextEdit{TextEdit::Kind::DeleteBackward, {}});
  } else if (selector == "insertNewline:") {
    Action action = action_;
    if (action) action(*this);
  }
}

// With an editor set, the field does not touch its own text: the editor decides, and has to call
// setText() for a change to show. Without one the edit is applied at once.
void TextField::edit(const TextEdit& edit) {
  Editor editor = editor_;
  if (editor) {
    editor(edit);
  } else {
    setText(edit.appliedTo(text()));
  }
}

void TextField::draw(Canvas& canvas) {
  AttributedText text = attributedText();
  if (text.empty()) return;
  canvas.save();
  if (!enabled_) canvas.multiplyAlpha(0.5);
  canvas.drawText(text, bounds().insetBy(kHorizontalInset, 0));
  canvas.restore();
}

// ---- ImageView ----

ImageView::ImageView(std::string name, Rect frame) : View(std::move(name), frame) {}

void ImageView::draw(Canvas& canvas) { canvas.drawImage(image_, placeImage(image_.size(), bounds(), scaling_)); }

// ---- Box ----

Box::Box(std::string name, Rect frame) : View(std::move(name), frame) {}

void Box::draw(Canvas& canvas) {
  const Rect b = bounds();
  if (fill_) canvas.fillPath(Path::roundedRect(b, cornerRadius_), *fill_);
  if (border_ && borderWidth_ > 0) {
    // The frame's line lies inside the bounds.
    const double half = borderWidth_ / 2;
    // Moving the path in by half the line width also takes that much off the radius, so the line's
    // outer edge follows the fill's corner: width 2 and radius 8 give a path 1 point in with
    // radius 7. The radius stops at 0 for thick borders.
    canvas.strokePath(Path::roundedRect(b.insetBy(half, half), std::max(cornerRadius_ - half, 0.0)), *border_,
                      borderWidth_);
  }
}

// ---- Button ----

Button::Button(std::string name, Rect frame) : View(std::move(name), frame) {}

bool Button::performClick() {
  if (!enabled_ || isHiddenOrHasHiddenAncestor()) return false;
  // A copy: the action may replace itself or drop the button's target.
  Action action = action_;
  if (action) action(*this);
  return true;
}

// Returns true even for a disabled button, but only an enabled one takes the pressed look.
bool Button::mouseDown(const Point& local) {
  (void)local;
  if (enabled_) highlighted_ = true;
  return true;
}

void Button::mouseUp(const Point& local, bool inside) {
  (void)local;
  // Cleared on every release, inside or not, and before the click, so the action already finds the
  // button unpressed. Nothing of the button is touched here after performClick().
  highlighted_ = false;
  if (inside) performClick();
}

// While pressed, the alternate title comes first; then the attributed title, then the plain text
// in the button's font and colour. The last two also serve a pressed button that has no alternate.
AttributedText Button::drawnTitle() const {
  if (highlighted_ && alternateTitle_) return *alternateTitle_;
  if (attributedTitle_) return *attributedTitle_;
  TextStyle style;
  style.font = font_;
  style.color = titleColor_;
  style.alignment = TextAlignment::Center;
  style.lineBreak = LineBreak::TruncateTail;
  return AttributedText(text(), style);
}

void Button::draw(Canvas& canvas) {
  const Rect b = bounds();
  Rect content = b;
  if (bordered_) {
    const Rect bezel = b.insetBy(0.5, 0.5);
    canvas.fillPath(Path::roundedRect(bezel, kBezelRadius),
                    highlighted_ ? kBezelPressed : bezelColor_.value_or(kBezelFill));
    canvas.strokePath(Path::roundedRect(bezel, kBezelRadius), kBezelFrame, 1);
    content = b.insetBy(kButtonInsetX, kButtonInsetY);
  }
  // The fading starts after the bezel is painted, so a disabled button keeps a solid bezel and
  // only its picture and title go to half opacity.
  canvas.save();
  if (!enabled_) canvas.multiplyAlpha(0.5);

  const Image& picture = highlighted_ && !alternateImage_.isNull() ? alternateImage_ : image_;
  const bool hasImage = imagePosition_ != ImagePosition::NoImage && !picture.isNull();
  AttributedText title = drawnTitle();
  const bool hasTitle = !title.empty() && imagePosition_ != ImagePosition::ImageOnly;

  Size t = hasTitle ? measureText(title) : Size{};
  t.width = std::min(t.width, content.width());
  Size i = hasImage ? layoutSize(picture, content) : Size{};
  // The place of a title that has no picture beside, above or below it: the full content width,
  // centred in height. Centring across is left to the title's own alignment.
  Rect titleRect = Rect::make(content.x(), content.y() + (content.height() - t.height) / 2, content.width(), t.height);
  if (hasImage) {
    Rect imageSpace = content;
    if (hasTitle) {
      switch (imagePosition_) {
        case ImagePosition::ImageLeft:
        case ImagePosition::ImageRight: {
          // Picture, gap and title are centred as one group, and the title gives way first. In a
          // content 100 wide, a picture of 16 and a title of 40 start at 20: picture 20 to 36,
          // title 40 to 80. A title of 200 is cut to 80 and the group starts at 0. When the
          // picture fills the width tw drops below zero, hence the floor on the title's width.
          const double w = std::min(i.width, content.width());
          const double tw = std::min(t.width, content.width() - w - kImageTitleGap);
          const double start = content.x() + (content.width() - (w + kImageTitleGap + tw)) / 2;
          const bool left = imagePosition_ == ImagePosition::ImageLeft;
          imageSpace = Rect::make(left ? start : start + tw + kImageTitleGap, content.y(), w, content.height());
          titleRect = Rect::make(left ? start + w + kImageTitleGap : start, titleRect.y(), std::max(tw, 0.0), t.height);
          break;
        }
        case ImagePosition::ImageAbove:
        case ImagePosition::ImageBelow: {
          // Here the picture gives way and the title keeps its height. With y growing upwards,
          // "above" means the larger y: in a content 60 high, a picture of 32 and a title of 16
          // start at 4, the title from 4 to 20 and the picture from 24 to 56.
          const double h = std::min(i.height, content.height() - t.height - kImageTitleGap);
          const double start = content.y() + (content.height() - (h + kImageTitleGap + t.height)) / 2;
          const bool above = imagePosition_ == ImagePosition::ImageAbove;
          imageSpace = Rect::make(content.x(), above ? start + t.height + kImageTitleGap : start, content.width(),
                                  std::max(h, 0.0));
          titleRect = Rect::make(content.x(), above ? start : start + h + kImageTitleGap, content.width(), t.height);
          break;
        }
        default:
          break;  // overlapping: both centred in the content
      }
    }
    // A missing picture's placeholder is a square that fits the space.
    const ImageScaling scaling = picture.isValid() ? imageScaling_ : ImageScaling::ProportionallyDown;
    canvas.drawImage(picture, placeImage(i, imageSpace, scaling));
  }
  // When the picture left no width for the title, the rectangle is empty and drawText() records
  // nothing.
  if (hasTitle) canvas.drawText(title, titleRect);
  canvas.restore();
}

}  // namespace appkit
