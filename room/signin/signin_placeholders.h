#pragma once

// The sign-in objects the room already holds or calls, until sign-in and room setup are built:
// new-room setup and the pairing code, and the sign-in controller of the main television window.
// Each answers what a missing object answers and does nothing else; the join-only flag is a plain
// public field a test steers. Building the subsystem replaces these declarations with the real
// classes. Everything runs on the main thread.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/commonkit/sensitive_string.h"

class JRNewSetupHelper {
 public:
  void cleanup() {}
  void onControllerConnected() {}
  void onControllerDisconnected() {}
  void onDovaBoxLogoutFinshed() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  void onLocalAddressChangedFrom(const std::optional<std::string>&, const std::optional<std::string>&) {}
  void onGetPairingCode(uint32_t, const std::optional<std::string>&, const std::optional<Kit::CSensitiveString>&,
                        uint32_t) {}
  bool isJoinOnlyMode() const { return joinOnlyMode; }
  bool joinOnlyMode = false;
};

// The sign-in controller; the main television window hands it out once sign-in is built.
class JPLoginMainController {
 public:
  void sinkLoginGoogle(const std::optional<std::string>&, int32_t, const std::string&) {}
  void sinkLoginGoogleRefreshToken(const Kit::CSensitiveString&, const Kit::CSensitiveString&, int32_t,
                                   const std::string&) {}
};
