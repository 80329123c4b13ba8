#pragma once

// What a reader of outside input (a file, a command line, a setting, a peer's text) answers: the value
// it read, or the reason it read none, in one value. The caller logs or shows the reason where it
// decides what to do; a test compares the value or the reason instead of reading a log line.
//
//   platform::Result<Options> read(const std::string& text) {
//     if (text.empty()) return platform::Result<Options>::failure("the file is empty");
//     return Options{...};
//   }
//   auto options = read(text);
//   if (!options) LOG_WARNING_LINE << "settings refused: " << options.reason();
//
// A refusal is the outside's doing, never an abort; value() on a refusal is this code's mistake and
// fails a check.

#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/check.h"

namespace platform {

template <typename T>
class [[nodiscard]] Result {
 public:
  // A value read (implicit, so a reader returns its value as it is).
  Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  // Nothing read, and why; the reason is never empty.
  static Result failure(std::string reason) {
    Result result;
    result.reason_ = reason.empty() ? std::string("refused") : std::move(reason);
    return result;
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  const T& value() const& {
    ROOM_CHECK(ok());
    return *value_;
  }
  T& value() & {
    ROOM_CHECK(ok());
    return *value_;
  }
  T&& value() && {
    ROOM_CHECK(ok());
    return std::move(*value_);
  }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }

  // Why nothing was read; empty for a value.
  const std::string& reason() const { return reason_; }

 private:
  Result() = default;

  std::optional<T> value_;
  std::string reason_;
};

}  // namespace platform
