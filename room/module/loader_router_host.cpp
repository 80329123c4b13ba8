// The engine event router's way into the room: the loader's class operation and its shared
// instance's operations, and the room objects that receive the engine's callbacks, each reached
// through its accessor on the room control hub while there is a room (a missing object takes the
// callback no further).
#include "room/core/pt_app_sink_wrapper_host.h"
#include "room/devices/media_event_hub.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/operations/digital_signage_content_downloader.h"
#include "room/operations/operations_objects.h"
#include "room/screens/television/main_video_controller.h"
#include "room/shell/transcode_launcher.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/new_setup_helper.h"
#include "room/telephony/sip_call_helper.h"

namespace {

// The room, while there is one.
JMRoomControlHelper* roomHub() {
  // Two states give null here: no loader yet, and a loader whose hub is unset, as before start-up
  // and after cleanUp(). The loader outlives the room, so testing the loader alone would not show
  // that the room is gone.
  JPLoader* loader = JPLoader::sharedInstance();
  return loader ? loader->roomControlHelper() : nullptr;
}

// The shared media object, while there is a room.
JPPTMediaHelper* media() { return roomHub() ? JPPTMediaHelper::sharedMediaHelper() : nullptr; }

// The main television window's sign-in controller.
JMLoginMainViewController* loginMainController() {
  // The chain can end at the hub, at the television controller or at its sign-in controller. The
  // first two are tested here and the caller tests the last, so a sign-in result that arrives with
  // no such window is dropped.
  JMRoomMainVideoController* tv = roomHub() ? roomHub()->mainVideoController() : nullptr;
  return tv ? tv->loginMainController() : nullptr;
}

JRNewSetupHelper* setupHelper() { return roomHub() ? roomHub()->setupHelper() : nullptr; }

JRRemoteManagementHelper* remoteManagement() { return roomHub() ? roomHub()->remoteManagementHelper() : nullptr; }

// Holds no state: each callback looks its target up again, so the host can stay registered while
// the room is built and torn down, with no stale pointer to clear.
class LoaderRouterHost final : public JPPTAppSinkWrapperHost {
 public:
  // A static call, since there may be no instance yet. Repeating it keeps the existing loader.
  void initPTLoader() override { JPLoader::initPTLoader(); }
  void initModule() override {
    // Does not create a loader, so initPTLoader() has to come first; otherwise the request is
    // silently dropped.
    if (JPLoader* loader = JPLoader::sharedInstance()) loader->initModule();
  }
  void destroyUI() override {
    // The loader itself survives this call. Callbacks that arrive later find a null hub and stop
    // there.
    if (JPLoader* loader = JPLoader::sharedInstance()) loader->cleanUp();
  }
  void showPTUI(int32_t showFlag, int32_t uiType) override {
    if (JPLoader* loader = JPLoader::sharedInstance()) loader->showPTUI(showFlag, uiType);
  }
  void closeWaitingPromoteWindow() override {
    // Goes to the loader rather than the hub because the loader owns the list of spinner windows.
    if (JPLoader* loader = JPLoader::sharedInstance()) loader->closeWaitingPromoteWindow();
  }

