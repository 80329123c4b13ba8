#pragma once

// What the room hands the automation program on its standard input when it starts it: the room
// token and the passcode, as one JSON object. They travel there and not on the command line because
// any user may read another process's command line (/proc/PID/cmdline) and environment.
//
//   {"token": "<room token>", "passcode": "<passcode, empty when none is set>"}
//
// The command line carries only "-ssh", when SSH is enabled. Header-only: the room composes the
// text and the program (automation/) reads it with the same rules.

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/json_text.h"

namespace room::automation {

inline constexpr const char* kSSHArgument = "-ssh";
inline constexpr const char* kTokenKey = "token";
inline constexpr const char* kPasscodeKey = "passcode";
// The longest input read; anything longer is refused.
inline constexpr size_t kMaxInputBytes = 16 * 1024;

struct ProcessSecrets {
  Kit::CSensitiveString token;
  Kit::CSensitiveString passcode;
};

// The text written to the program's standard input.
inline Kit::CSensitiveString composeProcessInput(std::string_view token, std::string_view passcode) {
  Json::Value root(Json::objectValue);
  root[kTokenKey] = std::string(token);
  root[kPasscodeKey] = std::string(passcode);
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  std::string text = Json::writeString(builder, root);
  Kit::CSensitiveString result(text);
  Kit::detail::wipeBytes(text.data(), text.size());
  root[kTokenKey] = "";
  root[kPasscodeKey] = "";
  return result;
}

// Reads the program's input; nullopt with *error set when it is not an object whose token is a
// non-empty text and whose passcode, when present, is a text.
inline std::optional<ProcessSecrets> parseProcessInput(std::string_view text, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<ProcessSecrets> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (text.size() > kMaxInputBytes) return fail("the input is too long");
  Json::Value root;
  std::string errors;
  if (!platform::parseJsonText(text, root, errors, 4) || !root.isObject()) return fail("the input is not a JSON object");
  const Json::Value& token = root[kTokenKey];
  const Json::Value& passcode = root[kPasscodeKey];
  if (!token.isString() || token.asString().empty()) return fail("the input holds no token");
  if (!passcode.isNull() && !passcode.isString()) return fail("the passcode is not a text");
  ProcessSecrets secrets;
  secrets.token = Kit::CSensitiveString(token.asString());
  if (passcode.isString()) secrets.passcode = Kit::CSensitiveString(passcode.asString());
  return secrets;
}

}  // namespace room::automation
