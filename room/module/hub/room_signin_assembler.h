#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "room/signin/new_setup_host.h"
#include "room/signin/signin_host.h"

class IJPControlDataSink;
class JMRemoteControlHelper;
class JMRoomMainVideoController;
class JRGDPRHelper;
class JRMeetingStatusHelper;
class JRNewSetupHelper;

struct JMRoomEvents;

// What the sign-in assembler needs of the room: whether the room is signed in or in a meeting, the
// room's reactions to a finished sign-in or sign-out and to the room information, the controller
// link (listen before sign-in, the join-only key, the internet check, the room's e-mail and the
// notifications to the controllers), the main television window, the privacy notice and the
// meeting status. Each object is asked for at the moment of the call and may be absent.
class JMRoomSignInContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  virtual bool isRoomLoggedOn() const = 0;
  virtual bool isMeetingInProgress() const = 0;
  virtual void onDovaBoxLoginFinshed() = 0;
  virtual void onDovaBoxLogoutFinshed() = 0;
  virtual void wantsToShowPTInfo(bool show) = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual JMRoomMainVideoController* mainVideoController() const = 0;
  virtual JRGDPRHelper* gdprHelper() const = 0;
  virtual JRMeetingStatusHelper* meetingStatusHelper() const = 0;

 protected:
  ~JMRoomSignInContext() = default;
};

// The sign-in assembler: it makes the new-room setup object with this host, owns it and hands it
// out; the hub makes it at its own step and cleans it up in its own order before it is dropped. It
// answers what the new-room setup object and the sign-in view need of the room, and carries a
// controller's sign-in request to the setup object, keeping which controller asked so that the
// credentials (or the failure) go to that controller alone. An absent object gives the interface's
// default.
class JMRoomSignInAssembler final : public JRNewSetupHost, public JMSignInHost {
 public:
  // `controllerPort` is the port the controller listener is configured with (0: the system chooses).
  JMRoomSignInAssembler(JMRoomSignInContext& context, uint16_t controllerPort);
  ~JMRoomSignInAssembler() override;
  JMRoomSignInAssembler(const JMRoomSignInAssembler&) = delete;
  JMRoomSignInAssembler& operator=(const JMRoomSignInAssembler&) = delete;

  // Made once; null before its create and after its release.
  void createSetupHelper();
  JRNewSetupHelper* setupHelper() const { return setupHelper_.get(); }
  // Drop the object the hub has cleaned up.
  void releaseSetupHelper();

  // A verified controller's sign-in request: the new-room setup signs the room in with the token
  // (or with Google); its outcome later goes to the controllers (notifyPassLoginCredential).
  // Whether the sign-in started.
  bool loginDovaWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail, bool isGoogleType);
  bool loginDovaWithGoogle(const Kit::CSensitiveString& token, const std::string& roomEmail, const std::string& appId,
                           const Kit::CSensitiveString& appSecret);

  // ---- JRNewSetupHost ----
  bool isRoomLoggedOn() const override;
  void startListenBeforeLogin() override;
  void setEncryptKeyForJoinOnlyMode(const std::optional<Kit::CSensitiveString>& key) override;
  bool existsAvailableInternetConnection() const override;
  // The configured port; 9091 while the system chooses one (the web is told of the port in use later).
  int32_t pairingControllerPort() const override { return controllerPort_ ? controllerPort_ : 9091; }
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void onPairingCodeUpdated(const std::string& code) override;
  void notifyJRCPairedWithoutLogin() override;
  void notifyJRCUnpairedWithoutLogin() override;
  void notifyJRCUnpairedByUnavailableNetwork() override;
  void startAutoLoginFromController(bool isGoogle) override;
  bool isShowingSignInProgress() const override;
  void onGetPairingCodeSuccess() override;
  std::string roomEmail() const override;
  void notifyPassLoginCredential(int32_t result, const Kit::CSensitiveString& dovaToken, const std::string& roomEmail,
                                 const Kit::CSensitiveString& roomToken) override;
  bool joinTestMeeting(const Kit::CSensitiveString& pairingToken) override;
  void leaveMeeting() override;

  // ---- JMSignInHost (existsAvailableInternetConnection is answered above) ----
  void getPairingCodeWithoutLogin() override;
  void setupOnDovaBoxLogInFailed(int32_t reason) override;
  bool isJoinOnlyMode() const override;
  bool isMeetingInProgress() const override;
  void wantsToShowPTInfo(bool show) override;
  void notifyLogout() override;
  void enableDiraZar(bool enable, bool publishAirPlay) override;
  void commonActionOnDovaLogoutFinished() override;

 private:
  JMRoomSignInContext& context_;
  uint16_t controllerPort_;
  std::unique_ptr<JRNewSetupHelper> setupHelper_;
};
