#pragma once

// The notices of the outside host application and its conference window that only a person at
// those windows, or the system, causes: a scenario's "hostNotice" event names one (the engine's
// kHostNotices) and the host stand-in posts it to the room as the host application would.
//
//   engine.setHostNoticeFollower([](const engine::sim::ScenarioEvent& e) { host::postHostNotice(e); });

#include <span>
#include <string>

#include "engine/sim/scenario.h"

namespace host {

struct HostNotice {
  const char* scenarioName;  // the "notice" of the scenario event
  const char* notification;  // what the room hears
  const char* cause;         // what a person or the system did
};

// Every host notice, in the order of the engine's kHostNotices.
std::span<const HostNotice> hostNotices();

// Posts the event's notice on the room's notification centre; false (logged) for a notice the host
// does not know.
bool postHostNotice(const engine::sim::ScenarioEvent& event);

}  // namespace host
