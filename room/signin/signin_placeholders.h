#pragma once

// The sign-in object the room already calls, until the sign-in screens are built: the sign-in
// controller of the main television window. It answers what a missing object answers and does
// nothing else. Building the sign-in screens replaces this declaration with the real class.
// Everything runs on the main thread.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/commonkit/sensitive_string.h"

// The sign-in controller; the main television window hands it out once sign-in is built.
class JPLoginMainController {
 public:
  void sinkLoginGoogle(const std::optional<std::string>&, int32_t, const std::string&) {}
  void sinkLoginGoogleRefreshToken(const Kit::CSensitiveString&, const Kit::CSensitiveString&, int32_t,
                                   const std::string&) {}
};
