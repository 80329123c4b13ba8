#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"

namespace appkit {

// Posted on the default notification centre, without sender, whenever the set of displays or their
// frames change.
extern const char* const kApplicationDidChangeScreenParametersNotification;

// One attached display. Displays are values: a window keeps its own frame, and code that needs the
// display of a window asks the current list again after a change, as it must on any system.
class Screen {
 public:
  Screen() = default;
  Screen(int number, Rect frame) : number_(number), frame_(frame) {}

  // The display's number, stable while it stays attached (1, 2, ... in the order first attached).
  int number() const { return number_; }
  const Rect& frame() const { return frame_; }
  bool operator==(const Screen&) const = default;

  // The attached displays in system order; index 0 is the primary display.
  static std::vector<Screen> screens();
  // The primary display, or nothing when none is attached.
  static std::optional<Screen> mainScreen();

  // Replaces the attached displays (display hot-plug, the host's configuration, tests) and posts
  // kApplicationDidChangeScreenParametersNotification.
  static void setScreenFrames(const std::vector<Rect>& frames);
  // Displays of the given sizes ("1920x1080,1280x800"), side by side from x = 0 in that order; "" or
  // "none" gives no display. nullopt with a message for text that is not such a list.
  static std::optional<std::vector<Rect>> parseScreenList(const std::string& text, std::string* error = nullptr);
  // The displays the process starts with: $ROOM_SCREENS when it parses, otherwise one 1920 x 1080
  // display. Posts no notification.
  static void resetToDefault();

 private:
  int number_ = 0;
  Rect frame_;
};

}  // namespace appkit
