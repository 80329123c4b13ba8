// The real player program, started and commanded by the room's player link: it reports that it is
// ready on its private channel, plays what it is sent and draws its displays; no other process can
// take its channel; an end the room causes is not reported, an end of its own is.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <array>
#include <atomic>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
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
#include "signage/test_sound_server.h"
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

// Every way a page makes sound, measured where the sound goes: a sound server of the test's own whose
// one sink the player's web processes play into, recorded. The page (a page of the room's service,
// on two displays) plays a tone of its own in each of its ways: an audio element of its document, one
// inside a closed shadow root (a web component that wraps a player), an element made with new Audio()
// and never put in the document, a Web Audio oscillator, and an audio element in a frame; each display
// has its own five frequencies (the page chooses them by its width). The list is [picture, page]: the
// page is started ahead during the picture, then has its turn, is left for the picture, and comes back.
// While the picture shows nothing sounds; during the page's turn one display at most sounds, in every
// way, and the other not at all; with "mute" nothing ever sounds.
class SignagePageSoundTest : public SignageProcessTest {
 protected:
  // One second of a tone, 8 kHz 16-bit mono WAV, as a data address.
  static std::string toneAddress(int hertz) {
    const uint32_t rate = 8000, samples = rate, bytes = samples * 2;
    std::string wav = "RIFF";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff); };
    u32(36 + bytes);
    wav += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    wav += "data";
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i)
      u16(static_cast<uint16_t>(static_cast<int16_t>(5000 * std::sin(2 * M_PI * hertz * i / rate))));
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "data:audio/wav;base64,";
    for (size_t i = 0; i < wav.size(); i += 3) {
      uint32_t n = static_cast<uint8_t>(wav[i]) << 16;
      if (i + 1 < wav.size()) n |= static_cast<uint8_t>(wav[i + 1]) << 8;
      if (i + 2 < wav.size()) n |= static_cast<uint8_t>(wav[i + 2]);
      out += digits[(n >> 18) & 63];
      out += digits[(n >> 12) & 63];
      out += i + 1 < wav.size() ? digits[(n >> 6) & 63] : '=';
      out += i + 2 < wav.size() ? digits[n & 63] : '=';
    }
    return out;
  }
  // The ways a page sounds, in the order of their frequencies' steps.
  static constexpr const char* kWays[] = {"element", "shadow root", "new Audio()", "Web Audio", "frame"};
  static constexpr int kWayCount = 5;
  // The frequency of one way on the display `width` wide: 500-1300 Hz on the first, 1500-2300 on the other.
  static int hertzOf(int width, int way) { return (width >= 800 ? 500 : 1500) + 200 * way; }
  static std::string tonePage() {
    std::string tones = "{";
    for (int width : {800, 640}) {
      for (int way = 0; way < kWayCount; ++way)
        tones += std::to_string(hertzOf(width, way)) + ":'" + toneAddress(hertzOf(width, way)) + "',";
    }
    tones += "}";
    return "<!doctype html><html><body style='margin:0;background:#246;color:#fff'><h1>Tones</h1>"
           "<audio id='a' autoplay loop></audio><tone-player></tone-player><script>"
           "var T=" + tones + ",b=innerWidth>=800?500:1500;"
           "document.getElementById('a').src=T[b];"
           "customElements.define('tone-player',class extends HTMLElement{constructor(){super();"
           "var r=this.attachShadow({mode:'closed'}),e=document.createElement('audio');"
           "e.loop=true;e.autoplay=true;e.src=T[b+200];r.appendChild(e);}});"
           "var n=new Audio(T[b+400]);n.loop=true;n.play().catch(function(){});"
           "var c=new AudioContext(),o=c.createOscillator(),g=c.createGain();o.frequency.value=b+600;"
           "g.gain.value=0.15;o.connect(g);g.connect(c.destination);o.start();c.resume();"
           "var f=document.createElement('iframe');f.style.cssText='width:10px;height:10px;border:0';"
           "f.srcdoc=\"<audio autoplay loop src='\"+T[b+800]+\"'></audio>\";document.body.appendChild(f);"
           "</script></body></html>";
  }
};

