#pragma once

// What the sign-in view and its login utilities need of the rest of the room, answered by the room
// control hub at the moment of each call: the new-room setup's pairing code and join-only mode, the
// controller link's internet check and sign-out notice, the meeting state, and the host's common
// actions on sign-in and sign-out. Everything runs on the main thread.

#include <cstdint>

class JMSignInHost {
 public:
  virtual ~JMSignInHost() = default;

  // ---- New-room setup ----
  virtual void getPairingCodeWithoutLogin() = 0;
  virtual void setupOnDovaBoxLogInFailed(int32_t reason) = 0;
  virtual bool isJoinOnlyMode() const = 0;

  // ---- The room ----
  virtual bool existsAvailableInternetConnection() const = 0;
  virtual bool isMeetingInProgress() const = 0;
  // The room information on the television (shown after the network came back while signed in).
  virtual void wantsToShowPTInfo(bool show) = 0;
  // The controllers hear that the room signed out.
  virtual void notifyLogout() = 0;
  // The host's common actions: the screen-share receiver after a sign-in (enabled; published only
  // when the profile allows), and the end of a sign-out.
  virtual void enableDiraZar(bool enable, bool publishAirPlay) = 0;
  virtual void commonActionOnDovaLogoutFinished() = 0;
};
