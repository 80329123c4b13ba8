// The router's own handling of the callbacks that are not event tables.
#include <gtest/gtest.h>

#include <fstream>

#include "notification_recorder.h"
#include "room/core/pt_app_sink_wrapper.h"
#include "room/notifications/notification_names.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/temp_folder.h"

namespace {

using room::test::LogCapture;
using room::test::NotificationRecorder;

class SinkRouterTest : public room::test::ManualTimeTest {
 protected:
  JPPTAppSinkWrapper* router() { return JPPTAppSinkWrapper::getInstance(); }
  NotificationRecorder recorder_;
};

TEST_F(SinkRouterTest, AFailedAccessKeyRefreshSignsOutOnlyForItsCode) {
  recorder_.during([&] { router()->NotifyJAKRefreshFailed(1000); });
  EXPECT_TRUE(recorder_.received.empty());
  recorder_.during([&] { router()->NotifyJAKRefreshFailed(1001); });
  ASSERT_EQ(recorder_.names(), std::vector<std::string>{JPSignOutNotification});
  EXPECT_TRUE(recorder_.received[0].atOnce);
  EXPECT_EQ(recorder_.received[0].value("param"), platform::Value(false));
}

TEST_F(SinkRouterTest, WebSettingValuesAreMaskedInTheLog) {
  LogCapture capture;
  router()->ViroDizazare_OnGetWebJRSettings("jrapi_passcode", "731904", "jrapi_passcode,CameraConfigList", 0);
  EXPECT_TRUE(capture.contains(
      "JPPTAppSinkWrapper::ViroDizazare_OnGetWebJRSettings paraKey = jrapi_passcode; paraValue = ******; "
      "requestJRSettingKeys = jrapi_passcode,CameraConfigList; result = 0"));
  EXPECT_FALSE(capture.contains("731904"));
}

TEST_F(SinkRouterTest, GoogleTokensAreLoggedByLengthOnly) {
  LogCapture capture;
  router()->OnGoogleAuthReturn(Kit::CSensitiveString("access-secret"), Kit::CSensitiveString("refresh-secret"), 0, "");
  EXPECT_TRUE(capture.contains("accessToken length:13"));
  EXPECT_FALSE(capture.contains("secret"));
}

TEST_F(SinkRouterTest, TheRoomServiceTokenIsLoggedAsItsFirstFifth) {
  LogCapture capture;
  router()->sinkOnUpdateJPAddress(0, "10.0.0.5:9091", Kit::CSensitiveString("ABCDEFGHIJKLMNO"));
  EXPECT_TRUE(capture.contains("token = ABC..."));
  EXPECT_FALSE(capture.contains("ABCDEFGHIJKLMNO"));
}

TEST_F(SinkRouterTest, RecordingPathsKeepTheDecodedPiecesThatNameFiles) {
  room::test::TempFolder folder("router-test");
  const std::string existing = folder.path("my recording.mp4");
  std::ofstream(existing) << "x";
  auto encode = [](const std::string& path) {
    std::string out;
    for (char c : path) out += c == ' ' ? std::string("%20") : std::string(1, c);
    return out;
  };
  const std::string missing = folder.path("gone.mp4");
  LogCapture capture;
  EXPECT_EQ(JPPTAppSinkWrapper::existingRecordingPaths(encode(existing) + ";" + encode(missing)),
            std::vector<std::string>{existing});
  EXPECT_TRUE(capture.contains("JPPTAppSinkWrapper::startRecordConverter, path=" + existing));
  EXPECT_TRUE(JPPTAppSinkWrapper::existingRecordingPaths(encode(missing) + ";;").empty());
  EXPECT_TRUE(capture.contains("JPPTAppSinkWrapper::startRecordConverter, encoded path is nil"));
  capture.clear();
  router()->sinkStartRecConverter("", 7);
  EXPECT_TRUE(capture.contains("JPPTAppSinkWrapper::startRecordConverter, record path is nil"));
}

TEST_F(SinkRouterTest, CallbacksForObjectsNotYetBuiltAreLoggedAndHarmless) {
  LogCapture capture;
  router()->NotifyLocalAddressChanged("", "192.168.1.42");
  EXPECT_TRUE(capture.contains("JPPTAppSinkWrapper::NotifyLocalAddressChanged(), old_ip = , new_ip = 192.168.1.42"));
  MX_webservice::JRSetup_QueryParingCodeRequest request;
  request.pairingCode = "482915";
  request.token = Kit::CSensitiveString("pairing-token");
  EXPECT_EQ(router()->ViroDizazare_OnQueryPairingCode(0, request), 0);
  EXPECT_EQ(router()->VTLS_NotifyCertItemVerifyFailed({}), 0);
  EXPECT_EQ(router()->OnDownloadDigitalSignage("req", "https://x", "", 0), 1);
  router()->ViroDizazare_OnPhoneIntegrationUpdated();
  EXPECT_TRUE(capture.contains("JPPTAppSinkWrapper::ViroDizazare_OnPhoneIntegrationUpdated()"));
  router()->viroDizazare_NotifyEvent("x", MX_webservice::RemoteControlRequest_s{});
  EXPECT_TRUE(capture.contains("JPPTAppSinkWrapper::viroDizazare_NotifyEvent RemoteControlRequest()"));
  EXPECT_FALSE(capture.contains("pairing-token"));
  EXPECT_TRUE(recorder_.received.empty());
}

}  // namespace