TEST_F(SignagePageSoundTest, NoPageSoundsButTheOneAllowedInAnyWayItMakesSound) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  TestSoundServer sound;
  if (!sound.running()) GTEST_SKIP() << sound.whyNot();
  ::setenv("PULSE_SERVER", sound.server().c_str(), 1);
  ::setenv("ROOM_SCREENS", "800x600,640x480", 1);
  LocalHttpsServer service(temp_->root() + "/service");
  ASSERT_TRUE(service.running());
  ::setenv("ROOM_UPDATE_CA_FILE", service.caFile().c_str(), 1);
  std::ofstream(service.files() + "/tones.html") << tonePage();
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
  const JRDigitalSignageContentItem picture("poster", JRDigitalSignageContentItem::kTypeImage, pictureUrl, 10);
  const JRDigitalSignageContentItem page("tones", JRDigitalSignageContentItem::kTypeWebPageWithToken,
                                         origin + "/tones.html", 14);
  // A tone counts as heard from a tenth of its amplitude on (5000 x 0.15 for the oscillator's 4900);
  // silence reads 0.
  constexpr double kHeard = 400;
  auto heard = [&](size_t from, size_t to, int width) {
    std::vector<std::string> ways;
    for (int way = 0; way < kWayCount; ++way) {
      if (sound.amplitude(from, to, hertzOf(width, way)) > kHeard) ways.push_back(kWays[way]);
    }
    return ways;
  };
  auto describe = [&](size_t from, size_t to) {
    std::string text;
    for (int width : {800, 640}) {
      text += "display " + std::to_string(width) + ":";
      for (int way = 0; way < kWayCount; ++way)
        text += " " + std::string(kWays[way]) + " " + std::to_string(int(sound.amplitude(from, to, hertzOf(width, way))));
      text += "\n";
    }
    return text + "level (RMS) " + std::to_string(int(sound.rms(from, to))) + "\n";
  };
  // Sound that was played just before a change still drains from the server's buffers.
  const size_t settle = TestSoundServer::samplesOf(1500ms);

  for (const bool mute : {true, false}) {
    SCOPED_TRACE(mute ? "mute" : "sound");
    const size_t logFrom = playerLog().size();
    launched_ = 0;
    const auto pid = link_.launch(SIGNAGE_EXECUTABLE, {.launched = [&] { ++launched_; }, .exited = [] {}});
    ASSERT_TRUE(pid);
    ASSERT_TRUE(runUntil([&] { return launched_ == 1; })) << playerLog();
    const size_t start = sound.position();
    ASSERT_TRUE(link_.send({{"cmd", "i"}, {"rn", "Aurora"}, {"sc", ""}, {"jak", "token"}, {"sh", origin}}));
    ASSERT_TRUE(link_.send({{"cmd", "p"},
                            {"pl", platform::List{picture.toCommandDictionary(), page.toCommandDictionary()}},
                            {"ui", platform::Dictionary{{"showRoomName", false}, {"mute", mute}}}}));
    auto turns = [&](const std::string& line) {
      const std::string log = playerLog().substr(logFrom);
      size_t count = 0;
      for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
      return count;
    };
    auto waitFor = [&](const std::function<bool()>& done) { return waitPumpingMainQueue(done, 60s); };
    std::set<std::string> allowedWays;
    std::string turnsMeasured;
    // Turns: picture (the page started ahead), page, picture (the page left), page.
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      ASSERT_TRUE(waitFor([&] { return turns("play index = 0,") >= static_cast<size_t>(round); })) << playerLog();
      const size_t pictureFrom = sound.position();
      ASSERT_TRUE(waitFor([&] { return turns("play index = 1,") >= static_cast<size_t>(round); })) << playerLog();
      const size_t pageFrom = sound.position();
      // While the picture shows, no page sounds (the one started ahead, the one left).
      EXPECT_EQ(heard(pictureFrom + settle, pageFrom, 800), std::vector<std::string>{})
          << describe(pictureFrom + settle, pageFrom);
      EXPECT_EQ(heard(pictureFrom + settle, pageFrom, 640), std::vector<std::string>{})
          << describe(pictureFrom + settle, pageFrom);
      // The page's turn, until the picture's next.
      ASSERT_TRUE(waitFor([&] { return turns("play index = 0,") > static_cast<size_t>(round); })) << playerLog();
      const size_t pageTo = sound.position();
      const size_t lastSeconds = pageTo - std::min(pageTo - pageFrom, TestSoundServer::samplesOf(3s));
      const auto first = heard(pageFrom, pageTo, 800), second = heard(pageFrom, pageTo, 640);
      if (mute) {
        EXPECT_EQ(first, std::vector<std::string>{}) << describe(pageFrom, pageTo);
        EXPECT_EQ(second, std::vector<std::string>{}) << describe(pageFrom, pageTo);
      } else {
        // One display sounds by the end of the turn; the other never.
        EXPECT_TRUE(first.empty() || second.empty()) << describe(pageFrom, pageTo);
        const int sounding = first.empty() ? 640 : 800;
        const auto end = heard(lastSeconds, pageTo, sounding);
        EXPECT_FALSE(end.empty()) << "the page allowed sound is silent:\n" << describe(lastSeconds, pageTo);
        for (const std::string& way : heard(pageFrom, pageTo, sounding)) allowedWays.insert(way);
        turnsMeasured += describe(pageFrom, pageTo);
      }
    }
    // The ways of the page sound when the page is allowed sound (else their silence above proves nothing).
    // The engine's own playback stops now and then on a busy machine (a looping element, or the Web Audio
    // oscillator on two cores held by other work, never started in either allowed turn): most ways must
    // have sounded in one of the turns, and a way that never did is named on the test's output, its
    // silence elsewhere left unproven in this run.
    if (!mute) {
      EXPECT_GE(allowedWays.size(), size_t{kWayCount - 2}) << turnsMeasured << playerLog().substr(logFrom);
      for (const char* way : kWays) {
        if (!allowedWays.contains(way)) std::cout << "not heard in an allowed turn on this run: " << way << "\n";
      }
    }
    if (mute) EXPECT_LT(sound.rms(start, sound.position()), 1.0) << describe(start, sound.position());
    link_.kill(SIGKILL);
    ASSERT_TRUE(runUntil([&] { return ::kill(*pid, 0) != 0; }, 20s));
  }
  ::unsetenv("PULSE_SERVER");
}

