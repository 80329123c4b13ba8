#pragma once

#include <string>

namespace appkit {

// Screen coordinates in points, origin at the lower left of the first display, as the room's
// window placement code expects.
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  static Rect make(double x, double y, double width, double height) { return Rect{{x, y}, {width, height}}; }
  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  bool contains(const Point& p) const { return p.x >= x() && p.x < maxX() && p.y >= y() && p.y < maxY(); }
  // The rectangle moved in by dx on the left and right and dy at the bottom and top.
  Rect insetBy(double dx, double dy) const { return make(x() + dx, y() + dy, width() - 2 * dx, height() - 2 * dy); }
  // The common part of both rectangles; an empty rectangle when they do not overlap.
  Rect intersection(const Rect& other) const;
  bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }
  bool operator==(const Rect&) const = default;
};

// "{x, y, width, height}", whole numbers without decimals ("{0, 0, 1920, 1080}").
std::string toString(const Rect& r);
std::string toString(const Size& s);

}  // namespace appkit
