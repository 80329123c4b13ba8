#include "host/desktop_events.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/played_desktop.h"

namespace host {

bool playDesktopEvent(const engine::sim::ScenarioEvent& event) {
  auto& desktop = platform::PlayedDesktop::shared();
  if (event.type == "personIdle" || event.type == "personBack") {
    const bool idle = event.type == "personIdle";
    LOG_INFO_LINE << "[ViroDizazare] " << (idle ? "nobody has used the room for a while: the screen saver starts"
                                                : "a person uses the room again: the screen saver stops");
    desktop.playScreenSaver(idle);
    return true;
  }
  if (event.type == "networkDown" || event.type == "networkUp") {
    const bool up = event.type == "networkUp";
    LOG_INFO_LINE << "[ViroDizazare] the way out to the internet " << (up ? "is back" : "is cut");
    desktop.playNetwork(up);
    return true;
  }
  LOG_WARNING_LINE << "[ViroDizazare] not a desktop event: " << event.type;
  return false;
}

}  // namespace host
