#pragma once

// The machine's desktop as the host stand-in plays it: a scenario's "personIdle" and "personBack"
// events start and end the desktop's screen saver (the displays sleep while it shows), and its
// "networkDown" and "networkUp" events cut and restore the way out to the internet, and its "clockSet"
// and "timeZoneChanged" events tell that the machine's clock was set or its zone changed, where on a
// real machine the session's idle timer, a person's activity, a cable or the time service would. The
// room hears them on the roads it hears the desktop's session bus and the kernel on
// (platform/foundation/played_desktop.h, platform/foundation/system_clock_watch.h).
//
//   engine.setDesktopFollower(host::playDesktopEvent);

#include "engine/sim/scenario.h"

namespace host {

// Plays the event on the machine's desktop; false (logged) for an event that is not the desktop's.
bool playDesktopEvent(const engine::sim::ScenarioEvent& event);

}  // namespace host
