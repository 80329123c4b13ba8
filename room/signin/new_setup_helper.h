#pragma once

// JRNewSetupHelper: new-room setup, as far as the room needs it until the sign-in screens exist.
//
// At the module's start it signs the room in with the stored sign-in when the engine asks for an
// automatic sign-in; otherwise it asks the engine for a pairing code, keeps it fresh (again 300 s
// before it expires, after failures 5, 10, 20 ... up to 900 s later) and opens the controller
// listener when a code arrives, so a controller can pair with a room that has not signed in. A
// controller that verifies while the room is not signed in puts the room into join-only mode; its
// token becomes the link's join-only key. The engine's sign-in result and sign-out reach the room
// control hub through it.
//
// What it does not do yet: the sign-in pages, controller-driven sign-in, the test meeting and the
// hand-over of credentials after a sign-in.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/main_queue.h"

class JRNewSetupHost;

class JRNewSetupHelper {
 public:
  static constexpr std::chrono::seconds kFirstRetry{5};
  static constexpr std::chrono::seconds kMaxRetry{900};
  static constexpr std::chrono::seconds kRefreshBeforeExpiry{300};

  explicit JRNewSetupHelper(JRNewSetupHost& host);
  ~JRNewSetupHelper();
  JRNewSetupHelper(const JRNewSetupHelper&) = delete;
  JRNewSetupHelper& operator=(const JRNewSetupHelper&) = delete;

  // Starts sign-in: the automatic one when the engine asks for it, else the pairing code.
  void initModule();
  void cleanup();

  void getPairingCodeWithoutLogin();
  // The engine's answer to a pairing-code query; the code and token have no value when the engine's
  // were empty.
  void onGetPairingCode(uint32_t result, const std::optional<std::string>& code,
                        const std::optional<Kit::CSensitiveString>& token, uint32_t secondsToLive);
  // The machine's address changed. The pairing code names the room by its address on the controller
  // port, so a code handed out stays valid until it is refreshed; nothing to do here.
  void onLocalAddressChangedFrom(const std::optional<std::string>&, const std::optional<std::string>&) {}
  void onDovaBoxLoginFinshed();
  void onDovaBoxLogInFailed(int32_t reason);
  void onDovaBoxLogoutFinshed();
  void onControllerConnected();
  void onControllerDisconnected();
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}

  bool isJoinOnlyMode() const;
  // This edition never shows the connecting page, so a join-only sign-in is never under way.
  bool isLogginginInJoinOnlyMode() const { return false; }
  void onVerifyTokenSucc(const Kit::CSensitiveString& token, int32_t type);

  const std::optional<std::string>& pairingCode() const { return pairingCode_; }
  const std::optional<Kit::CSensitiveString>& pairingToken() const { return pairingToken_; }
  // The room name shown for a paired room that has not signed in; none before the first code.
  const std::optional<std::string>& defaultRoomName() const { return defaultRoomName_; }
  bool hasPendingQuery() const { return queryCall_.active(); }

 private:
  void query();
  void queryAfter(std::chrono::seconds delay);

  JRNewSetupHost& host_;
  std::optional<std::string> pairingCode_;
  std::optional<Kit::CSensitiveString> pairingToken_;
  std::optional<std::string> defaultRoomName_;
  uint32_t secondsToLive_ = 0;
  std::chrono::seconds retryInterval_ = kFirstRetry;
  bool isJoinOnlyMode_ = false;
  platform::TimerHandle queryCall_;
};
