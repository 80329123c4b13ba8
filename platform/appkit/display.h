#pragma once

#include <string>

#include "platform/appkit/image.h"
#include "platform/appkit/screen.h"

namespace appkit {

// What a display shows, as a picture of its frame: black where no window is, then every visible
// window that overlaps the display, from back to front (Window::windowsInStackingOrder), each drawn
// as a layer of its own at its alpha. A window that spans two displays shows its part on each. The
// picture has the display's pixels (its frame's size times its backing scale): a high-density
// display draws the same points with more pixels each.
Image renderScreen(const Screen& screen);

// Writes "display-<number>.png" for every attached display (the numbers of the "Screen <number>"
// lines of the text dump) into the folder, each file replaced whole. The folder is created when
// missing; a folder that others may write to is refused. False with a message on the first failure.
bool writeScreenImages(const std::string& folder, std::string* error = nullptr);

}  // namespace appkit
