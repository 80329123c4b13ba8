// The assemblers of operations, the daemon link, the updater, remote management, the automation
// API, the controller link and conference data: the hub hands out the objects they make, each is
// made once, and each is gone after the hub's clean-up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "room/module/hub/assembled_object.h"
#include "room/module/hub/hub_test_support.h"

namespace {

class HubAssemblersTest : public room::test::HubFixture {};

struct Held {
  const char* name;
  std::function<const void*(const JMRoomControlHelper&)> object;
};

std::vector<Held> heldObjects() {
  return {
      {"roomIdleStatusHelper", [](const auto& h) -> const void* { return h.roomIdleStatusHelper(); }},
      {"passcodeWarning", [](const auto& h) -> const void* { return h.passcodeWarning(); }},
      {"roomWarningsHelper", [](const auto& h) -> const void* { return h.roomWarningsHelper(); }},
      {"displayHelper", [](const auto& h) -> const void* { return h.displayHelper(); }},
      {"dovaScreensHelper", [](const auto& h) -> const void* { return h.dovaScreensHelper(); }},
      {"healthReportHelper", [](const auto& h) -> const void* { return h.healthReportHelper(); }},
      {"operationTimeHelper", [](const auto& h) -> const void* { return h.operationTimeHelper(); }},
      {"gdprHelper", [](const auto& h) -> const void* { return h.gdprHelper(); }},
      {"faceCountHelper", [](const auto& h) -> const void* { return h.faceCountHelper(); }},
      {"autoUpdateHelper", [](const auto& h) -> const void* { return h.autoUpdateHelper(); }},
      {"daemonHelper", [](const auto& h) -> const void* { return h.daemonHelper(); }},
      {"recyclingHelper", [](const auto& h) -> const void* { return h.recyclingHelper(); }},
      {"systemInfoHelper", [](const auto& h) -> const void* { return h.systemInfoHelper(); }},
      {"logAssistHelper", [](const auto& h) -> const void* { return h.logAssistHelper(); }},
      {"remoteManagementHelper", [](const auto& h) -> const void* { return h.remoteManagementHelper(); }},
      {"jaapiHelper", [](const auto& h) -> const void* { return h.jaapiHelper(); }},
      {"remoteControlHelper", [](const auto& h) -> const void* { return h.remoteControlHelper(); }},
      {"setupHelper", [](const auto& h) -> const void* { return h.setupHelper(); }},
      {"ptDataHelper", [](const auto& h) -> const void* { return h.ptDataHelper(); }},
  };
}

TEST_F(HubAssemblersTest, EveryAssembledObjectIsMadeAtStartAndGoneAfterCleanUp) {
  startModule();
  for (const Held& held : heldObjects()) EXPECT_NE(held.object(hub()), nullptr) << held.name;
  hub().cleanup();
  for (const Held& held : heldObjects()) EXPECT_EQ(held.object(hub()), nullptr) << held.name;
  // A repeated clean-up finds nothing left to drop.
  hub().cleanup();
  for (const Held& held : heldObjects()) EXPECT_EQ(held.object(hub()), nullptr) << held.name;
}

TEST(AssembledObjectDeathTest, AnObjectIsMadeOnceOnly) {
  std::unique_ptr<std::string> object;
  const std::string& made = room::hub::makeOnce(object, "first");
  EXPECT_EQ(&made, object.get());
  EXPECT_EQ(*object, "first");
  // A second make would drop an object nobody has cleaned up.
  EXPECT_DEATH(room::hub::makeOnce(object, "second"), "Check failed: !object");
}

}  // namespace
