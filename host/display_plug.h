#pragma once

#include "engine/sim/sim_engine.h"

namespace host {

// Carries a scenario's display plug event out on the window layer's displays: a display of the
// given size is attached to the right of the others, or the display of the given number is
// detached; or a person rearranges them in the system's display settings (displayMoved: the display
// is put on the left or right of another, displayMode: it gets another resolution, displayMain: it
// becomes the main display), and the row is laid out again side by side with the main display at the
// origin. A size that does not read like "1920x1080" or a number no display has is logged and changes
// nothing.
void plugDisplay(const engine::sim::SimEngine::DisplayPlug& plug);

}  // namespace host
