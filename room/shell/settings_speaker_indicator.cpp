/*
 * Draws a speech bubble with one centred line of text whose notch and wording both follow a single
 * testing flag. The texts are looked up once in awakeFromNib and kept until cleanup; setIsTesting
 * only flips the flag and asks for a redraw, and draw works out the outline afresh from the
 * current bounds.
 */
#include "room/shell/settings_speaker_indicator.h"

#include <cmath>

#include "platform/appkit/canvas.h"
#include "platform/appkit/graphics.h"
#include "platform/appkit/text.h"
#include "room/shell/shell_texts.h"

namespace {

const appkit::Color kFill = appkit::Color::rgb(0.996, 0.984, 0.835);
const appkit::Color kStroke = appkit::Color::white(0.192);
const appkit::Color kTextColor = appkit::Color::white(0.2);

}  // namespace

JMSettingsSpeakerIndicator::JMSettingsSpeakerIndicator(std::string name, appkit::Rect frame)
    : View(std::move(name), frame) {}

void JMSettingsSpeakerIndicator::awakeFromNib() {
  testIndicatorString_ = room::shell::localized("PT_SETTINGS_SPEAKER_TEST_INDICATOR",
                                                "Click Test Speaker to hear the test sound");
  selectIndicatorString_ = room::shell::localized("PT_SETTINGS_SPEAKER_SELECT_INDICATOR",
                                                  "No sound? Select another speaker");
  setNeedsDisplay();
}

// Asks for no redraw; a draw after this still paints the bubble, but with empty text.
void JMSettingsSpeakerIndicator::cleanup() {
  testIndicatorString_.clear();
  selectIndicatorString_.clear();
}

void JMSettingsSpeakerIndicator::setIsTesting(bool testing) {
  isTesting_ = testing;
  setNeedsDisplay();
}

// While testing, the tip is measured from the bubble's right edge, otherwise from its left.
// Truncation puts it on a whole coordinate, so 57.8 becomes 57.
double JMSettingsSpeakerIndicator::notchTipX(const appkit::Rect& bounds, bool testing) {
  const appkit::Rect bubble = bounds.insetBy(kInset, kInset);
  return std::trunc(testing ? bubble.maxX() - kTestingTipFromRight : bubble.x() + kIdleTipFromLeft);
}

appkit::Path JMSettingsSpeakerIndicator::bubblePath(const appkit::Rect& bounds, bool testing) {
  const appkit::Rect b = bounds.insetBy(kInset, kInset);
  const double tip = notchTipX(bounds, testing);
  appkit::Path path;
  path.moveTo({b.x(), b.y()});
  path.lineTo({b.x(), b.maxY()});
  path.lineTo({tip - kNotchHalfWidth, b.maxY()});
  // The tip reaches past the inset rectangle into the margin, so a kNotchHeight above kInset would
  // leave the view's bounds.
  path.lineTo({tip, b.maxY() + kNotchHeight});
  path.lineTo({tip + kNotchHalfWidth, b.maxY()});
  path.lineTo({b.maxX(), b.maxY()});
  path.lineTo({b.maxX(), b.y()});
  path.close();
  return path;
}

void JMSettingsSpeakerIndicator::draw(appkit::Canvas& canvas) {
  const appkit::Rect b = bounds();
  const appkit::Path bubble = bubblePath(b, isTesting_);
  canvas.fillPath(bubble, kFill);
  canvas.strokePath(bubble, kStroke, 1);

  appkit::TextStyle style;
  // A face the system lacks falls back to the system font of the same size.
  style.font = appkit::Font::named("Lucida Grande", 13);
  style.color = kTextColor;
  style.lineBreak = appkit::LineBreak::TruncateTail;
  const appkit::AttributedText text(isTesting_ ? selectIndicatorString_ : testIndicatorString_, style);
  appkit::Size size = appkit::measureText(text);
  // Text wider than the view is cut at its tail: in a view 200 wide, a 260 text gets width 200 at
  // x 0, while a 120 one starts at x 40.
  size.width = std::min(size.width, b.width());
  const appkit::Rect at = appkit::Rect::make((b.width() - size.width) / 2, (b.height() - size.height) / 2 + 1,
                                             size.width, size.height);
  canvas.drawText(text, at, true);
}
