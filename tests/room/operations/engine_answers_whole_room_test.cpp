// What the room asks the engine about itself, answered from the scenario, in the whole room: the real
// hub on the simulated engine, on the manual clock. Each scenario key is written as a scenario file
// would; each test fails when the engine stops answering from it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_sip_call.h"
#include "platform/appkit/screen.h"
#include "room/core/conf_data/pt_data_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/devices/rooms_profiles_helper.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/health_report_helper.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class EngineAnswersWholeRoomTest : public WholeRoomFixture {
 protected:
  // A room that signs in by itself, with the scenario's other keys given as JSON members.
  static engine::sim::Scenario signedInWith(const std::string& members) {
    engine::sim::Scenario s;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario("{\"autoLogin\": true, " + members + "}", s, &error)) << error;
    return s;
  }
  void startSignedIn(const engine::sim::Scenario& s) {
    engine_.loadScenario(s);
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return engine_.record().signedIn; }, 10s));
  }
};

// The room asks for its web settings once signed in; the service answers the room profiles as
// records of their own, and the selected one is in force.
TEST_F(EngineAnswersWholeRoomTest, TheScenariosRoomProfilesAnswerTheRoomsSettingsRequest) {
  startSignedIn(signedInWith(R"("roomProfiles": [
      {"id": "p-huddle", "name": "Huddle", "selected": false},
      {"id": "p-town", "name": "Town hall", "selected": true, "renderBitOptions": 1, "renderStrOptions": "wide",
       "microphone": {"id": "mic-table", "name": "Table Microphone"}, "speaker": {"id": "spk-tv", "name": "TV Speaker"},
       "camera": {"id": "cam-front", "name": "Front Camera"},
       "microphoneVolume": 70, "speakerVolume": 40}])"));
  JRRoomsProfilesHelper* profiles = hub().roomsProfilesHelper();
  ASSERT_NE(profiles, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return profiles->currentRoomsProfile() != nullptr; }, 10s));
  EXPECT_EQ(profiles->currentRoomsProfile()->profileName(), "Town hall");
  EXPECT_TRUE(profiles->shouldMirror());
  // The room's screen layout follows the profile in force.
  ASSERT_NE(hub().ptDataHelper(), nullptr);
  const auto render = hub().ptDataHelper()->getWebScreenRenderOptions();
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(render->strOptions, "wide");
}

// The portal's screen render rules: mirroring on, the televisions mirror once the room has signed in,
// and the room's screen layout reads the rules.
TEST_F(EngineAnswersWholeRoomTest, TheScenariosScreenRenderRulesMirrorTheScreensAndReachTheLayout) {
  appkit::Screen::setMirroring(false);
  startSignedIn(signedInWith(R"("profile": {"screenRender": {"bitOptions": 1, "strOptions": "gallery",
      "rules": [{"screenQuantity": 2, "participantCount": 4, "inSharing": true, "screenIndex": 1,
                 "renderType": 3, "renderSubType": 1, "floatingView": true}]}})"));
  EXPECT_TRUE(advanceUntil([] { return appkit::Screen::isMirroring(); }, 10s));
  ASSERT_NE(hub().ptDataHelper(), nullptr);
  const auto render = hub().ptDataHelper()->getWebScreenRenderOptions();
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(render->bitOptions, 1u);
  EXPECT_EQ(render->strOptions, "gallery");
  ASSERT_EQ(render->renderOptionItems.size(), 1u);
  appkit::Screen::setMirroring(false);
}

// With the portal's automatic restart option on, nightly maintenance no longer asks the
// administrators to turn it on when the room's audio breaks (only the automatic sign-in (4) and a
// restart by hand (8) are asked for).
TEST_F(EngineAnswersWholeRoomTest, ThePortalsAutomaticRestartOptionReachesNightlyMaintenance) {
  startSignedIn(signedInWith(R"("profile": {"systemAutoRestart": true},
      "events": [{"at": "00:05", "type": "audioTimestampIssue", "kind": "microphone"}])"));
  const auto audioFailed = [&] {
    std::vector<int32_t> values;
    for (const auto& alert : engine_.record().alerts) {
      if (alert.key == JMRHealthReportHelper::kSystemAudioFailed) values.push_back(alert.intValue);
    }
    return values;
  };
  ASSERT_TRUE(advanceUntil([&] { return !audioFailed().empty(); }, 10s));
  EXPECT_EQ(audioFailed(), std::vector<int32_t>{4 + 8});
}

// A room whose account has a cloud telephone line runs the cloud line's registrar, which registers
// the line's account when the portal's phone settings bring it (the phone integration's registrar
// would stand aside and ask again).
TEST_F(EngineAnswersWholeRoomTest, TheScenariosCloudLineIsRegisteredByTheCloudLineRegistrar) {
  startSignedIn(signedInWith(R"("sip": {"server": "sip.example.com", "userName": "1001", "password": "pbx-7",
      "cloudPbx": {"extension": "1001", "mainCompanyNumber": "+1 555 0100", "cloudType": 1}},
      "events": [{"at": "00:05", "type": "portalPhoneSettings",
                  "phoneSettings": {"cloudPbx": {"extension": "1001", "cloudType": 1,
                                                 "sip": {"userName": "1001", "authName": "1001", "server": "sip.example.com",
                                                         "password": "pbx-7"}}}}])"));
  engine::sim::SimSipCall& sip = engine_.sip();
  ASSERT_TRUE(advanceUntil([&] { return sip.account().userName == "1001"; }, 20s));
  EXPECT_EQ(sip.account().serverAddress, "sip.example.com");
  EXPECT_TRUE(advanceUntil([&] { return sip.GetRegistrationState() == 6; }, 10s));
}

}  // namespace
}  // namespace room::test
