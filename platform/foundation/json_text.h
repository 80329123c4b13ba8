#pragma once

// Reads JSON text from outside (settings files, channel commands, the portal's options) without
// letting it crash the process: nesting deeper than `depthLimit` is refused like any other
// malformed text, with the reason in *errors, instead of escaping as an exception.
//
//   Json::Value root;
//   std::string errors;
//   if (!platform::parseJsonText(text, root, errors)) LOG_WARNING_LINE << "refused: " << errors;

#include <json/json.h>

#include <string>
#include <string_view>

namespace platform {

bool parseJsonText(std::string_view text, Json::Value& root, std::string& errors, int depthLimit = 64);

}  // namespace platform
