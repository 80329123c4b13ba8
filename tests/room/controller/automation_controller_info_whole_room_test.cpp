// An automation controller's report that its outside client is connected, in the whole room (the
// room module with its real controller link and the host's meeting window, the simulated engine as
// the service): the room tells the web portal which automation controller it has (its version and
// operating system) only when the controller names both; a report missing either still counts the
// controller as online.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "engine/sim/sim_engine.h"
#include "room/daemonlink/jaapi_helper.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace automation_controller_info {

using Request = pb::PTRequestProto;

class AutomationControllerInfoTest : public WholeRoomControllerFixture {
 protected:
  void SetUp() override {
    WholeRoomControllerFixture::SetUp();
    startRoomWithSteadyDoor();
  }

  // The automation controllers the portal was told of, as "version on os".
  std::vector<std::string> portalAutomationControllers() {
    std::vector<std::string> out;
    for (const auto& info : engine_.record().deviceInfos) {
      if (!info.has_deviceName || std::string(info.deviceName.c_str()) != "Automation Controller") continue;
      out.push_back(std::string(info.appVersion.c_str()) + " on " + std::string(info.os.c_str()));
    }
    return out;
  }
};

// Reports from one automation controller, in order: without a version, without an operating system,
// with neither, then with both. Each is answered and leaves the controller online; only the last
// reaches the portal.
TEST_F(AutomationControllerInfoTest, ThePortalHearsOfTheAutomationControllerOnlyWhenItNamesVersionAndSystem) {
  auto automation = connectController();
  ASSERT_TRUE(verify(*automation, kRoomToken, 3));
  struct Case {
    const char* what;
    const char* version;
    const char* system;
    std::vector<std::string> portal;
  };
  const Case cases[] = {
      {"no version", "", "Linux", {}},
      {"no operating system", "2.1", "", {}},
      {"neither", "", "", {}},
      {"both", "2.1", "Linux", {"2.1 on Linux"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(answerBeforeBarrier(*automation, ptRequest(Request::PT_JAAPI_STATUS,
                                                         [&](Request& r) {
                                                           r.mutable_jaapistatus()->set_isconnectedexternal(true);
                                                           r.mutable_jaapistatus()->set_appversion(c.version);
                                                           r.mutable_jaapistatus()->set_devicesystem(c.system);
                                                         })),
              0);
    EXPECT_TRUE(hub().jaapiHelper()->isAutomationControllerOnline());
    EXPECT_EQ(portalAutomationControllers(), c.portal);
  }
}

}  // namespace automation_controller_info
}  // namespace room::test
