/*
 * Looks up localised texts and fills their placeholders by plain scanning, so a conversion that is
 * not recognised is simply copied through. A text from localized can go on to fillFirst or
 * replaceFirst, and then to a label or to speak. Nothing is kept here between calls; lookups and
 * speech go through shared helper objects.
 */
#include "room/screens/screen_texts.h"

#include "platform/jcommonui/bundle_helper.h"
#include "room/core/util/pt_util_helper.h"

namespace room::screens {

namespace {

// The length of the conversion that starts at text[at] == '%' ("%@", "%d", "%ld", "%lld", "%lu",
// "%i", "%u", "%1$@" ...), or 0 when none starts there.
size_t conversionLength(const std::string& text, size_t at) {
  size_t i = at + 1;
  // An argument position ("1$").
  size_t digits = i;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  // Digits are skipped only when a '$' follows them: "%1$@" gives 4, while "%5d" gives 0 because
  // '5' is no conversion letter.
  if (digits > i && digits < text.size() && text[digits] == '$') i = digits + 1;
  while (i < text.size() && (text[i] == 'l' || text[i] == 'q' || text[i] == 'h')) ++i;
  if (i < text.size() && (text[i] == '@' || text[i] == 'd' || text[i] == 'i' || text[i] == 'u')) return i + 1 - at;
  return 0;
}

}  // namespace

std::string localized(const std::string& key) { return JPBundleHelper::sharedInstance()->localizedString(key); }

std::string localized(const std::string& key, const std::string& defaultText) {
  return JPBundleHelper::sharedInstance()->localizedString(key, defaultText);
}

std::string fillFirst(const std::string& text, const std::string& value) {
  std::string out;
  bool filled = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // After one placeholder is filled, later ones stay as they are: "%@ of %@" with "A" becomes "A
    // of %@".
    const size_t length = filled ? 0 : conversionLength(text, i);
    if (length == 0) {
      out += '%';
      continue;
    }
    // The value goes straight to the output and is not scanned again, so a '%' inside it survives.
    out += value;
    filled = true;
    i += length - 1;
  }
  return out;
}

std::string fillFirst(const std::string& text, int64_t value) { return fillFirst(text, std::to_string(value)); }

bool replaceFirst(std::string& text, const std::string& placeholder, const std::string& value) {
  const size_t at = text.find(placeholder);
  // An empty placeholder is found at position 0, so without its own test the value would be
  // inserted at the front.
  if (placeholder.empty() || at == std::string::npos) return false;
  text.replace(at, placeholder.size(), value);
  return true;
}

appkit::TextStyle textStyle(const appkit::Font& font, const appkit::Color& color, appkit::TextAlignment alignment,
                            appkit::LineBreak lineBreak, double lineHeight) {
  appkit::TextStyle style;
  style.font = font;
  style.color = color;
  style.alignment = alignment;
  style.lineBreak = lineBreak;
  style.lineHeight = lineHeight;
  return style;
}

void speak(const std::string& text) { JPPTUtilHelper::sharedHelper()->accessibilityReadString(text); }

}  // namespace room::screens
