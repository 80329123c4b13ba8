#include "host/desktop_events.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/played_desktop.h"
#include "platform/foundation/system_clock_watch.h"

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
  if (event.type == "clockSet" || event.type == "timeZoneChanged") {
    // The system's clock watch tells the application on its default centre: the clock keeps the time
    // it had (a correction of a few seconds, or a zone whose offset the room reads afresh).
    const bool zone = event.type == "timeZoneChanged";
    LOG_INFO_LINE << "[ViroDizazare] the machine's " << (zone ? "time zone changed" : "clock was set");
    platform::NotificationCenter::defaultCenter().post(zone ? platform::kSystemTimeZoneDidChangeNotification
                                                            : platform::kSystemClockDidChangeNotification);
    return true;
  }
  LOG_WARNING_LINE << "[ViroDizazare] not a desktop event: " << event.type;
  return false;
}

}  // namespace host
