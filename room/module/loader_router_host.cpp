// The engine event router's way into the room: the loader's class operation and its shared
// instance's operations, and the room objects that receive the engine's callbacks, each reached
// through its slot in the room control hub (an empty slot takes the callback no further).
#include "room/core/pt_app_sink_wrapper_host.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"

namespace {

using S = JMRoomSlot;

class LoaderRouterHost final : public JPPTAppSinkWrapperHost {
 public:
  void initPTLoader() override { JPLoader::initPTLoader(); }
  void initModule() override {
    if (JPLoader* loader = JPLoader::sharedInstance()) loader->initModule();
  }
  void destroyUI() override {
    if (JPLoader* loader = JPLoader::sharedInstance()) loader->cleanUp();
  }
  void showPTUI(int32_t showFlag, int32_t uiType) override {
    if (JPLoader* loader = JPLoader::sharedInstance()) loader->showPTUI(showFlag, uiType);
  }
  void closeWaitingPromoteWindow() override {
    if (JPLoader* loader = JPLoader::sharedInstance()) loader->closeWaitingPromoteWindow();
  }

  void onDeviceStatusChanged(int32_t cmd, int32_t param, int64_t handle) override {
    to(S::sharedMediaHelper, [&](JMRoomHubReceiver& r) { r.onDeviceStatusChanged(cmd, param, handle); });
  }
  void onMicLevelChanged(int32_t level) override {
    to(S::sharedMediaHelper, [&](JMRoomHubReceiver& r) { r.onMicLevelChanged(level); });
  }
  void onSpeakerLevelChanged(int32_t level) override {
    to(S::sharedMediaHelper, [&](JMRoomHubReceiver& r) { r.onSpeakerLevelChanged(level); });
  }
  void onSentProblemReport(const std::optional<std::string>& requestID, int32_t result) override {
    to(S::sharedMediaHelper, [&](JMRoomHubReceiver& r) { r.onSentProblemReport(requestID, result); });
  }
  void launchTranscodeApp(const std::vector<std::string>& paths, int64_t fileID, bool shouldPlay) override {
    to(S::transcodeLauncher,
       [&](JMRoomHubReceiver& r) { r.launchTranscodeAppWithFilesArray(paths, fileID, shouldPlay); });
  }
  void onPhoneIntegrationUpdated() override {
    to(S::sipCallHelper, [](JMRoomHubReceiver& r) { r.onPhoneIntegrationUpdated(); });
  }
  void sinkLoginGoogle(const std::optional<std::string>& code, int32_t errorCode,
                       const std::string& errorText) override {
    to(S::loginMainController, [&](JMRoomHubReceiver& r) { r.sinkLoginGoogle(code, errorCode, errorText); });
  }
  void sinkLoginGoogle(const Kit::CSensitiveString& accessToken, const Kit::CSensitiveString& refreshToken,
                       int32_t errorCode, const std::string& errorText) override {
    to(S::loginMainController,
       [&](JMRoomHubReceiver& r) { r.sinkLoginGoogleRefreshToken(accessToken, refreshToken, errorCode, errorText); });
  }
  void onLocalAddressChanged(const std::optional<std::string>& oldAddress,
                             const std::optional<std::string>& newAddress) override {
    to(S::setupHelper, [&](JMRoomHubReceiver& r) { r.onLocalAddressChangedFrom(oldAddress, newAddress); });
  }
  void onGetPairingCode(uint32_t result, const std::optional<std::string>& pairingCode,
                        const std::optional<Kit::CSensitiveString>& token, uint32_t secondsToLive) override {
    to(S::setupHelper, [&](JMRoomHubReceiver& r) { r.onGetPairingCode(result, pairingCode, token, secondsToLive); });
  }
  void reportWarningUntrustedCertificate() override {
    to(S::roomWarningsHelper, [](JMRoomHubReceiver& r) { r.reportWarningUntrustedCertificate(); });
  }
  void onDownloadDigitalSignage(const std::string& url, const std::string& requestID, int32_t result) override {
    to(S::signageContentDownloader, [&](JMRoomHubReceiver& r) { r.onDownloadDigitalSignage(url, requestID, result); });
  }

  void onUpdateInfo2WebFinished(uint32_t result) override {
    to(S::remoteManagementHelper, [&](JMRoomHubReceiver& r) { r.onUpdateInfo2WebFinished(result); });
  }
  void onWebProfileAmendment(const std::string& name, const MX_webservice::ProfileAmendment_s& amendment) override {
    to(S::remoteManagementHelper, [&](JMRoomHubReceiver& r) { r.onWebProfileAmendment(name, amendment); });
  }
  void onWebRemoteControlRequest(const std::string& name,
                                 const MX_webservice::RemoteControlRequest_s& request) override {
    to(S::remoteManagementHelper, [&](JMRoomHubReceiver& r) { r.onWebRemoteControlRequest(name, request); });
  }
  void onWebPhoneIntegration(const std::string& name, const MX_webservice::SipPhoneIntegration_s& integration,
                             const MX_webservice::CloudPBX& pbx) override {
    to(S::remoteManagementHelper, [&](JMRoomHubReceiver& r) { r.onWebPhoneIntegration(name, integration, pbx); });
  }
  void onWebRoomProfileTemplates(const std::vector<MX_webservice::RoomProfileTemplate>& templates) override {
    to(S::remoteManagementHelper, [&](JMRoomHubReceiver& r) { r.onWebRoomProfileTemplates(templates); });
  }

 private:
  // Passes the callback to the slot's target, while there is a room.
  template <typename Call>
  static void to(JMRoomSlot slot, Call call) {
    JPLoader* loader = JPLoader::sharedInstance();
    JMRoomControlHelper* hub = loader ? loader->roomControlHelper() : nullptr;
    if (hub) call(*hub->eventTarget(slot));
  }
};

}  // namespace

JPPTAppSinkWrapperHost& JPLoader::routerHost() {
  static LoaderRouterHost host;
  return host;
}
