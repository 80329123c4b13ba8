// The next booking announced while the room is busy, in the whole room: the real hub on the simulated
// engine with the host's meeting window, on the manual clock. The demo room (automatic start of
// booked meetings on) has its stand-up booked 700 s after the scenario is loaded; ten minutes before
// it the room is busy: in a normal meeting joined from the portal, in the presentation meeting the
// room started itself for a laptop on its capture card (a scenario's cameraAdded with
// "captureCard"), or with no meeting while a phone mirrors its screen to the room or a call on the
// room's own phone line goes on. The main television's centre alert then tells the room what
// ends, in the words for what keeps it busy.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_sip_call.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/whole_room_fixture.h"
#include "room/screens/alerts/center_alert_window_controller.h"
#include "room/screens/television/main_video_controller.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "tests/support/log_capture.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test::busy_room_meeting_alert {
namespace {

using namespace std::chrono_literals;

class BusyRoomMeetingAlertTest : public WholeRoomFixture {
 protected:
  // Runs the demo room with the stand-up 700 s away and `busy` (a scripted event's JSON) making it
  // busy; the centre alert's text ten minutes before the stand-up, "" when none showed.
  std::string alertTextWhenBusyWith(const std::string& busy) {
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(R"({"events": [)" + busy + "]}", parsed, &error)) << error;
    engine::sim::Scenario s = demoWithStandUpIn(700);
    s.events = parsed.events;
    engine_.loadScenario(std::move(s));
    startRoom();
    if (!advanceUntil([&] { return log_.contains("[JMRoomControlHelper showEndingCurrentEventTime], minutes = 10"); },
                      120s)) {
      return "";
    }
    JRCenterAlertWindowController* alert = hub().mainVideoController()->nextMeetingAlert();
    return alert && alert->alertView() ? alert->alertView()->getUpcomingMeetingTime(0) : "";
  }

  LogCapture log_;
};

TEST_F(BusyRoomMeetingAlertTest, ANormalMeetingIsToldItsMeetingEnds) {
  const std::string text = alertTextWhenBusyWith(
      R"({"at": "00:05", "type": "portalCommand", "request": {"id": "a", "join": {"meetingNumber": 81234567890}}})");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text, "The meeting ends in 10 min");
  EXPECT_TRUE(hub().isMeetingInProgress());
  EXPECT_FALSE(log_.contains("[JRHdmiDevicePluginHelper startLocalPresentation4AutoHdmi]"));
}

TEST_F(BusyRoomMeetingAlertTest, TheLaptopsPresentationMeetingIsToldItsShareEnds) {
  const std::string text = alertTextWhenBusyWith(
      R"({"at": "00:20", "type": "cameraAdded", "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true})");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text, "Sharing ends in 10 min");
  EXPECT_TRUE(hub().isMeetingInProgress());
  EXPECT_TRUE(log_.contains("[JRHdmiDevicePluginHelper startLocalPresentation4AutoHdmi] success = 1"));
}

// Outside a meeting: a phone mirroring its screen to the room's receiver keeps the room busy.
TEST_F(BusyRoomMeetingAlertTest, APhoneMirroringToTheIdleRoomIsToldItsShareEnds) {
  const std::string text =
      alertTextWhenBusyWith(R"({"at": "00:20", "type": "shareReceiver", "action": "connect", "kind": "airplay"},
                               {"at": "00:22", "type": "shareReceiver", "action": "share", "kind": "airplay"})");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text, "Sharing ends in 10 min");
  EXPECT_FALSE(hub().isMeetingInProgress());
}

// Outside a meeting: a call on the room's own phone line, taken on the room's call card while a
// controller that answers room-phone calls is connected.
class BusyRoomPhoneCallAlertTest : public ControllerInRoomFixture {};

TEST_F(BusyRoomPhoneCallAlertTest, ARoomPhoneCallIsToldItsCallEnds) {
  engine::sim::Scenario s = demoWithStandUpIn(700);
  giveRoomSipAccount(s);
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_NO_FATAL_FAILURE(takeFrontDeskCall());

  ASSERT_TRUE(advanceUntil(
      [&] { return log_.contains("[JMRoomControlHelper showEndingCurrentEventTime], minutes = 10"); }, 120s));
  EXPECT_TRUE(hub().sipCallHelper()->isInSIPCall());
  EXPECT_FALSE(hub().isMeetingInProgress());
  JRCenterAlertWindowController* alert = hub().mainVideoController()->nextMeetingAlert();
  ASSERT_TRUE(alert && alert->alertView());
  EXPECT_EQ(alert->alertView()->getUpcomingMeetingTime(0), "The call ends in 10 min");
}

}  // namespace
}  // namespace room::test::busy_room_meeting_alert
