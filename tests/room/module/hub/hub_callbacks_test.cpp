// The engine's callbacks for room objects and the engine adapters' reports reach their objects:
// the event router's through the loader's router host, the facade's through the hub as its host.
// Each case is shown by what the real object logs or posts.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "engine/api/engine_records.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"
#include "room/core/pt_app_sink_wrapper.h"
#include "room/module/hub/hub_test_support.h"
#include "room/notifications/room_app_notifications.h"
#include "support/temp_folder.h"

namespace {

using room::test::LogCapture;
using namespace std::chrono_literals;

// Calls the entry points the engine would use, one at a time, on a room started on one screen, and
// reads the outcome from the captured log or from a posted notification. The calls go in at two
// places: the process-wide sink instance that router() returns, and the hub itself seen through
// its host interface. No receiving object is touched directly, so a passing check shows that the
// wiring made when the room started leads from the entry point to that object.
class HubCallbacksTest : public room::test::HubFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up before the room is started on it, so every test body begins with
    // a running room.
    HubFixture::SetUp();
    startOnScreens(1);
  }
  // Being static, this can be called from the table's lambdas that capture nothing.
  static JPPTAppSinkWrapper* router() { return JPPTAppSinkWrapper::getInstance(); }
};

TEST_F(HubCallbacksTest, TheRoutersCallbacksReachTheirObjects) {
  room::test::TempFolder folder("hub-callbacks");
  const std::string recording = folder.path("rec.mp4");
  // The temporary stream closes at the end of this statement, so the byte is written out before
  // the converter is given the path.
  std::ofstream(recording) << "x";
  MX_webservice::JRSetup_QueryParingCodeRequest pairing;
  pairing.pairingCode = "482915";
  pairing.token = Kit::CSensitiveString("pairing-token");
  pairing.secondsToLive = 600;
  MX_webservice::RemoteControlRequest_s request;
  request.requestId = "req-7";
  // The count shows up in the expected line (size() = 3). The vector is handed over by address, so
  // it has to outlive the loop below.
  std::vector<MX_webservice::RoomProfileTemplate> templates(3);

  // Each call is wrapped in a function so that building the table triggers nothing; it runs only
  // once its own capture exists. The line is matched as part of a logged text, so the pairing
  // case, which stops at "pairingCode = ", does not check the code itself.
  struct Case {
    std::function<void()> call;
    std::string line;
  } cases[] = {
      {[] { router()->OnDeviceStatusChanged(3, 1, 77); },
       "[JPPTMediaHelper onDeviceStatusChanged:param:handle:] deviceCmd = 3"},
      {[&] { router()->sinkStartRecConverter(recording, 9); },
       "[PTTranscodeLauncher launchTranscodeAppWithFilesArray:fileID:shouldPlay:]"},
      {[] { router()->NotifyLocalAddressChanged("", "192.168.1.42"); },
       "[JRNewSetupHelper onLocalAddressChangedFrom:newAddress:], new = 192.168.1.42"},
      {[&] { router()->ViroDizazare_OnQueryPairingCode(0, pairing); },
       "[JRNewSetupHelper onGetPairingCode], pairingCode = "},
      {[] { router()->VTLS_NotifyCertItemVerifyFailed({}); },
       "[JRRoomWarningsHelper reportWarningUntrustedCertificate]"},
      {[] { router()->OnDownloadDigitalSignage("req-3", "https://x/a.png", "", 0); },
       "-[JRDigitalSignageContentDownloader onDownloadDigitalSignage:requestID:result:] url = https://x/a.png, "
       "requestID = req-3, result = 0"},
      {[] { router()->viroDizazare_OnUpdateInfo(200); },
       "[JRRemoteManagementHelper onUpdateInfo2WebFinished:], result = 200"},
      {[] { router()->viroDizazare_NotifyEvent("amend", MX_webservice::ProfileAmendment_s{}); },
       "[JRPTRemoteManagementSinkWrapper] viroDizazare_NotifyEvent amendent id = "},
      {[&] { router()->viroDizazare_NotifyEvent("remote", request); },
       "[JRPTRemoteManagementSinkWrapper] viroDizazare_NotifyEvent, request id = req-7"},
      {[] { router()->viroDizazare_NotifyEvent("voice", MX_webservice::SipPhoneIntegration_s{}, {}); },
       "[JRPTRemoteManagementSinkWrapper] getPbxConfiguration"},
      {[&] { router()->ViroDizazare_OnGetWebJRSettingsRoomProfileTemplate(&templates, "room_template_info", 0); },
       "[JRPTRemoteManagementSinkWrapper] onRoomProfileUpdate, roomProfiles.size() = 3"},
  };
  for (const auto& c : cases) {
    // A fresh capture for each case keeps a line logged by an earlier call from satisfying a later
    // one.
    LogCapture capture;
    c.call();
    // A failed expectation does not end the loop, so one broken route still lets the others be
    // checked.
    EXPECT_TRUE(capture.contains(c.line)) << c.line << "\n" << ::testing::PrintToString(capture.texts());
  }
}

// The engine's answers to a sign-in with a web account reach the television's sign-in page, which
// passes them on as the sign-in notification (the first one queued, the second at once).
TEST_F(HubCallbacksTest, TheWebAccountAnswersReachTheSignInPage) {
  std::vector<bool> newTypes;
  // The observer writes to a local vector by reference, so it must be removed before the test
  // returns; `this` is the key for both calls.
  platform::NotificationCenter::defaultCenter().addObserver(this, JPAuthSuccessfulNotification, [&](const auto& n) {
    newTypes.push_back(platform::valueFor(n.userInfo, "newType").asBool());
  });
  router()->OnGoogleAuthReturn("code", 0, "");
  router()->OnGoogleAuthReturn(Kit::CSensitiveString("a"), Kit::CSensitiveString("r"), 4, "x");
  // Moving the clock on lets the queued notification arrive while the observer is still
  // registered.
  advance(1ms);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // The values stand in order of arrival, which need not be the order of the two calls.
  EXPECT_EQ(newTypes, (std::vector<bool>{true, false}));
}

TEST_F(HubCallbacksTest, TheFacadesReportsReachTheirObjects) {
  // Binding the hub to the host interface sends the call the way the facade makes it.
  JPPTAppHelperAdapterHost& room = hub();
  LogCapture capture;
  room.onInviteCallOutFailed();
  EXPECT_TRUE(capture.contains("-[PSTNCallOutHelper removeCallingNumber]"))
      << ::testing::PrintToString(capture.texts());
}

}  // namespace
