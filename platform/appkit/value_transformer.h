#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"

namespace appkit {

// Turns a value a binding reads into what a view shows (an online flag into a status dot, say).
// Transformers are found by name: a class registers under its name what makes a new instance, and
// an instance is registered under a name for the bindings that name it. Main thread only.
class ValueTransformer {
 public:
  using Factory = std::function<std::unique_ptr<ValueTransformer>()>;

  virtual ~ValueTransformer() = default;
  virtual platform::Value transformedValue(const platform::Value& value) const = 0;
  virtual bool allowsReverseTransformation() const = 0;

  // The classes that can be made by name. A later registration of a name replaces the earlier one.
  static void registerClass(const std::string& className, Factory factory);
  // A new instance of the class of that name, or null when no class has that name.
  static std::unique_ptr<ValueTransformer> instanceOfClass(const std::string& className);

  // The transformer that bindings reach under the name; null removes it.
  static void setValueTransformer(std::unique_ptr<ValueTransformer> transformer, const std::string& name);
  // Null when nothing is registered under the name.
  static const ValueTransformer* valueTransformerForName(const std::string& name);
  static std::vector<std::string> valueTransformerNames();
};

}  // namespace appkit
