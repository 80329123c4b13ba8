#pragma once

// What the new-room setup object needs of the rest of the room: whether the room is signed in, the
// controller link (listen before sign-in, the join-only key, the internet check, the credentials
// notification), the main television window (the code to show, join-only mode, a sign-in a
// controller started) and the meeting-status object's test meeting. The room control hub implements
// it and hands it to the setup object it creates. Everything runs on the main thread.

#include <cstdint>
#include <optional>
#include <string>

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

  // ---- The main television window ----
  // A new pairing code for the code view and the sign-in view.
  virtual void onPairingCodeUpdated(const std::string& code) = 0;
  // A controller paired (unpaired) while the room is not signed in; unpaired with the network gone.
  virtual void notifyJRCPairedWithoutLogin() = 0;
  virtual void notifyJRCUnpairedWithoutLogin() = 0;
  virtual void notifyJRCUnpairedByUnavailableNetwork() = 0;
  // A controller started a sign-in: the sign-in progress shows (Google tokens or the account's).
  virtual void startAutoLoginFromController(bool isGoogle) = 0;
  // The sign-in view shows its connecting card: a sign-in (a person's or a controller's) is under way.
  virtual bool isShowingSignInProgress() const = 0;

  // ---- Others ----
  // The privacy-notice object hears that a pairing code arrived.
  virtual void onGetPairingCodeSuccess() = 0;
  // The room's e-mail as the controllers know it (the room data provider's), empty when unknown.
  virtual std::string roomEmail() const = 0;
  // The pass-login-credential notification to the controller that asked for the sign-in.
  virtual void notifyPassLoginCredential(int32_t result, const Kit::CSensitiveString& dovaToken,
                                         const std::string& roomEmail, const Kit::CSensitiveString& roomToken) = 0;
  // The meeting-status object joins the test meeting with the pairing token; whether it joins.
  virtual bool joinTestMeeting(const Kit::CSensitiveString& pairingToken) = 0;
  // The room leaves the meeting it is in or entering (nothing when it is in none).
  virtual void leaveMeeting() = 0;
};
