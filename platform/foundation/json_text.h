#pragma once

// The one way this system reads JSON text from outside (a peer's field, a scenario, a line of the live
// input, settings files, channel commands, the portal's options): whatever the text is, the reader
// answers with a value or a refusal and never lets it end the process.
//
// - Nesting deeper than `depthLimit` is refused like any other malformed text, with the reason in
//   *errors, instead of escaping as an exception (the library's reader throws past its limit, and a
//   thousand brackets would otherwise abort the program that read them).
// - The text is one JSON value: anything but white space after it ("{...} x", "{...}{...}") is refused.
//
//   Json::Value root;
//   std::string errors;
//   if (!platform::parseJsonText(text, root, errors)) LOG_WARNING_LINE << "refused: " << errors;
//
// Numbers are read into a field of a given type with jsonInteger, which refuses a value the type
// cannot hold rather than wrapping it:
//
//   if (auto code = platform::jsonInteger<int32_t>(root["code"])) failure.code = *code;

#include <json/json.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// How deep outside JSON may nest unless a reader says otherwise.
inline constexpr int kJsonDepthLimit = 64;

bool parseJsonText(std::string_view text, Json::Value& root, std::string& errors, int depthLimit = kJsonDepthLimit);

// The whole number in `value` as a T, or nothing when `value` is not a whole number or lies outside
// what T holds (99999999999 is no int32_t; -1 is no unsigned).
template <typename T>
std::optional<T> jsonInteger(const Json::Value& value) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  if (!value.isIntegral()) return std::nullopt;
  if constexpr (std::is_unsigned_v<T>) {
    if (!value.isUInt64() || value.asUInt64() > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(value.asUInt64());
  } else {
    if (!value.isInt64()) return std::nullopt;
    const int64_t v = value.asInt64();
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(v);
  }
}

}  // namespace platform
