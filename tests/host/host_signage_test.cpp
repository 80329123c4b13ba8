// The real host on the demo scenario with its signage: once the room has been idle for the start
// delay, the room starts the real signage player, which plays the portal's playlist on both displays
// and draws them; when a controller starts a meeting the room stops the playback.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "jovobox_control.pb.h"
#include "platform/appkit/canvas.h"
#include "support/jpeg_file.h"
#include "support/local_https_server.h"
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
  // The room's own lines reach its log within a moment of the player's (a busy room writes its log in
  // batches), so they are waited for rather than looked up once.
  EXPECT_TRUE(waitForLog("[JRDigitalSignageProcessLink] player connected", 5s)) << log();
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
  EXPECT_TRUE(waitForLog("-[JRDigitalSignageManager stop]", 5s)) << log();

  // The room's clean-up ends the player.
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_NE(log().find("-[JRDigitalSignageStandaloneAppHelper diableApp]"), std::string::npos);
}

// The portal's playlist names two pictures on the room's own service: the room has the engine fetch
// them over https into its cache, and the real player shows each on both displays in turn.
TEST_F(HostSignageTest, PicturesAreDownloadedFromTheServiceAndShownOnEveryDisplay) {
  room::test::LocalHttpsServer server(folder_ + "/service");
  if (!server.running()) GTEST_SKIP() << "no openssl or python3 for the local HTTPS server";
  ASSERT_TRUE(platform::writeFileAtomically(server.files() + "/photo.jpg",
                                            room::test::jpegPicture(480, 270, {200, 40, 40})));
  ASSERT_TRUE(platform::writeFileAtomically(
      server.files() + "/poster", appkit::Image::drawn({320, 180}, [](appkit::Canvas& c) {
                                    c.fillRect(appkit::Rect{{0, 0}, {320, 180}}, appkit::Color::rgb(0.1, 0.65, 0.25));
                                  }).pngData()));
  const std::string scenario = demoWith([&](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    root["account"]["domain"] = server.origin();
    root["account"]["serviceCAFile"] = server.caFile();
    Json::Value playlist(Json::arrayValue);
    for (const auto& [id, path] : {std::pair{"photo", "/signage/photo.jpg"}, std::pair{"poster", "/signage/poster"}}) {
      Json::Value item;
      item["contentId"] = id;
      item["contentUrl"] = server.url(path);
      item["type"] = 0;
      item["duration"] = 4;
      playlist.append(item);
    }
    root["webSettings"]["digital_signage_playlist"] = playlist;
  });
  const std::string pictures = folder_ + "/live";
  std::filesystem::create_directories(pictures);
  pid_t pid = start({"--scenario", scenario, "--screens", pictures, "--run-seconds", "90"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080,1280x800"}});
  ASSERT_GT(pid, 0);

  const std::string playerLogPath = folder_ + "/logs/ZeduzadRoomsDigitalSignage.log";
  auto playerLog = [&] { return platform::readSmallFile(playerLogPath, 16 << 20).value_or(""); };
  // The JPEG photo (red) and the PNG poster (green) each fill most of both displays in turn.
  for (const auto& [r, g, b] : {std::tuple{200, 40, 40}, std::tuple{26, 166, 64}}) {
    for (int display : {1, 2}) {
      const std::string picture = pictures + "/signage-display-" + std::to_string(display) + ".png";
      auto near = [r = r, g = g, b = b](const uint8_t* p) {
        return std::abs(p[0] - r) <= 24 && std::abs(p[1] - g) <= 24 && std::abs(p[2] - b) <= 24;
      };
      EXPECT_TRUE(waitUntil([&] { return pixelShareWhere(picture, near) > 0.6; }, 45s))
          << "display " << display << " never showed " << r << "," << g << "," << b << "\n"
          << playerLog() << log();
    }
  }
  // Both came over https from the service, each once.
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& line : requests) {
    EXPECT_TRUE(line.starts_with("GET /signage/photo.jpg") || line.starts_with("GET /signage/poster")) << line;
  }
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

}  // namespace
