// The automatic start and end of booked meetings while a touch controller that shows its own countdown
// is paired, in the whole room on the manual clock: the demo room (its first booking, "Morning
// stand-up", starts 40 s after the scenario is loaded, with automatic start and end on). A second
// controller taking over from the first has the television's alert put away, as the controllers show
// the countdown; the web portal then turns both options off (a settingsChange event with the
// account's option word): the controllers' countdown ends at 0 and the booking is not started.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/whole_room_fixture.h"
#include "tests/room/meetings/auto_start_fixture.h"
#include "tests/support/controller_test_client.h"

namespace room::test::auto_start_switch {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;

class AutoStartSwitchTest : public AutoStartFixture {
 protected:
  // A touch controller on loopback that shows the automatic start's countdown itself.
  std::unique_ptr<ControllerTestClient> pairController() {
    JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
    if (!listener || !listener->isListening()) return nullptr;
    auto client = std::make_unique<ControllerTestClient>();
    if (!client->connect(listener->listeningPort())) return nullptr;
    const engine::sim::Scenario& scenario = engine_.scenario();
    if (scenario.encryptionEnabled) client->useEncryption(scenario.encryptionKey, scenario.encryptionIV);
    if (!client->sendVerify(scenario.roomToken, 1)) return nullptr;
    std::optional<ControllerTestClient::Envelope> answer;
    advanceUntil([&] { return (answer = client->tryReceive()).has_value(); }, 5s);
    if (!answer || answer->ptresponse().eventtype() != pb::PTRequestProto::PT_VERIFY_CONNECT ||
        answer->ptresponse().commonres().result() != 0) {
      return nullptr;
    }
    auto features = ControllerTestClient::fullFeatureList();
    features.set_supportsautostartendmeeting(true);
    if (!client->sendInitConnect(features)) return nullptr;
    return client;
  }
};

constexpr const char* kHidden = "[JMRoomMeetingsHost handleAutoStartMeetingAlert], phase = 0";
constexpr const char* kShown = "[JMRoomMeetingsHost handleAutoStartMeetingAlert], phase = 1";
constexpr const char* kCountdown = "[JMRoomMeetingsHost updateAutoStartRemainingMinutes], minutes = ";

TEST_F(AutoStartSwitchTest, ASecondControllerPutsTheAlertAwayAndThePortalSwitchesTheStartOff) {
  engine::sim::Scenario s = demoScenario();
  portalTurnsAutoStartOff(s, 33000);
  ASSERT_NO_FATAL_FAILURE(startSignedInWithAutoStart(std::move(s)));
  JRMeetingAutoLauncher* launcher = hub().meetingAutoLauncher();
  ASSERT_TRUE(launcher->isAutoEndMeetingEnabled());
  ASSERT_NE(launcher->nextMeetingForAutoStart(), nullptr);

  // Paired, the controller shows the countdown.
  auto controller = pairController();
  ASSERT_NE(controller, nullptr);
  runTo(25);

  // A second controller takes over from the first: the room puts the television's alert away, as the
  // controllers show the countdown.
  const size_t hidden = count(kHidden);
  auto second = pairController();
  ASSERT_NE(second, nullptr);
  runTo(28);
  EXPECT_EQ(count(kHidden), hidden + 1);

  // The portal turns the automatic start and end off: the countdown ends at 0 and nothing starts.
  runTo(34);
  EXPECT_FALSE(launcher->isAutoStartMeetingEnabled());
  EXPECT_FALSE(launcher->isAutoEndMeetingEnabled());
  EXPECT_EQ(count(std::string(kCountdown) + "0"), 1u);
  runTo(55);
  EXPECT_FALSE(log_.contains("[SimEngine] joining meeting 81234567800"));
  EXPECT_FALSE(hub().isEnteringOrEnteredMeeting());
}

}  // namespace
}  // namespace room::test::auto_start_switch
