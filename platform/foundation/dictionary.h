#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class Value;
using List = std::vector<Value>;
using Dictionary = std::map<std::string, Value>;

// A value carried in notification user info and settings: nothing, a number, a boolean, a text,
// a list, a dictionary or an object (any copyable C++ value, e.g. a record or a pointer).
class Value {
 public:
  Value() = default;
  Value(int v) : v_(static_cast<int64_t>(v)) {}
  Value(unsigned v) : v_(static_cast<int64_t>(v)) {}
  Value(int64_t v) : v_(v) {}
  Value(uint64_t v) : v_(static_cast<int64_t>(v)) {}
  Value(double v) : v_(v) {}
  Value(bool v) : v_(v) {}
  Value(const char* v) : v_(std::string(v ? v : "")) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(List v) : v_(std::make_shared<List>(std::move(v))) {}
  Value(Dictionary v) : v_(std::make_shared<Dictionary>(std::move(v))) {}

  // Wraps any other value as an object.
  template <typename T>
  static Value object(T v) {
    Value out;
    out.v_ = std::any(std::move(v));
    return out;
  }

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isNumber() const { return std::holds_alternative<int64_t>(v_) || std::holds_alternative<double>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isList() const { return std::holds_alternative<std::shared_ptr<List>>(v_); }
  bool isDictionary() const { return std::holds_alternative<std::shared_ptr<Dictionary>>(v_); }
  bool isObject() const { return std::holds_alternative<std::any>(v_); }

  // Numbers and booleans convert to each other; anything else reads as 0 / false / "".
  int64_t asInt() const;
  double asDouble() const;
  bool asBool() const { return asInt() != 0; }
  std::string asString() const;
  const List& asList() const;
  const Dictionary& asDictionary() const;
  // The object if it holds exactly a T, else nullptr.
  template <typename T>
  const T* asObject() const {
    if (auto* a = std::get_if<std::any>(&v_)) return std::any_cast<T>(a);
    return nullptr;
  }

  bool operator==(const Value& other) const;

 private:
  std::variant<std::monostate, int64_t, double, bool, std::string, std::shared_ptr<List>, std::shared_ptr<Dictionary>,
               std::any>
      v_;
};

// The value under key, or a null value.
const Value& valueFor(const Dictionary& d, const std::string& key);

}  // namespace platform
