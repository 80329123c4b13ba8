/*
 * Computes the overlap of two rectangles and turns rectangles and sizes into text, with one helper
 * formatting each number.
 */
#include "platform/appkit/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace appkit {

namespace {

std::string number(double v) {
  char buffer[64];
  // %g keeps six significant digits, so 1234567 would come out as 1.23457e+06; whole numbers below
  // 1e15 are printed in full instead.
  if (std::nearbyint(v) == v && std::fabs(v) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
  } else {
    std::snprintf(buffer, sizeof buffer, "%g", v);
  }
  return buffer;
}

}  // namespace

Rect Rect::intersection(const Rect& other) const {
  double left = std::max(x(), other.x());
  double bottom = std::max(y(), other.y());
  double right = std::min(maxX(), other.maxX());
  double top = std::min(maxY(), other.maxY());
  // Rectangles that merely share an edge count as apart.
  if (right <= left || top <= bottom) return {};
  return make(left, bottom, right - left, top - bottom);
}

std::string toString(const Rect& r) {
  return "{" + number(r.x()) + ", " + number(r.y()) + ", " + number(r.width()) + ", " + number(r.height()) + "}";
}

std::string toString(const Size& s) { return "{" + number(s.width) + ", " + number(s.height) + "}"; }

}  // namespace appkit
