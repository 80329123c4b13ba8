#include "platform/appkit/layout_check.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/appkit/cairo_support.h"
#include "platform/appkit/window.h"

namespace appkit {

namespace {

// Drawings meet only when they share more than this much each way: lines that touch, and the
// rounding of a layout to whole device units, are not a fault.
constexpr double kTolerance = 1.0;
// Across windows: a fill at least this opaque hides what lies behind it (a dark veil at 0.9 leaves
// a trace no one reads); anything drawn at least this opaque is seen.
constexpr double kHidingAlpha = 0.85;
constexpr double kVisibleAlpha = 0.05;

struct TextLayout {
  Rect extent;
  bool clipped = false;
};

TextLayout layOut(const DrawCommand& c) {
  const Rect& r = c.rect;
  TextLayout out;
  out.extent = Rect::make(r.x(), r.maxY(), 0, 0);
  if (c.text.empty() || !detail::haveFonts()) return out;
  const TextStyle paragraph = c.text.paragraphStyle();
  auto layout = detail::makeLayout(c.text, detail::LayoutBox{r.width(), r.height(), c.truncateLastLine});
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  double x = static_cast<double>(logical.x) / PANGO_SCALE;
  const double y = static_cast<double>(logical.y) / PANGO_SCALE;
  const double w = static_cast<double>(logical.width) / PANGO_SCALE;
  const double h = static_cast<double>(logical.height) / PANGO_SCALE;
  if (paragraph.lineBreak == LineBreak::Clip || r.width() <= 0) {
    // An unbroken layout is aligned in the box as a block, as the renderer does.
    const double slack = r.width() - w;
    if (paragraph.alignment == TextAlignment::Center) x += slack / 2;
    if (paragraph.alignment == TextAlignment::Right) x += slack;
  }
  out.clipped = h > r.height() + kTolerance || x < -kTolerance || x + w > r.width() + kTolerance;
  const double shownH = std::min(h, r.height() - y);
  const double left = std::max(r.x() + x, r.x());
  const double right = std::min(r.x() + x + w, r.maxX());
  out.extent = Rect::make(left, r.maxY() - y - shownH, std::max(0.0, right - left), std::max(0.0, shownH));
  return out;
}

std::string quoted(const DrawCommand& c) {
  std::string text = c.text.plainText();
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return "\"" + text + "\"";
}

bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char ch) { return ch == ' ' || ch == '\n' || ch == '\t'; });
}

// Whether a meets b by more than the tolerance each way.
bool meet(const Rect& a, const Rect& b) {
  const double w = std::min(a.maxX(), b.maxX()) - std::max(a.x(), b.x());
  const double h = std::min(a.maxY(), b.maxY()) - std::max(a.y(), b.y());
  return w > kTolerance && h > kTolerance;
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x() >= outer.x() - kTolerance && inner.y() >= outer.y() - kTolerance &&
         inner.maxX() <= outer.maxX() + kTolerance && inner.maxY() <= outer.maxY() + kTolerance;
}

}  // namespace

Rect drawnTextExtent(const DrawCommand& text) { return layOut(text).extent; }

std::vector<std::string> checkDrawing(const Canvas& canvas) {
  std::vector<std::string> problems;
  const Rect whole = Rect::make(0, 0, canvas.size().width, canvas.size().height);
  struct Drawn {
    const DrawCommand* command;
    Rect extent;
  };
  std::vector<Drawn> texts;
  const auto& commands = canvas.commands();
  // A text that a later opaque fill covers whole (a menu or a panel drawn over it) is not seen.
  const auto covered = [&](size_t index, const Rect& extent) {
    for (size_t k = index + 1; k < commands.size(); ++k) {
      const DrawCommand& f = commands[k];
      if (f.kind != DrawKind::Fill || f.compositing != Compositing::SourceOver || f.color.alpha * f.alpha < 0.99)
        continue;
      Rect area = f.path.bounds();
      for (const auto& clip : f.clip) area = area.intersection(clip.bounds());
      if (inside(extent, area)) return true;
    }
    return false;
  };
  for (size_t index = 0; index < commands.size(); ++index) {
    const DrawCommand& c = commands[index];
    if (c.kind == DrawKind::Image && !c.image.isValid() && !c.image.name().empty()) {
      problems.push_back("missing image: \"" + c.image.name() + "\" at " + toString(c.rect));
    }
    if (c.kind != DrawKind::Text || blank(c.text.plainText()) || c.alpha <= 0) continue;
    const TextLayout laid = layOut(c);
    if (laid.clipped) problems.push_back("clipped: " + quoted(c) + " in " + toString(c.rect));
    Rect area = whole;
    for (const auto& clip : c.clip) area = area.intersection(clip.bounds());
    if (!inside(laid.extent, area)) {
      problems.push_back("outside: " + quoted(c) + " at " + toString(laid.extent) + " beyond " + toString(area));
    }
    if (!covered(index, laid.extent)) texts.push_back({&c, laid.extent});
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const Drawn& a = texts[i];
      const Drawn& b = texts[j];
      // The same text drawn twice in the same place (a text and its glow) is one text.
      if (a.command->rect == b.command->rect && a.command->text.plainText() == b.command->text.plainText()) continue;
      if (meet(a.extent, b.extent)) {
        problems.push_back("overlap: " + quoted(*a.command) + " " + toString(a.extent) + " and " + quoted(*b.command) +
                           " " + toString(b.extent));
      }
    }
  }
  return problems;
}

