// The real host on the demo scenario with its signage: once the room has been idle for the start
// delay, the room starts the real signage player, which plays the portal's playlist on both displays
// and draws them; when a controller starts a meeting the room stops the playback.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using HostSignageTest = room::test::DemoRoomFixture;

TEST_F(HostSignageTest, TheIdleRoomPlaysSignageOnEveryDisplayUntilAMeetingStarts) {
  // The demo calendar's first meeting would stop signage 5 s before it starts: it is left out here.
  const std::string scenario = demoWith([](Json::Value& root) { root["calendar"] = Json::Value(Json::arrayValue); });
  const std::string pictures = folder_ + "/live";
  std::filesystem::create_directories(pictures);
  pid_t pid = start({"--scenario", scenario, "--screens", pictures, "--run-seconds", "90"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080,1280x800"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();

  const std::string playerLogPath = folder_ + "/logs/ZeduzadRoomsDigitalSignage.log";
  auto playerLog = [&] { return platform::readSmallFile(playerLogPath, 16 << 20).value_or(""); };
  ASSERT_TRUE(waitUntil([&] { return playerLog().find("play index = 0,") != std::string::npos; }, 30s))
      << log() << playerLog();
  EXPECT_NE(log().find("[JRDigitalSignageProcessLink] player connected"), std::string::npos);
  // The token page is on the room's own service: the token goes with it, shown only in part.
  ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(pictures + "/signage-display-2.png"); }, 30s))
      << playerLog();
  EXPECT_TRUE(std::filesystem::exists(pictures + "/signage-display-1.png"));
  // The signage window covers the display: the picture is mostly the dark page area, none of the room.
  EXPECT_GT(pixelShare(pictures + "/signage-display-1.png", [](int c) { return c < 48; }), 0.8);

  // A controller starts a meeting: the room is no longer idle and the playback stops.
  auto paired = pairTouchController();
  ASSERT_NE(paired, nullptr);
  room::test::ControllerTestClient::Envelope startPMI;
  startPMI.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  startPMI.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_START_PMI);
  startPMI.mutable_ptrequest()->mutable_startpmi()->set_duration(30);
  ASSERT_TRUE(paired->send(startPMI));
  ASSERT_TRUE(waitUntil([&] { return playerLog().find("[JRDigitalSignageHelper stop]") != std::string::npos; }, 30s))
      << log() << playerLog();
  EXPECT_NE(log().find("-[JRDigitalSignageManager stop]"), std::string::npos);

  // The room's clean-up ends the player.
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_NE(log().find("-[JRDigitalSignageStandaloneAppHelper diableApp]"), std::string::npos);
}

}  // namespace
