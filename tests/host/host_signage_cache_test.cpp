// The demo room's signage cache across restarts of the real host: its service, played on this
// computer, answers on a new port at every start, and the cache keeps the content it downloaded under
// names without that port. A restarted room finds the poster and the clip it downloaded before (no new
// download, the cache does not grow), and a start removes what no list of the room names.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "room/operations/digital_signage_content_item.h"
#include "support/private_session_bus.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using HostSignageCacheTest = room::test::DemoRoomFixture;

TEST_F(HostSignageCacheTest, ARestartedRoomReusesItsCachedContentAndRemovesWhatNoListNames) {
  // The demo calendar's first meeting would stop signage 5 s before it starts: it is left out here.
  const std::string scenario = demoScenarioWith(
      [](Json::Value& root) { root["calendar"] = Json::Value(Json::arrayValue); }, "scenario.json", DemoSignage::kPlays);
  // A bus of the test's own: the quit notices of other tests' rooms do not reach this room's player.
  room::test::PrivateSessionBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon";
  // The host's home is the test's, below the host's root.
  const std::string cache =
      rootFolder() + folder_ + "/home/Library/Application Support/ViroDizazare/DigitalSignageContens";
  fs::create_directories(cache);
  // Content of an item that no list names any more (a poster the portal removed), and what an
  // earlier start left under the port of its service.
  auto stale = [&](const std::string& url) {
    const std::string path = cache + "/" + JRDigitalSignageContentCache::getMD5OfString(url) + ".png";
    std::ofstream(path) << "an old picture";
    return path;
  };
  const std::string removedFromList = stale("https://rooms.example.com/signage/last-year.png");
  const std::string underAnOldPort = stale("https://localhost:40123/signage/poster.png");

  auto cacheNames = [&] {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cache, ec)) names.insert(entry.path().filename().string());
    return names;
  };
  const std::vector<std::string> downloaded = {"poster.png"
#ifdef SIGNAGE_HAVE_GSTREAMER
                                               ,
                                               "clip.ogv"
#endif
  };
  auto startRoom = [&] {
    return start({"--scenario", scenario, "--run-seconds", "300"}, nullptr,
                 {{"ROOM_SCREENS", "1280x800"},
                  {"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                  {"ROOM_SIGNAGE_AUDIO_OUTPUT", "fakesink sync=true"}});
  };
  // The log of the latest start only.
  auto logOfThisStart = [&] {
    const std::string text = log();
    const size_t at = text.rfind("[ViroDizazare] starting");
    return at == std::string::npos ? text : text.substr(at);
  };
  const std::string playerLogPath = folder_ + "/logs/ZeduzadRoomsDigitalSignage.log";
  auto shown = [&](const std::pair<std::string, int>& item) {
    const std::string text = platform::readSmallFile(playerLogPath, 16 << 20).value_or("");
    return timesAvailable(text, item.first, item.second);
  };
  const std::pair<std::string, int> poster{"demo-poster", 1};
  const std::pair<std::string, int> clip{"demo-clip", 3};

  // The first start downloads the poster and the clip from its service, and leaves in the cache only
  // what the room's lists name.
  pid_t pid = startRoom();
  ASSERT_GT(pid, 0);
  for (const auto& name : downloaded) {
    EXPECT_TRUE(waitForLog("[SimService] GET /signage/" + name + " 200", 90s)) << name << "\n" << log();
  }
  ASSERT_TRUE(waitUntil([&] { return shown(poster) > 0; }, 120s)) << log();
  EXPECT_FALSE(fs::exists(removedFromList));
  EXPECT_FALSE(fs::exists(underAnOldPort));
  const std::set<std::string> first = cacheNames();
  EXPECT_EQ(first.size(), downloaded.size()) << ::testing::PrintToString(first);
  for (const auto& name : first) EXPECT_EQ(name.find("jmdownload"), std::string::npos) << name;
  ::kill(pid, SIGTERM);
  ASSERT_EQ(wait(pid), 0);

  // An item the portal no longer lists appears meanwhile.
  const std::string removedLater = stale("https://rooms.example.com/signage/autumn.png");
  const size_t posterBefore = shown(poster);
  const size_t clipBefore = shown(clip);
  // The restarted room's service answers on another port; the room plays the poster (and the clip)
  // from its cache.
  pid = startRoom();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[ViroDizazare] the simulated service answers at https://localhost:", 30s)) << log();
  ASSERT_TRUE(waitUntil([&] { return shown(poster) > posterBefore; }, 120s)) << logOfThisStart();
#ifdef SIGNAGE_HAVE_GSTREAMER
  ASSERT_TRUE(waitUntil([&] { return shown(clip) > clipBefore; }, 120s)) << logOfThisStart();
#else
  (void)clipBefore;
#endif
  const std::string second = logOfThisStart();
  for (const auto& name : downloaded) {
    EXPECT_EQ(second.find("[SimService] GET /signage/" + name), std::string::npos) << name << " downloaded again\n"
                                                                                   << second;
  }
  // The page is fetched by the player at every start: the service did answer this start.
  EXPECT_NE(second.find("[SimService] GET /signage/welcome.html 200"), std::string::npos) << second;
  EXPECT_FALSE(fs::exists(removedLater));
  EXPECT_EQ(cacheNames(), first);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

}  // namespace
