#pragma once

// The cairo and pango side of the window layer, shared by its own sources only: nothing outside
// platform/appkit includes this header, so the rest of the tree never sees cairo or pango.

#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/canvas.h"
#include "platform/appkit/text.h"

namespace appkit {

// The pixels behind an Image: a cairo image surface in ARGB32, owned.
struct ImageData {
  explicit ImageData(cairo_surface_t* s);
  ~ImageData();
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;
  cairo_surface_t* surface;
  int width;
  int height;
};

namespace detail {

struct GObjectUnref {
  void operator()(void* object) const;
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

// How a layout is to be broken.
struct LayoutBox {
  double width = 0;   // > 0: wrap or truncate at this width, as the text's line-break mode says
  double height = 0;  // > 0 with truncateLastLine: drop the lines below and end the last in "..."
  bool truncateLastLine = false;
};

// Whether the fixed fonts could be loaded; without them texts are neither measured nor drawn.
bool haveFonts();

// A pango layout of the text in the fixed font set, in points. colorOverride paints every run in
// one colour (a text shadow).
LayoutPtr makeLayout(const AttributedText& text, const LayoutBox& box, const std::optional<Color>& colorOverride = {});

// Wraps a surface (taking the reference) as image data; null for a surface in error.
std::shared_ptr<const ImageData> adoptSurface(cairo_surface_t* surface);

// A new transparent ARGB32 surface of the size in whole pixels (at least 1 x 1).
cairo_surface_t* newSurface(Size size);

// Draws recorded commands on cr, whose user space has its origin at the upper left of the drawing
// area, `height` points high, y growing downwards (cairo's own sense).
void replay(cairo_t* cr, const std::vector<DrawCommand>& commands, double height);

// The surface as PNG bytes ("" when encoding fails).
std::string encodePNG(cairo_surface_t* surface);

}  // namespace detail
}  // namespace appkit
