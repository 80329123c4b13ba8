#include "platform/foundation/json_text.h"

#include <memory>

namespace platform {

bool parseJsonText(std::string_view text, Json::Value& root, std::string& errors, int depthLimit) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = depthLimit;
  builder["failIfExtra"] = true;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  } catch (const Json::Exception& e) {  // the reader throws past its depth limit
    errors = e.what();
    parsed = false;
  }
  // A refused text leaves no half-read value behind for a caller that looks anyway.
  if (!parsed) root = Json::Value();
  return parsed;
}

}  // namespace platform
