/*
 * Turns UTF-8 into code points and back, and builds on that the length limits, the password filter
 * and the dots of the input fields; the rest draws centred text, background pictures and rounded
 * corners. Lengths and carets are counted in UTF-16 units, but dots and the hidden description
 * count code points, so a character above U+FFFF is two in the first and one in the second.
 */
#include "room/screens/controls/text_fields.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/appkit/canvas.h"

namespace {

// The code points of a UTF-8 text; a byte that starts no valid sequence reads as U+FFFD.
std::vector<char32_t> decode(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The leading bits tell how many continuation bytes follow: C3 announces one, so C3 A9 becomes
    // (3 << 6) | 0x29 = U+00E9. A continuation byte in first place gets -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    bool valid = extra >= 0;
    for (int k = 1; valid && k <= extra; ++k) {
      if (i + k >= text.size()) {
        valid = false;
        break;
      }
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(0xFFFD);
      // Only one byte is skipped and decoding resumes at the next, so a text cut off after E2 82
      // gives two U+FFFD.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += 1 + static_cast<size_t>(extra);
  }
  return out;
}

// The reverse of decode for one code point: U+20AC is split into 4, 6 and 6 bits and appended as
// E2 82 AC.
void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t units(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }

}  // namespace

namespace room::screens {

size_t utf16Length(const std::string& text) {
  size_t n = 0;
  for (char32_t cp : decode(text)) n += units(cp);
  return n;
}

appkit::AttributedText hyperlinkFromString(const std::string& text, const appkit::Font& font) {
  appkit::TextStyle style;
  style.font = font;
  style.color = appkit::Color::rgb(0, 0, 1);
  style.underline = true;
  return appkit::AttributedText(text, style);
}

appkit::Image roundedCornerImage(const appkit::Image& image, int radius) {
  // A fractional size is cut to whole points and the picture scaled to fit: 100.6 x 50.2 is drawn
  // as 100 x 50.
  const appkit::Size size{std::trunc(image.size().width), std::trunc(image.size().height)};
  return appkit::Image::drawn(size, [&](appkit::Canvas& canvas) {
    const appkit::Rect all{{0, 0}, size};
    canvas.clipToPath(radius <= 0 ? appkit::Path::rect(all) : appkit::Path::roundedRect(all, radius));
    canvas.drawImage(image, all);
  });
}

}  // namespace room::screens

// ---- Key-up fields ----

JPKeyupTextField::JPKeyupTextField(std::string name, appkit::Rect frame) : TextField(std::move(name), frame) {}

void JPKeyupTextField::keyUp() {
  // The base class handles the key first; a headless field has nothing more to do with it.
  if (keyupAction_) {
    // Runs a copy, because the action may call cleanUp or set another action, which would destroy
    // the stored function while it is still running.
    Action action = keyupAction_;
    action(*this);
  }
}

void JPKeyupTextField::textDidChange() {
  if (textChangeAction_) {
    Action action = textChangeAction_;
    action(*this);
  }
}

void JPKeyupTextField::cleanUp() {
  keyupAction_ = nullptr;
  textChangeAction_ = nullptr;
}

void JPKeyupSecureTextField::draw(appkit::Canvas& canvas) {
  if (text().empty()) return;
  std::string dots;
  // One dot per code point, so a letter of two bytes does not show as two.
  for (size_t i = 0; i < decode(text()).size(); ++i) dots += "\u2022";
  canvas.drawText(appkit::AttributedText(dots, style()), bounds().insetBy(kHorizontalInset, 0));
}

std::string JPKeyupSecureTextField::textDescription() const {
  if (text().empty()) return {};
  const size_t characters = decode(text()).size();
  return "(hidden, " + std::to_string(characters) + (characters == 1 ? " character)" : " characters)");
}

// ---- Formatters ----

std::optional<std::string> JPMaxLengthFormatter::stringForObjectValue(const platform::Value& value) const {
  if (!value.isString()) return std::nullopt;
  return value.asString();
}

bool JPMaxLengthFormatter::getObjectValue(const std::string& text, std::string* value) const {
  if (value) *value = text;
  return true;
}

bool JPMaxLengthFormatter::isPartialStringValid(const std::string& proposed, JMTextSelection*, const std::string&,
                                                const JMTextSelection&, std::string*) const {
  // The limit itself is allowed: by default 50 units pass and 51 are refused.
  return withinMaxLength(room::screens::utf16Length(proposed));
}