std::vector<std::string> checkWindow(Window& window) {
  Canvas canvas(window.frame().size);
  window.drawInto(canvas);
  return checkDrawing(canvas);
}

std::vector<std::string> checkScreen(const Screen& screen) {
  // Everything in display coordinates (points, y up), from the back window to the front one.
  struct Shown {
    const Window* window;
    std::string text;
    Rect extent;
  };
  struct Layer {
    const Window* window;
    std::vector<Shown> texts;
    std::vector<Rect> hiding;  // areas painted so darkly or opaquely that what lies behind is gone
    std::vector<Rect> panels;  // areas painted visibly: fills, gradients and pictures
  };
  std::vector<Layer> layers;
  const Rect display = screen.frame();
  for (Window* window : Window::windowsInStackingOrder()) {
    const Rect& f = window->frame();
    if (!window->isVisible() || !f.intersects(display) || window->alphaValue() <= 0) continue;
    Canvas canvas(f.size);
    window->drawInto(canvas);
    Layer layer{window, {}, {}, {}};
    const auto onDisplay = [&](const Rect& r) {
      return Rect::make(r.x() + f.x(), r.y() + f.y(), r.width(), r.height());
    };
    for (const auto& c : canvas.commands()) {
      if (c.compositing == Compositing::Clear) continue;
      Rect area = c.kind == DrawKind::Image ? c.rect : c.path.bounds();
      for (const auto& clip : c.clip) area = area.intersection(clip.bounds());
      const double alpha = c.alpha * window->alphaValue();
      if (c.kind == DrawKind::Fill && c.color.alpha * alpha >= kHidingAlpha) layer.hiding.push_back(onDisplay(area));
      if ((c.kind == DrawKind::Fill && c.color.alpha * alpha >= kVisibleAlpha) ||
          (c.kind == DrawKind::Gradient && alpha >= kVisibleAlpha) ||
          (c.kind == DrawKind::Image && c.image.isValid() && alpha >= kVisibleAlpha)) {
        layer.panels.push_back(onDisplay(area));
      }
      if (c.kind != DrawKind::Text || blank(c.text.plainText()) || c.alpha <= 0) continue;
      Rect extent = layOut(c).extent;
      for (const auto& clip : c.clip) extent = extent.intersection(clip.bounds());
      if (extent.width() <= 0 || extent.height() <= 0) continue;
      layer.texts.push_back({window, quoted(c), onDisplay(extent)});
    }
    if (window->isOpaque()) layer.hiding.push_back(f);
    layers.push_back(std::move(layer));
  }
  const auto named = [](const Window* w) { return "Window \"" + w->title() + "\" "; };
  std::vector<std::string> problems;
  for (size_t below = 0; below < layers.size(); ++below) {
    for (const Shown& low : layers[below].texts) {
      for (size_t above = below + 1; above < layers.size(); ++above) {
        const Layer& layer = layers[above];
        // A window that hides the text whole, and every window above that one, leaves it unseen.
        if (std::any_of(layer.hiding.begin(), layer.hiding.end(),
                        [&](const Rect& area) { return inside(low.extent, area); })) {
          break;
        }
        for (const Shown& high : layer.texts) {
          if (!meet(low.extent, high.extent)) continue;
          problems.push_back("overlap across windows: " + named(low.window) + low.text + " " + toString(low.extent) +
                             " and " + named(high.window) + high.text + " " + toString(high.extent));
        }
        // A panel that takes part of the text away, leaving the rest showing.
        for (const Rect& panel : layer.panels) {
          if (!meet(low.extent, panel) || inside(low.extent, panel)) continue;
          problems.push_back("cut across: " + named(low.window) + low.text + " " + toString(low.extent) + " by " +
                             named(layer.window) + "at " + toString(panel));
          break;
        }
      }
    }
  }
  return problems;
}

}  // namespace appkit
