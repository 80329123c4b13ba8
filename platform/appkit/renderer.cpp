// Replays a canvas's record with cairo (shapes, images) and pango (text).
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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


// The three box widths (odd) whose passes, one after the other, make about a Gaussian of the
// standard deviation (in pixels).
std::array<int, 3> boxesForGauss(double sigma) {
  constexpr int n = 3;
  int lower = static_cast<int>(std::floor(std::sqrt(12 * sigma * sigma / n + 1)));
  if (lower % 2 == 0) --lower;
  lower = std::max(lower, 1);
  const int upper = lower + 2;
  const double m = (12 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4);
  const int smaller = std::clamp(static_cast<int>(std::lround(m)), 0, n);
  std::array<int, 3> sizes{};
  for (int i = 0; i < n; ++i) sizes[i] = i < smaller ? lower : upper;
  return sizes;
}

// One box pass of half-width r over 4-byte pixels along the rows (`step` bytes from one pixel to the
// next, `count` pixels each, `lines` rows `lineStep` bytes apart). The edge pixels repeat beyond the
// ends. Each line is first copied, with its repeated ends, into `padded`,
// so that the running sum reads without bounds checks.
void boxPass(const uint8_t* src, uint8_t* dst, int count, int lines, size_t step, size_t lineStep, int r,
             std::vector<uint32_t>& padded) {
  const uint32_t width = static_cast<uint32_t>(2 * r + 1);
  const size_t length = static_cast<size_t>(count) + 2 * static_cast<size_t>(r) + 1;
  padded.resize(length * 4);
  for (int line = 0; line < lines; ++line) {
    const uint8_t* in = src + static_cast<size_t>(line) * lineStep;
    uint8_t* out = dst + static_cast<size_t>(line) * lineStep;
    for (size_t i = 0; i < length; ++i) {
      const long at = std::clamp(static_cast<long>(i) - r, 0L, static_cast<long>(count) - 1);
      const uint8_t* p = in + static_cast<size_t>(at) * step;
      for (int c = 0; c < 4; ++c) padded[i * 4 + c] = p[c];
    }
    uint32_t sum[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < width; ++i)
      for (int c = 0; c < 4; ++c) sum[c] += padded[i * 4 + c];
    for (int i = 0; i < count; ++i) {
      uint8_t* p = out + static_cast<size_t>(i) * step;
      const size_t enter = (static_cast<size_t>(i) + width) * 4;
      const size_t leave = static_cast<size_t>(i) * 4;
      for (int c = 0; c < 4; ++c) {
        p[c] = static_cast<uint8_t>((sum[c] + width / 2) / width);
        // The last step reads the one spare place at the end, which repeats the edge as well.
        sum[c] += padded[enter + c] - padded[leave + c];
      }
    }
  }
}

// The same pass down the columns, a whole row at a time (rows `stride` bytes apart, `width` pixels
// each), which keeps the reads in order in memory.
void verticalBoxPass(const uint8_t* src, uint8_t* dst, int width, int height, size_t stride, int r,
                     std::vector<uint32_t>& sums) {
  const uint32_t box = static_cast<uint32_t>(2 * r + 1);
  const size_t values = static_cast<size_t>(width) * 4;
  sums.assign(values, 0);
  auto row = [&](long y) { return src + static_cast<size_t>(std::clamp(y, 0L, static_cast<long>(height) - 1)) * stride; };
  for (long y = -r; y <= r; ++y) {
    const uint8_t* in = row(y);
    for (size_t i = 0; i < values; ++i) sums[i] += in[i];
  }
  for (long y = 0; y < height; ++y) {
    uint8_t* out = dst + static_cast<size_t>(y) * stride;
    const uint8_t* enter = row(y + r + 1);
    const uint8_t* leave = row(y - r);
    for (size_t i = 0; i < values; ++i) {
      out[i] = static_cast<uint8_t>((sums[i] + box / 2) / box);
      sums[i] += static_cast<uint32_t>(enter[i]) - leave[i];
    }
  }
}

// What the surface being drawn on holds below the path, blurred in place inside it. Only what lies
// within the path's box is read (its edge pixels repeat beyond it), so a light panel over a dark
// picture keeps even edges rather than a dark band drawn in from outside.
void blurBehind(cairo_t* cr, const DrawCommand& c) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return;
  double rx = c.blurRadius;
  double ry = 0;
  cairo_user_to_device_distance(cr, &rx, &ry);
  // The radius taken as about two standard deviations, as a frosted panel's blur radius is.
  const double sigma = std::hypot(rx, ry) / 2;
  if (sigma < 0.5) return;
  const std::array<int, 3> boxes = boxesForGauss(sigma);

  // The path's box (within the clip) in the surface's pixels.
  appendPath(cr, c.path);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
  cairo_new_path(cr);
  double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
  cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
  x1 = std::max(x1, cx1);
  y1 = std::max(y1, cy1);
  x2 = std::min(x2, cx2);
  y2 = std::min(y2, cy2);
  if (x2 <= x1 || y2 <= y1) return;
  double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
  for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y1}, std::pair{x1, y2}, std::pair{x2, y2}}) {
    cairo_user_to_device(cr, &x, &y);
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(target, &ox, &oy);
  const int surfaceWidth = cairo_image_surface_get_width(target);
  const int surfaceHeight = cairo_image_surface_get_height(target);
  const int px = std::clamp(static_cast<int>(std::floor(left + ox)), 0, surfaceWidth);
  const int py = std::clamp(static_cast<int>(std::floor(top + oy)), 0, surfaceHeight);
  const int pr = std::clamp(static_cast<int>(std::ceil(right + ox)), 0, surfaceWidth);
  const int pb = std::clamp(static_cast<int>(std::ceil(bottom + oy)), 0, surfaceHeight);
  const int w = pr - px;
  const int h = pb - py;
  if (w <= 0 || h <= 0) return;

  cairo_surface_flush(target);
  cairo_surface_t* copy = cairo_image_surface_create(format, w, h);
  if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(copy);
    return;
  }
  const int fromStride = cairo_image_surface_get_stride(target);
  const int toStride = cairo_image_surface_get_stride(copy);
  const uint8_t* from = cairo_image_surface_get_data(target);
  uint8_t* pixels = cairo_image_surface_get_data(copy);
  for (int y = 0; y < h; ++y) {
    std::memcpy(pixels + static_cast<size_t>(y) * toStride,
                from + static_cast<size_t>(py + y) * fromStride + static_cast<size_t>(px) * 4, static_cast<size_t>(w) * 4);
  }
  std::vector<uint8_t> scratch(static_cast<size_t>(toStride) * h);
  std::vector<uint32_t> padded;
  for (int box : boxes) {
    const int r = box / 2;
    if (r == 0) continue;
    boxPass(pixels, scratch.data(), w, h, 4, static_cast<size_t>(toStride), r, padded);
    verticalBoxPass(scratch.data(), pixels, w, h, static_cast<size_t>(toStride), r, padded);
  }
  cairo_surface_mark_dirty(copy);

  // The blurred copy back in its place, inside the path (and the clip) only.
  cairo_matrix_t user;
  cairo_get_matrix(cr, &user);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, copy, px - ox, py - oy);
  cairo_set_matrix(cr, &user);
  appendPath(cr, c.path);
  if (c.alpha >= 1) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_fill(cr);
  } else {
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, c.alpha);
  }
  cairo_surface_destroy(copy);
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
      case DrawKind::Blur:
        blurBehind(cr, c);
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
