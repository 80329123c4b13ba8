#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"

namespace appkit {

// A colour with alpha, each component from 0 to 1. Calibrated, device and sRGB colours of the screens
// are all taken as sRGB: the rooms' displays are not colour-managed, and the screens only need their
// colours to look as intended.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
  // Components given as 0 to 255, alpha as 0 to 1 ("(42, 76, 140) / 255").
  static Color rgb255(double r, double g, double b, double a = 1) { return {r / 255, g / 255, b / 255, a}; }
  // A grey: 0 black, 1 white.
  static Color white(double w, double a = 1) { return {w, w, w, a}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color whiteColor() { return {1, 1, 1, 1}; }
  static Color clear() { return {0, 0, 0, 0}; }
  Color withAlpha(double a) const { return {red, green, blue, a}; }
  bool operator==(const Color&) const = default;
};

// "rgba(42, 76, 140, 0.50)": components in 0 to 255, for logs and test messages.
std::string toString(const Color& c);

// How a drawing meets the pixels below it.
enum class Compositing {
  SourceOver,  // the usual painting over what is there
  Copy,        // replaces the pixels below, alpha included (a translucent colour shows as itself)
  Clear,       // makes the area fully transparent (a hole in a veil)
};

// A drop shadow: the shape drawn again in the colour, moved by the offset (y grows upwards, so
// (0, -2) is below). The blur radius is kept for the record; the renderer does not blur.
struct Shadow {
  Color color = Color::black().withAlpha(1.0 / 3);
  Point offset = {0, -2};
  double blurRadius = 0;
  bool operator==(const Shadow&) const = default;
};

// A shape made of straight lines and cubic curves, in the coordinates of whoever draws it. The
// factories also remember what they made (a rectangle, a rounded rectangle with its radii, an oval),
// so a recorded drawing can be read back as "a rounded rectangle of radius 12", not as curves.
class Path {
 public:
  enum class Shape { Empty, Rect, RoundedRect, Oval, Lines };
  enum class Op { MoveTo, LineTo, CurveTo, Close };
  struct Element {
    Op op;
    Point points[3];  // MoveTo/LineTo use points[0]; CurveTo the two control points and the end
  };

  static Path rect(const Rect& r);
  // A rectangle whose corners are quarter ellipses of radii rx, ry (each limited to half the side).
  static Path roundedRect(const Rect& r, double rx, double ry);
  static Path roundedRect(const Rect& r, double radius) { return roundedRect(r, radius, radius); }
  // A rectangle with fully round short ends, as a pill-shaped button.
  static Path capsule(const Rect& r);
  static Path oval(const Rect& r);
  static Path line(const Point& from, const Point& to);

  void moveTo(const Point& p);
  void lineTo(const Point& p);
  void curveTo(const Point& control1, const Point& control2, const Point& end);
  void close();

  Shape shape() const { return shape_; }
  // The rectangle a factory was given, or the bounding box of the points of a drawn path.
  Rect bounds() const;
  double radiusX() const { return rx_; }
  double radiusY() const { return ry_; }
  const std::vector<Element>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }

  // The same path with every point mapped by the function; rectangles stay rectangles under the
  // canvas's mappings (moves and vertical flips).
  template <typename Map>
  Path mapped(Map map) const {
    Path out = *this;
    for (auto& e : out.elements_) {
      for (auto& p : e.points) p = map(p);
    }
    if (shape_ != Shape::Lines && shape_ != Shape::Empty) {
      Point a = map(rect_.origin);
      Point b = map(Point{rect_.maxX(), rect_.maxY()});
      out.rect_ = Rect::make(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    return out;
  }

 private:
  Shape shape_ = Shape::Empty;
  Rect rect_;
  double rx_ = 0;
  double ry_ = 0;
  std::vector<Element> elements_;
};

// A linear gradient between two colours. The angle is in degrees, counter-clockwise from the
// positive x axis: 0 runs from left to right, 90 from bottom to top. It spans the filled shape's
// bounding box from edge to edge.
struct Gradient {
  Color start;
  Color end;
  double angle = 0;
  bool operator==(const Gradient&) const = default;
};

}  // namespace appkit
