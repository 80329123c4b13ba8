// The real host on the demo scenario, its signage playing the shipped page: the web engine's processes
// below the signage player (its page and network processes) end with the player on every road the
// room takes: something killing the player (kill -9), the room ending the player at a sign-out (after a
// meeting stopped the playback, which the player outlives with its page kept), and the host's own end. Before each road
// the test stops every one of those processes, as the engine stops a page process it keeps for later (a stopped process
// never notices that its player is gone), and counts them; after the road none of them may be left. A controller
// connected while the signage plays hears the room's end as an orderly one.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <regex>

#include "jovobox_control.pb.h"
#include "signage/signage_web_page.h"
#include "support/controller_requests.h"
#include "support/private_session_bus.h"
#include "support/process_tree.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;
using room::test::ProcessTree;

class HostSignageHelpersTest : public room::test::DemoRoomFixture {
 protected:
  void TearDown() override {
    // A road that failed leaves its stopped processes: they go with the test.
    for (const auto& helpers : counted_) ProcessTree::end(helpers);
    DemoRoomFixture::TearDown();
  }

  // The player the room launched last (its process id from the room's log), once it runs a page:
  // the processes below it, each stopped, and counted for the road that follows. Empty when the
  // player never came or never started its web engine.
  std::vector<ProcessTree::Process> stoppedHelpersOfTheLatestPlayer(pid_t previous = 0) {
    pid_t player = 0;
    std::vector<ProcessTree::Process> helpers;
    waitUntil(
        [&] {
          player = latestPlayer();
          if (player == 0 || player == previous) return false;
          helpers = ProcessTree::below(player);
          return helpers.size() >= 2;
        },
        120s);
    if (helpers.size() < 2) return {};
    player_ = player;
    ProcessTree::stop(helpers);
    counted_.push_back(helpers);
    return helpers;
  }
  pid_t latestPlayer() {
    static const std::regex launched(R"(launchApp\] self\.appTask\.processIdentifier = (\d+))");
    const std::string text = log();
    pid_t found = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), launched); it != std::sregex_iterator(); ++it)
      found = static_cast<pid_t>(std::stoi((*it)[1]));
    return found;
  }
  // How many of the counted processes are still there once the road has had `limit` to end them.
  size_t leftAfter(const std::vector<ProcessTree::Process>& helpers, std::chrono::seconds limit) {
    waitUntil([&] { return ProcessTree::running(helpers) == 0; }, limit);
    return ProcessTree::running(helpers);
  }

  std::string scenario();
  // Why the room's signage cannot run its web engine here ("" when it can).
  std::string whyNot() {
    if (std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) return why;
    bus_.emplace();
    return bus_->address().empty() ? "no dbus-daemon" : "";
  }
  // The room on the scenario, on a display of its own and a bus of its own.
  pid_t startRoom() {
    return start({"--scenario", scenario(), "--run-seconds", "600"}, nullptr,
                 {{"ROOM_SCREENS", "1280x800"},
                  {"DBUS_SESSION_BUS_ADDRESS", bus_->address()},
                  {"ROOM_SIGNAGE_AUDIO_OUTPUT", "fakesink"}});
  }

  std::optional<room::test::PrivateSessionBus> bus_;
  pid_t player_ = 0;
  std::vector<std::vector<ProcessTree::Process>> counted_;
};

// The demo room without its calendar and its scripted events (which would stop the playback),
// playing its shipped page for as long as a test runs, a second after the room falls idle.
std::string HostSignageHelpersTest::scenario() {
  return demoScenarioWith([](Json::Value& root) {
    root["calendar"] = Json::Value(Json::arrayValue);
    root["events"] = Json::Value(Json::arrayValue);
    root["webSettings"]["digital_signage_settings"]["ai"] = 1;
    Json::Value page;
    page["contentId"] = "demo-welcome";
    page["contentUrl"] = "https://rooms.example.com/signage/welcome.html";
    page["type"] = 4;
    page["duration"] = 900;
    root["webSettings"]["digital_signage_playlist"] = Json::Value(Json::arrayValue);
    root["webSettings"]["digital_signage_playlist"].append(page);
  });
}