  void onDeviceStatusChanged(int32_t cmd, int32_t param, int64_t handle) override {
    if (JPPTMediaHelper* m = media()) m->onDeviceStatusChanged(cmd, param, handle);
  }
  void onMicLevelChanged(int32_t level) override {
    if (JPPTMediaHelper* m = media()) m->onMicLevelChanged(level);
  }
  void onSpeakerLevelChanged(int32_t level) override {
    if (JPPTMediaHelper* m = media()) m->onSpeakerLevelChanged(level);
  }
  void onSentProblemReport(const std::optional<std::string>& requestID, int32_t result) override {
    if (JPPTMediaHelper* m = media()) m->onSentProblemReport(requestID, result);
  }
  void launchTranscodeApp(const std::vector<std::string>& paths, int64_t fileID, bool shouldPlay) override {
    // The launcher comes from its own shared accessor, not from the hub, so its existence says
    // nothing about the room. Without this test files could be handed to it after the room is torn
    // down.
    if (!roomHub()) return;
    if (PTTranscodeLauncher* launcher = PTTranscodeLauncher::sharedLauncher()) {
      launcher->launchTranscodeAppWithFilesArray(paths, fileID, shouldPlay);
    }
  }
  void onPhoneIntegrationUpdated() override {
    if (JRSIPCallHelper* sip = roomHub() ? roomHub()->sipCallHelper() : nullptr) sip->onPhoneIntegrationUpdated();
  }
  void sinkLoginGoogle(const std::optional<std::string>& code, int32_t errorCode,
                       const std::string& errorText) override {
    // This overload carries an optional code; the one below carries two tokens. The type of the
    // first argument picks between them.
    if (JMLoginMainViewController* login = loginMainController()) login->sinkLoginGoogle(code, errorCode, errorText);
  }
  void sinkLoginGoogle(const Kit::CSensitiveString& accessToken, const Kit::CSensitiveString& refreshToken,
                       int32_t errorCode, const std::string& errorText) override {
    if (JMLoginMainViewController* login = loginMainController()) {
      // The receiver has a separate method name for the token form, so the two results cannot be
      // confused there.
      login->sinkLoginGoogleRefreshToken(accessToken, refreshToken, errorCode, errorText);
    }
  }
  void onLocalAddressChanged(const std::optional<std::string>& oldAddress,
                             const std::optional<std::string>& newAddress) override {
    if (JRNewSetupHelper* setup = setupHelper()) setup->onLocalAddressChangedFrom(oldAddress, newAddress);
  }
  void onGetPairingCode(uint32_t result, const std::optional<std::string>& pairingCode,
                        const std::optional<Kit::CSensitiveString>& token, uint32_t secondsToLive) override {
    // The code and the token may each be absent and are passed on as they came, so the receiver
    // has to check them itself.
    if (JRNewSetupHelper* setup = setupHelper()) setup->onGetPairingCode(result, pairingCode, token, secondsToLive);
  }
  void reportWarningUntrustedCertificate() override {
    JRRoomWarningsHelper* warnings = roomHub() ? roomHub()->roomWarningsHelper() : nullptr;
    if (warnings) warnings->reportWarningUntrustedCertificate();
  }
  void onDownloadDigitalSignage(const std::string& url, const std::string& requestID, int32_t result) override {
    // Same room test as for the transcode launcher: the downloader is also reached through a
    // shared accessor.
    if (!roomHub()) return;
    if (JRDigitalSignageContentDownloader* downloader = JRDigitalSignageContentDownloader::sharedDownloader()) {
      downloader->onDownloadDigitalSignage(url, requestID, result);
    }
  }

  void onUpdateInfo2WebFinished(uint32_t result) override {
    if (JRRemoteManagementHelper* portal = remoteManagement()) portal->onUpdateInfo2WebFinished(result);
  }
  void onWebProfileAmendment(const std::string& name, const MX_webservice::ProfileAmendment_s& amendment) override {
    if (JRRemoteManagementHelper* portal = remoteManagement()) portal->onWebProfileAmendment(name, amendment);
  }
  void onWebRemoteControlRequest(const std::string& name,
                                 const MX_webservice::RemoteControlRequest_s& request) override {
    if (JRRemoteManagementHelper* portal = remoteManagement()) portal->onWebRemoteControlRequest(name, request);
  }
  std::shared_ptr<logging::LogAccount> portalRequestLogShare() override {
    JRRemoteManagementHelper* portal = remoteManagement();
    // Unlike the other callbacks this one answers its caller, which gets an empty pointer when
    // there is no portal object and must allow for it.
    return portal ? portal->takePortalLogShare() : nullptr;
  }
  void onWebPhoneIntegration(const std::string& name, const MX_webservice::SipPhoneIntegration_s& integration,
                             const MX_webservice::CloudPBX& pbx) override {
    if (JRRemoteManagementHelper* portal = remoteManagement()) portal->onWebPhoneIntegration(name, integration, pbx);
  }
  void onWebRoomProfileTemplates(const std::vector<MX_webservice::RoomProfileTemplate>& templates) override {
    if (JRRemoteManagementHelper* portal = remoteManagement()) portal->onWebRoomProfileTemplates(templates);
  }
};

}  // namespace

JPPTAppSinkWrapperHost& JPLoader::routerHost() {
  // Built on the first call and kept at one address until the process exits. The module client's
  // registration relies on both: it stores the raw pointer and compares it with the router's
  // current host. With two clients, the second records this same object as the previous host, so
  // destroying the second leaves the first one's callbacks connected.
  static LoaderRouterHost host;
  return host;
}
