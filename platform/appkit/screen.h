#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"
#include "platform/foundation/result.h"

namespace appkit {

// Posted on the default notification centre, without sender, whenever the set of displays or their
// frames change.
extern const char* const kApplicationDidChangeScreenParametersNotification;

// What changed for one display in a reconfiguration, as bits. A change is announced twice to every
// reconfiguration callback: first with kDisplayBeginConfigurationFlag alone, before the display list
// changes, then with the bits of what changed, once the new list is in place.
enum DisplayChangeFlags : uint32_t {
  kDisplayBeginConfigurationFlag = 0x1,
  kDisplayMovedFlag = 0x2,
  kDisplaySetMainFlag = 0x4,
  kDisplaySetModeFlag = 0x8,
  kDisplayAddFlag = 0x10,
  kDisplayRemoveFlag = 0x20,
  kDisplayEnabledFlag = 0x100,
  kDisplayDisabledFlag = 0x200,
  kDisplayMirrorFlag = 0x400,
  kDisplayUnMirrorFlag = 0x800,
  kDisplayDesktopShapeChangedFlag = 0x1000,
};

// Called on the main thread with the display's number and its change bits.
using DisplayReconfigurationCallback = std::function<void(int displayNumber, uint32_t flags)>;

// A display as it is set up: its frame in points and its backing scale, the device pixels per point
// (2 on a high-density display, as the platform gives it; 1 otherwise).
struct DisplayMode {
  Rect frame;
  double scale = 1;
  bool operator==(const DisplayMode&) const = default;
};

// One attached display. Displays are values: a window keeps its own frame, and code that needs the
// display of a window asks the current list again after a change, as it must on any system.
class Screen {
 public:
  Screen() = default;
  Screen(int number, Rect frame, double scale = 1) : number_(number), frame_(frame), scale_(scale) {}

  // The display's number, stable while it stays attached (1, 2, ... in the order first attached).
  int number() const { return number_; }
  // Where the display lies and how big it is, in points: windows, their frames and everything laid out
  // on them use points, whatever the display's density.
  const Rect& frame() const { return frame_; }
  // Device pixels per point: a 3840 x 2160 panel at scale 2 is a 1920 x 1080 point display whose
  // pictures are drawn with twice the pixels each way, so texts and buttons keep their size on it.
  double backingScaleFactor() const { return scale_; }
  // The size of the display's picture in device pixels.
  Size pixelSize() const { return {frame_.width() * scale_, frame_.height() * scale_}; }
  // Pictures a second of the display's mode: every display here is drawn headless at 60.
  static constexpr double kRefreshRate = 60;
  double refreshRate() const { return kRefreshRate; }
  bool operator==(const Screen&) const = default;

  // The displays that show a desktop of their own, in system order; index 0 is the primary display.
  // A display that mirrors another is attached but not listed.
  static std::vector<Screen> screens();
  // Every attached display, mirrored ones included, in system order.
  static std::vector<Screen> attachedScreens();
  // The number of the display this one mirrors; 0 when it shows its own desktop.
  int mirrorOf() const { return mirrorOf_; }
  // The primary display, or nothing when none is attached.
  static std::optional<Screen> mainScreen();

  // Replaces the attached displays (display hot-plug, the host's configuration, tests) and posts
  // kApplicationDidChangeScreenParametersNotification. A display that stays at the same place keeps
  // its number and its scale; a new one has scale 1.
  static void setScreenFrames(const std::vector<Rect>& frames);
  // The same with each display's scale given.
  static void setScreenModes(const std::vector<DisplayMode>& modes);
  // Displays of the given pixel sizes, side by side from x = 0 in the order listed, which is their
  // order from left to right ("1280x800,3840x2160"); "" or "none" gives no display. A display 3000
  // pixels wide or more is high-density (scale 2, so "3840x2160" is 1920 x 1080 points); "@1x" or
  // "@2x" after a size gives the scale ("2560x1440@2x", "3840x2160@1x"). Refused, with the reason,
  // for text that is not such a list, and for a size that the scale does not divide.
  static platform::Result<std::vector<DisplayMode>> parseScreenList(const std::string& text);
  // The displays the process starts with: $ROOM_SCREENS when it parses, otherwise (also when it is
  // empty) one 1920 x 1080 display; "none" gives no display. Posts no notification.
  static void resetToDefault();
  // Counts the resets to the start-up displays: whoever remembers displays across changes starts
  // again when it moves.
  static int resetGeneration();

  // Display hot-plug, one display at a time (the host's test seam and the tests'): attaches a display
  // of that size in points, at that scale, to the right of the others and answers its number; detaches the display of
  // that number (false when none is attached). The other displays keep their numbers and places.
  static int attachScreen(double width, double height, double scale = 1);
  static bool detachScreen(int number);
  // Moves or resizes the attached display of that number (a new arrangement or mode); false when
  // none is attached.
  static bool setScreenFrame(int number, Rect frame);
  // A new arrangement of the displays attached now, as a person sets it in the system's display
  // settings: each keeps its number and gets the given frame and scale, and the first listed becomes
  // the primary display (the system order is the order listed). False, changing nothing, unless the
  // list names every attached display exactly once.
  static bool setArrangement(const std::vector<Screen>& displays);
  // Mirroring: every attached display but the primary shows the primary's picture and leaves the
  // screen list; off, each shows its own desktop again. Asking for the mode in force changes nothing.
  static void setMirroring(bool on);
  static bool isMirroring();

  // Every change of the attached displays or of mirroring is announced to these callbacks, then
  // posted as kApplicationDidChangeScreenParametersNotification. The owner removes its callback
  // (removing during a call is safe).
  static void addReconfigurationCallback(const void* owner, DisplayReconfigurationCallback callback);
  static void removeReconfigurationCallback(const void* owner);

 private:
  friend struct ScreenAccess;
  int number_ = 0;
  Rect frame_;
  double scale_ = 1;
  int mirrorOf_ = 0;
};

}  // namespace appkit
