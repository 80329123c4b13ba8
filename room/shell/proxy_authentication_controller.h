#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"
#include "room/screens/controls/text_fields.h"

// Asks for the user name and password of an authenticating proxy when the engine needs them, and
// passes the answer (or the cancellation, with whatever the fields hold) back to the engine. The
// engine-events object creates it once and shows it for every request; the fields keep what was typed
// only while the same proxy (host and port) asks again.
//
//   dialog.showAuthentication("proxy.example.com", 8080, "Corporate proxy");
//   ... the user fills the fields and presses Sign In (onOK) or Cancel (onCancel)
//
// The password is handed to the engine only; it is never logged. Main thread only.
class JPProxyAuthenticationController final : public appkit::WindowController {
 public:
  JPProxyAuthenticationController();
  ~JPProxyAuthenticationController() override;

  void showAuthentication(const std::string& host, uint64_t port, const std::string& description);
  // Forgets the request and what was typed for it.
  void cleanup();

  void onOK();
  void onCancel();
  // Enabled exactly when both fields hold text.
  void updateSignInButton();

  // The prompt for a request.
  static std::string promptText(const std::string& host, uint64_t port, const std::string& description);

  const std::string& hostAddress() const { return hostAddress_; }
  uint64_t hostPort() const { return hostPort_; }
  const std::string& hostDescription() const { return hostDescription_; }
  JPKeyupTextField& userNameField() { return userNameField_; }
  JPKeyupSecureTextField& passwordField() { return passwordField_; }
  appkit::TextField& infoLabel() { return infoLabel_; }
  appkit::Button& signInButton() { return signInButton_; }
  appkit::Button& cancelButton() { return cancelButton_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void answer(bool cancel);
  // Empties both fields; Sign In is then disabled.
  void clearCredentials();
  // Sizes the window to the prompt and lays the controls out below it.
  void layOut();

  std::string hostAddress_;
  uint64_t hostPort_ = 0;
  std::string hostDescription_;
  appkit::TextField infoLabel_;
  appkit::TextField userNameLabel_;
  appkit::TextField passwordLabel_;
  JPKeyupTextField userNameField_;
  JPKeyupSecureTextField passwordField_;
  appkit::Button signInButton_;
  appkit::Button cancelButton_;
};
