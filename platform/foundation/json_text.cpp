#include "platform/foundation/json_text.h"

#include <memory>

namespace platform {

bool parseJsonText(std::string_view text, Json::Value& root, std::string& errors, int depthLimit) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = depthLimit;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  try {
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  } catch (const Json::Exception& e) {  // the reader throws past its depth limit
    errors = e.what();
    root = Json::Value();
    return false;
  }
}

}  // namespace platform
