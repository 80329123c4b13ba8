#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"
#include "platform/appkit/graphics.h"

namespace appkit {

// A font as the screens ask for it: a face name (empty for the system font), a size in points, a
// weight on the platform's scale (0 regular, 0.23 medium, 0.3 semibold, 0.4 bold; negative is
// lighter) and the bold and italic traits.
//
// Text is laid out with the DejaVu fonts of Debian's fonts-dejavu-core package and nothing else, so
// a text measures the same on every machine. The system font is DejaVu Sans; a named face the
// package does not have ("Lucida Grande", "Verdana") falls back to the system font of the same size,
// as named faces do on any system that lacks them. The record keeps the name asked for.
struct Font {
  std::string family;  // "" is the system font
  double size = 13;
  double weight = 0;
  bool bold = false;
  bool italic = false;

  static Font system(double size, double weight = 0) { return Font{"", size, weight, false, false}; }
  static Font boldSystem(double size) { return Font{"", size, 0, true, false}; }
  static Font named(std::string family, double size) { return Font{std::move(family), size, 0, false, false}; }
  // The same face converted to neither bold nor italic, as the font manager converts banner fonts.
  Font plain() const { return Font{family, size, 0, false, false}; }
  // The face the text is drawn with: the family when the fixed font set has it, else "DejaVu Sans".
  std::string resolvedFamily() const;
  bool operator==(const Font&) const = default;
};

enum class TextAlignment { Left, Right, Center, Justified, Natural };

// How lines are broken when the text is wider than its box. The truncating modes and Clip keep each
// paragraph on one line.
enum class LineBreak { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// The attributes of a run of text.
struct TextStyle {
  Font font;
  Color color = Color::black();
  TextAlignment alignment = TextAlignment::Natural;
  LineBreak lineBreak = LineBreak::WordWrap;
  double lineHeight = 0;  // > 0: every line exactly this high (minimum and maximum line height)
  bool underline = false;
  std::optional<Shadow> shadow;
  bool operator==(const TextStyle&) const = default;
};

struct TextRun {
  std::string text;
  TextStyle style;
  bool operator==(const TextRun&) const = default;
};

// Text with attributes, built from runs. The paragraph settings (alignment, line breaking, line
// height) of the first run hold for the whole text, as the first character's paragraph style
// governs a paragraph. Text is always drawn as plain characters: nothing in it is interpreted as
// markup, and bytes that are not UTF-8 are drawn as replacement characters.
class AttributedText {
 public:
  AttributedText() = default;
  AttributedText(std::string text, TextStyle style) { append(std::move(text), std::move(style)); }

  void append(std::string text, TextStyle style);
  // Gives the characters from byte offset `from` (length bytes) their own style, splitting runs.
  void setStyle(size_t from, size_t length, const TextStyle& style);

  std::string plainText() const;
  bool empty() const;
  const std::vector<TextRun>& runs() const { return runs_; }
  // The style of the first run (the default style when there is none).
  TextStyle paragraphStyle() const;
  bool operator==(const AttributedText&) const = default;

 private:
  std::vector<TextRun> runs_;
};

// The size a text takes. With maxWidth > 0 the wrapping modes break lines at that width and the
// truncating modes shorten the line to it; with maxWidth <= 0 every paragraph is one line at its
// natural width.
Size measureText(const AttributedText& text, double maxWidth = 0);
Size measureText(const std::string& text, const TextStyle& style, double maxWidth = 0);

}  // namespace appkit