TEST_F(HostSignageHelpersTest, TheyEndWhenThePlayerIsKilledAndWhenTheRoomEndsIt) {
  if (const std::string why = whyNot(); !why.empty()) GTEST_SKIP() << why;
  const pid_t pid = startRoom();
  ASSERT_GT(pid, 0);
  const std::string playerLogPath = folder_ + "/logs/ZeduzadRoomsDigitalSignage.log";
  auto playerLog = [&] { return platform::readSmallFile(playerLogPath, 16 << 20).value_or(""); };

  // Something kills the player: the room ends what is left of its process group.
  auto helpers = stoppedHelpersOfTheLatestPlayer();
  ASSERT_GE(helpers.size(), 2u) << log() << playerLog();
  const pid_t killed = player_;
  ::kill(killed, SIGKILL);
  EXPECT_EQ(leftAfter(helpers, 20s), 0u) << "after kill -9 of the player, of " << helpers.size();

  // The room starts the player again; a meeting stops the playback (the player stays, its page kept
  // for the next start), and the room, signed out from the controller, ends the player.
  helpers = stoppedHelpersOfTheLatestPlayer(killed);
  ASSERT_GE(helpers.size(), 2u) << log() << playerLog();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  room::test::ControllerTestClient::Envelope startPMI;
  startPMI.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  startPMI.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_START_PMI);
  startPMI.mutable_ptrequest()->mutable_startpmi()->set_duration(30);
  ASSERT_TRUE(touch->send(startPMI));
  ASSERT_TRUE(waitForLog("-[JRDigitalSignageManager stop]", 30s)) << log();
  EXPECT_EQ(::kill(player_, 0), 0) << "the player outlives the stop";
  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_LOGOUT,
                                                [](pb::PTRequestProto& r) { r.mutable_logoutout(); })));
  ASSERT_TRUE(waitForLog("-[JRDigitalSignageStandaloneAppHelper diableApp]", 60s)) << log();
  EXPECT_EQ(leftAfter(helpers, 20s), 0u) << "after the room ended the player, of " << helpers.size();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
}

TEST_F(HostSignageHelpersTest, TheyEndWhenTheHostEnds) {
  if (const std::string why = whyNot(); !why.empty()) GTEST_SKIP() << why;
  const pid_t pid = startRoom();
  ASSERT_GT(pid, 0);
  const auto helpers = stoppedHelpersOfTheLatestPlayer();
  ASSERT_GE(helpers.size(), 2u) << log();
  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0);
  EXPECT_EQ(leftAfter(helpers, 20s), 0u) << "after the host's end, of " << helpers.size();
}

// The room stops its signage as it ends and tells its controllers so in the same turn in which it
// closes their connections: the close notice waits behind that write, and the host runs its queue
// until it is written, so a controller hears an orderly end (reason 0) rather than a vanished room.
TEST_F(HostSignageHelpersTest, AControllerHearsTheRoomEndInOrderWhileSignagePlays) {
  if (const std::string why = whyNot(); !why.empty()) GTEST_SKIP() << why;
  const pid_t pid = startRoom();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitUntil([&] { return latestPlayer() != 0; }, 120s)) << log();
  auto touch = pairTouchController();
  ASSERT_NE(touch, nullptr);
  room::test::HeardFromRoom heard;
  ASSERT_TRUE(heard.waitFor(
      *touch,
      [](const auto& e) {
        return e.messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
               e.ptresponse().eventtype() == pb::PTRequestProto::PT_INIT_CONNECT;
      },
      30s))
      << log();
  // The signage plays (the controller heard the screen saver start): its end is the room's last word.
  ASSERT_TRUE(waitForLog("[JPPTNotifyMsgComposer composeScreenSaverNotify], started = 1", 120s)) << log();
  ::kill(pid, SIGTERM);
  const auto close = touch->waitForClose(room::test::realTimeLimit(30s));
  EXPECT_EQ(wait(pid), 0);
  EXPECT_TRUE(close.closed);
  EXPECT_EQ(close.noticeReason, std::optional<uint32_t>(0)) << log();
}

}  // namespace
