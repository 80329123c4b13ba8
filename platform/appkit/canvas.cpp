/*
 * Records drawing calls as DrawCommands and replays them through cairo when an image is asked for.
 * A draw method first drops input that would show nothing, then has begin() copy the graphics
 * state and map the geometry to base coordinates, adds its own fields and appends the command.
 * Since a command carries its own alpha, clips, shadow and compositing, later changes of state
 * leave it alone, and render() can run repeatedly over the same record. Callers bracket state
 * changes with save() and restore().
 */
#include "platform/appkit/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/cairo_support.h"

namespace appkit {

Canvas::Canvas(Size size) : size_(size) {}

void Canvas::save() { saved_.push_back(state_); }

void Canvas::restore() {
  if (saved_.empty()) return;
  state_ = std::move(saved_.back());
  saved_.pop_back();
}

// Offsets are in the current coordinates, so in a flipped state the y step is subtracted: from ty
// 100, moving by 10 gives 90, which is 10 points down the canvas.
void Canvas::translate(double dx, double dy) {
  state_.tx += dx;
  state_.ty += state_.flipped ? -dy : dy;
}

// The origin moves before the flag turns, because frame is given in the parent's coordinates and
// translate() reads the parent's direction. A flipped child with y 20 and height 30 in an
// unflipped parent gets ty 50, its top edge; its local y 5 then maps to 45.
void Canvas::enterFrame(const Rect& frame, bool flip) {
  translate(frame.x(), flip ? frame.maxY() : frame.y());
  if (flip) state_.flipped = !state_.flipped;
}

Point Canvas::toBase(const Point& p) const { return {state_.tx + p.x, state_.ty + (state_.flipped ? -p.y : p.y)}; }

// Mapping under a flip swaps the lower and upper corners, so the result is rebuilt from the
// minimum and the distance. With ty 50, a flipped rect of y 5 and height 10 has corners at 45 and
// 35 and becomes y 35, height 10.
Rect Canvas::toBase(const Rect& r) const {
  Point a = toBase(r.origin);
  Point b = toBase(Point{r.maxX(), r.maxY()});
  return Rect::make(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Path Canvas::toBase(const Path& path) const {
  return path.mapped([this](const Point& p) { return toBase(p); });
}

void Canvas::clipToRect(const Rect& r) { clipToPath(Path::rect(r)); }

// The path is mapped now, so later moves and flips do not shift the clip. Clips only accumulate;
// restore() is what brings back a shorter list.
void Canvas::clipToPath(const Path& path) { state_.clip.push_back(toBase(path)); }

void Canvas::multiplyAlpha(double alpha) { state_.alpha *= std::clamp(alpha, 0.0, 1.0); }

DrawCommand Canvas::begin(DrawKind kind, const Rect& r) const {
  DrawCommand c;
  c.kind = kind;
  c.rect = toBase(r);
  c.alpha = state_.alpha;
  c.compositing = state_.compositing;
  c.shadow = state_.shadow;
  c.clip = state_.clip;
  return c;
}

DrawCommand Canvas::begin(DrawKind kind, const Path& path) const {
  DrawCommand c = begin(kind, Rect{});
  c.path = toBase(path);
  // Replaces the mapped empty rect of the other overload with the bounds of the path in base
  // coordinates.
  c.rect = c.path.bounds();
  return c;
}

void Canvas::fillRect(const Rect& r, const Color& color) { fillPath(Path::rect(r), color); }

void Canvas::clearRect(const Rect& r) { clearPath(Path::rect(r)); }

void Canvas::clearPath(const Path& path) {
  if (path.isEmpty()) return;
  DrawCommand c = begin(DrawKind::Fill, path);
  c.color = Color::clear();
  // Clearing sets its own compositing whatever the state says, and drops the shadow so that the
  // hole casts none.
  c.compositing = Compositing::Clear;
  c.shadow.reset();
  commands_.push_back(std::move(c));
}

void Canvas::fillPath(const Path& path, const Color& color) {
  if (path.isEmpty()) return;
  DrawCommand c = begin(DrawKind::Fill, path);
  c.color = color;
  commands_.push_back(std::move(c));
}

void Canvas::strokePath(const Path& path, const Color& color, double lineWidth) {
  if (path.isEmpty() || lineWidth <= 0) return;
  DrawCommand c = begin(DrawKind::Stroke, path);
  c.color = color;
  c.lineWidth = lineWidth;
  commands_.push_back(std::move(c));
}

void Canvas::strokeLine(const Point& from, const Point& to, const Color& color, double lineWidth) {
  strokePath(Path::line(from, to), color, lineWidth);
}

void Canvas::fillGradient(const Path& path, const Gradient& gradient) {
  if (path.isEmpty()) return;
  DrawCommand c = begin(DrawKind::Gradient, path);
  c.gradient = gradient;
  // A flip turns the direction of the gradient upside down as well.
  if (state_.flipped) c.gradient.angle = -gradient.angle;
  commands_.push_back(std::move(c));
}

void Canvas::blurBehind(const Path& path, double radius) {
  // Written as a negated comparison so that a NaN radius is refused along with zero and negative
  // ones.
  if (path.isEmpty() || !(radius > 0)) return;
  DrawCommand c = begin(DrawKind::Blur, path);
  c.blurRadius = std::min(radius, kMaxBlurRadius);
  c.shadow.reset();
  commands_.push_back(std::move(c));
}

void Canvas::drawImage(const Image& image, const Rect& r, double opacity) {
  if (r.isEmpty() || image.isNull()) return;
  DrawCommand c = begin(DrawKind::Image, r);
  c.image = image;
  // The opacity multiplies the alpha already taken from the state: 0.5 inside a view at 0.5
  // records 0.25.
  c.alpha *= std::clamp(opacity, 0.0, 1.0);
  commands_.push_back(std::move(c));
}

void Canvas::drawImageTinted(const Image& image, const Rect& r, const Color& tint) {
  if (r.isEmpty() || image.isNull()) return;
  DrawCommand c = begin(DrawKind::Image, r);
  c.image = image;
  c.tinted = true;
  c.color = tint;
  commands_.push_back(std::move(c));
}

void Canvas::drawThreePartImage(const Rect& r, const Image& left, const Image& middle, const Image& right,
                                double opacity) {
  if (!left.isValid() || !middle.isValid() || !right.isValid()) return;
  const double lw = left.size().width;
  const double rw = right.size().width;
  drawImage(left, Rect::make(r.x(), r.y(), lw, r.height()), opacity);
  // The middle gets what the caps leave: with caps of 10 and 15 in a width of 100 it starts 10 in
  // and is 75 wide.
  drawImage(middle, Rect::make(r.x() + lw, r.y(), r.width() - lw - rw, r.height()), opacity);
  drawImage(right, Rect::make(r.maxX() - rw, r.y(), rw, r.height()), opacity);
}

void Canvas::drawText(const AttributedText& text, const Rect& r, bool truncateLastLine) {
  if (text.empty() || r.isEmpty()) return;
  DrawCommand c = begin(DrawKind::Text, r);
  c.text = text;
  c.truncateLastLine = truncateLastLine;
  // Overrides the state's shadow that begin() copied, even when the style has none.
  c.shadow = text.paragraphStyle().shadow;
  commands_.push_back(std::move(c));
}

void Canvas::drawText(const AttributedText& text, const Point& at) {
  Size size = measureText(text);
  // The same rectangle whichever way y grows: toBase puts its near corner at the point.
  drawText(text, Rect{at, size});
}

std::vector<std::string> Canvas::texts() const {
  std::vector<std::string> out;
  for (const auto& c : commands_) {
    if (c.kind == DrawKind::Text) out.push_back(c.text.plainText());
  }
  return out;
}

Image Canvas::render() const {
  cairo_surface_t* surface = detail::newSurface(size_);
  cairo_t* cr = cairo_create(surface);
  detail::replay(cr, commands_, size_.height);
  // Releases the context's own reference to the surface; the remaining one passes to
  // adoptSurface().
  cairo_destroy(cr);
  return Image::fromData(detail::adoptSurface(surface));
}

}  // namespace appkit
