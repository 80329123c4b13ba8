// Replays a canvas's record with cairo (shapes, images) and pango (text).
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/appkit/cairo_support.h"

namespace appkit {

ImageData::ImageData(cairo_surface_t* s)
    : surface(s), width(cairo_image_surface_get_width(s)), height(cairo_image_surface_get_height(s)) {}

ImageData::~ImageData() { cairo_surface_destroy(surface); }

namespace detail {

namespace {

// The placeholder of a missing image: light grey, framed, crossed.
const Color kPlaceholderFill = Color::white(0.85);
const Color kPlaceholderLine = Color::white(0.55);

void appendPath(cairo_t* cr, const Path& path) {
  for (const auto& e : path.elements()) {
    switch (e.op) {
      case Path::Op::MoveTo:
        cairo_move_to(cr, e.points[0].x, e.points[0].y);
        break;
      case Path::Op::LineTo:
        cairo_line_to(cr, e.points[0].x, e.points[0].y);
        break;
      case Path::Op::CurveTo:
        cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
        break;
      case Path::Op::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

void setColor(cairo_t* cr, const Color& c, double alpha) {
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

cairo_operator_t op(Compositing c) {
  switch (c) {
    case Compositing::Copy:
      return CAIRO_OPERATOR_SOURCE;
    case Compositing::Clear:
      return CAIRO_OPERATOR_CLEAR;
    default:
      return CAIRO_OPERATOR_OVER;
  }
}

// Paints a shape (a fill or a stroke of the path) with the shadow under it first. The user space is
// the base space (y up), so the shadow's offset applies as it is.
template <typename Paint>
void withShadow(cairo_t* cr, const DrawCommand& c, Paint paint) {
  if (c.shadow && c.compositing == Compositing::SourceOver) {
    cairo_save(cr);
    cairo_translate(cr, c.shadow->offset.x, c.shadow->offset.y);
    paint(&c.shadow->color);
    cairo_restore(cr);
  }
  paint(nullptr);
}

void fillOrStroke(cairo_t* cr, const DrawCommand& c) {
  withShadow(cr, c, [&](const Color* shadow) {
    appendPath(cr, c.path);
    setColor(cr, shadow ? *shadow : c.color, c.alpha);
    if (c.kind == DrawKind::Stroke) {
      cairo_set_line_width(cr, c.lineWidth);
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
  });
}

void gradient(cairo_t* cr, const DrawCommand& c) {
  const Rect b = c.rect;
  const double radians = c.gradient.angle * M_PI / 180;
  const double dx = std::cos(radians);
  const double dy = std::sin(radians);
  // Half the length of the box's shadow on the gradient's direction: the gradient runs from edge
  // to edge of the box whatever the angle.
  const double half = (std::abs(b.width() * dx) + std::abs(b.height() * dy)) / 2;
  const double cx = b.x() + b.width() / 2;
  const double cy = b.y() + b.height() / 2;
  cairo_pattern_t* pattern =
      cairo_pattern_create_linear(cx - dx * half, cy - dy * half, cx + dx * half, cy + dy * half);
  const Color& s = c.gradient.start;
  const Color& e = c.gradient.end;
  cairo_pattern_add_color_stop_rgba(pattern, 0, s.red, s.green, s.blue, s.alpha * c.alpha);
  cairo_pattern_add_color_stop_rgba(pattern, 1, e.red, e.green, e.blue, e.alpha * c.alpha);
  appendPath(cr, c.path);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

void placeholder(cairo_t* cr, const Rect& r, double alpha) {
  cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
  setColor(cr, kPlaceholderFill, alpha);
  cairo_fill(cr);
  const double inset = 0.5;
  cairo_rectangle(cr, r.x() + inset, r.y() + inset, r.width() - 2 * inset, r.height() - 2 * inset);
  cairo_move_to(cr, r.x(), r.y());
  cairo_line_to(cr, r.maxX(), r.maxY());
  cairo_move_to(cr, r.x(), r.maxY());
  cairo_line_to(cr, r.maxX(), r.y());
  setColor(cr, kPlaceholderLine, alpha);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void image(cairo_t* cr, const DrawCommand& c) {
  const Rect& r = c.rect;
  if (!c.image.isValid()) {
    placeholder(cr, r, c.alpha);
    return;
  }
  const ImageData& data = *c.image.data();
  auto paint = [&](const Color* shadow) {
    cairo_save(cr);
    // The user space grows upwards; the picture's rows grow downwards, so it is turned upright here.
    cairo_translate(cr, r.x(), r.maxY());
    cairo_scale(cr, r.width() / data.width, -r.height() / data.height);
    cairo_rectangle(cr, 0, 0, data.width, data.height);
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(data.surface);
    // Stretched caps and middles meet without a seam when the edge pixels repeat.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    if (shadow || c.tinted) {
      setColor(cr, shadow ? *shadow : c.color, c.alpha);
      cairo_mask(cr, pattern);
    } else {
      cairo_set_source(cr, pattern);
      cairo_paint_with_alpha(cr, c.alpha);
    }
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
  };
  withShadow(cr, c, paint);
}

void text(cairo_t* cr, const DrawCommand& c, const cairo_matrix_t& device, double height) {
  const Rect& r = c.rect;
  const TextStyle paragraph = c.text.paragraphStyle();
  LayoutBox box{r.width(), r.height(), c.truncateLastLine};
  // Device space (y down) for pango: the text box's top edge is at height - maxY.
  const double top = height - r.maxY();
  double left = r.x();
  cairo_save(cr);
  cairo_set_matrix(cr, &device);
  cairo_rectangle(cr, r.x(), top, r.width(), r.height());
  cairo_clip(cr);
  auto show = [&](const std::optional<Color>& color, double dx, double dy) {
    LayoutPtr layout = makeLayout(c.text, box, color);
    if (paragraph.lineBreak == LineBreak::Clip) {
      // An unbroken layout aligns its lines among themselves; the block is aligned in the box here.
      PangoRectangle logical;
      pango_layout_get_extents(layout.get(), nullptr, &logical);
      const double slack = r.width() - static_cast<double>(logical.width) / PANGO_SCALE;
      if (paragraph.alignment == TextAlignment::Center) dx += slack / 2;
      if (paragraph.alignment == TextAlignment::Right) dx += slack;
    }
    cairo_move_to(cr, left + dx, top + dy);
    pango_cairo_show_layout(cr, layout.get());
  };
  if (c.shadow) {
    // The shadow's y offset is given growing upwards; the device grows downwards.
    show(c.shadow->color.withAlpha(c.shadow->color.alpha * c.alpha), c.shadow->offset.x, -c.shadow->offset.y);
  }
  if (c.alpha < 1) {
    cairo_push_group(cr);
    show(std::nullopt, 0, 0);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, c.alpha);
  } else {
    show(std::nullopt, 0, 0);
  }
  cairo_restore(cr);
}

}  // namespace

std::shared_ptr<const ImageData> adoptSurface(cairo_surface_t* surface) {
  if (!surface) return nullptr;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  return std::make_shared<const ImageData>(surface);
}

cairo_surface_t* newSurface(Size size) {
  const int w = std::clamp(static_cast<int>(std::ceil(size.width)), 1, 32767);
  const int h = std::clamp(static_cast<int>(std::ceil(size.height)), 1, 32767);
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
}

void replay(cairo_t* cr, const std::vector<DrawCommand>& commands, double height) {
  cairo_matrix_t device;
  cairo_get_matrix(cr, &device);
  // The base space: y grows upwards from the bottom edge.
  cairo_matrix_t base;
  cairo_matrix_init(&base, 1, 0, 0, -1, 0, height);
  cairo_matrix_multiply(&base, &base, &device);
  for (const auto& c : commands) {
    cairo_save(cr);
    cairo_set_matrix(cr, &base);
    for (const auto& clip : c.clip) {
      appendPath(cr, clip);
      cairo_clip(cr);
    }
    cairo_set_operator(cr, op(c.compositing));
    switch (c.kind) {
      case DrawKind::Fill:
      case DrawKind::Stroke:
        fillOrStroke(cr, c);
        break;
      case DrawKind::Gradient:
        gradient(cr, c);
        break;
      case DrawKind::Image:
        image(cr, c);
        break;
      case DrawKind::Text:
        if (haveFonts()) text(cr, c, device, height);
        break;
    }
    cairo_restore(cr);
  }
}

std::string encodePNG(cairo_surface_t* surface) {
  std::string out;
  auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  if (cairo_surface_write_to_png_stream(surface, write, &out) != CAIRO_STATUS_SUCCESS) return {};
  return out;
}

}  // namespace detail
}  // namespace appkit
