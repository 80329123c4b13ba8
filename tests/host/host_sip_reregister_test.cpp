// The real host on the demo room with a cloud telephone line whose registrar lets each registration
// lapse: the SIP service then asks the room to register the line again, and the room's cloud line
// registrar does so.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <string>

#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

class HostSipReregisterTest : public room::test::DemoRoomFixture {};

TEST_F(HostSipReregisterTest, ALapsedCloudLineIsRegisteredAgainWhenTheServiceAsks) {
  const std::string scenario = demoScenarioWith([&](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    root["events"] = Json::Value(Json::arrayValue);
    Json::Value sip;
    sip["server"] = "sip.example.com";
    sip["userName"] = "1001";
    sip["authName"] = "1001";
    sip["password"] = "pbx-7";
    sip["registerMs"] = 300;
    sip["expireAfterMs"] = 3000;
    sip["cloudPbx"]["extension"] = "1001";
    sip["cloudPbx"]["mainCompanyNumber"] = "+1 555 0100";
    sip["cloudPbx"]["cloudType"] = 1;
    root["sip"] = sip;
    Json::Value phone;
    phone["at"] = "00:05";
    phone["type"] = "portalPhoneSettings";
    phone["phoneSettings"]["cloudPbx"]["extension"] = "1001";
    phone["phoneSettings"]["cloudPbx"]["cloudType"] = 1;
    phone["phoneSettings"]["cloudPbx"]["sip"]["userName"] = "1001";
    phone["phoneSettings"]["cloudPbx"]["sip"]["authName"] = "1001";
    phone["phoneSettings"]["cloudPbx"]["sip"]["server"] = "sip.example.com";
    phone["phoneSettings"]["cloudPbx"]["sip"]["password"] = "pbx-7";
    root["events"].append(phone);
  });
  pid_t pid = start({"--scenario", scenario, "--run-seconds", "60"});
  ASSERT_GT(pid, 0);
  const std::string registered = "[SimEngine] SIP registration of 1001 succeeded";
  ASSERT_TRUE(waitUntil([&] { return occurrences(log(), registered) >= 2; }, 40s)) << log();
  EXPECT_TRUE(inOrder({registered, "[SimEngine] SIP registration of 1001 expired",
                       "DovaSIPCallWrapper::OnSipServiceNeedRegiste", registered}))
      << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

}  // namespace
