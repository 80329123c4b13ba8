#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/appkit/graphics.h"
#include "platform/appkit/image.h"
#include "platform/appkit/text.h"
#include "platform/appkit/view.h"

namespace appkit {

// The basic view kinds the screens build on. Each draws itself; subclasses that paint their own way
// override draw() (View), and keep the state below.

// What typing does to the value of a field: text typed (added at the end: the fields have no caret
// of their own), or the last character taken away (the Delete key).
struct TextEdit {
  enum class Kind { Insert, DeleteBackward };
  Kind kind = Kind::Insert;
  std::string text;  // Insert
  // The value with the edit done; a deletion takes away the whole last UTF-8 character.
  std::string appliedTo(std::string_view value) const;
};

// A text label or field. Its string is the view's text(); it draws in its style (font, colour,
// alignment, line breaking), from the top of its bounds, 2 points in from the left and right edges.
// An attributed text, when set and still matching text(), is drawn in place of the plain style.
// A disabled field draws its text at half strength.
//
// An editable field is one a person types into: a press makes it its window's first responder, and
// the keys typed then come to it. Its editor, when it has one, is told each edit and keeps the value
// (a password, a form that shows a placeholder while empty); without one an edit changes the text.
// The other keys reach the command handler first (a delegate's control:textView:doCommandBySelector:),
// which answers whether it used the command; Return that nobody used sends the field's action.
class TextField : public View {
 public:
  explicit TextField(std::string name, Rect frame = {});

  const TextStyle& style() const { return style_; }
  void setStyle(TextStyle style) { style_ = std::move(style); }
  void setFont(const Font& font) { style_.font = font; }
  void setTextColor(const Color& color) { style_.color = color; }
  void setAlignment(TextAlignment alignment) { style_.alignment = alignment; }
  void setLineBreakMode(LineBreak mode) { style_.lineBreak = mode; }
  // Sets the attributed text and text() to its plain characters.
  void setAttributedText(AttributedText text);
  // What is drawn: the attributed text, or text() in the field's style.
  AttributedText attributedText() const;
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  // The size the text needs, insets included; with maxWidth > 0 it wraps or truncates at it.
  Size fittingSize(double maxWidth = 0) const;

  // ---- Typing ----
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  using Editor = std::function<void(const TextEdit&)>;
  void setEditor(Editor editor) { editor_ = std::move(editor); }
  using CommandHandler = std::function<bool(const std::string& selector)>;
  void setCommandHandler(CommandHandler handler) { commandHandler_ = std::move(handler); }
  using Action = std::function<void(TextField&)>;
  void setAction(Action action) { action_ = std::move(action); }

  // An editable, enabled field takes presses and keys.
  bool acceptsFirstResponder() const override { return editable_ && enabled_; }
  bool mouseDown(const Point& local) override;
  void insertText(const std::string& text) override;
  void doCommandBySelector(const std::string& selector) override;

  void draw(Canvas& canvas) override;

  static constexpr double kHorizontalInset = 2;

 private:
  void edit(const TextEdit& edit);

  TextStyle style_;
  std::optional<AttributedText> attributed_;
  bool enabled_ = true;
  bool editable_ = false;
  Editor editor_;
  CommandHandler commandHandler_;
  Action action_;
};

enum class ImageScaling {
  ProportionallyDown,      // shrinks to fit, keeping the aspect ratio; never grows
  ProportionallyUpOrDown,  // fits, keeping the aspect ratio
  AxesIndependently,       // fills the bounds
  None,                    // natural size
};

// Fits a picture of the size into the rectangle as the scaling says, centred.
Rect placeImage(Size image, const Rect& in, ImageScaling scaling);

// An image view: draws its image centred in its bounds, scaled as set (proportionally down by
// default). A missing named image draws its placeholder over the bounds; no image draws nothing.
class ImageView : public View {
 public:
  explicit ImageView(std::string name, Rect frame = {});

  const Image& image() const { return image_; }
  void setImage(Image image) { image_ = std::move(image); }
  ImageScaling imageScaling() const { return scaling_; }
  void setImageScaling(ImageScaling scaling) { scaling_ = scaling; }

  void draw(Canvas& canvas) override;

