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
#include <vector>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/whole_room_fixture.h"
#include "room/screens/alerts/meeting_alert.h"
#include "tests/room/meetings/auto_start_fixture.h"
#include "tests/room/module/hub/device_room_fixture.h"
#include "tests/support/controller_test_client.h"

namespace room::test::auto_start_switch {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;

// With the host's property store, where the engine keeps the devices it starts with as the room's
// defaults: a pairing controller's device report finds them, and no unavailable screen covers the
// television.
class AutoStartSwitchTest : public DeviceRoomFixture<AutoStartFixture> {
 protected:
  AutoStartSwitchTest() : DeviceRoomFixture<AutoStartFixture>("auto-start-switch") {}

  // A touch controller on loopback; `showsCountdown`: it shows the automatic start's countdown itself.
  std::unique_ptr<ControllerTestClient> pairController(bool showsCountdown = true) {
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
    features.set_supportsautostartendmeeting(showsCountdown);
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

// The television's countdown and the controllers that pair while it shows, on a room whose booking
// starts 700 s after loading and that has seen no controller yet. What a controller understands comes
// with its init-connect, after its connection: one that leaves the countdown to the room changes
// nothing; one that shows the countdown itself has the television's put away once it has said so.
TEST_F(AutoStartSwitchTest, TheTelevisionsCountdownGoesOnceAControllerSaysItShowsIt) {
  engine::sim::Scenario s = demoScenario();
  // No signage and no invitation: nothing but the countdown over the room's idle screen.
  std::erase_if(s.webSettings, [](const auto& setting) { return setting.first.rfind("digital_signage", 0) == 0; });
  s.events.clear();
  engine::sim::ScenarioCalendarEvent booking;
  booking.eventId = "review";
  booking.summary = "Design review";
  booking.meetingNumber = 81340000001;
  booking.startsInSeconds = 700;
  booking.durationMinutes = 30;
  s.calendar = {booking};
  ASSERT_NO_FATAL_FAILURE(startSignedInWithAutoStart(std::move(s)));
  JRMeetingAlertHelper* alert = hub().meetingAlertHelper();
  ASSERT_NE(alert, nullptr);
  auto countdownShows = [&] {
    JRMeetingAlertViewController* view = alert->alertViewController();
    return alert->isAlertShowing() && view && view->isWindowLoaded() && view->window()->isVisible();
  };

  // Ten minutes before the booking, with no controller, the television shows the countdown.
  runTo(115);
  ASSERT_TRUE(countdownShows());
  EXPECT_EQ(count(std::string(kShown) + ", title = Design review"), 1u);

  struct Case {
    const char* what;
    bool showsCountdown;
    bool countdownAfter;
  };
  const Case cases[] = {
      {"a controller that leaves the countdown to the room", false, true},
      {"a controller that shows the countdown itself", true, false},
  };
  std::vector<std::unique_ptr<ControllerTestClient>> controllers;
  double at = 120;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    controllers.push_back(pairController(c.showsCountdown));
    ASSERT_NE(controllers.back(), nullptr);
    at += 10;
    runTo(at);
    EXPECT_EQ(countdownShows(), c.countdownAfter);
  }
  // Later checks only count the controller's minutes down; the television's countdown stays away.
  runTo(200);
  EXPECT_FALSE(countdownShows());
  EXPECT_EQ(count(std::string(kShown) + ", title = Design review"), 1u);
}

}  // namespace
}  // namespace room::test::auto_start_switch
