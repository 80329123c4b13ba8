#include "platform/appkit/display.h"

#include <algorithm>

#include "platform/appkit/cairo_support.h"
#include "platform/appkit/window.h"
#include "platform/foundation/files.h"

namespace appkit {

Image renderScreen(const Screen& screen) {
  const Rect& s = screen.frame();
  cairo_surface_t* surface = detail::newSurface(screen.pixelSize());
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  // Everything below is laid out in points; only the picture has the display's pixels.
  const double scale = screen.backingScaleFactor();
  cairo_scale(cr, scale, scale);
  for (Window* window : Window::windowsInStackingOrder()) {
    const Rect& f = window->frame();
    if (!f.intersects(s)) continue;
    Canvas canvas(f.size);
    window->drawInto(canvas);
    // Screen coordinates grow upwards; the picture's rows grow downwards from the display's top.
    const double left = f.x() - s.x();
    const double top = s.maxY() - f.maxY();
    cairo_save(cr);
    cairo_rectangle(cr, left, top, f.width(), f.height());
    cairo_clip(cr);
    cairo_translate(cr, left, top);
    // Each window is a layer: clearing inside it makes a hole down to the windows below it.
    cairo_push_group(cr);
    detail::replay(cr, canvas.commands(), f.height());
    if (window->isOpaque()) {
      // Nothing shows through an opaque window: whatever it leaves clear is black.
      cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_paint(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, std::clamp(window->alphaValue(), 0.0, 1.0));
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  return Image::fromData(detail::adoptSurface(surface));
}

bool writeScreenImages(const std::string& folder, std::string* error) {
  for (const auto& screen : Screen::screens()) {
    const std::string path = folder + "/display-" + std::to_string(screen.number()) + ".png";
    const std::string png = renderScreen(screen).pngData();
    if (png.empty() || !platform::writeFileAtomically(path, png, 0644)) {
      if (error) *error = "cannot write " + path;
      return false;
    }
  }
  return true;
}

}  // namespace appkit