bool JPPasswordFormatter::isAllowed(char32_t c) {
  if (c == '_' || c == '-' || c == '@' || c == '*') return true;
  // The mask has one bit set, for the character's general category. N covers more than decimal
  // digits, Roman numerals for instance. U+FFFD is a symbol, so bytes that could not be decoded
  // are filtered out.
  const uint32_t mask = U_GET_GC_MASK(static_cast<UChar32>(c));
  return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::string JPPasswordFormatter::filtered(const std::string& text) {
  std::string out;
  for (char32_t cp : decode(text)) {
    if (isAllowed(cp)) encode(cp, out);
  }
  return out;
}

std::optional<std::string> JPPasswordFormatter::stringForObjectValue(const platform::Value& value) const {
  // An empty value gives none, whereas a text whose characters are all filtered away gives an
  // empty string.
  if (!value.isString() || value.asString().empty()) return std::nullopt;
  return filtered(value.asString());
}

bool JPPasswordFormatter::getObjectValue(const std::string& text, std::string* value) const {
  if (value) *value = filtered(text);
  return true;
}

bool JPPasswordFormatter::isPartialStringValid(const std::string& proposed, JMTextSelection* proposedSelection,
                                               const std::string& original, const JMTextSelection& originalSelection,
                                               std::string* replacement) const {
  const size_t proposedLength = room::screens::utf16Length(proposed);
  // Measured before filtering, so 51 units are refused even if one of them would be dropped. The
  // selection and the replacement stay untouched then.
  if (!withinMaxLength(proposedLength)) return false;
  const std::string clean = filtered(proposed);
  const size_t originalLength = room::screens::utf16Length(original);
  const size_t newCaret = proposedSelection ? proposedSelection->location : proposedLength;
  // How far the caret moved: by the proposal's caret when the text grew or shrank, else over the
  // replaced selection.
  const int64_t added = proposedLength != originalLength
                            ? static_cast<int64_t>(newCaret) - static_cast<int64_t>(originalSelection.location)
                            : static_cast<int64_t>(originalSelection.length);
  int64_t allowedBefore = 0;
  size_t at = 0;
  // Characters the filter removes take no room in the cleaned text, so only the allowed ones
  // before the selection count towards the caret.
  for (char32_t cp : decode(original)) {
    if (at >= originalSelection.location) break;
    if (isAllowed(cp)) allowedBefore += static_cast<int64_t>(units(cp));
    at += units(cp);
  }
  const int64_t n = allowedBefore + added;
  const size_t cleanLength = room::screens::utf16Length(clean);
  // n is tested before the cast, as a negative number would become a huge size_t. The upper bound
  // covers dropped input: typing ! at the end of ab gives n = 2 + 1 = 3, and the caret stays at 2.
  const size_t caret = n <= 0 ? 0 : std::min(static_cast<size_t>(n), cleanLength);
  if (replacement) *replacement = clean;
  if (proposedSelection) proposedSelection->location = caret;
  return true;
}

// ---- Vertically centred cells ----

appkit::Rect JMVerticallyCenteredTextFieldCell::drawingRectForBounds(const appkit::Rect& baseRect,
                                                                     appkit::Size cellSize) {
  appkit::Rect r = baseRect;
  // A rectangle 40 high with text 20 high has a surplus of 20: y moves by 10 and the height
  // becomes 20. Text as tall as the rectangle or taller leaves it unchanged.
  const float surplus = static_cast<float>(r.height()) - static_cast<float>(cellSize.height);
  if (surplus > 0) {
    r = appkit::Rect::make(r.x(), r.y() + surplus / 2, r.width() - surplus / 2, r.height() - surplus);
  }
  return r;
}

void JMVerticallyCenteredTextFieldCell::drawInteriorWithFrame(appkit::Canvas& canvas, const appkit::Rect& frame,
                                                              const appkit::AttributedText& text) {
  const appkit::Color background = backgroundColor_.value_or(appkit::Color::clear());
  const double a = background.alpha;
  if (a != 0 && a != 1) {
    // Painted here once, so the base class paints no second layer of a translucent colour.
    originalBackgroundColor_ = background;
    backgroundColor_ = appkit::Color::clear();
  } else if (background != appkit::Color::clear()) {
    originalBackgroundColor_ = background;
  }
  // Holds on later draws too: after a translucent colour backgroundColor_ is clear, neither branch
  // above runs, and the saved colour is painted again.
  if (originalBackgroundColor_) {
    canvas.save();
    // Copy keeps repeated draws from building up a translucent colour; restore ends the mode
    // before the text is drawn.
    canvas.setCompositing(appkit::Compositing::Copy);
    canvas.fillRect(frame, *originalBackgroundColor_);
    canvas.restore();
  }
  const appkit::Size size = appkit::measureText(text, frame.width());
  canvas.drawText(text, drawingRectForBounds(frame, size));
}

// ---- Background pictures ----

void JPLoginBackgroundView::setBgImage(appkit::Image image) {
  bgImage_ = std::move(image);
  setNeedsDisplay();
}

void JPLoginBackgroundView::draw(appkit::Canvas& canvas) {
  if (!bgImage_.isNull()) canvas.drawImage(bgImage_, bounds());
}

void JPBGTextField::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  if (!backgroundImage_.isNull()) canvas.drawImage(backgroundImage_, b);
  if (text().empty()) return;
  appkit::TextStyle plain;
  plain.font = appkit::Font::system(13);
  const appkit::AttributedText label(text(), plain);
  const appkit::Size size = appkit::measureText(label);
  // Text wider than the field gets a negative x and sticks out equally on both sides.
  canvas.drawText(
      label, appkit::Rect::make((b.width() - size.width) / 2, (b.height() - size.height) / 2, size.width, size.height));
}
