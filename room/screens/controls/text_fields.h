#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/foundation/dictionary.h"

// Small building blocks of the sign-in pages and the desktop-style shell windows: text fields that
// report key-up and text changes to a target, two input formatters, text cells that centre their
// text vertically, two views that draw a background picture, a link-styled text maker and a
// rounded-corner picture maker.

// A text field that tells its targets about key-ups and text changes.
class JPKeyupTextField : public appkit::TextField {
 public:
  using Action = std::function<void(JPKeyupTextField&)>;

  explicit JPKeyupTextField(std::string name, appkit::Rect frame = {});
  ~JPKeyupTextField() override { cleanUp(); }

  void setKeyupAction(Action action) { keyupAction_ = std::move(action); }
  void setTextChangeAction(Action action) { textChangeAction_ = std::move(action); }
  // After the base handling, the key-up action (when set) with the field.
  void keyUp();
  // In place of the base handling: the text-change action (when set) with the field, nothing else.
  void textDidChange();
  void cleanUp();

 private:
  Action keyupAction_;
  Action textChangeAction_;
};

// The same for a password: its characters are drawn as dots, and a description of the field (the
// window dump) tells only how many there are.
class JPKeyupSecureTextField : public JPKeyupTextField {
 public:
  using JPKeyupTextField::JPKeyupTextField;
  void draw(appkit::Canvas& canvas) override;
  std::string textDescription() const override;
};

// A place in an edited text, in UTF-16 code units as the platform's text system counts them.
struct JMTextSelection {
  size_t location = 0;
  size_t length = 0;
  bool operator==(const JMTextSelection&) const = default;
};

// An input formatter: what a field shows for a value, the value for a text, and whether a text being
// typed is accepted (or accepted in a replaced form, with a new caret).
class JMTextFormatter {
 public:
  virtual ~JMTextFormatter() = default;
  virtual std::optional<std::string> stringForObjectValue(const platform::Value& value) const = 0;
  virtual bool getObjectValue(const std::string& text, std::string* value) const = 0;
  // True to accept; a replacement (and its caret) may be handed back in place of the proposal.
  virtual bool isPartialStringValid(const std::string& proposed, JMTextSelection* proposedSelection,
                                    const std::string& original, const JMTextSelection& originalSelection,
                                    std::string* replacement) const = 0;
};

// A formatter with a length limit, in UTF-16 code units (50 unless set).
class JMLengthLimitedFormatter : public JMTextFormatter {
 public:
  int32_t maxLength() const { return maxLength_; }
  void setMaxLength(int32_t length) { maxLength_ = length; }

 protected:
  // Whether a text of that many code units stays within the limit (a negative limit admits none).
  bool withinMaxLength(size_t length) const { return length <= static_cast<size_t>(std::max(maxLength_, 0)); }

 private:
  int32_t maxLength_ = 50;
};

// Refuses a text longer than maxLength (50) UTF-16 code units; never changes a text.
class JPMaxLengthFormatter : public JMLengthLimitedFormatter {
 public:
  std::optional<std::string> stringForObjectValue(const platform::Value& value) const override;
  bool getObjectValue(const std::string& text, std::string* value) const override;
  bool isPartialStringValid(const std::string& proposed, JMTextSelection* proposedSelection,
                            const std::string& original, const JMTextSelection& originalSelection,
                            std::string* replacement) const override;
};

// Keeps only letters, marks and digits of every script and "_-@*"; refuses a text longer than
// maxLength (50) before filtering.
class JPPasswordFormatter : public JMLengthLimitedFormatter {
 public:
  static bool isAllowed(char32_t c);
  static std::string filtered(const std::string& text);
  std::optional<std::string> stringForObjectValue(const platform::Value& value) const override;
  bool getObjectValue(const std::string& text, std::string* value) const override;
  bool isPartialStringValid(const std::string& proposed, JMTextSelection* proposedSelection,
                            const std::string& original, const JMTextSelection& originalSelection,
                            std::string* replacement) const override;
};

// A text cell that centres its text vertically and paints its background itself, so a translucent
// background shows once. (The headless layer has no cells: a field that carries one calls it.)
class JMVerticallyCenteredTextFieldCell {
 public:
  virtual ~JMVerticallyCenteredTextFieldCell() = default;

  const std::optional<appkit::Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<appkit::Color> color) { backgroundColor_ = color; }
  const std::optional<appkit::Color>& originalBackgroundColor() const { return originalBackgroundColor_; }
  bool focusRing() const { return false; }

  // The base drawing rectangle moved half the spare height along y, as high as the text.
  static appkit::Rect drawingRectForBounds(const appkit::Rect& baseRect, appkit::Size cellSize);
  // Paints the background (replacing the pixels below) and the text in the centred rectangle.
  void drawInteriorWithFrame(appkit::Canvas& canvas, const appkit::Rect& frame, const appkit::AttributedText& text);
  // Where the field editor sits while editing or selecting: where the text is drawn.
  static appkit::Rect editingRectForFrame(const appkit::Rect& frame, appkit::Size cellSize) {
    return drawingRectForBounds(frame, cellSize);
  }

 private:
  std::optional<appkit::Color> backgroundColor_;
  std::optional<appkit::Color> originalBackgroundColor_;
};

class JMVerticallyCenteredSecureTextFieldCell : public JMVerticallyCenteredTextFieldCell {};

// A view that draws its picture scaled into its bounds.
class JPLoginBackgroundView : public appkit::View {
 public:
  using appkit::View::View;
  const appkit::Image& bgImage() const { return bgImage_; }
  void setBgImage(appkit::Image image);
  void cleanUp() { bgImage_ = {}; }
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::Image bgImage_;
};

// A text field drawn over a background picture, its text centred.
class JPBGTextField : public appkit::TextField {
 public:
  using appkit::TextField::TextField;
  void setBackgroundImage(appkit::Image image) { backgroundImage_ = std::move(image); }
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::Image backgroundImage_;
};

namespace room::screens {

// The whole text in the font, blue and underlined, as a link reads.
appkit::AttributedText hyperlinkFromString(const std::string& text, const appkit::Font& font);

// A copy of the picture clipped to a rectangle with round corners of the radius (whole points); 0
// gives an unrounded copy.
appkit::Image roundedCornerImage(const appkit::Image& image, int radius);

// The length of a UTF-8 text in UTF-16 code units.
size_t utf16Length(const std::string& text);

}  // namespace room::screens
