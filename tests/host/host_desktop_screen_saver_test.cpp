// The real host on a desktop whose screen-saver service is the test's own (a private session bus):
// the service's announcements that the screen saver started and stopped reach the paired controller,
// the room counts its displays as asleep while it shows, a controller's request wakes them, and the
// displays are woken before the televisions are powered on over HDMI-CEC.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "support/fake_screen_saver_service.h"
#include "support/private_session_bus.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

// The demo room's account and controller keys with two televisions on HDMI-CEC, without calendar,
// invitations or operation hours: nothing but the test's requests powers the televisions.
constexpr const char* kDesktopScenario = R"({
  "room": { "name": "Aurora Conference Room", "shortName": "Aurora",
            "controllerToken": "demo-controller-token-7d31b9" },
  "account": { "userName": "Aurora Conference Room", "email": "aurora-room@example.com",
               "password": "demo-password", "token": "demo-room-token-4f9c2a71" },
  "autoLogin": true,
  "profile": { "encryptedConnection": { "enabled": true, "key": "demo-aes-key-please-change",
                                        "iv": "demo-aes-iv-please-change" } },
  "cec": { "televisions": 2 }
})";

class HostDesktopScreenSaverTest : public room::test::DemoRoomFixture {
 protected:
  // Waits for the room's screen-saver notification with that state.
  bool heardScreenSaver(room::test::ControllerTestClient& touch, bool started) {
    return heard_
        .waitFor(
            touch,
            [started](const Envelope& e) {
              return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
                     e.ptnotification().eventtype() == pb::PTRequestProto::PT_SCREEN_SAVER_ACTION &&
                     e.ptnotification().screensaver().isstart() == started;
            },
            10s)
        .has_value();
  }
  bool turnTelevisionsOn(room::test::ControllerTestClient& touch) {
    Envelope on;
    on.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    on.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_HDMI_CEC);
    on.mutable_ptrequest()->mutable_hdmicec()->set_optype(pb::HdmiCecOperationREQ::HDMI_CEC_TURN_ON_TV);
    return touch.send(on);
  }

  room::test::HeardFromRoom heard_;
};

TEST_F(HostDesktopScreenSaverTest, TheDesktopsScreenSaverReachesTheControllerAndTheDisplaysAreWoken) {
  room::test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  room::test::FakeScreenSaverService service(bus.address());
  ASSERT_TRUE(service.ready());
  const std::string scenario = folder_ + "/desktop.json";
  std::ofstream(scenario) << kDesktopScenario;
  pid_t pid = start({"--scenario", scenario, "--run-seconds", "120"}, nullptr,
                    {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  ASSERT_TRUE(waitForLog("DovaCECWrapper::OnCECLoad, result is 2", 30s)) << log();

  // Powering the televisions on wakes the displays first, so they show the televisions' picture:
  // the screen saver does not show, so that wake is the only activity the desktop hears.
  ASSERT_EQ(service.activity(), 0);
  ASSERT_TRUE(turnTelevisionsOn(*touch));
  ASSERT_TRUE(waitForLog("DovaCECWrapper::OnCECPowerOnAllDevices, result is 1", 10s)) << log();
  EXPECT_EQ(service.activity(), 1);
  const std::string powered = log();
  const size_t woken = powered.find("wakeupIOConnection success!");
  ASSERT_NE(woken, std::string::npos) << powered;
  EXPECT_LT(woken, powered.find("DovaCECWrapper::OnCECPowerOnAllDevices")) << powered;

  // The screen saver starts: the controller hears it and the room counts its displays asleep.
  heard_.from = heard_.heard.size();
  service.announce(true);
  ASSERT_TRUE(heardScreenSaver(*touch, true)) << log();
  ASSERT_TRUE(waitForLog("[JMPDisplayUtilHelper onScreensDidSleep]", 10s)) << log();

  // A request from the controller is use of the room: the sleeping displays are woken and the
  // showing screen saver dismissed.
  const int before = service.activity();
  ASSERT_TRUE(turnTelevisionsOn(*touch));
  ASSERT_TRUE(waitForLog("JPRemoteControlUtilHelper::wakeupScreensFromSleep", 10s)) << log();
  ASSERT_TRUE(waitUntil([&] { return service.activity() >= before + 2; }, 10s)) << log();

  // The screen saver stops: the controller hears that too, and the displays count as awake.
  heard_.from = heard_.heard.size();
  service.announce(false);
  ASSERT_TRUE(heardScreenSaver(*touch, false)) << log();
  ASSERT_TRUE(waitForLog("[JMPDisplayUtilHelper onScreensDidWake]", 10s)) << log();

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

// A session bus without the desktop's screen-saver service (a bus the room's start made itself, or a
// desktop that offers none): the host plays the service, so the room's hold against display sleep is
// taken while a meeting runs and released once the room has left it, with nothing else to keep the
// displays awake (no signage, no call).
TEST_F(HostDesktopScreenSaverTest, WithoutTheDesktopsServiceTheRoomHoldsDisplaySleepThroughAMeeting) {
  room::test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  const std::string scenario = folder_ + "/desktop.json";
  std::ofstream(scenario) << kDesktopScenario;
  pid_t pid =
      start({"--scenario", scenario, "--run-seconds", "120"}, nullptr, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  EXPECT_EQ(log().find("[ViroDizazare screen saver] display sleep held"), std::string::npos)
      << "an idle room without signage lets the displays sleep: " << log();

  const auto heardStatus = [&](pb::PTMeetingStatus::PTCallStatus status) {
    return heard_
        .waitFor(
            *touch,
            [status](const Envelope& e) {
              return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
                     e.ptnotification().eventtype() == pb::PTRequestProto::PT_CALL_STATUS &&
                     e.ptnotification().meetingstatus().status().meetingstatus() == status;
            },
            30s)
        .has_value();
  };
  Envelope start;
  start.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  start.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_START_PMI);
  start.mutable_ptrequest()->mutable_startpmi()->set_duration(30);
  ASSERT_TRUE(touch->send(start));
  ASSERT_TRUE(heardStatus(pb::PTMeetingStatus::IN_MEETING)) << log();
  ASSERT_TRUE(
      waitForLog("[ViroDizazare screen saver] display sleep held for ViroDizazare (Describe Activity Type)", 30s))
      << log();

  heard_.from = heard_.heard.size();
  Envelope leave;
  leave.set_messagetype(pb::ViroDizazareMessage::MEETING_REQUEST);
  leave.mutable_meetingrequest()->set_meetingevent(pb::MeetingRequestProto::MT_EXIT_MEETING);
  leave.mutable_meetingrequest()->mutable_exitmeeting()->set_endmeeting(false);
  ASSERT_TRUE(touch->send(leave));
  ASSERT_TRUE(heardStatus(pb::PTMeetingStatus::NOT_IN_MEETING)) << log();
  ASSERT_TRUE(waitForLog("[ViroDizazare screen saver] display sleep released by ViroDizazare", 30s)) << log();
  EXPECT_TRUE(inOrder({"[ViroDizazare screen saver] the session bus has no screen-saver service",
                       "[ViroDizazare screen saver] display sleep held for ViroDizazare",
                       "-[JRScreenSaverHelper enableScreenSaver] isMeetingInProgress:0, isInSipCall:0",
                       "[ViroDizazare screen saver] display sleep released by ViroDizazare, cookie 1, 0 held"}));
  EXPECT_EQ(log().find("-[JRScreenSaverHelper disableScreenSaver] failed"), std::string::npos) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

}  // namespace
