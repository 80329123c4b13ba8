#pragma once

// JRNewSetupHelper: new-room setup and the pairing code.
//
// While the room is not signed in it asks the engine for a pairing code once the room's local
// address is known, keeps it fresh (again 300 s before it expires, or 60 s after a short-lived
// one), retries failed queries after 5, 10, 20 ... s (1280 s once, then 900 s), and never sends two
// queries within 60 s of system uptime. A code opens the controller listener (1 s later) and goes
// to the television. A controller that connects while the room is not signed in puts the room into
// join-only mode, in which it may run the test meeting and sign the room in with a token; after a
// sign-in the account's credentials go to that controller once, at the first server-information
// update. Starting sign-in itself (automatic or not) belongs to the sign-in view.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "room/core/room_events.h"

class JRNewSetupHost;

class JRNewSetupHelper final : public room::JRSignOutObserver,
                               public room::JRConferenceReadyObserver,
                               public room::JRConferenceLeaveObserver,
                               public room::JRControllerConnectedObserver,
                               public room::JRControllerDisconnectedObserver {
 public:
  static constexpr std::chrono::seconds kFirstRetry{5};
  static constexpr std::chrono::seconds kMaxRetry{900};
  static constexpr std::chrono::seconds kRefreshBeforeExpiry{300};
  static constexpr std::chrono::seconds kShortLivedRefresh{60};
  static constexpr std::chrono::seconds kMinQueryGap{60};
  static constexpr std::chrono::seconds kFirstAddressDelay{20};
  // The controller address the pairing code names (the port is the listener's).
  static constexpr const char* kControllerAddress = "tcp|pkg|rlb://";

  explicit JRNewSetupHelper(JRNewSetupHost& host);
  ~JRNewSetupHelper();
  JRNewSetupHelper(const JRNewSetupHelper&) = delete;
  JRNewSetupHelper& operator=(const JRNewSetupHelper&) = delete;

  void cleanup();

  // Somebody wants a code: query now, or have the engine report the local address first.
  void getPairingCodeWithoutLogin();
  void onLocalAddressChangedFrom(const std::optional<std::string>& oldAddress,
                                 const std::optional<std::string>& newAddress);
  // The engine's answer to a pairing-code query; the code and token have no value when the engine's
  // were empty.
  void onGetPairingCode(uint32_t result, const std::optional<std::string>& code,
                        const std::optional<Kit::CSensitiveString>& token, uint32_t secondsToLive);
  void onDovaBoxLoginFinshed();
  void onDovaBoxLogInFailed(int32_t reason);
  void onDovaBoxLogoutFinshed() override;
  // The engine reported the server information ("Noti_JMPRemoteUpdateJPServerInfo").
  void onUpdateServerInfoReady();
  void onControllerConnected() override;
  void onControllerDisconnected() override;
  // The conference's start and end change nothing of the setup; each is logged.
  void notifyOnConfReady() override;
  void notifyOnConfLeave() override;

  bool isJoinOnlyMode() const;
  // In join-only mode with the sign-in view's connecting card up: a sign-in is under way.
  bool isLogginginInJoinOnlyMode() const;
  void onVerifyTokenSucc(const Kit::CSensitiveString& token, int32_t type);

  // A controller asks the room to sign in with an account token (or Google tokens); YES when the
  // engine started the sign-in.
  bool LoginDovaWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail, bool isGoogleType);
  bool LoginDovaWithGoogle(const Kit::CSensitiveString& token, const std::string& roomEmail, const std::string& appID,
                           const Kit::CSensitiveString& appSecret);
  // The test meeting, only in join-only mode; YES when joining.
  bool joinTestMeeting();

  const std::optional<std::string>& pairingCode() const { return pairingCode_; }
  const std::optional<Kit::CSensitiveString>& pairingToken() const { return pairingToken_; }
  const std::optional<std::string>& currentLocalAddress() const { return currentLocalAddress_; }
  uint32_t secondsToLive() const { return secondsToLive_; }
  // The room name shown for a paired room that has not signed in; none before the first code.
  const std::optional<std::string>& defaultRoomName() const { return defaultRoomName_; }
  bool hasPendingQuery() const { return queryCall_.active(); }
  bool hasPendingRefresh() const { return refreshCall_.active(); }

 private:
  void getPairingCodeWithCurrentAddress();
  void getPairingCodeAfter(std::chrono::seconds delay);
  void refreshPairingCodeAfter(std::chrono::seconds delay);
  void scheduleRefreshPairingCode();
  void getWebOpJRSettings();
  void dropCode();
  // The room holds a sign-in: the web service answers, or the room signed in and has not signed out
  // since (it keeps its sign-in while the service is out of reach).
  bool holdsSignIn() const;
  // Logs and answers YES when a controller's sign-in may not start now; `name` heads the log line.
  bool refusesControllerSignIn(const char* name) const;

  JRNewSetupHost& host_;
  std::optional<std::string> currentLocalAddress_;
  std::optional<std::string> pairingCode_;
  std::optional<Kit::CSensitiveString> pairingToken_;
  std::optional<std::string> defaultRoomName_;
  uint32_t secondsToLive_ = 0;
  // System uptime of the last query sent; none counts while unset.
  std::optional<platform::Duration> lastQueryTime_;
  std::chrono::seconds retryInterval_ = kFirstRetry;
  bool needDelayFirstPairingCodeRequest_ = true;
  bool isJoinOnlyMode_ = false;
  bool signedIn_ = false;
  bool isLastLoginFromController_ = false;
  bool needSendDovaTokenAfterLogin_ = false;
  bool isWebApiJRSettingsCalledSucc_ = false;
  platform::TimerHandle queryCall_;
  platform::TimerHandle refreshCall_;
};
