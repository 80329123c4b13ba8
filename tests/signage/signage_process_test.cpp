// The real player program, started and commanded by the room's player link: it reports that it is
// ready on its private channel, plays what it is sent and draws its displays; no other process can
// take its channel; an end the room causes is not reported, an end of its own is.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/commonkit/file_name.h"
#include "platform/commonkit/ipc_channel.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "room/notifications/conference_notifications.h"
#include "room/operations/digital_signage_content_item.h"
#include "room/operations/digital_signage_player_link.h"
#include "signage/signage_web_page.h"
#include "signage/silent_loopback_server.h"
#include "signage/media_report_server.h"
#include "support/local_https_server.h"
#include "support/real_time_wait.h"
#include "platform/system/path_resolver.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/image.h"
#include "support/built_paths.h"
#include "support/private_session_bus.h"
#include "support/process_tree.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class SignageProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::mainQueue().reset();
    temp_.emplace("signage-process");
    // What the room's process hands down to the player.
    const std::string ipc = temp_->root() + "/ipc";
    std::filesystem::create_directories(ipc);
    std::filesystem::permissions(ipc, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(temp_->root() + "/screens");
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", ipc.c_str(), 1);
    ::setenv("ROOM_LOG_DIR", (temp_->root() + "/logs").c_str(), 1);
    ::setenv("ZEDUZAD_ROOMS_PATH_ROOT", (temp_->root() + "/root").c_str(), 1);
    ::setenv("ROOM_SIGNAGE_SCREENS_DIR", (temp_->root() + "/screens").c_str(), 1);
    ::setenv("ROOM_SCREENS", "1280x800", 1);
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) sessionBus_ = bus;
    // The players of this test hear a bus of its own: the quit notices that other tests' rooms post
    // when they end do not reach them (without a daemon, a bus that is not there).
    bus_.emplace();
    const std::string address =
        bus_->address().empty() ? "unix:path=" + temp_->root() + "/no-bus" : bus_->address();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  void TearDown() override {
    link_.kill(SIGKILL);
    for (const char* name : {"ZEDUZAD_ROOMS_IPC_DIR", "ROOM_LOG_DIR", "ZEDUZAD_ROOMS_PATH_ROOT",
                             "ROOM_SIGNAGE_SCREENS_DIR", "ROOM_SCREENS", "ROOM_UPDATE_CA_FILE"})
      ::unsetenv(name);
    if (sessionBus_) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus_->c_str(), 1);
    } else {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    platform::mainQueue().reset();
    temp_.reset();
  }
  bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
    return platform::mainQueue().runUntil(done, realTimeLimit(limit));
  }
  std::string playerLog() {
    return platform::readSmallFile(temp_->root() + "/logs/ZeduzadRoomsDigitalSignage.log", 16 << 20).value_or("");
  }

  std::optional<TempFolder> temp_;
  std::optional<std::string> sessionBus_;
  std::optional<PrivateSessionBus> bus_;
  JRDigitalSignageProcessLink link_;
  int launched_ = 0;
  int exited_ = 0;
};

