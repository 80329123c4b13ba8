#pragma once

// What the sign-in pages ask of the sign-in view that holds them (JMLoginMainViewController).

#include <cstdint>
#include <string>

class JMRoomPTLoginActionsProtocol {
 public:
  virtual ~JMRoomPTLoginActionsProtocol() = default;
  virtual void selectContentTab(const std::string& identifier) = 0;
  virtual void showLoginVoduzoView() = 0;
  virtual void showPairingCodeView() = 0;
  // NO: single sign-on in the embedded page; YES: Google through the partner in the browser.
  virtual void loginZeduzadRoom(bool google) = 0;
  virtual void showForgetPasswordView(const std::string& url) = 0;
  virtual void disableMainWindow() = 0;
  virtual void enableMainWindow() = 0;
  virtual void showConnectViewMainWindow() = 0;
  virtual void hideConnectViewMainWindow() = 0;
  virtual void showConnectViewSSO() = 0;
  virtual void markLoginType(int32_t type) = 0;
  virtual void onReconnect() = 0;
};
