/*
 * Builds paths as lists of drawing steps and prints colours as text. The factories add their steps
 * through the public step methods, each of which resets the shape tag to Lines. A factory
 * therefore sets its tag and rectangle after the last step, and adding a step to a finished shape
 * turns it into a plain drawn path. The bounds depend on that tag.
 */
#include "platform/appkit/graphics.h"

#include <cstdio>
#include <limits>

namespace appkit {

namespace {

// How far the control points of a cubic curve sit along the tangents when it draws a quarter
// ellipse: 4/3 (sqrt(2) - 1).
constexpr double kQuarterCircle = 0.5522847498307936;

}  // namespace

std::string toString(const Color& c) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "rgba(%.0f, %.0f, %.0f, %.2f)", c.red * 255, c.green * 255, c.blue * 255,
                c.alpha);
  return buffer;
}

Path Path::rect(const Rect& r) {
  Path p;
  p.moveTo(r.origin);
  p.lineTo({r.maxX(), r.y()});
  p.lineTo({r.maxX(), r.maxY()});
  p.lineTo({r.x(), r.maxY()});
  p.close();
  p.shape_ = Shape::Rect;
  p.rect_ = r;
  return p;
}

Path Path::roundedRect(const Rect& r, double rx, double ry) {
  rx = std::clamp(rx, 0.0, r.width() / 2);
  ry = std::clamp(ry, 0.0, r.height() / 2);
  // With either radius zero the corners are square, so the result is tagged Rect and its radii
  // stay 0.
  if (rx <= 0 || ry <= 0) {
    Path p = rect(r);
    return p;
  }
  const double kx = rx * kQuarterCircle;
  const double ky = ry * kQuarterCircle;
  const double x0 = r.x();
  const double y0 = r.y();
  const double x1 = r.maxX();
  const double y1 = r.maxY();
  Path p;
  p.moveTo({x0 + rx, y0});
  p.lineTo({x1 - rx, y0});
  // Bottom right corner: for a 100 by 50 rectangle at the origin with radii of 10, it runs from
  // (90, 0) to (100, 10) with control points near (95.52, 0) and (100, 4.48).
  p.curveTo({x1 - rx + kx, y0}, {x1, y0 + ry - ky}, {x1, y0 + ry});
  p.lineTo({x1, y1 - ry});
  p.curveTo({x1, y1 - ry + ky}, {x1 - rx + kx, y1}, {x1 - rx, y1});
  p.lineTo({x0 + rx, y1});
  p.curveTo({x0 + rx - kx, y1}, {x0, y1 - ry + ky}, {x0, y1 - ry});
  p.lineTo({x0, y0 + ry});
  p.curveTo({x0, y0 + ry - ky}, {x0 + rx - kx, y0}, {x0 + rx, y0});
  p.close();
  p.shape_ = Shape::RoundedRect;
  p.rect_ = r;
  p.rx_ = rx;
  p.ry_ = ry;
  return p;
}

Path Path::capsule(const Rect& r) {
  const double radius = std::min(r.width(), r.height()) / 2;
  return roundedRect(r, radius, radius);
}

Path Path::oval(const Rect& r) {
  Path p = roundedRect(r, r.width() / 2, r.height() / 2);
  // A rectangle without width or height came back as a plain Rect and keeps that tag.
  if (p.shape_ == Shape::RoundedRect) p.shape_ = Shape::Oval;
  return p;
}

Path Path::line(const Point& from, const Point& to) {
  Path p;
  p.moveTo(from);
  p.lineTo(to);
  return p;
}

void Path::moveTo(const Point& p) {
  elements_.push_back({Op::MoveTo, {p, {}, {}}});
  shape_ = Shape::Lines;
}

void Path::lineTo(const Point& p) {
  elements_.push_back({Op::LineTo, {p, {}, {}}});
  shape_ = Shape::Lines;
}

void Path::curveTo(const Point& control1, const Point& control2, const Point& end) {
  elements_.push_back({Op::CurveTo, {control1, control2, end}});
  shape_ = Shape::Lines;
}

void Path::close() {
  elements_.push_back({Op::Close, {}});
  shape_ = Shape::Lines;
}

Rect Path::bounds() const {
  // An empty path also returns here, with the default zero rectangle.
  if (shape_ != Shape::Lines) return rect_;
  double left = std::numeric_limits<double>::max();
  double bottom = left;
  double right = std::numeric_limits<double>::lowest();
  double top = right;
  for (const auto& e : elements_) {
    // Control points count too, so the box can exceed the curve: from (0, 0) to (10, 0) with
    // controls (0, 10) and (10, 10) it is 10 high, though the curve peaks at 7.5.
    const int count = e.op == Op::CurveTo ? 3 : e.op == Op::Close ? 0 : 1;
    for (int i = 0; i < count; ++i) {
      left = std::min(left, e.points[i].x);
      right = std::max(right, e.points[i].x);
      bottom = std::min(bottom, e.points[i].y);
      top = std::max(top, e.points[i].y);
    }
  }
  // Still inverted when no step had a point, as after a lone close().
  if (left > right) return {};
  return Rect::make(left, bottom, right - left, top - bottom);
}

}  // namespace appkit