TEST_F(SignageProcessTest, ThePlayerReportsReadyPlaysWhatItIsSentAndDrawsItsDisplay) {
  const auto pid = link_.launch(SIGNAGE_EXECUTABLE, {.launched = [&] { ++launched_; }, .exited = [&] { ++exited_; }});
  ASSERT_TRUE(pid);
  ASSERT_TRUE(runUntil([&] { return launched_ == 1; })) << playerLog();
  EXPECT_TRUE(link_.connected());

  ASSERT_TRUE(link_.send({{"cmd", "i"}, {"rn", "Aurora Conference Room"}, {"sc", ""}, {"jak", ""}}));
  const JRDigitalSignageContentItem page("web-1", JRDigitalSignageContentItem::kTypeWebPage,
                                         "https://rooms.example.com/board", 30);
  ASSERT_TRUE(link_.send({{"cmd", "p"},
                          {"pl", platform::List{page.toCommandDictionary()}},
                          {"ui", platform::Dictionary{{"showRoomName", true}, {"mute", false}}}}));
  const std::string picture = temp_->root() + "/screens/signage-display-1.png";
  ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(picture); })) << playerLog();
  // The player draws the item before its turn's lines reach its log.
  EXPECT_TRUE(runUntil([&] { return playerLog().find("play index = 0,") != std::string::npos; })) << playerLog();

  // A command that does not decode is refused; the player goes on.
  ASSERT_TRUE(link_.send({{"cmd", "s"}}));
  ASSERT_TRUE(runUntil([&] { return playerLog().find("[JRDigitalSignageHelper stop]") != std::string::npos; }));

  // The room ends it: nothing is reported. The kill names the process it signalled and its result; a
  // second finds no player.
  const auto killed = link_.kill(SIGTERM);
  EXPECT_EQ(killed.pid, *pid);
  EXPECT_EQ(killed.result, 0);
  EXPECT_EQ(link_.kill(SIGKILL).pid, 0);
  EXPECT_FALSE(link_.connected());
  // The child reaper takes the end on the main queue and calls the link in the same turn: once the
  // process is gone the link has had its say.
  ASSERT_TRUE(runUntil([&] { return ::kill(*pid, 0) != 0; }, 10s));
  EXPECT_EQ(exited_, 0);
  EXPECT_NE(playerLog().find("[AppDelegate] exit"), std::string::npos) << playerLog();
}

// The player's log is rotated as the room's other logs are: a log at its bound when the player starts
// moves to the first old copy and the player writes a new one.
TEST_F(SignageProcessTest, ThePlayersLogIsRotatedAtItsBound) {
  const Kit::LogFileSet set = Kit::CFileName::SignageLogSet();
  ASSERT_GT(set.fileLimit, 0);
  const std::string folder = temp_->root() + "/logs";
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  {
    std::ofstream full(set.currentFile(folder));
    const std::string line(99, 'x');
    for (int64_t written = 0; written + 100 <= set.fileLimit - 50; written += 100) full << line << '\n';
  }
  ASSERT_EQ(set.currentFile(folder), folder + "/ZeduzadRoomsDigitalSignage.log");
  const auto pid = link_.launch(SIGNAGE_EXECUTABLE, {.launched = [&] { ++launched_; }, .exited = [&] { ++exited_; }});
  ASSERT_TRUE(pid);
  ASSERT_TRUE(runUntil([&] { return launched_ == 1; })) << playerLog();
  ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(set.oldFile(folder, 1)); }))
      << "the player's log at " << std::filesystem::file_size(set.currentFile(folder)) << " bytes was not rotated";
  EXPECT_LT(std::filesystem::file_size(set.currentFile(folder)), 64u * 1024);
  EXPECT_EQ(playerLog().find("xxxxxxxx"), std::string::npos);
}

TEST_F(SignageProcessTest, NoOtherProcessCanTakeThePlayersChannel) {
  // A player that never connects; the test process, another process of the same user, tries to take
  // its channel.
  const auto pid = link_.launch("/bin/sleep", {.launched = [&] { ++launched_; }, .exited = [&] { ++exited_; }});
  ASSERT_TRUE(pid);
  std::atomic<int> closed{0};
  class Listener : public mvx_ipc::Channel::Listener {
   public:
    explicit Listener(std::atomic<int>& closed) : closed_(closed) {}
    void OnMessageReceived(std::unique_ptr<Kit::KitMQ_Msg>, uint32_t) override { ++messages; }
    void OnChannelConnected(int32_t) override {}
    void OnChannelError() override { ++closed_; }
    std::atomic<int> messages{0};

   private:
    std::atomic<int>& closed_;
  } listener(closed);
  mvx_ipc::CIPCChannelThread stranger(
      mvx_ipc::CIPCChannelThread::GenChannelName(JRDigitalSignageChannel::kChannelPrefix, *pid),
      mvx_ipc::ChannelMode::kClient, &listener, mvx_ipc::IPCType::kUnixSocket);
  ASSERT_NE(stranger.IsServerGood(), 0);
  ASSERT_TRUE(stranger.Start());
  stranger.SendMessage(std::make_unique<Kit::KitMQ_Msg>(JRDigitalSignageChannel::kLaunchedMessage, std::string()));
  // The room closes the stranger's connection, hears nothing from it and sends it nothing.
  ASSERT_TRUE(runUntil([&] { return closed.load() == 1; }, 10s));
  EXPECT_FALSE(link_.connected());
  EXPECT_FALSE(link_.send({{"cmd", "i"}, {"jak", "signage-token-0123456789"}}));
  // Anything the channel passed on before it closed the stranger's connection was posted to the main
  // queue before that close was seen: a task posted now runs after it.
  bool drained = false;
  platform::mainQueue().post([&] { drained = true; });
  ASSERT_TRUE(runUntil([&] { return drained; }));
  EXPECT_EQ(launched_, 0);
  EXPECT_EQ(listener.messages.load(), 0);
}

