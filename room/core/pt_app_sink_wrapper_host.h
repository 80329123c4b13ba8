#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records_fwd.h"
#include "platform/commonkit/sensitive_string.h"

#include "engine/api/engine_records.h"

namespace logging {
class LogAccount;
}

// What the engine event router (JPPTAppSinkWrapper) needs of the room above the core: the loader it
// starts, initialises and tears down, the webinar spinner windows that the application-event
// wrapper closes when the room is back to idle, and the room objects that receive the engine's
// callbacks the router does not turn into app notifications.
//
// The module client registers one (the loader's) in the router for as long as it lives, before it
// has the router start the loader:
//
//   CMXPTUIModuleClient::CMXPTUIModuleClient() : routerHost_(registerRouterHost()) {
//     JPPTAppSinkWrapper::getInstance()->initPTLoader();
//   }
//
// Until a host is installed every call is only logged by the router. The loader passes each room
// object's callback to that object through the room control hub's accessor (or to its shared
// instance); while the object does not exist the callback goes no further. Everything runs on the
// main thread, inside the engine's callback.
class JPPTAppSinkWrapperHost {
 public:
  virtual ~JPPTAppSinkWrapperHost() = default;

  // Creates the loader, and with it the room, unless it exists.
  virtual void initPTLoader() = 0;
  // The module's start once the engine is bound.
  virtual void initModule() = 0;
  // Tears the room down (the UI provider's DestroyUI).
  virtual void destroyUI() = 0;
  virtual void showPTUI(int32_t showFlag, int32_t uiType) = 0;
  // Closes the spinner windows of a webinar role change.
  virtual void closeWaitingPromoteWindow() = 0;

  // ---- The shared media object (JPPTMediaHelper) ----
  virtual void onDeviceStatusChanged(int32_t cmd, int32_t param, int64_t handle) = 0;
  virtual void onMicLevelChanged(int32_t level) = 0;
  virtual void onSpeakerLevelChanged(int32_t level) = 0;
  // The problem report's request id (no value when empty) and the web service's result.
  virtual void onSentProblemReport(const std::optional<std::string>& requestID, int32_t result) = 0;

  // ---- The shell's recording transcoder (PTTranscodeLauncher) ----
  // launchTranscodeAppWithFilesArray:fileID:shouldPlay: with the recordings that exist.
  virtual void launchTranscodeApp(const std::vector<std::string>& paths, int64_t fileID, bool shouldPlay) = 0;

  // ---- Room objects of the room control hub ----
  // The room phone (sipCallHelper): the phone integration settings changed.
  virtual void onPhoneIntegrationUpdated() = 0;
  // The sign-in controller (mainVideoController's loginMainController): a Google sign-in page
  // returned an authorisation code (its bytes; no value when empty), or tokens.
  virtual void sinkLoginGoogle(const std::optional<std::string>& code, int32_t errorCode,
                               const std::string& errorText) = 0;
  virtual void sinkLoginGoogle(const Kit::CSensitiveString& accessToken, const Kit::CSensitiveString& refreshToken,
                               int32_t errorCode, const std::string& errorText) = 0;
  // Setup (setupHelper): the local address changed (no value for an empty address); a pairing code
  // arrived (code and token: no value when empty).
  virtual void onLocalAddressChanged(const std::optional<std::string>& oldAddress,
                                     const std::optional<std::string>& newAddress) = 0;
  virtual void onGetPairingCode(uint32_t result, const std::optional<std::string>& pairingCode,
                                const std::optional<Kit::CSensitiveString>& token, uint32_t secondsToLive) = 0;
  // The room warnings (roomWarningsHelper): the server's certificate is not trusted.
  virtual void reportWarningUntrustedCertificate() = 0;
  // The shared signage content downloader: a download ended.
  virtual void onDownloadDigitalSignage(const std::string& url, const std::string& requestID, int32_t result) = 0;

  // ---- The web portal, through the remote-management sink wrapper: the room operations'
  // remote-management object (remoteManagementHelper) takes each record apart ----
  // The room information upload ended (onUpdateInfo2WebFinished:).
  virtual void onUpdateInfo2WebFinished(uint32_t result) = 0;
  virtual void onWebProfileAmendment(const std::string& name, const MX_webservice::ProfileAmendment_s& amendment) = 0;
  virtual void onWebRemoteControlRequest(const std::string& name,
                                         const MX_webservice::RemoteControlRequest_s& request) = 0;
  // A remote-control request of the portal comes: the share of the log its lines write against (null:
  // none), from the first line of it on; asked as the request reaches each door.
  virtual std::shared_ptr<logging::LogAccount> portalRequestLogShare() = 0;
  virtual void onWebPhoneIntegration(const std::string& name, const MX_webservice::SipPhoneIntegration_s& integration,
                                     const MX_webservice::CloudPBX& pbx) = 0;
  virtual void onWebRoomProfileTemplates(const std::vector<MX_webservice::RoomProfileTemplate>& templates) = 0;
};
