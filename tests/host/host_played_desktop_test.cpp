// The real host playing the machine's desktop from its scenario: a person leaving the room idle
// starts the desktop's screen saver and puts the displays to sleep, a person coming back (or a
// controller's request, which is use of the room) ends it; the way out to the internet goes and comes
// back. The room hears both on the roads it hears the session bus and the kernel on. The host runs on
// a private session bus without a screen-saver service, so the played desktop is the only one.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>

#include "support/private_session_bus.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

// The demo room's account and controller keys without calendar or invitations; the desktop events at
// the times given, late enough for the room to have signed in and a controller to have paired.
std::string scenarioWith(const std::string& events) {
  return std::string(R"({
  "room": { "name": "Aurora Conference Room", "shortName": "Aurora",
            "controllerToken": "demo-controller-token-7d31b9" },
  "account": { "userName": "Aurora Conference Room", "email": "aurora-room@example.com",
               "password": "demo-password", "token": "demo-room-token-4f9c2a71" },
  "autoLogin": true,
  "profile": { "encryptedConnection": { "enabled": true, "key": "demo-aes-key-please-change",
                                        "iv": "demo-aes-iv-please-change" } },
  "events": [ )") +
         events + " ] }";
}

class HostPlayedDesktopTest : public room::test::DemoRoomFixture {
 protected:
  pid_t startWith(const std::string& events) {
    const std::string scenario = folder_ + "/desktop.json";
    std::ofstream(scenario) << scenarioWith(events);
    return start({"--scenario", scenario, "--run-seconds", "120"}, nullptr,
                 {{"DBUS_SESSION_BUS_ADDRESS", bus_.address()}});
  }
  bool heardScreenSaver(room::test::ControllerTestClient& touch, bool started) {
    return heard_
        .waitFor(
            touch,
            [started](const Envelope& e) {
              return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
                     e.ptnotification().eventtype() == pb::PTRequestProto::PT_SCREEN_SAVER_ACTION &&
                     e.ptnotification().screensaver().isstart() == started;
            },
            30s)
        .has_value();
  }

  room::test::PrivateSessionBus bus_;
  room::test::HeardFromRoom heard_;
};

TEST_F(HostPlayedDesktopTest, APersonLeavingTheRoomIdleStartsTheScreenSaverAndComingBackEndsIt) {
  ASSERT_FALSE(bus_.address().empty());
  const pid_t pid = startWith(R"({ "at": 30, "type": "personIdle" }, { "at": 38, "type": "personBack" },
                                 { "at": 46, "type": "personIdle" })");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);

  // Idle: the controller hears the screen saver start and the room counts its displays asleep.
  ASSERT_TRUE(heardScreenSaver(*touch, true)) << log();
  ASSERT_TRUE(waitForLog("[JMPDisplayUtilHelper onScreensDidSleep]", 10s)) << log();
  // Back: it stops, and the displays count as awake.
  heard_.from = heard_.heard.size();
  ASSERT_TRUE(heardScreenSaver(*touch, false)) << log();
  ASSERT_TRUE(waitForLog("[JMPDisplayUtilHelper onScreensDidWake]", 10s)) << log();

  // Idle again; this time a controller's request is the use that dismisses it.
  heard_.from = heard_.heard.size();
  ASSERT_TRUE(heardScreenSaver(*touch, true)) << log();
  heard_.from = heard_.heard.size();
  Envelope on;
  on.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  on.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_HDMI_CEC);
  on.mutable_ptrequest()->mutable_hdmicec()->set_optype(pb::HdmiCecOperationREQ::HDMI_CEC_TURN_ON_TV);
  ASSERT_TRUE(touch->send(on));
  ASSERT_TRUE(heardScreenSaver(*touch, false)) << log();

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

TEST_F(HostPlayedDesktopTest, TheNetworkGoingAndComingBackReachesTheRoomsNetworkRoad) {
  ASSERT_FALSE(bus_.address().empty());
  const pid_t pid = startWith(R"({ "at": 25, "type": "networkDown" }, { "at": 35, "type": "networkUp" })");
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();

  // The change reaches the room's network monitor as the kernel's would; without a way out the room
  // does not ask the service, and when it is back it does.
  const std::vector<std::string> road = {
      "[ViroDizazare] the way out to the internet is cut",
      "[JMPNetworkConnectionHelper IPConfigChangedCallback], IP Configuration changed",
      "[JPRemoteControlUtilHelper notifyWebAboutNetworkStatusUpdate], isLoggedIn = 1",
      "existAvailableConnection = 0",
      "[ViroDizazare] the way out to the internet is back",
      "[JMPNetworkConnectionHelper IPConfigChangedCallback], IP Configuration changed",
      "[JPRemoteControlUtilHelper notifyWebAboutNetworkStatusUpdate], isLoggedIn = 1",
      "existAvailableConnection = 1",
      "[JPRemoteControlUtilHelper notifyWebAboutNetworkStatusUpdate], pingWeb"};
  const auto tookTheRoad = [&] {
    const std::string text = log();
    size_t at = 0;
    for (const auto& part : road) {
      at = text.find(part, at);
      if (at == std::string::npos) return false;
      at += part.size();
    }
    return true;
  };
  EXPECT_TRUE(waitUntil(tookTheRoad, 60s)) << log();
  EXPECT_TRUE(inOrder(road));

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

}  // namespace