 private:
  Image image_;
  ImageScaling scaling_ = ImageScaling::ProportionallyDown;
};

// A filled and optionally framed rectangle, with round corners when a radius is set: plain colour
// areas, veils and rounded panels.
class Box : public View {
 public:
  explicit Box(std::string name, Rect frame = {});

  const std::optional<Color>& fillColor() const { return fill_; }
  void setFillColor(std::optional<Color> color) { fill_ = color; }
  const std::optional<Color>& borderColor() const { return border_; }
  void setBorderColor(std::optional<Color> color) { border_ = color; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width) { borderWidth_ = width; }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { cornerRadius_ = radius; }

  void draw(Canvas& canvas) override;

 private:
  std::optional<Color> fill_;
  std::optional<Color> border_;
  double borderWidth_ = 1;
  double cornerRadius_ = 0;
};

enum class ImagePosition { NoImage, ImageOnly, ImageLeft, ImageRight, ImageAbove, ImageBelow, ImageOverlaps };

// A push button. Its title is the view's text(); an attributed title (and one for the pressed
// look), an image and a pressed image are optional. The base look is a rounded bezel with the image
// and the title laid out as imagePosition says; custom-drawn buttons override draw() and use the
// state here (enabled, highlighted, the images and titles). performClick() sends the action when
// the button is enabled and shown, as a click does: a press highlights an enabled button, and the
// release inside it unhighlights it and performs the click.
class Button : public View {
 public:
  using Action = std::function<void(Button&)>;

  explicit Button(std::string name, Rect frame = {});

  const std::string& title() const { return text(); }
  void setTitle(std::string title) { setText(std::move(title)); }
  const std::optional<AttributedText>& attributedTitle() const { return attributedTitle_; }
  void setAttributedTitle(std::optional<AttributedText> title) { attributedTitle_ = std::move(title); }
  const std::optional<AttributedText>& attributedAlternateTitle() const { return alternateTitle_; }
  void setAttributedAlternateTitle(std::optional<AttributedText> title) { alternateTitle_ = std::move(title); }
  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  const Color& titleColor() const { return titleColor_; }
  void setTitleColor(const Color& color) { titleColor_ = color; }

  const Image& image() const { return image_; }
  void setImage(Image image) { image_ = std::move(image); }
  const Image& alternateImage() const { return alternateImage_; }
  void setAlternateImage(Image image) { alternateImage_ = std::move(image); }
  ImagePosition imagePosition() const { return imagePosition_; }
  void setImagePosition(ImagePosition position) { imagePosition_ = position; }
  ImageScaling imageScaling() const { return imageScaling_; }
  void setImageScaling(ImageScaling scaling) { imageScaling_ = scaling; }

  bool isBordered() const { return bordered_; }
  void setBordered(bool bordered) { bordered_ = bordered; }
  const std::optional<Color>& bezelColor() const { return bezelColor_; }
  void setBezelColor(std::optional<Color> color) { bezelColor_ = color; }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  int state() const { return state_; }
  void setState(int state) { state_ = state; }

  void setAction(Action action) { action_ = std::move(action); }
  // Sends the action when enabled and not hidden (itself or an ancestor); true when it was sent.
  virtual bool performClick();

  // A press is taken (a disabled button takes it too, and does nothing with it).
  bool mouseDown(const Point& local) override;
  void mouseUp(const Point& local, bool inside) override;

  void draw(Canvas& canvas) override;

  // The title as drawn: the attributed title (the alternate one while highlighted, when set), or
  // the title in the button's font and colour, centred and truncated at the tail.
  AttributedText drawnTitle() const;

 private:
  std::optional<AttributedText> attributedTitle_;
  std::optional<AttributedText> alternateTitle_;
  Font font_ = Font::system(13);
  Color titleColor_ = Color::black();
  Image image_;
  Image alternateImage_;
  ImagePosition imagePosition_ = ImagePosition::NoImage;
  ImageScaling imageScaling_ = ImageScaling::ProportionallyDown;
  bool bordered_ = true;
  std::optional<Color> bezelColor_;
  bool enabled_ = true;
  bool highlighted_ = false;
  int state_ = 0;
  Action action_;
};

}  // namespace appkit
