// The web portal's cloud-line settings with the line's caller ids, in the whole room (the real hub on
// the simulated engine with the host's meeting window, on the manual clock): settings that repeat the
// caller ids the room has leave its line as it is; a caller id renamed is taken, and the registered
// line is not registered again for it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "room/core/adapters/objects/sip_configuration.h"
#include "room/telephony/sip_call_helper.h"
#include "room/telephony/sip_register.h"
#include "tests/room/operations/portal_whole_room_fixture.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr int32_t kCallerLineRegistered = 6;

// The portal's cloud line (the room's own account) with one caller id of that name.
std::string cloudLineWithCallerId(const std::string& at, const std::string& callerName) {
  return R"({"at": ")" + at + R"(", "type": "portalPhoneSettings", "phoneSettings": {"cloudPbx": {
      "mainCompanyNumber": "+15550100", "extension": "101",
      "callerIds": [{"name": "Front desk", "number": "+15550100"}, {"name": ")" +
         callerName +
         R"(", "number": "+15550101"}],
      "sip": {"userName": "1001", "authName": "1001", "server": "sip.example.com", "password": "s3cret-pw"}}}})";
}

class PortalCallerIdsTest : public PortalWholeRoomFixture {
 protected:
  std::shared_ptr<JRSIPConfiguration> roomLine() {
    JRSIPRegisterMgr* registrar = hub().sipCallHelper() ? hub().sipCallHelper()->sipRegisteHelper() : nullptr;
    return registrar ? registrar->sipConfig() : nullptr;
  }
  // The name of the room line's second caller id, empty while it has none.
  std::string secondCallerName() {
    auto line = roomLine();
    if (!line || !line->cloudPbxInfo || line->cloudPbxInfo->callerId.size() < 2 || !line->cloudPbxInfo->callerId[1])
      return {};
    return line->cloudPbxInfo->callerId[1]->name.value_or("");
  }
};

TEST_F(PortalCallerIdsTest, RepeatedCallerIdsLeaveTheLineAndARenamedOneIsTaken) {
  engine::sim::Scenario s =
      withEvents(cloudLineWithCallerId("00:10", "Sales") + "," + cloudLineWithCallerId("00:20", "Sales") + "," +
                 cloudLineWithCallerId("00:30", "Support"));
  giveRoomSipAccount(s);
  engine::sim::ScenarioCloudPbx line;
  line.extension = "101";
  line.mainCompanyNumber = "+15550100";
  s.sip.cloudPbx = line;
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return engine_.sip().GetRegistrationState() == kCallerLineRegistered; }, 20s));

  // The caller ids arrive: the room's line takes them.
  ASSERT_TRUE(advanceUntil([&] { return secondCallerName() == "Sales"; }, 15s));
  const std::shared_ptr<JRSIPConfiguration> taken = roomLine();
  ASSERT_TRUE(advanceUntil([&] { return engine_.sip().GetRegistrationState() == kCallerLineRegistered; }, 5s));
  const int registrations = log_.count("[SimEngine] SIP registration of 1001");

  // The same again: the room keeps the line it has.
  ASSERT_TRUE(advanceUntil([&] { return log_.count("pbx config not changed, regStatus = 6") >= 1; }, 15s));
  EXPECT_EQ(roomLine(), taken);

  // One caller id renamed: taken, without registering the line again.
  ASSERT_TRUE(advanceUntil([&] { return secondCallerName() == "Support"; }, 15s));
  EXPECT_NE(roomLine(), taken);
  EXPECT_EQ(log_.count("[SimEngine] SIP registration of 1001"), registrations);
  EXPECT_EQ(engine_.sip().GetRegistrationState(), kCallerLineRegistered);
}

}  // namespace
}  // namespace room::test
