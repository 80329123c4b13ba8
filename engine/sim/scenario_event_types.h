#pragma once

#include <set>
#include <string>

namespace engine::sim {

// The scripted event types a scenario's "events" may name, besides the meeting service's own reports;
// each is one the service, the SIP line, the messenger or a person at the room sends.
const std::set<std::string>& scriptedEventTypes();

}  // namespace engine::sim
