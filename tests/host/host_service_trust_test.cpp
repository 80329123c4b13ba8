// The real host on the demo room when the meeting service reports trouble with the room's trust: a
// server it connects the room to presents a certificate that fails verification, and it cannot
// refresh the room's signage token, first for a passing reason (1000), then because the room's
// session is no longer valid (1001), which signs the room out.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <string>

#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

class HostServiceTrustTest : public room::test::DemoRoomFixture {};

TEST_F(HostServiceTrustTest, AnUntrustedCertificateWarnsAndALostSignageSessionSignsTheRoomOut) {
  const std::string scenario = demoScenarioWith([&](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    root["events"] = Json::Value(Json::arrayValue);
    Json::Value certificate;
    certificate["at"] = "00:08";
    certificate["type"] = "certificateUntrusted";
    certificate["host"] = "rooms.example.com";
    certificate["reason"] = "self-signed certificate";
    root["events"].append(certificate);
    for (const auto& [at, code] : {std::pair{"00:10", 1000}, std::pair{"00:12", 1001}}) {
      Json::Value refresh;
      refresh["at"] = at;
      refresh["type"] = "signageTokenRefreshFailed";
      refresh["code"] = code;
      root["events"].append(refresh);
    }
  });
  pid_t pid = start({"--scenario", scenario, "--run-seconds", "60"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  ASSERT_TRUE(waitForLog("CMXPTUI::NotifyJAKRefreshFailed err_code:1001", 30s)) << log();
  ASSERT_TRUE(waitForLog("JPPTSinkAppEventWrapper::SinkLogout(), result = ", 20s)) << log();
  const std::string text = log();
  EXPECT_TRUE(inOrder(text, {"[JRRoomWarningsHelper reportWarningUntrustedCertificate]",
                             "CMXPTUI::NotifyJAKRefreshFailed err_code:1000",
                             "CMXPTUI::NotifyJAKRefreshFailed err_code:1001",
                             "JPPTSinkAppEventWrapper::SinkLogout(), result = "}))
      << text;
  // A passing failure leaves the room signed in: it signs out only once its session is lost.
  const size_t lost = text.find("NotifyJAKRefreshFailed err_code:1001");
  EXPECT_EQ(text.rfind("JPPTSinkAppEventWrapper::SinkLogout()", lost), std::string::npos) << text;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

}  // namespace
