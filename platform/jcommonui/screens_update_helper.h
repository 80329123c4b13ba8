#pragma once

// The shared screens object: the room's view of its displays as a whole. It tells whether a display
// of the room has been unplugged, and switches the displays between mirroring (every display shows
// the primary's picture) and a desktop of their own.
//
//   JRScreensUpdateHelper* screens = JRScreensUpdateHelper::sharedHelper();
//   if (screens->didDisplayUnplugged()) ...
//   screens->updateScreens2MirrorMode();
//
// A display counts as unplugged when fewer displays are attached than the most that have been
// attached together since the process started (mirrored displays count as attached): plugging it
// back in, or another in its place, ends the state; a reset of the window layer's displays to those
// the process starts with starts the count again. Main thread only; shared for the process's life.

#include <cstddef>

class JRScreensUpdateHelper {
 public:
  static JRScreensUpdateHelper* sharedHelper();

  bool didDisplayUnplugged();
  // Reads the attached displays again and keeps the mirroring in force on them.
  void updateScreens();
  void updateScreens2MirrorMode();
  void updateScreens2UnmirrorMode();

  // The most displays attached together so far.
  size_t mostAttachedDisplays() {
    noteAttachedDisplays();
    return mostAttached_;
  }

 private:
  JRScreensUpdateHelper();
  void noteAttachedDisplays();

  size_t mostAttached_ = 0;
  int generation_ = -1;
};
