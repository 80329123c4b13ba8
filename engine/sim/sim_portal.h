#pragma once

#include <string>

#include "engine/api/engine_records.h"

namespace Json {
class Value;
}

namespace engine::sim {

// The web portal's scripted messages to the room, read from a scenario event's JSON object (the
// format is in docs/simulated-engine.md): a remote-control request ("portalCommand"), a settings
// amendment ("portalSettings") and the phone settings ("portalPhoneSettings"). Each reader fills the engine's record
// the way the meeting service would, with a field's present flag set only when the scenario names it, and answers false
// with a message naming the offending key when a value has the wrong type or range.
bool readPortalRequest(const Json::Value& object, const std::string& path, MX_webservice::RemoteControlRequest_s& out,
                       std::string* error);
bool readPortalAmendment(const Json::Value& object, const std::string& path, MX_webservice::ProfileAmendment_s& out,
                         std::string* error);
bool readPortalPhoneSettings(const Json::Value& object, const std::string& path,
                             MX_webservice::SipPhoneIntegration_s& integration, MX_webservice::CloudPBX& pbx,
                             std::string* error);

// The engine's text form of a portal message: the object as compact JSON.
std::string portalText(const Json::Value& object);

}  // namespace engine::sim
