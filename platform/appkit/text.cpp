#include "platform/appkit/text.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/appkit/cairo_support.h"
#include "platform/commonkit/logging.h"

namespace appkit {

namespace {

// The fonts of Debian's fonts-dejavu-core package, and only those: the folder also takes the faces
// of other packages (fonts-dejavu-extra's condensed and light faces), which must not change how a
// text measures on the machines that have them.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kFontFiles[] = {
    "DejaVuSans.ttf",          "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
    "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf",     "DejaVuSerif-Bold.ttf",
};
constexpr const char* kSystemFamily = "DejaVu Sans";

// One pango context over a font map that sees the fixed fonts alone, with hinting off and 72 dots
// an inch, so a point is a pixel and glyph advances do not depend on the machine's font settings.
// It lives as long as the process.
struct TextSystem {
  PangoFontMap* fontMap = nullptr;
  PangoContext* context = nullptr;
  std::vector<std::string> families;

  TextSystem() {
    FcConfig* config = FcConfigCreate();
    int loaded = 0;
    for (const char* file : kFontFiles) {
      std::string path = std::string(kFontFolder) + file;
      if (FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) ++loaded;
    }
    if (loaded == 0) {
      LOG_ERROR_LINE << "[appkit] no fonts in " << kFontFolder
                     << " (package fonts-dejavu-core); texts are measured empty and not drawn";
    }
    fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
    FcConfigDestroy(config);  // the font map holds its own reference
    context = pango_font_map_create_context(fontMap);
    pango_cairo_context_set_resolution(context, 72);
    pango_context_set_round_glyph_positions(context, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    if (loaded > 0) {
      PangoFontFamily** list = nullptr;
      int count = 0;
      pango_font_map_list_families(fontMap, &list, &count);
      for (int i = 0; i < count; ++i) families.emplace_back(pango_font_family_get_name(list[i]));
      g_free(list);
    }
  }

  bool usable() const { return !families.empty(); }
};

TextSystem& textSystem() {
  static TextSystem* system = new TextSystem();
  return *system;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Valid UTF-8: bytes that are not (a NUL included) become U+FFFD. Texts come from outside (the
// engine, calendars, controllers); pango given invalid text complains on standard error each time.
std::string sanitized(const std::string& text) {
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

PangoWeight pangoWeight(const Font& font) {
  if (font.bold) return PANGO_WEIGHT_BOLD;
  if (font.weight >= 0.5) return PANGO_WEIGHT_HEAVY;
  if (font.weight >= 0.4) return PANGO_WEIGHT_BOLD;
  if (font.weight >= 0.3) return PANGO_WEIGHT_SEMIBOLD;
  if (font.weight >= 0.2) return PANGO_WEIGHT_MEDIUM;
  if (font.weight <= -0.4) return PANGO_WEIGHT_LIGHT;
  return PANGO_WEIGHT_NORMAL;
}

guint16 channel(double v) { return static_cast<guint16>(std::clamp(v, 0.0, 1.0) * 65535 + 0.5); }

void addAttribute(PangoAttrList* list, PangoAttribute* attribute, size_t start, size_t end) {
  attribute->start_index = static_cast<guint>(start);
  attribute->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attribute);
}

}  // namespace

std::string Font::resolvedFamily() const {
  for (const auto& known : textSystem().families) {
    if (sameName(known, family)) return known;
  }
  return kSystemFamily;
}

void AttributedText::append(std::string text, TextStyle style) {
  if (!runs_.empty() && runs_.back().style == style) {
    runs_.back().text += text;
    return;
  }
  runs_.push_back(TextRun{std::move(text), std::move(style)});
}

void AttributedText::setStyle(size_t from, size_t length, const TextStyle& style) {
  std::vector<TextRun> out;
  size_t at = 0;
  const size_t until = from + length;
  for (const auto& run : runs_) {
    const size_t start = at;
    const size_t end = at + run.text.size();
    at = end;
    if (end <= from || start >= until) {
      out.push_back(run);
      continue;
    }
    size_t a = std::max(from, start) - start;
    size_t b = std::min(until, end) - start;
    if (a > 0) out.push_back(TextRun{run.text.substr(0, a), run.style});
    out.push_back(TextRun{run.text.substr(a, b - a), style});
    if (b < run.text.size()) out.push_back(TextRun{run.text.substr(b), run.style});
  }
  runs_.clear();
  for (auto& run : out) append(std::move(run.text), std::move(run.style));
}

std::string AttributedText::plainText() const {
  std::string out;
  for (const auto& run : runs_) out += run.text;
  return out;
}

bool AttributedText::empty() const {
  return std::all_of(runs_.begin(), runs_.end(), [](const TextRun& r) { return r.text.empty(); });
}

TextStyle AttributedText::paragraphStyle() const { return runs_.empty() ? TextStyle{} : runs_.front().style; }

namespace detail {

namespace {
// A box's side in Pango's units, to the nearest unit: a box made as wide as its text measures, through
// sums that lose a last bit, would otherwise lose a whole unit and shorten the line it should hold.
int pangoUnits(double points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }
}  // namespace

void GObjectUnref::operator()(void* object) const { g_object_unref(object); }

bool haveFonts() { return textSystem().usable(); }

LayoutPtr makeLayout(const AttributedText& text, const LayoutBox& box, const std::optional<Color>& colorOverride) {
  LayoutPtr layout(pango_layout_new(textSystem().context));
  std::string all;
  PangoAttrList* attributes = pango_attr_list_new();
  for (const auto& run : text.runs()) {
    std::string part = sanitized(run.text);
    const size_t start = all.size();
    all += part;
    const size_t end = all.size();
    if (start == end) continue;
    const TextStyle& s = run.style;
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, s.font.resolvedFamily().c_str());
    pango_font_description_set_absolute_size(description, std::max(s.font.size, 0.0) * PANGO_SCALE);
    pango_font_description_set_weight(description, pangoWeight(s.font));
    pango_font_description_set_style(description, s.font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    addAttribute(attributes, pango_attr_font_desc_new(description), start, end);
    pango_font_description_free(description);
    const Color c = colorOverride.value_or(s.color);
    addAttribute(attributes, pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue)), start, end);
    // Pango takes alpha from 1 (transparent) to 65535.
    addAttribute(attributes, pango_attr_foreground_alpha_new(std::max<guint16>(channel(c.alpha), 1)), start, end);
    if (s.underline) addAttribute(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    if (s.lineHeight > 0) {
      addAttribute(attributes, pango_attr_line_height_new_absolute(static_cast<int>(s.lineHeight * PANGO_SCALE)), start,
                   end);
    }
  }
  pango_layout_set_text(layout.get(), all.data(), static_cast<int>(all.size()));
  const TextStyle paragraph = text.paragraphStyle();
  // Character wrapping cuts a line before the first character that does not fit and adds nothing:
  // a hyphen put in where a word is cut would change the text (an address broken inside a word
  // would read as another address), and the hyphen's own width would move the cut back to a word.
  if (paragraph.lineBreak == LineBreak::CharWrap && !all.empty()) {
    addAttribute(attributes, pango_attr_insert_hyphens_new(FALSE), 0, all.size());
  }
  pango_layout_set_attributes(layout.get(), attributes);
  pango_attr_list_unref(attributes);

  switch (paragraph.alignment) {
    case TextAlignment::Right:
      pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
      break;
    case TextAlignment::Center:
      pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
      break;
    case TextAlignment::Justified:
      pango_layout_set_justify(layout.get(), TRUE);
      [[fallthrough]];
    default:
      pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
  }
  if (box.width > 0) {
    switch (paragraph.lineBreak) {
      case LineBreak::WordWrap:
      case LineBreak::CharWrap:
        pango_layout_set_width(layout.get(), pangoUnits(box.width));
        pango_layout_set_wrap(layout.get(),
                              paragraph.lineBreak == LineBreak::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        if (box.truncateLastLine && box.height > 0) {
          pango_layout_set_height(layout.get(), pangoUnits(box.height));
          pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
        }
        break;
      case LineBreak::TruncateHead:
      case LineBreak::TruncateTail:
      case LineBreak::TruncateMiddle:
        pango_layout_set_width(layout.get(), pangoUnits(box.width));
        pango_layout_set_height(layout.get(), -1);  // one line a paragraph
        pango_layout_set_ellipsize(layout.get(), paragraph.lineBreak == LineBreak::TruncateHead ? PANGO_ELLIPSIZE_START
                                                 : paragraph.lineBreak == LineBreak::TruncateTail
                                                     ? PANGO_ELLIPSIZE_END
                                                     : PANGO_ELLIPSIZE_MIDDLE);
        break;
      case LineBreak::Clip:
        break;  // one line a paragraph, cut off by the box when drawn
    }
  }
  return layout;
}

}  // namespace detail

Size measureText(const AttributedText& text, double maxWidth) {
  if (text.empty() || !detail::haveFonts()) return {};
  auto layout = detail::makeLayout(text, detail::LayoutBox{maxWidth, 0, false});
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  return Size{static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

Size measureText(const std::string& text, const TextStyle& style, double maxWidth) {
  return measureText(AttributedText(text, style), maxWidth);
}

}  // namespace appkit
