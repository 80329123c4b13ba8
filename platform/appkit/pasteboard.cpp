/*
 * Holds one process-wide set of strings keyed by type and accepts only declared types. Declaring
 * drops the old contents, while clearing keeps the declared types, so strings can be set again
 * without redeclaring.
 */
#include "platform/appkit/pasteboard.h"

#include <algorithm>

namespace appkit {

Pasteboard& Pasteboard::general() {
  static Pasteboard board;
  return board;
}

void Pasteboard::declareTypes(std::vector<std::string> types) {
  types_ = std::move(types);
  contents_.clear();
  ++changeCount_;
}

void Pasteboard::clearContents() {
  contents_.clear();
  ++changeCount_;
}

bool Pasteboard::setString(const std::string& text, const std::string& type) {
  if (std::find(types_.begin(), types_.end(), type) == types_.end()) return false;
  contents_[type] = text;
  // Replacing a string with an equal one counts too.
  ++changeCount_;
  return true;
}

std::optional<std::string> Pasteboard::stringForType(const std::string& type) const {
  auto it = contents_.find(type);
  if (it == contents_.end()) return std::nullopt;
  return it->second;
}

}  // namespace appkit
