#include "platform/foundation/dictionary.h"

namespace platform {

int64_t Value::asInt() const {
  if (auto* i = std::get_if<int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) {
    // A double outside int64's range (or not a number) has no whole-number reading: converting it
    // would be undefined, so it reads as no number, as a value of another kind does.
    if (!(*d >= -9223372036854775808.0 && *d < 9223372036854775808.0)) return 0;
    return static_cast<int64_t>(*d);
  }
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  return 0;
}

double Value::asDouble() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  return static_cast<double>(asInt());
}

std::string Value::asString() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return {};
}

const List& Value::asList() const {
  static const List empty;
  if (auto* l = std::get_if<std::shared_ptr<List>>(&v_)) return **l;
  return empty;
}

const Dictionary& Value::asDictionary() const {
  static const Dictionary empty;
  if (auto* d = std::get_if<std::shared_ptr<Dictionary>>(&v_)) return **d;
  return empty;
}

bool Value::operator==(const Value& other) const {
  if (v_.index() != other.v_.index()) return false;
  if (isList()) return asList() == other.asList();
  if (isDictionary()) return asDictionary() == other.asDictionary();
  if (isObject()) return false;  // objects have no value equality
  if (isNull()) return true;
  if (auto* i = std::get_if<int64_t>(&v_)) return *i == std::get<int64_t>(other.v_);
  if (auto* d = std::get_if<double>(&v_)) return *d == std::get<double>(other.v_);
  if (auto* b = std::get_if<bool>(&v_)) return *b == std::get<bool>(other.v_);
  return asString() == other.asString();
}

const Value& valueFor(const Dictionary& d, const std::string& key) {
  static const Value null;
  auto it = d.find(key);
  return it == d.end() ? null : it->second;
}

}  // namespace platform
