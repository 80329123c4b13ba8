// The router's own handling of the callbacks that are not event tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "engine/api/engine_records.h"
#include "notification_recorder.h"
#include "room/core/pt_app_sink_wrapper.h"
#include "room/core/pt_app_sink_wrapper_host.h"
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

// The room above the core, recording every callback the router passes it as one line.
class RecordingRoom : public JPPTAppSinkWrapperHost {
 public:
  std::vector<std::string> calls;

  void initPTLoader() override { calls.push_back("initPTLoader"); }
  void initModule() override { calls.push_back("initModule"); }
  void destroyUI() override { calls.push_back("destroyUI"); }
  void showPTUI(int32_t flag, int32_t type) override { add("showPTUI", flag, type); }
  void closeWaitingPromoteWindow() override { calls.push_back("closeWaitingPromoteWindow"); }
  void onDeviceStatusChanged(int32_t cmd, int32_t param, int64_t handle) override {
    add("onDeviceStatusChanged", cmd, param, handle);
  }
  void onMicLevelChanged(int32_t level) override { add("onMicLevelChanged", level); }
  void onSpeakerLevelChanged(int32_t level) override { add("onSpeakerLevelChanged", level); }
  void onSentProblemReport(const std::optional<std::string>& id, int32_t result) override {
    add("onSentProblemReport", text(id), result);
  }
  void launchTranscodeApp(const std::vector<std::string>& paths, int64_t fileID, bool play) override {
    std::string list;
    for (const auto& p : paths) list += "[" + p + "]";
    add("launchTranscodeApp", list, fileID, play);
  }
  void onPhoneIntegrationUpdated() override { calls.push_back("onPhoneIntegrationUpdated"); }
  void sinkLoginGoogle(const std::optional<std::string>& code, int32_t error, const std::string& errorText) override {
    add("sinkLoginGoogle", text(code), error, errorText);
  }
  void sinkLoginGoogle(const Kit::CSensitiveString& access, const Kit::CSensitiveString& refresh, int32_t error,
                       const std::string& errorText) override {
    add("sinkLoginGoogle tokens", access.copyText(), refresh.copyText(), error, errorText);
  }
  void onLocalAddressChanged(const std::optional<std::string>& oldAddress,
                             const std::optional<std::string>& newAddress) override {
    add("onLocalAddressChanged", text(oldAddress), text(newAddress));
  }
  void onGetPairingCode(uint32_t result, const std::optional<std::string>& code,
                        const std::optional<Kit::CSensitiveString>& token, uint32_t secondsToLive) override {
    add("onGetPairingCode", result, text(code), token ? token->copyText() : "(none)", secondsToLive);
  }
  void reportWarningUntrustedCertificate() override { calls.push_back("reportWarningUntrustedCertificate"); }
  void onDownloadDigitalSignage(const std::string& url, const std::string& id, int32_t result) override {
    add("onDownloadDigitalSignage", url, id, result);
  }
  void onUpdateInfo2WebFinished(uint32_t result) override { add("onUpdateInfo2WebFinished", result); }
  void onWebProfileAmendment(const std::string& name, const MX_webservice::ProfileAmendment_s&) override {
    add("onWebProfileAmendment", name);
  }
  void onWebRemoteControlRequest(const std::string& name, const MX_webservice::RemoteControlRequest_s& r) override {
    add("onWebRemoteControlRequest", name, r.requestId);
  }
  void onWebPhoneIntegration(const std::string& name, const MX_webservice::SipPhoneIntegration_s&,
                             const MX_webservice::CloudPBX&) override {
    add("onWebPhoneIntegration", name);
  }
  std::shared_ptr<logging::LogAccount> portalRequestLogShare() override { return nullptr; }
  void onWebRoomProfileTemplates(const std::vector<MX_webservice::RoomProfileTemplate>& templates) override {
    add("onWebRoomProfileTemplates", templates.size());
  }

