// The real host on a room with operation hours: outside them, once the room has been idle for 18
// minutes, the televisions go to standby over HDMI-CEC, every display shows its black window and the
// paired controller is told to dim; a request from the controller wakes everything again.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

// The demo room's account and controller keys, without its calendar and invitations (an invitation
// on screen or an upcoming meeting keeps a room from counting as idle). Hours every day of the week
// are switched off (no day in service), televisions off and controllers dimmed outside them. The
// simulated computer sleeps for 20 minutes twice, so the room finds itself idle long enough in a few
// seconds of real time.
constexpr const char* kScenario = R"({
  "room": { "name": "Aurora Conference Room", "shortName": "Aurora",
            "controllerToken": "demo-controller-token-7d31b9" },
  "account": { "userName": "Aurora Conference Room", "email": "aurora-room@example.com",
               "password": "demo-password", "token": "demo-room-token-4f9c2a71" },
  "autoLogin": true,
  "profile": { "encryptedConnection": { "enabled": true, "key": "demo-aes-key-please-change",
                                        "iv": "demo-aes-iv-please-change" } },
  "operationTime": { "start": 0, "end": 86399999, "options": 7, "days": 0 },
  "cec": { "televisions": 2 },
  "events": [
    { "at": 12, "type": "systemSleep", "seconds": 1200 },
    { "at": 30, "type": "systemSleep", "seconds": 1200 }
  ]
})";

using HostOperationHoursTest = room::test::DemoRoomFixture;

TEST_F(HostOperationHoursTest, OutsideTheHoursTheRoomSleepsAndAControllerWakesIt) {
  const std::string scenario = folder_ + "/hours.json";
  std::ofstream(scenario) << kScenario;
  pid_t pid = start({"--scenario", scenario, "--screens", folder_ + "/live", "--run-seconds", "150"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080,1280x800"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);

  // The computer's sleep and wake are noted by the televisions' helper.
  ASSERT_TRUE(waitForLog("[JRCECHelper] NSWorkspaceWillSleepNotification", 60s)) << log();
  ASSERT_TRUE(waitForLog("[JRCECHelper] NSWorkspaceDidWakeNotification", 10s)) << log();
  // Asleep: both televisions to standby, black windows, the controller dimmed.
  ASSERT_TRUE(waitForLog("-[JROperationTimeHelper drawBlackScreen]", 60s)) << log();
  ASSERT_TRUE(waitForLog("[JPComposeCmdHelper notifyOperationTimeStatusUpdated], shouldDimScreen = 1", 10s)) << log();
  ASSERT_TRUE(waitForLog("DovaCECWrapper::OnCECStandbyAllDevices, result is 1", 10s)) << log();
  // The host's meeting window hears that the room rests.
  ASSERT_TRUE(waitForLog("[ViroDizazare meeting window] the room rests outside its operation hours", 10s)) << log();
  const std::string asleep = dumpWindows(pid);
  ASSERT_FALSE(asleep.empty()) << log();
  EXPECT_EQ(occurrences(asleep, "Window \"Black screen\" level 112"), 2u) << asleep;
  EXPECT_EQ(occurrences(asleep, "Window \"Black screen\" level 112 frame {0, 0, 1920, 1080} visible"), 1u) << asleep;
  EXPECT_EQ(occurrences(asleep, "Window \"Black screen\" level 112 frame {1920, 0, 1280, 800} visible"), 1u) << asleep;
  EXPECT_GT(pixelShare(folder_ + "/live/display-1.png", black), 0.999);
  EXPECT_GT(pixelShare(folder_ + "/live/display-2.png", black), 0.999);

  // The controller turns the televisions on: its request counts as use of the room, so everything
  // wakes with the next check.
  Envelope on;
  on.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  on.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_HDMI_CEC);
  on.mutable_ptrequest()->mutable_hdmicec()->set_optype(pb::HdmiCecOperationREQ::HDMI_CEC_TURN_ON_TV);
  ASSERT_TRUE(touch->send(on));
  ASSERT_TRUE(waitForLog("-[JROperationTimeHelper dismissBlackScreen]", 10s)) << log();
  ASSERT_TRUE(waitForLog("[JPComposeCmdHelper notifyOperationTimeStatusUpdated], shouldDimScreen = 0", 10s)) << log();
  ASSERT_TRUE(waitForLog("DovaCECWrapper::OnCECPowerOnAllDevices, result is 1", 10s)) << log();
  ASSERT_TRUE(waitForLog("[ViroDizazare meeting window] the room is back from its rest", 10s)) << log();
  const std::string awake = dumpWindows(pid);
  ASSERT_FALSE(awake.empty()) << log();
  EXPECT_EQ(occurrences(awake, "Window \"Black screen\" level 112 frame {0, 0, 1920, 1080} visible"), 0u) << awake;
  EXPECT_LT(pixelShare(folder_ + "/live/display-2.png", black), 0.99);

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

}  // namespace
