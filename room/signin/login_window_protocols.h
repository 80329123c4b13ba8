#pragma once

#include <string>

#include "room/core/room_protocols.h"

// What the sign-in view asks of the main television window, in the three protocols the window
// answers. The window creates the sign-in view with itself as its manager; the protocols live with
// the sign-in view, below the screens, so that sign-in never includes the window.

// Sign-in completion and the partner edition's window states.
class JMRSinkLoginPSOProtocol : public JMRSinkLoginProtocol {
 public:
  virtual void enablePSOMainWindow() = 0;
  virtual void disalbePSOMainWindow() = 0;
  virtual void startPSOConnectView() = 0;
  virtual void stopPSOConnectView() = 0;
  virtual void disalbeSignInButtonPSO() = 0;
  virtual void enableSignInButtonPSO() = 0;
};

// The window's back and sign-out buttons.
class JRFunctionButtonDelegate {
 public:
  virtual ~JRFunctionButtonDelegate() = default;
  virtual void hideBackButton() = 0;
  virtual void showTabSwitchButtonWithTitle(const std::string& title, bool withImage) = 0;
  virtual void hideSignOutButton() = 0;
  // Titles the sign-out button "sign in" (or "cancel") and shows it when the flag is set.
  virtual void setSignInButton(bool show) = 0;
  virtual void setCancelButton(bool show) = 0;
};

// Join-only mode: a controller paired with the room while it is not signed in.
class JRPTViewControlProtocol {
 public:
  virtual ~JRPTViewControlProtocol() = default;
  virtual void showPTViewInJoinMeetingOnlyMode() = 0;
  virtual void hidePTViewInJoinMeetingOnlyMode() = 0;
};
