// The engine's callbacks for room objects and the engine adapters' reports reach the hub's slots:
// the event router's through the loader's router host, the facade's through the hub as its host.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/api/engine_records.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"
#include "room/core/pt_app_sink_wrapper.h"
#include "room/module/hub/hub_test_support.h"
#include "support/temp_folder.h"

namespace {

using Calls = std::vector<std::string>;

class HubCallbacksTest : public room::test::HubFixture {
 protected:
  void SetUp() override {
    HubFixture::SetUp();
    startOnScreens(1);
    useProbes();
  }
  static JPPTAppSinkWrapper* router() { return JPPTAppSinkWrapper::getInstance(); }
};

TEST_F(HubCallbacksTest, TheRoutersCallbacksReachTheirObjectsSlots) {
  room::test::TempFolder folder("hub-callbacks");
  const std::string recording = folder.path("rec.mp4");
  std::ofstream(recording) << "x";
  MX_webservice::JRSetup_QueryParingCodeRequest pairing;
  pairing.pairingCode = "482915";
  pairing.token = Kit::CSensitiveString("pairing-token");
  pairing.secondsToLive = 600;
  MX_webservice::RemoteControlRequest_s request;
  request.requestId = "req-7";
  std::vector<MX_webservice::RoomProfileTemplate> templates(3);

  struct Case {
    std::function<void()> call;
    Calls reached;
  } cases[] = {
      {[] { router()->OnDeviceStatusChanged(3, 1, 77); },
       {"JPPTMediaHelper.sharedMediaHelper onDeviceStatusChanged 3 1 77"}},
      {[] { router()->ShowMyAudioLevel(42, 0, 1); }, {"JPPTMediaHelper.sharedMediaHelper onMicLevelChanged 42"}},
      {[] { router()->ShowMyAudioLevel(17, 0, 0); }, {"JPPTMediaHelper.sharedMediaHelper onSpeakerLevelChanged 17"}},
      {[] { router()->viroDizazare_OnSentProblemReport("case-1", 0); },
       {"JPPTMediaHelper.sharedMediaHelper onSentProblemReport case-1 0"}},
      {[&] { router()->sinkStartRecConverter(recording, 9); },
       {"PTTranscodeLauncher.sharedLauncher launchTranscodeAppWithFilesArray [" + recording + "] 9 0"}},
      {[] { router()->ViroDizazare_OnPhoneIntegrationUpdated(); }, {"sipCallHelper onPhoneIntegrationUpdated"}},
      {[] { router()->OnGoogleAuthReturn("code", 0, ""); },
       {"mainVideoController.loginMainController sinkLoginGoogle code 0 "}},
      {[] { router()->OnGoogleAuthReturn(Kit::CSensitiveString("a"), Kit::CSensitiveString("r"), 4, "x"); },
       {"mainVideoController.loginMainController sinkLoginGoogleRefreshToken <secret> <secret> 4 x"}},
      {[] { router()->NotifyLocalAddressChanged("", "192.168.1.42"); },
       {"setupHelper onLocalAddressChangedFrom (none) 192.168.1.42"}},
      {[&] { router()->ViroDizazare_OnQueryPairingCode(0, pairing); },
       {"setupHelper onGetPairingCode 0 482915 <secret> 600"}},
      {[] { router()->VTLS_NotifyCertItemVerifyFailed({}); }, {"roomWarningsHelper reportWarningUntrustedCertificate"}},
      {[] { router()->OnDownloadDigitalSignage("req-3", "https://x/a.png", "", 0); },
       {"JRDigitalSignageContentDownloader.sharedDownloader onDownloadDigitalSignage https://x/a.png req-3 0"}},
      {[] { router()->viroDizazare_OnUpdateInfo(200); }, {"remoteManagementHelper onUpdateInfo2WebFinished 200"}},
      {[] { router()->viroDizazare_NotifyEvent("amend", MX_webservice::ProfileAmendment_s{}); },
       {"remoteManagementHelper onWebProfileAmendment amend <amendment>"}},
      {[&] { router()->viroDizazare_NotifyEvent("remote", request); },
       {"remoteManagementHelper onWebRemoteControlRequest remote <request req-7>"}},
      {[] { router()->viroDizazare_NotifyEvent("voice", MX_webservice::SipPhoneIntegration_s{}, {}); },
       {"remoteManagementHelper onWebPhoneIntegration voice <integration> <pbx>"}},
      {[&] { router()->ViroDizazare_OnGetWebJRSettingsRoomProfileTemplate(&templates, "room_template_info", 0); },
       {"remoteManagementHelper onWebRoomProfileTemplates <3 templates>"}},
  };
  for (const auto& c : cases) {
    journal_.clear();
    c.call();
    EXPECT_EQ(journal_.calls(), c.reached) << c.reached.front();
  }
}

TEST_F(HubCallbacksTest, TheFacadesReportsReachTheirObjectsSlots) {
  JPPTAppHelperAdapterHost& room = hub();
  struct Case {
    std::function<void()> call;
    Calls reached;
  } cases[] = {
      {[&] { room.transpondLoginDovaRoomsWithToken(false, true); },
       {"JRUsageEventCenter.shareInstance transpondLoginDovaRoomsWithToken 0 1"}},
      {[&] { room.transpondLoginDovaRooms(false); }, {"JRUsageEventCenter.shareInstance transpondLoginDovaRooms 0"}},
      {[&] { room.onInviteCallOutStarted(); }, {"meetingAutoLauncher notifyStart3rdPartyCallByController"}},
      {[&] { room.onInviteCallOutFailed(); }, {"pstnCallOutHelper removeCallingNumber"}},
  };
  for (const auto& c : cases) {
    journal_.clear();
    c.call();
    EXPECT_EQ(journal_.calls(), c.reached) << c.reached.front();
  }
}

}  // namespace
