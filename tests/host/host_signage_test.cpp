// The real host on the demo scenario with its signage: once the room has been idle for the start
// delay, the room starts the real signage player, which plays the portal's playlist on both displays
// and draws them; when a controller starts a meeting the room stops the playback. The demo's own
// content comes from its service played on this computer; the other tests' from a local server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "jovobox_control.pb.h"
#include "platform/appkit/canvas.h"
#include "support/jpeg_file.h"
#include "support/local_https_server.h"
#include "support/private_session_bus.h"
#include "tests/host/demo_room_fixture.h"

#ifdef SIGNAGE_HAVE_GSTREAMER
#include "support/test_clip.h"
#endif

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using HostSignageTest = room::test::DemoRoomFixture;

// The demo room with no network at all: its service, played on this computer, serves the signage
// content that ships with the resources over https on loopback. Once the room has been idle for the
// start delay, the engine downloads the picture and the clip and the player fetches the page, each
// with the signage token; the page, the picture and the clip play on both displays in turn, the
// clip's sound on one of them. A meeting stops the playback, and its pictures go.
TEST_F(HostSignageTest, TheDemoRoomPlaysTheSignageItShipsWithNoNetwork) {
  // The demo calendar's first meeting would stop signage 5 s before it starts: it is left out here.
  // The page and the poster play long enough to be drawn on both displays (the clip plays through),
  // not the demo's 20 s and 10 s.
  const std::string scenario = demoScenarioWith(
      [&](Json::Value& root) {
        root["calendar"] = Json::Value(Json::arrayValue);
        auto& playlist = root["webSettings"]["digital_signage_playlist"];
        ASSERT_EQ(playlist[0]["contentId"].asString(), "demo-welcome");
        ASSERT_EQ(playlist[1]["contentId"].asString(), "demo-poster");
        playlist[0]["duration"] = std::lround(scenarioAt(10));
        playlist[1]["duration"] = std::lround(scenarioAt(5));
      },
      "scenario.json", DemoSignage::kPlays);
  // A bus of the test's own: the quit notices of other tests' rooms do not reach this room's player.
  room::test::PrivateSessionBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon";
  const std::string pictures = folder_ + "/live";
  std::filesystem::create_directories(pictures);
  pid_t pid = start({"--scenario", scenario, "--screens", pictures, "--run-seconds", "300"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080,1280x800"},
                     {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                     {"ROOM_SIGNAGE_AUDIO_OUTPUT", "fakesink sync=true"}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  EXPECT_TRUE(waitForLog("[ViroDizazare] the simulated service answers at https://localhost:", 1s)) << log();

  const std::string playerLogPath = folder_ + "/logs/ZeduzadRoomsDigitalSignage.log";
  auto playerLog = [&] { return platform::readSmallFile(playerLogPath, 16 << 20).value_or(""); };
  // The content comes from the simulated service, always with the room's signage token: the page to
  // the player, the picture and the clip to the engine.
  std::vector<std::string> served = {"welcome.html", "poster.png"};
#ifdef SIGNAGE_HAVE_GSTREAMER
  served.push_back("clip.ogv");
#endif
  for (const auto& name : served) {
    EXPECT_TRUE(waitForLog("[SimService] GET /signage/" + name + " 200 (with the signage token)", 60s)) << name << "\n"
                                                                                                        << log();
  }
  EXPECT_TRUE(waitForLog("[JRDigitalSignageProcessLink] player connected", 30s)) << log();

  // Each item of the playlist, in its turn, covers both displays; the displays' pictures show it
  // while it plays (the page and the poster on their dark blue grounds, not the loading placeholder).
  auto playing = [&](int index) {
    const std::string text = playerLog();
    const std::string line = "play index = " + std::to_string(index) + ",";
    const size_t last = text.rfind("play index = ");
    return last != std::string::npos && text.compare(last, line.size(), line) == 0;
  };
  auto bluish = [](const uint8_t* p) { return p[2] > p[0] + 30 && p[2] > 50; };
  for (int index : {0, 1}) {
    for (int display : {1, 2}) {
      const std::string picture = pictures + "/signage-display-" + std::to_string(display) + ".png";
      EXPECT_TRUE(waitUntil([&] { return playing(index) && pixelShareWhere(picture, bluish) > 0.6; }, 150s))
          << "item " << index << " never covered display " << display << "\n"
          << playerLog();
    }
  }
  const std::string text = playerLog();
  EXPECT_NE(timesAvailable(text, "demo-welcome", 4), 0u) << text;
  EXPECT_NE(timesAvailable(text, "demo-poster", 1), 0u) << text;
  EXPECT_EQ(text.find("cannot be shown"), std::string::npos) << text;
#ifdef SIGNAGE_HAVE_GSTREAMER
  // The clip plays with its sound on one display, the other silenced.
  EXPECT_TRUE(waitUntil([&] { return timesAvailable(playerLog(), "demo-clip", 3) != 0; }, 120s)) << playerLog();
  EXPECT_TRUE(waitUntil([&] { return playerLog().find("mute video: ") != std::string::npos; }, 30s)) << playerLog();
  const std::string afterClip = playerLog();
  // One display silenced at each of the clip's turns (the third item of the list).
  EXPECT_EQ(occurrences(afterClip, "mute video: 1") + occurrences(afterClip, "mute video: 2"),
            occurrences(afterClip, "play index = 2,"))
      << afterClip;
#endif

  // A controller starts a meeting: the room is no longer idle, the playback stops and its pictures go.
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
  EXPECT_TRUE(waitUntil(
      [&] {
        return !std::filesystem::exists(pictures + "/signage-display-1.png") &&
               !std::filesystem::exists(pictures + "/signage-display-2.png");
      },
      10s));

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
  const std::string scenario = demoScenarioWith([&](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    // The test's own server is the room's service here, not the one the host plays.
    root["service"]["local"] = false;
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
  }, "scenario.json", DemoSignage::kPlays);
  // A bus of the test's own: the quit notices of other tests' rooms do not reach this room's player.
  room::test::PrivateSessionBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon";
  const std::string pictures = folder_ + "/live";
  std::filesystem::create_directories(pictures);
  pid_t pid = start({"--scenario", scenario, "--screens", pictures, "--run-seconds", "90"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080,1280x800"}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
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

// A room of two displays, the main television on a high-density one, while a poster (green) plays
// on both: every picture SIGUSR1 writes of a display shows the signage over it from the moment the
// file is there; none shows the room's own windows, which the signage covers.
TEST_F(HostSignageTest, EveryPictureOfATwoDisplayRoomShowsTheSignageThatPlays) {
  room::test::LocalHttpsServer server(folder_ + "/service");
  if (!server.running()) GTEST_SKIP() << "no openssl or python3 for the local HTTPS server";
  ASSERT_TRUE(platform::writeFileAtomically(
      server.files() + "/poster", appkit::Image::drawn({320, 180}, [](appkit::Canvas& c) {
                                    c.fillRect(appkit::Rect{{0, 0}, {320, 180}}, appkit::Color::rgb(0.1, 0.65, 0.25));
                                  }).pngData()));
  const std::string scenario = demoScenarioWith(
      [&](Json::Value& root) {
        root["calendar"] = Json::Value(Json::arrayValue);
        root["service"]["local"] = false;
        root["account"]["domain"] = server.origin();
        root["account"]["serviceCAFile"] = server.caFile();
        Json::Value item;
        item["contentId"] = "poster";
        item["contentUrl"] = server.url("/signage/poster");
        item["type"] = 0;
        item["duration"] = 600;
        root["webSettings"]["digital_signage_playlist"] = Json::Value(Json::arrayValue);
        root["webSettings"]["digital_signage_playlist"].append(item);
      },
      "scenario.json", DemoSignage::kPlays);
  room::test::PrivateSessionBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon";
  const std::string pictures = folder_ + "/live";
  std::filesystem::create_directories(pictures);
  pid_t pid = start({"--scenario", scenario, "--screens", pictures, "--run-seconds", "300"}, nullptr,
                    {{"ROOM_SCREENS", "1280x800,3840x2160"}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_GT(pid, 0);
  auto green = [](const uint8_t* p) {
    return std::abs(p[0] - 26) <= 24 && std::abs(p[1] - 166) <= 24 && std::abs(p[2] - 64) <= 24;
  };
  for (int display : {1, 2}) {
    const std::string picture = pictures + "/signage-display-" + std::to_string(display) + ".png";
    ASSERT_TRUE(waitUntil([&] { return pixelShareWhere(picture, green) > 0.6; }, 90s))
        << "display " << display << " never showed the poster\n"
        << log();
  }
  // Each round: SIGUSR1, then every new picture of each display (a new file, as each is written
  // whole and renamed into place) is read until the host says the round's pictures are written.
  const std::string written = "[ViroDizazare] screens written to " + pictures;
  std::map<int, ino_t> seen;
  int picturesRead = 0;
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const size_t before = occurrences(log(), written);
    ::kill(pid, SIGUSR1);
    bool done = false;
    ASSERT_TRUE(waitUntil(
        [&] {
          done = occurrences(log(), written) > before;
          for (int display : {1, 2}) {
            const std::string path = pictures + "/display-" + std::to_string(display) + ".png";
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0 || seen[display] == st.st_ino) continue;
            seen[display] = st.st_ino;
            const double share = pixelShareWhere(path, green);
            if (share < 0) continue;  // replaced while it was read: the next one is read
            ++picturesRead;
            EXPECT_GT(share, 0.6) << "display " << display << " pictured without the signage that covers it";
          }
          return done;
        },
        60s))
        << log();
  }
  EXPECT_GE(picturesRead, 4);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

#ifdef SIGNAGE_HAVE_GSTREAMER

// The portal's playlist holds a web page, a picture and a video of the room's own service (https, the
// test's own certificate authority, which the room trusts for its service). The real player renders
// the page with the web engine on both displays; a third display is plugged in while it plays, the
// room restarts the player, which takes the room's displays of now and shows the page on all three.
// At SIGUSR1 the room's own pictures of the displays show the signage that covers them; once signage
// stops, none of it stays in the pictures.
TEST_F(HostSignageTest, AWebPageIsRenderedOnEveryDisplayAlsoOnePluggedInWhileItPlays) {
  room::test::LocalHttpsServer server(folder_ + "/service");
  if (!server.running()) GTEST_SKIP() << "no openssl or python3 for the local HTTPS server";
  // The page: a magenta ground with a cyan band.
  ASSERT_TRUE(platform::writeFileAtomically(
      server.files() + "/page.html",
      "<!DOCTYPE html><html><head><style>body{margin:0;background:rgb(220,40,160);height:100vh}"
      "div{position:absolute;left:0;right:0;top:40%;height:20%;background:rgb(30,200,220)}</style></head>"
      "<body><div></div></body></html>"));
  ASSERT_TRUE(
      platform::writeFileAtomically(server.files() + "/photo.jpg", room::test::jpegPicture(480, 270, {200, 160, 40})));
  ASSERT_TRUE(room::test::makeTestClip(server.files() + "/clip.ogv", true));
  const std::string scenario = demoScenarioWith([&](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    // The test's own server is the room's service here, not the one the host plays.
    root["service"]["local"] = false;
    root["account"]["domain"] = server.origin();
    root["account"]["serviceCAFile"] = server.caFile();
    root["webSettings"]["digital_signage_settings"]["ai"] = 1;
    Json::Value playlist(Json::arrayValue);
    for (const auto& [id, path, type, duration] :
         {std::tuple{"page", "/signage/page.html", 2, std::lround(scenarioAt(30))},
          std::tuple{"photo", "/signage/photo.jpg", 0, 3L}, std::tuple{"clip", "/signage/clip.ogv", 1, 3L}}) {
      Json::Value item;
      item["contentId"] = id;
      item["contentUrl"] = server.url(path);
      item["type"] = type;
      item["duration"] = duration;
      playlist.append(item);
    }
    root["webSettings"]["digital_signage_playlist"] = playlist;
    Json::Value plug;
    plug["at"] = scenarioAt(12);
    plug["type"] = "displayAdded";
    plug["size"] = "1280x720";
    root["events"] = Json::Value(Json::arrayValue);
    root["events"].append(plug);
  });
  // A bus of the test's own: the quit notices of other tests' rooms do not reach this room's player.
  room::test::PrivateSessionBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon";
  const std::string pictures = folder_ + "/live";
  std::filesystem::create_directories(pictures);
  pid_t pid = start({"--scenario", scenario, "--screens", pictures, "--run-seconds", "480"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080,1280x800"},
                     {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                     {"ROOM_UPDATE_CA_FILE", server.caFile()},
                     {"ROOM_SIGNAGE_AUDIO_OUTPUT", "fakesink sync=true"}});
  ASSERT_GT(pid, 0);
  const std::string playerLogPath = folder_ + "/logs/ZeduzadRoomsDigitalSignage.log";
  auto playerLog = [&] { return platform::readSmallFile(playerLogPath, 16 << 20).value_or(""); };
  auto pagePicture = [](const std::string& path) {
    const double ground = pixelShareWhere(path, [](const uint8_t* p) {
      return std::abs(p[0] - 220) <= 20 && std::abs(p[1] - 40) <= 20 && std::abs(p[2] - 160) <= 20;
    });
    const double band = pixelShareWhere(path, [](const uint8_t* p) {
      return std::abs(p[0] - 30) <= 20 && std::abs(p[1] - 200) <= 20 && std::abs(p[2] - 220) <= 20;
    });
    return ground > 0.4 && band > 0.1;
  };
  // The room's pictures of the displays, drawn at SIGUSR1, until every one of the displays shows the
  // page (the playlist moves on, so the room is asked again until it does).
  auto roomPicturesShowThePage = [&](int displays) {
    const std::string written = "[ViroDizazare] screens written to " + pictures;
    return waitUntil(
        [&] {
          const size_t before = occurrences(log(), written);
          ::kill(pid, SIGUSR1);
          if (!waitUntil([&] { return occurrences(log(), written) > before; }, 30s)) return false;
          for (int n = 1; n <= displays; ++n) {
            if (!pagePicture(pictures + "/display-" + std::to_string(n) + ".png")) return false;
          }
          return true;
        },
        120s);
  };

  // The page, rendered by the engine, on both displays: the player's own pictures and the room's.
  for (int n : {1, 2}) {
    EXPECT_TRUE(
        waitUntil([&] { return pagePicture(pictures + "/signage-display-" + std::to_string(n) + ".png"); }, 120s))
        << "display " << n << " never showed the page\n"
        << playerLog();
  }
  EXPECT_TRUE(roomPicturesShowThePage(2)) << playerLog() << log();

  // The third display: the room relaunches the player, which takes the three displays of now.
  ASSERT_TRUE(waitForLog("[host plugDisplay] display 3 plugged in", 60s)) << log();
  EXPECT_TRUE(waitUntil([&] { return pagePicture(pictures + "/signage-display-3.png"); }, 120s))
      << "the plugged-in display never showed the page\n"
      << playerLog();
  // The player writes its log as its turns end, not always before what it draws is seen.
  EXPECT_TRUE(waitUntil([&] { return playerLog().find("the room's displays: 3") != std::string::npos; }, 30s))
      << playerLog();
  EXPECT_TRUE(roomPicturesShowThePage(3)) << playerLog() << log();
  // The picture and the video came too, and played: after the page's half minute, which starts only
  // once the relaunched player's engine has drawn it (several seconds on a loaded machine).
  EXPECT_TRUE(waitUntil([&] { return timesAvailable(playerLog(), "clip", 3) != 0; }, 180s)) << playerLog();

  // A meeting stops signage: neither the player's pictures nor the room's show any of it.
  auto paired = pairTouchController();
  ASSERT_NE(paired, nullptr);
  room::test::ControllerTestClient::Envelope startPMI;
  startPMI.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  startPMI.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_START_PMI);
  startPMI.mutable_ptrequest()->mutable_startpmi()->set_duration(30);
  ASSERT_TRUE(paired->send(startPMI));
  ASSERT_TRUE(waitUntil([&] { return playerLog().find("[JRDigitalSignageHelper stop]") != std::string::npos; }, 30s));
  EXPECT_TRUE(waitUntil(
      [&] {
        for (int n : {1, 2, 3}) {
          if (std::filesystem::exists(pictures + "/signage-display-" + std::to_string(n) + ".png")) return false;
        }
        return true;
      },
      10s));
  ASSERT_FALSE(dumpWindows(pid).empty());
  for (int n : {1, 2, 3}) EXPECT_FALSE(pagePicture(pictures + "/display-" + std::to_string(n) + ".png")) << n;

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}
#endif

}  // namespace