TEST_F(SignageProcessTest, APlayerThatQuitsByItselfIsReported) {
  ASSERT_TRUE(link_.launch(SIGNAGE_EXECUTABLE, {.launched = [&] { ++launched_; }, .exited = [&] { ++exited_; }}));
  ASSERT_TRUE(runUntil([&] { return launched_ == 1; })) << playerLog();
  ASSERT_TRUE(link_.send({{"cmd", "q"}}));
  ASSERT_TRUE(runUntil([&] { return exited_ == 1; })) << playerLog();
  EXPECT_EQ(link_.pid(), 0);
}

// Where the web engine cannot draw (here: no EGL display, the EGL loader pointed at no driver), a web
// page's window says why and the log too; the player goes on.
TEST_F(SignageProcessTest, AWebPageWithoutAnEngineShowsWhyAndTheLogSaysSo) {
  ::setenv("__EGL_VENDOR_LIBRARY_FILENAMES", (temp_->root() + "/no-such-driver.json").c_str(), 1);
  const auto pid = link_.launch(SIGNAGE_EXECUTABLE, {.launched = [&] { ++launched_; }, .exited = [&] { ++exited_; }});
  ::unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
  ASSERT_TRUE(pid);
  ASSERT_TRUE(runUntil([&] { return launched_ == 1; })) << playerLog();
  const JRDigitalSignageContentItem page("web-1", JRDigitalSignageContentItem::kTypeWebPage,
                                         "https://rooms.example.com/board", 30);
  ASSERT_TRUE(link_.send({{"cmd", "p"},
                          {"pl", platform::List{page.toCommandDictionary()}},
                          {"ui", platform::Dictionary{{"showRoomName", false}, {"mute", false}}}}));
  ASSERT_TRUE(runUntil([&] { return playerLog().find("the page cannot be shown: no EGL display") != std::string::npos; }))
      << playerLog();
  EXPECT_TRUE(runUntil([&] {
    return playerLog().find("[AppDelegate] web pages cannot be shown: no EGL display") != std::string::npos;
  })) << playerLog();
  EXPECT_TRUE(runUntil([&] { return std::filesystem::exists(temp_->root() + "/screens/signage-display-1.png"); }));
  EXPECT_EQ(exited_, 0);
}

// The player follows the room application: the host's request to its companions to quit and the
// room's stop-guarding notice, on the session's notification bus, each end it (cleaned up, status 0).
TEST_F(SignageProcessTest, ThePlayerQuitsOnTheHostsQuitNoticeAndOnTheStopGuardingNotice) {
  // The test's own bus: no other test's notices reach this player, nor this test's theirs.
  if (bus_->address().empty()) GTEST_SKIP() << "no dbus-daemon";
  auto center = platform::DistributedNotificationCenter::connect(bus_->address());
  ASSERT_NE(center, nullptr);
  for (const char* notice : {kNoti_ViroDizazare_Request_Quit, kNoti_JMPStopGuardingViroDizazare}) {
    SCOPED_TRACE(notice);
    launched_ = exited_ = 0;
    ASSERT_TRUE(link_.launch(SIGNAGE_EXECUTABLE, {.launched = [&] { ++launched_; }, .exited = [&] { ++exited_; }}));
    ASSERT_TRUE(runUntil([&] { return launched_ == 1; })) << playerLog();
    // The player observes the bus from its start; its ready report comes after that. Another room's
    // notice (it names its own host) goes by; its own room's, in order after it, ends the player.
    ASSERT_TRUE(center->post(notice, {{platform::kNotificationPosterPid, ::getpid() + 100000}}, true));
    ASSERT_TRUE(center->post(notice, {{platform::kNotificationPosterPid, ::getpid()}}, true));
    ASSERT_TRUE(runUntil([&] { return exited_ == 1; })) << playerLog();
    const std::string text = playerLog();
    const size_t ignored = text.find(std::string("[JRDigitalSignageHelper] ") + notice + " of another room");
    EXPECT_NE(ignored, std::string::npos) << text;
    const size_t obeyed = text.find(std::string("[JRDigitalSignageHelper onJRRequestQuit:] ") + notice);
    ASSERT_NE(obeyed, std::string::npos) << text;
    EXPECT_GT(obeyed, ignored) << text;
    EXPECT_NE(text.rfind("[AppDelegate] exit"), std::string::npos);
  }
}