 private:
  static std::string text(const std::optional<std::string>& v) { return v ? *v : "(none)"; }
  template <typename... Args>
  void add(const std::string& name, const Args&... args) {
    std::ostringstream out;
    out << name;
    ((out << " " << args), ...);
    calls.push_back(out.str());
  }
};

class RouterToRoomTest : public SinkRouterTest {
 protected:
  void SetUp() override {
    SinkRouterTest::SetUp();
    router()->setHost(&room_);
  }
  void TearDown() override {
    router()->setHost(nullptr);
    SinkRouterTest::TearDown();
  }
  RecordingRoom room_;
};

// Every callback for a room object reaches the room with the engine's values as the room object
// takes them: empty texts as no value, the recordings that exist, the audio level by its kind.
TEST_F(RouterToRoomTest, CallbacksForRoomObjectsReachTheRoomWithTheirValues) {
  room::test::TempFolder folder("router-room");
  const std::string existing = folder.path("rec.mp4");
  std::ofstream(existing) << "x";
  MX_webservice::JRSetup_QueryParingCodeRequest pairing;
  pairing.pairingCode = "482915";
  pairing.token = Kit::CSensitiveString("pairing-token");
  pairing.secondsToLive = 600;
  MX_webservice::JRSetup_QueryParingCodeRequest emptyPairing;
  MX_webservice::RemoteControlRequest_s request;
  request.requestId = "req-7";
  std::vector<MX_webservice::RoomProfileTemplate> templates(2);

  struct Case {
    std::function<void()> call;
    std::string reaches;
  } cases[] = {
      {[&] { EXPECT_EQ(router()->OnDeviceStatusChanged(3, 1, 77), 1); }, "onDeviceStatusChanged 3 1 77"},
      {[&] { EXPECT_EQ(router()->ShowMyAudioLevel(42, 9, 1), 1); }, "onMicLevelChanged 42"},
      {[&] { EXPECT_EQ(router()->ShowMyAudioLevel(17, 9, 0), 1); }, "onSpeakerLevelChanged 17"},
      {[&] { router()->viroDizazare_OnSentProblemReport("case-1", 0); }, "onSentProblemReport case-1 0"},
      {[&] { router()->viroDizazare_OnSentProblemReport("", 500); }, "onSentProblemReport (none) 500"},
      {[&] { router()->sinkStartRecConverter(existing + ";" + folder.path("gone.mp4"), 9); },
       "launchTranscodeApp [" + existing + "] 9 0"},
      {[&] { router()->sinkStartRecConverter(folder.path("gone.mp4"), 9); }, "launchTranscodeApp  9 0"},
      {[&] { router()->ViroDizazare_OnPhoneIntegrationUpdated(); }, "onPhoneIntegrationUpdated"},
      {[&] { router()->OnGoogleAuthReturn("code-bytes", 0, ""); }, "sinkLoginGoogle code-bytes 0 "},
      {[&] { router()->OnGoogleAuthReturn("", 5, "denied"); }, "sinkLoginGoogle (none) 5 denied"},
      {[&] { router()->OnGoogleAuthReturn(Kit::CSensitiveString("acc"), Kit::CSensitiveString("ref"), 0, ""); },
       "sinkLoginGoogle tokens acc ref 0 "},
      {[&] { router()->NotifyLocalAddressChanged("", "192.168.1.42"); }, "onLocalAddressChanged (none) 192.168.1.42"},
      {[&] { EXPECT_EQ(router()->ViroDizazare_OnQueryPairingCode(0, pairing), 0); },
       "onGetPairingCode 0 482915 pairing-token 600"},
      {[&] { router()->ViroDizazare_OnQueryPairingCode(1, emptyPairing); }, "onGetPairingCode 1 (none) (none) 0"},
      {[&] { EXPECT_EQ(router()->VTLS_NotifyCertItemVerifyFailed({}), 0); }, "reportWarningUntrustedCertificate"},
      {[&] { EXPECT_EQ(router()->OnDownloadDigitalSignage("req-3", "https://x/a.png", "unused", 0), 1); },
       "onDownloadDigitalSignage https://x/a.png req-3 0"},
      {[&] { router()->viroDizazare_OnUpdateInfo(200); }, "onUpdateInfo2WebFinished 200"},
      {[&] { router()->viroDizazare_NotifyEvent("amend", MX_webservice::ProfileAmendment_s{}); },
       "onWebProfileAmendment amend"},
      {[&] { router()->viroDizazare_NotifyEvent("remote", request); }, "onWebRemoteControlRequest remote req-7"},
      {[&] { router()->viroDizazare_NotifyEvent("voice", MX_webservice::SipPhoneIntegration_s{}, {}); },
       "onWebPhoneIntegration voice"},
      {[&] { router()->ViroDizazare_OnGetWebJRSettingsRoomProfileTemplate(&templates, "room_template_info", 0); },
       "onWebRoomProfileTemplates 2"},
      {[&] { router()->ViroDizazare_OnGetWebJRSettingsRoomProfileTemplate(nullptr, "room_template_info", 0); },
       "onWebRoomProfileTemplates 0"},
  };
  for (const auto& c : cases) {
    room_.calls.clear();
    c.call();
    EXPECT_EQ(room_.calls, std::vector<std::string>{c.reaches});
  }
  EXPECT_TRUE(recorder_.received.empty()) << "none of them is an app notification";
}

