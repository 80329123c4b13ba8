#pragma once

// Reading a drawn picture back by area, for the tests that look at what a window or a display shows
// as a person would: how light an area is, and how many of its pixels are light (letters, spokes).
// An area is given as the views place things, from the picture's lower left corner, in pixels;
// what lies outside the picture is left out.
//
//   const appkit::Bitmap picture = canvas.render().bitmap();
//   EXPECT_GT(room::test::lightPixels(picture, label), 200);

#include <algorithm>
#include <cstddef>

#include "platform/appkit/geometry.h"
#include "platform/appkit/image.h"

namespace room::test {

// Calls f(r, g, b) for every pixel of the area.
template <typename F>
void forEachPixelIn(const appkit::Bitmap& picture, const appkit::Rect& area, F f) {
  const int left = std::max(0, static_cast<int>(area.x()));
  const int right = std::min(picture.width, static_cast<int>(area.maxX()));
  const int bottom = std::max(0, static_cast<int>(area.y()));
  const int top = std::min(picture.height, static_cast<int>(area.maxY()));
  for (int y = bottom; y < top; ++y) {
    const size_t row = static_cast<size_t>(picture.height - 1 - y) * static_cast<size_t>(picture.width);
    for (int x = left; x < right; ++x) {
      const uint8_t* p = &picture.rgba[(row + static_cast<size_t>(x)) * 4];
      f(p[0], p[1], p[2]);
    }
  }
}

// The mean of (red + green + blue) / 3 over the area, 0 to 255; -1 for an area without pixels.
inline double meanBrightness(const appkit::Bitmap& picture, const appkit::Rect& area) {
  double sum = 0;
  int n = 0;
  forEachPixelIn(picture, area, [&](int r, int g, int b) {
    sum += (r + g + b) / 3.0;
    ++n;
  });
  return n ? sum / n : -1;
}

// How many pixels of the area are light (red + green + blue above 3 x 180).
inline int lightPixels(const appkit::Bitmap& picture, const appkit::Rect& area) {
  int n = 0;
  forEachPixelIn(picture, area, [&](int r, int g, int b) { n += r + g + b > 3 * 180; });
  return n;
}

}  // namespace room::test
