#pragma once

// What the new-room setup object needs of the rest of the room: whether the room is signed in, the
// controller link (listen before sign-in, the join-only key, the internet check) and the room control
// hub, which hears that sign-in or sign-out finished. The room control hub implements it and hands it
// to the setup object it creates. Everything runs on the main thread.

#include <cstdint>
#include <optional>

#include "platform/commonkit/sensitive_string.h"

class JRNewSetupHost {
 public:
  virtual ~JRNewSetupHost() = default;

  virtual bool isRoomLoggedOn() const = 0;
  // The controller link's listener opens 1 s from now (a pairing code arrived before sign-in).
  virtual void startListenBeforeLogin() = 0;
  // The controller link's join-only key: set with the token a controller verified with while the
  // room is not signed in, cleared (nullopt) otherwise.
  virtual void setEncryptKeyForJoinOnlyMode(const std::optional<Kit::CSensitiveString>& key) = 0;
  virtual bool existsAvailableInternetConnection() const = 0;
  // The port the pairing code's controller address names (the controller listener's).
  virtual int32_t pairingControllerPort() const = 0;
  // Sign-in or sign-out finished: the hub passes it to the room's objects.
  virtual void onDovaBoxLoginFinshed() = 0;
  virtual void onDovaBoxLogoutFinshed() = 0;
};
