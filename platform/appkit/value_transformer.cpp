/*
 * Keeps two separate name tables for the whole process: factories, which instanceOfClass() calls
 * for a new instance the caller owns, and ready instances, which the table owns and
 * valueTransformerForName() lends out. Registering a class puts nothing in the instance table.
 */
#include "platform/appkit/value_transformer.h"

#include <map>

namespace appkit {

namespace {

std::map<std::string, ValueTransformer::Factory>& classes() {
  static auto* table = new std::map<std::string, ValueTransformer::Factory>();
  return *table;
}

std::map<std::string, std::unique_ptr<ValueTransformer>>& named() {
  static auto* table = new std::map<std::string, std::unique_ptr<ValueTransformer>>();
  return *table;
}

}  // namespace

void ValueTransformer::registerClass(const std::string& className, Factory factory) {
  if (factory) {
    // An empty factory removes the entry, so instanceOfClass() never calls an empty std::function,
    // which would throw.
    classes()[className] = std::move(factory);
  } else {
    classes().erase(className);
  }
}

std::unique_ptr<ValueTransformer> ValueTransformer::instanceOfClass(const std::string& className) {
  const auto it = classes().find(className);
  return it == classes().end() ? nullptr : it->second();
}

void ValueTransformer::setValueTransformer(std::unique_ptr<ValueTransformer> transformer, const std::string& name) {
  if (transformer) {
    // Replacing or erasing an entry destroys its old transformer; pointers lent out earlier end
    // there.
    named()[name] = std::move(transformer);
  } else {
    named().erase(name);
  }
}

const ValueTransformer* ValueTransformer::valueTransformerForName(const std::string& name) {
  const auto it = named().find(name);
  return it == named().end() ? nullptr : it->second.get();
}

std::vector<std::string> ValueTransformer::valueTransformerNames() {
  std::vector<std::string> names;
  for (const auto& [name, transformer] : named()) names.push_back(name);
  return names;
}

}  // namespace appkit
