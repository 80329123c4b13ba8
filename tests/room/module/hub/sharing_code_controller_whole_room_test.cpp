// The room's sharing code as the service renews it or withdraws it, told to a verified controller in
// the whole room: the real hub on the simulated engine with the host's meeting window, on the manual
// clock. A controller shows the code people type to present directly, so each change reaches it as it
// happens, not only at its next connection.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "room/module/hub/controller_in_room_fixture.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class SharingCodeControllerTest : public ControllerInRoomFixture {
 protected:
  // The direct-presentation code and its shown form the controller was last told of; nullopt before
  // any notice.
  std::optional<std::pair<std::string, std::string>> lastToldCode() {
    const auto told = notificationsOf(MeetingEvent::MT_AIRPLAY_BLACKMGIC_STATUS);
    if (told.empty()) return std::nullopt;
    const auto& status = told.back().airplayblackmagicstatus().status();
    return std::make_pair(status.directpresentationpairingcode(), status.directpresentationsharingkey());
  }
};

TEST_F(SharingCodeControllerTest, AWithdrawnAndARenewedCodeReachTheConnectedController) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  engine::sim::ScenarioEvent withdrawn = scriptedEvent(20000, "sharingCode");
  engine::sim::ScenarioEvent renewed = scriptedEvent(30000, "sharingCode");
  renewed.newSharingCode = "135790";
  s.events = {withdrawn, renewed};
  auto touch = startWithController(std::move(s));
  ASSERT_TRUE(touch);
  using Code = std::pair<std::string, std::string>;
  // While the service holds no valid code the shown form is empty.
  ASSERT_TRUE(advanceUntil([&] { return lastToldCode() == Code{"", ""}; }, 30s)) << "no notice of the withdrawal";
  ASSERT_TRUE(advanceUntil(
      [&] {
        return lastToldCode() == Code{"135790", "135 790"};
      },
      20s))
      << "no notice of the renewal";
}

}  // namespace
}  // namespace room::test
