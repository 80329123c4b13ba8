#pragma once

// A check of what a window drew, for the faults a person notices first on a screen: texts drawn
// over each other, texts that do not fit where they are drawn, and pictures that are missing. It
// reads the canvas's record, not pixels, so it names the texts and pictures at fault.
//
//   appkit::Canvas canvas(window.frame().size);
//   window.drawInto(canvas);
//   for (const auto& problem : appkit::checkDrawing(canvas)) std::puts(problem.c_str());
//
// A text's drawn extent is the box its lines take inside the rectangle it was given (measured with
// its own style, aligned as its style says, from the rectangle's top edge). The check reports:
//  - "overlap": the drawn extents of two different texts meet (by more than a point each way); a
//    text that a later opaque fill covers whole (a menu over a card) is not seen and not counted;
//  - "clipped": a text needs more room than its rectangle gives (lines fall off the bottom, or a
//    line that may not wrap is wider than the rectangle), unless it was drawn to end in an ellipsis;
//  - "outside": a text's drawn extent leaves the area it may draw in (the clip of its views, which
//    is the panel it stands on, and the canvas);
//  - "missing image": an image asked for by a name that no resource has.

#include <string>
#include <vector>

#include "platform/appkit/canvas.h"
#include "platform/appkit/screen.h"

namespace appkit {

class Window;

// The area a text drawing takes on its canvas, in the canvas's base coordinates.
Rect drawnTextExtent(const DrawCommand& text);

// Every problem of the record, one line each ("overlap: \"A\" {x, y, w, h} and \"B\" {...}").
std::vector<std::string> checkDrawing(const Canvas& canvas);
// The window drawn into a canvas of its size, then checked.
std::vector<std::string> checkWindow(Window& window);
// What the windows on a display do to each other, as a person sees the display, for each text of a
// window and each window in front of it:
//  - "overlap across windows": a text of the front window meets it (the digits of a clock showing
//    through a translucent box under the box's own text);
//  - "cut across": something the front window paints (a fill, a gradient, a picture) covers part
//    of it and leaves the rest showing (a banner laid over the end of another banner's text).
// A window that paints over the whole text with a fill at least 0.85 opaque hides it: that window
// and those in front of it are not asked about it. Windows that are not visible are left out.
std::vector<std::string> checkScreen(const Screen& screen);

}  // namespace appkit