TEST_F(SinkRouterTest, WithoutARoomTheCallbacksAreOnlyLogged) {
  LogCapture capture;
  router()->NotifyLocalAddressChanged("", "192.168.1.42");
  EXPECT_TRUE(capture.contains("JPPTAppSinkWrapper::NotifyLocalAddressChanged(), old_ip = , new_ip = 192.168.1.42"));
  router()->viroDizazare_NotifyEvent("x", MX_webservice::RemoteControlRequest_s{});
  EXPECT_TRUE(capture.contains("JPPTAppSinkWrapper::viroDizazare_NotifyEvent RemoteControlRequest()"));
  EXPECT_EQ(router()->OnDownloadDigitalSignage("req", "https://x", "", 0), 1);
}

// The country of the system's locale decides the engine's locale: China, by its two- or three-letter
// code in any letter case, gives 1.
TEST_F(SinkRouterTest, TheLocaleIsChinaForCNAndCHNOnly) {
  struct Case {
    const char* lcAll;
    const char* lang;
    int locale;
  } cases[] = {{"zh_CN.UTF-8", nullptr, 1}, {"zh_cn", nullptr, 1},       {"zh_CHN", nullptr, 1},
               {"zh_chn@x", nullptr, 1},    {"zh_TW.UTF-8", nullptr, 0}, {"en_US.UTF-8", nullptr, 0},
               {"zh_CNX", nullptr, 0},      {"C", nullptr, 0},           {"", "zh_CN.UTF-8", 1},
               {nullptr, "en_GB", 0},       {nullptr, nullptr, 0}};
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* v = std::getenv(name);
    saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
  }
  for (const auto& c : cases) {
    ::unsetenv("LC_MESSAGES");
    c.lcAll ? ::setenv("LC_ALL", c.lcAll, 1) : ::unsetenv("LC_ALL");
    c.lang ? ::setenv("LANG", c.lang, 1) : ::unsetenv("LANG");
    EXPECT_EQ(JPPTAppSinkWrapper::getLocale(), c.locale)
        << (c.lcAll ? c.lcAll : "(unset)") << " / " << (c.lang ? c.lang : "(unset)");
  }
  for (size_t i = 0; i < saved.size(); ++i) {
    saved[i] ? ::setenv(names[i], saved[i]->c_str(), 1) : ::unsetenv(names[i]);
  }
}

}  // namespace