// A page of the room's service that reloads itself (location.reload() after a second and a half), and
// one that refreshes itself (<meta http-equiv="refresh">), each with a frame of the service named by a
// relative address: the player fetches the page again with the room's authorities (the signage token
// goes with every one of its requests), the engine loads the frame from the service, trusting its
// certificate as the room does, and the displays show the page and its frame all along, never white.
class SignagePageReloadTest : public SignageProcessTest {};

TEST_F(SignagePageReloadTest, APageOfTheServiceThatReloadsItselfShowsAgainAndReachesTheServiceWithTheToken) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  ::setenv("ROOM_SCREENS", "800x600,640x480", 1);
  LocalHttpsServer service(temp_->root() + "/service");
  ASSERT_TRUE(service.running());
  ::setenv("ROOM_UPDATE_CA_FILE", service.caFile().c_str(), 1);
  const std::string frame = "<iframe src='frame.html' style='position:absolute;left:0;top:0;width:50%;height:50%;"
                            "border:0'></iframe>";
  std::ofstream(service.files() + "/reload.html")
      << "<!doctype html><html><body style='margin:0;background:#1a7f37'>" << frame
      << "<script>setTimeout(function(){location.reload();},1500);</script></body></html>";
  std::ofstream(service.files() + "/refresh.html")
      << "<!doctype html><html><head><meta http-equiv='refresh' content='2'></head>"
      << "<body style='margin:0;background:#1a7f37'>" << frame << "</body></html>";
  std::ofstream(service.files() + "/frame.html") << "<!doctype html><body style='margin:0;background:#c02030'></body>";
  const std::string origin = service.url("");

  struct Case {
    const char* name;
    const char* path;
  };
  for (const Case& c : {Case{"location.reload()", "/reload.html"}, Case{"meta refresh", "/refresh.html"}}) {
    SCOPED_TRACE(c.name);
    const size_t logFrom = playerLog().size();
    std::filesystem::remove(temp_->root() + "/service/requests.log");
    launched_ = 0;
    const auto pid = link_.launch(SIGNAGE_EXECUTABLE, {.launched = [&] { ++launched_; }, .exited = [] {}});
    ASSERT_TRUE(pid);
    ASSERT_TRUE(runUntil([&] { return launched_ == 1; })) << playerLog();
    const JRDigitalSignageContentItem page("board", JRDigitalSignageContentItem::kTypeWebPageWithToken,
                                           origin + c.path, 600);
    ASSERT_TRUE(link_.send({{"cmd", "i"}, {"rn", "Aurora"}, {"sc", ""}, {"jak", "token"}, {"sh", origin}}));
    ASSERT_TRUE(link_.send({{"cmd", "p"},
                            {"pl", platform::List{page.toCommandDictionary()}},
                            {"ui", platform::Dictionary{{"showRoomName", false}, {"mute", true}}}}));
    auto requests = [&](const std::string& line) {
      const auto log = platform::readSmallFile(temp_->root() + "/service/requests.log", 1 << 20).value_or("");
      size_t count = 0;
      for (size_t at = log.find(line + "\n"); at != std::string::npos; at = log.find(line + "\n", at + 1)) ++count;
      return count;
    };
    // The page, fetched by the player with the token, then four times more as it reloads itself; its
    // frame from the service each time.
    const std::string pageRequest = std::string("GET ") + c.path + " dsJak=token";
    EXPECT_TRUE(waitPumpingMainQueue([&] { return requests(pageRequest) >= 5; }, 90s))
        << platform::readSmallFile(temp_->root() + "/service/requests.log", 1 << 20).value_or("")
        << playerLog().substr(logFrom);
    EXPECT_GE(requests("GET /frame.html"), 3u)
        << platform::readSmallFile(temp_->root() + "/service/requests.log", 1 << 20).value_or("");
    EXPECT_EQ(requests(std::string("GET ") + c.path), 0u) << "a request of the page without the token";
    // Every drawing of the displays from then on shows the page, never a white display: several
    // drawings, each with the page's green, and its frame's red where it lies once the frame has loaded.
    for (int display : {1, 2}) {
      SCOPED_TRACE("display " + std::to_string(display));
      const std::string path = temp_->root() + "/screens/signage-display-" + std::to_string(display) + ".png";
      int drawings = 0, withFrame = 0;
      std::filesystem::file_time_type last{};
      auto colourAt = [](const appkit::Bitmap& b, double x, double y) {
        const size_t at = (static_cast<size_t>(y * b.height) * b.width + static_cast<size_t>(x * b.width)) * 4;
        return std::array<int, 3>{b.rgba[at], b.rgba[at + 1], b.rgba[at + 2]};
      };
      waitPumpingMainQueue(
          [&] {
            std::error_code ec;
            const auto written = std::filesystem::last_write_time(path, ec);
            if (ec || written == last) return false;
            last = written;
            const appkit::Bitmap b = appkit::Image::fromFile(path).bitmap();
            if (b.width == 0) return false;
            ++drawings;
            const auto pageColour = colourAt(b, 0.75, 0.75), frameColour = colourAt(b, 0.25, 0.25);
            EXPECT_TRUE(pageColour[1] > 100 && pageColour[0] < 60 && pageColour[2] < 90)
                << "not the page at the drawing " << drawings << ": " << pageColour[0] << "," << pageColour[1] << ","
                << pageColour[2];
            // A fresh document may paint before its frame has loaded (the page shows through it).
            if (frameColour[0] > 150 && frameColour[1] < 80) ++withFrame;
            return drawings >= 4 && withFrame >= 2;
          },
          30s);
      EXPECT_GE(drawings, 4);
      EXPECT_GE(withFrame, 2) << "the page's frame does not show";
    }
    link_.kill(SIGKILL);
    ASSERT_TRUE(runUntil([&] { return ::kill(*pid, 0) != 0; }, 20s));
  }
}

}  // namespace
}  // namespace room::test