// The player's helpers, the web engine's page and network processes, end with it on every road: the
// room ending it (SIGTERM: the idle kill, a relaunch), the room killing it (SIGKILL: signage disabled,
// operation hours over, the room's own end), something else killing it, and the host's request to
// quit. Each helper is stopped first, as the engine stops a page process it keeps for later: a stopped
// process never notices that its player is gone.
TEST_F(SignageProcessTest, ThePlayersHelpersEndWithItOnEveryRoad) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  std::unique_ptr<platform::DistributedNotificationCenter> center;
  if (!bus_->address().empty()) center = platform::DistributedNotificationCenter::connect(bus_->address());
  struct Road {
    const char* name;
    std::function<void(pid_t)> end;
  };
  const Road roads[] = {
      {"the room ends it", [&](pid_t) { link_.kill(SIGTERM); }},
      {"the room kills it", [&](pid_t) { link_.kill(SIGKILL); }},
      {"something else kills it", [&](pid_t pid) { ::kill(pid, SIGKILL); }},
      {"the host asks it to quit", [&](pid_t) { center->post(kNoti_ViroDizazare_Request_Quit, {}, true); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    if (!center && std::string(road.name) == "the host asks it to quit") continue;
    launched_ = 0;
    const auto pid = link_.launch(SIGNAGE_EXECUTABLE, {.launched = [&] { ++launched_; }, .exited = [] {}});
    ASSERT_TRUE(pid);
    ASSERT_TRUE(runUntil([&] { return launched_ == 1; })) << playerLog();
    // A page the engine loads itself (no service is named): its page and network processes start.
    const JRDigitalSignageContentItem page("web-1", JRDigitalSignageContentItem::kTypeWebPage, "http://127.0.0.1:9/",
                                           600);
    ASSERT_TRUE(link_.send({{"cmd", "p"},
                            {"pl", platform::List{page.toCommandDictionary()}},
                            {"ui", platform::Dictionary{{"showRoomName", false}, {"mute", true}}}}));
    std::vector<ProcessTree::Process> helpers;
    ASSERT_TRUE(runUntil([&] { return (helpers = ProcessTree::below(*pid)).size() >= 2; }, 60s)) << playerLog();
    ProcessTree::stop(helpers);

    road.end(*pid);
    EXPECT_TRUE(runUntil([&] { return ProcessTree::running(helpers) == 0 && ::kill(*pid, 0) != 0; }, 20s))
        << ProcessTree::running(helpers) << " of " << helpers.size() << " helpers left\n"
        << playerLog();
    ProcessTree::end(helpers);
    link_.kill(SIGKILL);
  }
}

// A page of the room's service is fetched by the player into a file until the engine has it. A player
// that ends while the fetch hangs (a service that accepts and never answers) leaves no file behind in
// the temporary folder: it removes its own folder as it ends, and a killed player's folder goes when
// the next player starts.
TEST_F(SignageProcessTest, APlayerEndingDuringAPageFetchLeavesNoFileBehind) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  // The service: a loopback listener that takes connections and never says a word.
  const SilentLoopbackServer silent;
  ASSERT_TRUE(silent.listening());
  const std::string service = silent.origin("https");
  // The players' temporary folder, which the test can look into.
  const std::string temp = temp_->root() + "/tmp";
  std::filesystem::create_directories(temp);
  const char* tmpdir = std::getenv("TMPDIR");
  const std::optional<std::string> savedTmpdir = tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
  ::setenv("TMPDIR", temp.c_str(), 1);
  auto filesIn = [](const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      found.push_back(it->path().string());
    return found;
  };
  auto fetching = [&] {
    for (const std::string& path : filesIn(temp))
      if (std::filesystem::is_regular_file(path)) return true;
    return false;
  };
  auto startFetching = [&]() -> std::optional<pid_t> {
    launched_ = 0;
    const auto pid = link_.launch(SIGNAGE_EXECUTABLE, {.launched = [&] { ++launched_; }, .exited = [] {}});
    if (!pid || !runUntil([&] { return launched_ == 1; })) return std::nullopt;
    const JRDigitalSignageContentItem page("web-1", JRDigitalSignageContentItem::kTypeWebPage, service + "/board", 600);
    link_.send({{"cmd", "i"}, {"rn", "Aurora"}, {"sc", ""}, {"jak", ""}, {"sh", service}});
    link_.send({{"cmd", "p"},
                {"pl", platform::List{page.toCommandDictionary()}},
                {"ui", platform::Dictionary{{"showRoomName", false}, {"mute", true}}}});
    if (!runUntil(fetching)) return std::nullopt;
    return pid;
  };

  struct Road {
    const char* name;
    std::function<void(pid_t)> end;
  };
  const Road roads[] = {
      {"the room ends it", [&](pid_t) { link_.kill(SIGTERM); }},
      {"the room tells it to quit", [&](pid_t) { link_.send({{"cmd", "q"}}); }},
      {"the room kills it", [&](pid_t) { link_.kill(SIGKILL); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const auto pid = startFetching();
    ASSERT_TRUE(pid) << playerLog();
    road.end(*pid);
    ASSERT_TRUE(runUntil([&] { return ::kill(*pid, 0) != 0; }, 20s));
    // A killed player can remove nothing: the room that killed it removes its page folder.
    EXPECT_EQ(filesIn(temp), std::vector<std::string>{}) << playerLog();
  }
  link_.kill(SIGKILL);
  if (savedTmpdir) {
    ::setenv("TMPDIR", savedTmpdir->c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

// A page of the room's service with a looping tone, on two displays, alternating with a picture: the
// page reports its own media state (its element's paused, muted and time) to a plain loopback address
// of the test, every second and at once on every play and volume change. The picture's turn leaves every
// page silent (paused or muted, as the page itself sees it), and a document silenced so never sounds
// again: the page's next turn replaces it (a fresh document fetched by the player, in the engine the
// page kept), and the fresh one sounds on one display at most, on none with "mute". An element the page
// muted itself (by its attribute, or by its own script as it loads) stays muted on every display.
class SignagePageSoundTest : public SignageProcessTest {};

TEST_F(SignagePageSoundTest, APageLeftIsSilentAndEachFreshDocumentFollowsTheSoundRule) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  ::setenv("ROOM_SCREENS", "800x600,640x480", 1);
  MediaReportServer reports;
  ASSERT_TRUE(reports.listening());
  LocalHttpsServer service(temp_->root() + "/service");
  ASSERT_TRUE(service.running());
  ::setenv("ROOM_UPDATE_CA_FILE", service.caFile().c_str(), 1);
  std::ofstream(service.files() + "/tone.html") << reports.tonePage();
  const std::string origin = service.url("");
  // The picture, in the player's cache.
  platform::sys::PathResolver::shared().setRoot(temp_->root() + "/root");
  const std::string cache = JRDigitalSignageContentCache::getDigitalSignageDirPath();
  platform::sys::PathResolver::shared().setRoot("");
  ASSERT_FALSE(cache.empty());
  std::filesystem::create_directories(cache);
  const std::string pictureUrl = "https://cdn.example.com/poster.png";
  std::ofstream(cache + "/" + JRDigitalSignageContentCache::getCacheNameOfURL(pictureUrl) + ".png")
      << appkit::Image::drawn({64, 48}, [](appkit::Canvas& c) {
           c.fillRect({{0, 0}, {64, 48}}, appkit::Color::rgb(0.1, 0.5, 0.9));
         }).pngData();
  const JRDigitalSignageContentItem page("tone", JRDigitalSignageContentItem::kTypeWebPageWithToken,
                                         origin + "/tone.html", 14);
  const JRDigitalSignageContentItem picture("poster", JRDigitalSignageContentItem::kTypeImage, pictureUrl, 7);

  for (const bool mute : {true, false}) {
    SCOPED_TRACE(mute ? "mute" : "sound");
    reports.clear();
    const size_t logFrom = playerLog().size();
    launched_ = 0;
    const auto pid = link_.launch(SIGNAGE_EXECUTABLE, {.launched = [&] { ++launched_; }, .exited = [] {}});
    ASSERT_TRUE(pid);
    ASSERT_TRUE(runUntil([&] { return launched_ == 1; })) << playerLog();
    ASSERT_TRUE(link_.send({{"cmd", "i"}, {"rn", "Aurora"}, {"sc", ""}, {"jak", "token"}, {"sh", origin}}));
    ASSERT_TRUE(link_.send({{"cmd", "p"},
                            {"pl", platform::List{page.toCommandDictionary(), picture.toCommandDictionary()}},
                            {"ui", platform::Dictionary{{"showRoomName", false}, {"mute", mute}}}}));
    auto turns = [&](const std::string& line) {
      const std::string log = playerLog().substr(logFrom);
      size_t count = 0;
      for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
      return count;
    };
    auto waitFor = [&](const std::function<bool()>& done) { return waitPumpingMainQueue(done, 60s); };
    // The first turn: both displays' documents report.
    ASSERT_TRUE(waitFor([&] { return reports.documentsOn(800).size() >= 1 && reports.documentsOn(640).size() >= 1; }))
        << reports.text() << playerLog();
    std::vector<size_t> pictureTurns;
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      // The picture's turn: every page is silent while it shows.
      ASSERT_TRUE(waitFor([&] { return turns("play index = 1,") >= static_cast<size_t>(round); })) << playerLog();
      const size_t pictureFrom = reports.count();
      pictureTurns.push_back(pictureFrom);
      bool silent = waitFor([&] {
        return turns("play index = 0,") > static_cast<size_t>(round) ||
               (reports.silentSince(pictureFrom, 800) && reports.silentSince(pictureFrom, 640));
      });
      EXPECT_TRUE(silent && turns("play index = 0,") == static_cast<size_t>(round))
          << "a page sounds during the picture:\n" << reports.text(pictureFrom) << "before:\n" << reports.text() << playerLog().substr(logFrom);
      // The page's next turn: a fresh document on each display, fetched by the player; once each has
      // reported a few times, one sounds at most (none with "mute").
      ASSERT_TRUE(waitFor([&] { return turns("play index = 0,") > static_cast<size_t>(round); })) << playerLog();
      const size_t turnFrom = reports.count();
      ASSERT_TRUE(waitFor([&] { return reports.freshReports(turnFrom, 800) >= 3 && reports.freshReports(turnFrom, 640) >= 3; }))
          << reports.text(turnFrom) << playerLog();
      const int audible = int{reports.audibleAtEnd(turnFrom, 800)} + int{reports.audibleAtEnd(turnFrom, 640)};
      EXPECT_EQ(audible, mute ? 0 : 1) << reports.text(turnFrom);
    }
    // The player gives back only what it took (a first turn's document starts muted and is given its
    // sound when it has drawn): an element the page muted itself stays muted throughout.
    EXPECT_EQ(reports.ownUnmutedSince(0), 0u) << reports.text();
    // A document left for the picture stays silent until the fresh one replaces it, also while the turn
    // that replaces it decides the sound.
    const auto again = reports.soundAfterSilence(pictureTurns);
    EXPECT_TRUE(again.empty()) << "a document sounds again after it fell silent:\n"
                               << MediaReportServer::text(again) << "all:\n" << reports.text();
    link_.kill(SIGKILL);
    ASSERT_TRUE(runUntil([&] { return ::kill(*pid, 0) != 0; }, 20s));
  }
}

}  // namespace
}  // namespace room::test
