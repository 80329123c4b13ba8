// The signage player's playback and windows in process, on the manual clock: the playlist cycles
// over the available items on every screen, missing content shows the loading placeholder, one window
// keeps the sound, the token goes only to the room's service, and the displays are drawn.
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>
#include <vector>

#include "platform/appkit/canvas.h"
#include "platform/appkit/image.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/foundation/files.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/system_clock_watch.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "room/operations/digital_signage_content_item.h"
#include "signage/signage_helper.h"
#include "signage/signage_web_page.h"
#include "signage/signage_window_controller.h"
#include "support/local_https_server.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

using Item = JRDigitalSignageContentItem;

class SignagePlayerTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    temp_.emplace("signage-player");
    platform::sys::PathResolver::shared().setRoot(temp_->root());
    appkit::Screen::setScreenFrames({{{0, 0}, {1920, 1080}}, {{1920, 0}, {1280, 800}}});
    cache_ = JRDigitalSignageContentCache::getDigitalSignageDirPath();
    ASSERT_FALSE(cache_.empty());
    helper_ = std::make_unique<JRDigitalSignageHelper>(JRDigitalSignageHelper::Options{
        .screensFolder = temp_->root() + "/screens", .renderWebPages = false, .serviceCAFile = ""});
    std::filesystem::create_directories(temp_->root() + "/screens");
    helper_->setup();
  }
  void TearDown() override {
    helper_.reset();
    appkit::Screen::resetToDefault();
    platform::sys::PathResolver::shared().setRoot("");
    temp_.reset();
    ManualTimeTest::TearDown();
  }
  void seconds(double s) { advance(std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(s))); }
  // A player that draws web pages on one 640x400 display, introduced to the room's service, which serves
  // a board page (board.html); answers the service's origin. As in the player, the engine's
  // accessibility bridge stays off.
  std::string startDrawingTheServicesBoard(LocalHttpsServer& server) {
    ::setenv("NO_AT_BRIDGE", "1", 1);
    std::ofstream(server.files() + "/board.html") << "<!doctype html><body style='background:#2a6'><h1>Board</h1>";
    helper_.reset();
    appkit::Screen::setScreenFrames({{{0, 0}, {640, 400}}});
    helper_ = std::make_unique<JRDigitalSignageHelper>(
        JRDigitalSignageHelper::Options{.screensFolder = "", .renderWebPages = true, .serviceCAFile = server.caFile()});
    helper_->setup();
    const std::string origin = server.url("");
    helper_->onJRSentCommand({{"cmd", "i"}, {"rn", "Aurora"}, {"sc", ""}, {"jak", ""}, {"sh", origin}});
    return origin;
  }
  // A picture in the cache for the address.
  void cachePicture(const std::string& url) {
    const appkit::Image picture = appkit::Image::drawn({64, 48}, [](appkit::Canvas& canvas) {
      canvas.fillRect({{0, 0}, {64, 48}}, appkit::Color::rgb(0.1, 0.5, 0.9));
    });
    std::ofstream(cache_ + "/" + JRDigitalSignageContentCache::getMD5OfString(url) + ".png") << picture.pngData();
  }
  void play(const std::vector<Item>& items, bool mute = false) {
    platform::List list;
    for (const auto& item : items) list.push_back(item.toCommandDictionary());
    helper_->onJRSentCommand(
        {{"cmd", "p"},
         {"pl", std::move(list)},
         {"ui", platform::Dictionary{
                    {"showRoomName", true}, {"showCurrentTime", true}, {"showSharingCode", false}, {"mute", mute}}}});
  }
  std::vector<std::string> showing() const {
    std::vector<std::string> out;
    for (const auto& w : helper_->windows()) out.push_back(w->showing());
    return out;
  }

  std::optional<TempFolder> temp_;
  std::string cache_;
  std::unique_ptr<JRDigitalSignageHelper> helper_;
};

TEST_F(SignagePlayerTest, TheListCyclesOverTheAvailableItemsOnEveryScreen) {
  ASSERT_EQ(helper_->windows().size(), 2u);
  const Item missing("a", Item::kTypeImage, "https://cdn.example.com/a.png", 5);
  const Item picture("b", Item::kTypeImage, "https://cdn.example.com/b.png", 7);
  // Counted 12 s by the room and sent so; the player adds its 2 s again: shown 14 s.
  const Item page("c", Item::kTypeWebPage, "https://rooms.example.com/board", 10);
  cachePicture(picture.contentPath());
  play({missing, picture, page});
  seconds(0.1);
  EXPECT_EQ(helper_->playItemIndex(), 2);  // already moved on past the picture shown
  EXPECT_EQ(showing(), (std::vector<std::string>{"image", "image"}));
  seconds(6.9);
  EXPECT_EQ(showing(), (std::vector<std::string>{"image", "image"}));
  seconds(0.1);
  EXPECT_EQ(showing(), (std::vector<std::string>{"web", "web"}));
  ASSERT_NE(helper_->windows()[0]->webView(), nullptr);
  EXPECT_EQ(helper_->windows()[0]->webView()->currentURL(), "https://rooms.example.com/board");
  seconds(13.9);
  EXPECT_EQ(showing(), (std::vector<std::string>{"web", "web"}));
  seconds(0.15);
  // The missing picture is skipped again.
  EXPECT_EQ(showing(), (std::vector<std::string>{"image", "image"}));
  EXPECT_EQ(helper_->windows()[1]->currentPlayingItem()->contentID(), "b");
  // Each window covers its own screen, above the room's windows.
  EXPECT_EQ(helper_->windows()[1]->window()->frame(), (appkit::Rect{{1920, 0}, {1280, 800}}));
  EXPECT_EQ(helper_->windows()[1]->window()->level(), JRDigitalSignageWindowController::kWindowLevel);
  // The displays were drawn.
  seconds(1);
  EXPECT_TRUE(std::filesystem::exists(temp_->root() + "/screens/signage-display-1.png"));
  EXPECT_TRUE(std::filesystem::exists(temp_->root() + "/screens/signage-display-2.png"));
}

TEST_F(SignagePlayerTest, MissingContentShowsTheLoadingPlaceholderUntilItArrives) {
  const Item missing("a", Item::kTypeImage, "https://cdn.example.com/a.png", 5);
  LogCapture log;
  play({missing});
  seconds(0.1);
  EXPECT_EQ(showing(), (std::vector<std::string>{"placeholder", "placeholder"}));
  EXPECT_TRUE(log.contains("id = a, url = https://cdn.example.com/a.png, type = 1, Available = NO"));
  EXPECT_NE(helper_->windows()[0]->placeholderText().find("not downloaded yet"), std::string::npos);
  // Both of its lines fit the field, on the narrower display too.
  for (const auto& controller : helper_->windows()) {
    auto* field = dynamic_cast<appkit::TextField*>(controller->window()->contentView().findViewNamed("loadingContent"));
    ASSERT_NE(field, nullptr);
    EXPECT_GE(field->frame().height(), field->fittingSize(field->frame().width()).height);
  }
  // The search is repeated every second: the picture shows once it is in the cache.
  cachePicture(missing.contentPath());
  seconds(1);
  EXPECT_EQ(showing(), (std::vector<std::string>{"image", "image"}));
}

// A long list whose content stays missing (the hour's download budget spent, a source that fails) is
// searched every second: each item's availability is written when it changes, not at every search.
TEST_F(SignagePlayerTest, ALongListOfMissingContentLogsEachItemOncePerChange) {
  std::vector<Item> items;
  for (int i = 0; i < 300; ++i) {
    items.emplace_back("m" + std::to_string(i), Item::kTypeImage,
                       "https://cdn.example.com/m" + std::to_string(i) + ".png", 10);
  }
  LogCapture log;
  auto bytes = [&] {
    size_t total = 0;
    for (const auto& text : log.texts()) total += text.size();
    return total;
  };
  play(items);
  seconds(60);
  EXPECT_EQ(log.count("Available = NO"), 300) << "a minute of searches over 300 missing items";
  EXPECT_EQ(log.count("id = m7, url = https://cdn.example.com/m7.png, type = 1, Available = NO"), 1);
  const size_t minute = bytes();
  std::cout << "[ figures  ] 300 missing items for 60 s: " << minute << " bytes of log\n";
  // Each item's line once, and the turns' own few lines a second.
  EXPECT_LT(minute, 128u * 1024);
  // One arrives: its line once, then nothing more of it while it stays.
  cachePicture(items[7].contentPath());
  seconds(60);
  EXPECT_EQ(log.count("id = m7, url = https://cdn.example.com/m7.png, type = 1, Available = YES"), 1);
  EXPECT_EQ(log.count("Available = NO"), 300);
  // The list sent again names the same items: nothing new to say of them.
  play(items);
  seconds(5);
  EXPECT_EQ(log.count("Available = "), 301);
  EXPECT_EQ(showing(), (std::vector<std::string>{"image", "image"}));
}

TEST_F(SignagePlayerTest, OneWindowKeepsTheSoundUnlessTheSettingsMuteAll) {
  for (bool mute : {false, true}) {
    SCOPED_TRACE(mute ? "mute" : "sound");
    play({Item("c", Item::kTypeWebPage, mute ? "https://rooms.example.com/m" : "https://rooms.example.com/s", 20)},
         mute);
    seconds(0.1);
    for (const auto& w : helper_->windows()) {
      ASSERT_NE(w->webView(), nullptr);
      w->webView()->finishLoad();
    }
    EXPECT_EQ(helper_->windows()[0]->webPageMuted(), mute);
    EXPECT_TRUE(helper_->windows()[1]->webPageMuted());
    EXPECT_EQ(helper_->currentUnmuteWindowPosition(), mute ? 0 : 1);
  }
}

TEST_F(SignagePlayerTest, TheTokenGoesOnlyToHttpsPagesOfTheRoomsService) {
  helper_->onJRSentCommand({{"cmd", "i"},
                            {"rn", "Aurora"},
                            {"sc", "123456"},
                            {"jak", "signage-token-0123456789"},
                            {"sh", "https://rooms.example.com"}});
  struct Case {
    const char* url;
    bool sent;
  };
  const Case cases[] = {
      {"https://rooms.example.com/board", true},
      {"https://ROOMS.example.com:443/board", true},
      {"http://rooms.example.com/board", false},
      {"https://rooms.example.com.evil.test/board", false},
      {"https://evil.test/?u=https://rooms.example.com", false},
      {"https://rooms.example.com@evil.test/board", false},
      {"https://other.example.com/board", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(helper_->mayCarryToken(c.url), c.sent);
    play({Item("t", Item::kTypeWebPageWithToken, c.url, 30)});
    seconds(0.1);
    ASSERT_EQ(showing()[0], "web");
    EXPECT_EQ(helper_->windows()[0]->lastTokenHeaderSent(), c.sent ? "signage-token-0123456789" : "");
  }
  // A room-information command without a token clears it.
  helper_->onJRSentCommand({{"cmd", "i"}, {"rn", "Aurora"}});
  EXPECT_EQ(helper_->dsJak(), "");
}

TEST_F(SignagePlayerTest, StopClosesEveryWindowAndAGoneScreenClosesItsWindow) {
  const Item page("c", Item::kTypeWebPage, "https://rooms.example.com/board", 10);
  play({page, Item("d", Item::kTypeWebPage, "https://rooms.example.com/other", 10)});
  seconds(0.1);
  EXPECT_EQ(showing(), (std::vector<std::string>{"web", "web"}));
  appkit::Screen::setScreenFrames({{{0, 0}, {1920, 1080}}});
  seconds(14.05);
  EXPECT_EQ(showing(), (std::vector<std::string>{"web", ""}));
  helper_->onJRSentCommand({{"cmd", "s"}});
  EXPECT_EQ(showing(), (std::vector<std::string>{"", ""}));
  // The cycle ended with the stop.
  seconds(30);
  EXPECT_EQ(showing(), (std::vector<std::string>{"", ""}));
  // Commands the player does not know, and malformed ones, change nothing.
  helper_->onJRSentCommand({{"cmd", "x"}});
  helper_->onJRSentCommand({{"cmd", "p"}, {"pl", "not a list"}, {"ui", 5}});
  seconds(1);
  EXPECT_EQ(showing(), (std::vector<std::string>{"", ""}));
}

TEST_F(SignagePlayerTest, OverlaysShowTheRoomNameAsPlainText) {
  helper_->onJRSentCommand({{"cmd", "i"}, {"rn", "Room <b>One</b>\n"}, {"sc", "778899"}});
  play({Item("c", Item::kTypeWebPage, "https://rooms.example.com/board", 10)});
  seconds(0.1);
  const std::string tree = helper_->windows()[0]->window()->describe();
  EXPECT_NE(tree.find("Room <b>One</b>"), std::string::npos) << tree;
}

TEST_F(SignagePlayerTest, TheClockOnTheDisplaysFollowsASetClockAtOnce) {
  clock().setWallNow(platform::wallTimeFromSeconds(1797379200 + 10 * 3600 + 15 * 60 + 20));
  play({Item("c", Item::kTypeWebPage, "https://rooms.example.com/board", 10)});
  seconds(0.1);
  const std::string before = helper_->formattedCurrentTime();
  ASSERT_NE(helper_->windows()[0]->window()->describe().find(before), std::string::npos);
  // The clock is set four and a half hours ahead, between two minute ticks.
  clock().setWallNow(platform::wallTimeFromSeconds(1797379200 + 14 * 3600 + 47 * 60 + 5));
  const std::string after = helper_->formattedCurrentTime();
  ASSERT_NE(after, before);
  platform::NotificationCenter::defaultCenter().post(platform::kSystemClockDidChangeNotification);
  for (const auto& w : helper_->windows()) {
    const std::string tree = w->window()->describe();
    EXPECT_NE(tree.find(after), std::string::npos) << tree;
    EXPECT_EQ(tree.find(before), std::string::npos) << tree;
  }
}

// A still picture with the clock and the room's information over it: at each full minute, and when the
// room's information changes, the displays' pictures are drawn again, though the picture did not change.
TEST_F(SignagePlayerTest, TheDisplaysPicturesTakeEachNewMinuteOfAStillPicture) {
  clock().setWallNow(platform::wallTimeFromSeconds(1797379200 + 10 * 3600 + 15 * 20));
  const Item still("s", Item::kTypeImage, "https://cdn.example.com/still.png", 600);
  cachePicture(still.contentPath());
  play({still});
  seconds(2);
  ASSERT_EQ(showing(), (std::vector<std::string>{"image", "image"}));
  LogCapture log;
  seconds(61);
  EXPECT_GE(log.count("drawScreens] screens written"), 1) << ::testing::PrintToString(log.texts());
  // A new sharing code from the room is drawn at once too, not at the next minute.
  const int drawn = log.count("drawScreens] screens written");
  helper_->onJRSentCommand({{"cmd", "i"}, {"rn", "Aurora"}, {"sc", "135 790"}, {"jak", ""}, {"sh", ""}});
  EXPECT_EQ(log.count("drawScreens] screens written"), drawn + 1);
}

// The player takes the room's displays of now from the room-information command: a window per
// display, each display's picture named by the room's number for it; a display that is gone, or a
// stop, leaves no picture behind. A list that is not one of displays changes nothing.
TEST_F(SignagePlayerTest, TheWindowsFollowTheRoomsDisplaysAndNoPictureStaysOfWhatIsNotShown) {
  auto display = [](int n, double x, double w, double h) {
    return platform::Value(platform::Dictionary{{"n", n}, {"x", x}, {"y", 0.0}, {"w", w}, {"h", h}});
  };
  auto picture = [&](int n) { return temp_->root() + "/screens/signage-display-" + std::to_string(n) + ".png"; };
  play({Item("c", Item::kTypeWebPage, "https://rooms.example.com/board", 20)});
  seconds(0.1);
  ASSERT_EQ(showing(), (std::vector<std::string>{"web", "web"}));
  helper_->onJRSentCommand(
      {{"cmd", "i"},
       {"rn", "Aurora"},
       {"ds", platform::List{display(1, 0, 1920, 1080), display(2, 1920, 1280, 800), display(3, 3200, 1280, 720)}}});
  ASSERT_EQ(showing(), (std::vector<std::string>{"web", "web", "web"}));
  EXPECT_EQ(helper_->windows()[2]->window()->frame(), (appkit::Rect{{3200, 0}, {1280, 720}}));
  for (int n : {1, 2, 3}) EXPECT_TRUE(std::filesystem::exists(picture(n))) << n;

  // Display 2 is unplugged: the third display keeps its number and its picture.
  helper_->onJRSentCommand(
      {{"cmd", "i"}, {"ds", platform::List{display(1, 0, 1920, 1080), display(3, 3200, 1280, 720)}}});
  ASSERT_EQ(showing(), (std::vector<std::string>{"web", "web"}));
  EXPECT_TRUE(std::filesystem::exists(picture(1)));
  EXPECT_FALSE(std::filesystem::exists(picture(2)));
  EXPECT_TRUE(std::filesystem::exists(picture(3)));

  // Lists that are not of displays are refused.
  for (const platform::Value& bad :
       {platform::Value("1920x1080"), platform::Value(platform::List{}),
        platform::Value(platform::List{display(2, 0, 1920, 1080), display(1, 1920, 1920, 1080)}),
        platform::Value(platform::List{display(1, 0, 0, 1080)}),
        platform::Value(platform::List{display(1, 0, 1e9, 1)})}) {
    EXPECT_FALSE(helper_->applyDisplays(bad));
  }
  EXPECT_EQ(helper_->windows().size(), 2u);

  helper_->onJRSentCommand({{"cmd", "s"}});
  for (int n : {1, 2, 3}) EXPECT_FALSE(std::filesystem::exists(picture(n))) << n;
}

// The clock reads as on the room's television: the locale's 12/24-hour rule, the 12-hour text from
// the room's template; the sharing hint is the room's own text.
TEST_F(SignagePlayerTest, TheClockFollowsTheLocaleAndTheHintIsTheRoomsText) {
  const icu::Locale before = icu::Locale::getDefault();
  clock().setWallNow(platform::wallTimeFromSeconds(1797379200 + 15 * 3600 + 7 * 60));  // 15:07 UTC
  struct Case {
    const char* locale;
    const char* clock;
  };
  for (const Case& c : {Case{"en_US", "3:07 PM"}, Case{"de_DE", "15:07"}, Case{"en_GB", "15:07"}}) {
    SCOPED_TRACE(c.locale);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(c.locale), status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(helper_->formattedCurrentTime(), c.clock);
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(before, status);
  helper_->onJRSentCommand({{"cmd", "i"}, {"rn", "Aurora"}, {"sc", "123456"}});
  platform::List list{Item("c", Item::kTypeWebPage, "https://rooms.example.com/board", 10).toCommandDictionary()};
  helper_->onJRSentCommand(
      {{"cmd", "p"}, {"pl", std::move(list)}, {"ui", platform::Dictionary{{"showSharingCode", true}}}});
  seconds(0.1);
  const std::string tree = helper_->windows()[0]->window()->describe();
  EXPECT_NE(tree.find("Sharing Key"), std::string::npos) << tree;
}

// The player watches the web engine's page processes below it every 5 minutes: more than its windows'
// page engines and its displays (two displays here, no engine: pages are not rendered) is logged. The
// stray processes are real ones, named as the engine's.
TEST_F(SignagePlayerTest, TheWebProcessWatchLogsMoreWebProcessesThanDisplays) {
  const std::string stray = temp_->root() + "/" + JRDigitalSignageHelper::kWebProcessName;
  std::filesystem::copy_file("/bin/sleep", stray);
  std::filesystem::permissions(stray, std::filesystem::perms::owner_all);
  std::vector<pid_t> strays;
  auto startStray = [&] {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(stray.c_str(), stray.c_str(), "600", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    strays.push_back(pid);
  };
  auto endStrays = [&] {
    for (pid_t pid : strays) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    strays.clear();
  };
  const struct {
    int processes;
    bool logged;
  } cases[] = {{2, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processes);
    for (int i = 0; i < c.processes; ++i) startStray();
    // Until each shows its new name.
    waitInRealTime([&] { return JRDigitalSignageHelper::countWebProcesses() >= c.processes; },
                   std::chrono::seconds(30));
    ASSERT_EQ(JRDigitalSignageHelper::countWebProcesses(), c.processes);
    LogCapture log;
    // Each case starts a second after a check: the next one is due 299 s later.
    seconds(JRDigitalSignageHelper::kWebProcessCheckInterval.count() - 2);
    EXPECT_FALSE(log.contains("too much web content"));
    seconds(3);
    EXPECT_EQ(log.contains("too much web content: " + std::to_string(c.processes) + ", screens: 2"), c.logged);
    endStrays();
  }
}

// The engine draws a page without a background of its own, so its frames are empty until the page
// paints: an empty frame is no picture of the page (no white frame shows before it), a painted one is
// laid over white as a browser shows a page, and a page that stays empty shows as it is once its grace
// has passed.
TEST_F(SignagePlayerTest, EmptyFramesAreNoPictureOfAPageAndItsPicturesLieOverWhite) {
  constexpr int kWidth = 3, kHeight = 1;
  const std::vector<uint8_t> empty(kWidth * kHeight * 4, 0);
  // Blue, green, red, alpha: the page's green, a black at half cover, and nothing.
  const std::vector<uint8_t> painted = {0x66, 0xaa, 0x22, 0xff, 0, 0, 0, 0x80, 0, 0, 0, 0};
  JRSignageWebPage page;
  page.takeFrame(kWidth, kHeight, empty.data(), empty.size());
  EXPECT_EQ(page.framesReceived(), 1u);
  EXPECT_FALSE(page.hasPicture());
  page.takeFrame(kWidth, kHeight, painted.data(), painted.size());
  ASSERT_TRUE(page.hasPicture());
  EXPECT_EQ(page.currentFrame().bitmap().rgba,
            (std::vector<uint8_t>{0x22, 0xaa, 0x66, 255, 0x7f, 0x7f, 0x7f, 255, 255, 255, 255, 255}));

  JRSignageWebPage blank;
  blank.takeFrame(kWidth, kHeight, empty.data(), empty.size());
  seconds(std::chrono::duration<double>(JRSignageWebPage::kEmptyPageGrace).count() - 1);
  blank.takeFrame(kWidth, kHeight, empty.data(), empty.size());
  EXPECT_FALSE(blank.hasPicture());
  seconds(1);
  blank.takeFrame(kWidth, kHeight, empty.data(), empty.size());
  ASSERT_TRUE(blank.hasPicture());
  EXPECT_EQ(blank.currentFrame().bitmap().rgba, std::vector<uint8_t>(kWidth * kHeight * 4, 255));
}

// The room stops signage while a page is still coming up: that is the room's stop, not the page's time
// running out before its first picture, and the log says so without a warning.
TEST_F(SignagePlayerTest, TheRoomsStopBeforeAPagesFirstPictureIsNotLoggedAsItsTimeRunningOut) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  LocalHttpsServer server(temp_->root() + "/service");
  ASSERT_TRUE(server.running());
  const std::string origin = startDrawingTheServicesBoard(server);
  play({Item("web-1", Item::kTypeWebPage, origin + "/board.html", 600)});
  auto& window = *helper_->windows()[0];
  seconds(0.2);
  ASSERT_EQ(window.showing(), "web");
  ASSERT_NE(window.webPage(), nullptr);
  ASSERT_FALSE(window.lastPageTurn().has_value()) << "the page drew before the room's stop";
  LogCapture log;
  helper_->onJRSentCommand({{"cmd", "s"}});
  EXPECT_FALSE(log.contains("the page's time ended before its first picture")) << ::testing::PrintToString(log.texts());
  EXPECT_TRUE(log.contains("signage stopped")) << ::testing::PrintToString(log.texts());
  helper_.reset();
  JRSignageWebPage::waitForEndings(std::chrono::seconds(30));
}

// The web processes this test's engines run (children of its process, by the engine's name).
std::set<pid_t> webProcesses() {
  std::set<pid_t> found;
  for (pid_t pid : platform::sys::processDescendants(::getpid())) {
    const auto comm = platform::readSmallFile("/proc/" + std::to_string(pid) + "/comm", 64);
    const std::string name = JRDigitalSignageHelper::kWebProcessName;
    if (comm && comm->compare(0, name.size(), name) == 0) found.insert(pid);
  }
  return found;
}

// A page alternating with a picture is fetched anew for each of its turns, in the engine it has: the
// picture's turn blanks the web view and pauses the page's engine, and the page's next load (at its
// turn, its last picture shown meanwhile) goes to the same engine, so no web process starts for the turn.
// The web view is replaced at its first load after 300 s and the page's engine with it: that turn's
// page comes from a new engine, started ahead, and the old web process ends. A stop of signage blanks
// the view too: the next start fetches the page again. The page is one of the room's service (fetched
// by the player, then drawn by the real engine); the engine runs in real time, the playlist on the
// manual clock.
TEST_F(SignagePlayerTest, APageAlternatingWithAPictureIsFetchedAnewEachTurnInItsEngineUntilItsWebViewIsReplaced) {
  if (const std::string why = JRSignageWebPage::engineUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  LocalHttpsServer server(temp_->root() + "/service");
  ASSERT_TRUE(server.running());
  const std::string origin = startDrawingTheServicesBoard(server);
  const std::string picture = "https://cdn.example.com/p.png";
  cachePicture(picture);
  auto fetches = [&] {
    const auto requests = server.requests();
    return std::count(requests.begin(), requests.end(), "GET /board.html");
  };
  auto fetchedTimes = [&](long n) { return waitInRealTime([&] { return fetches() >= n; }, std::chrono::seconds(30)); };
  // The page shows 42 s, the picture 22 s: a round of 64 s.
  play({Item("web-1", Item::kTypeWebPage, origin + "/board.html", 40), Item("img-1", Item::kTypeImage, picture, 20)});
  auto& window = *helper_->windows()[0];
  auto turnTo = [&](const std::string& what) {
    for (int s = 0; s < 100 && window.showing() != what; ++s) seconds(1);
    return window.showing() == what;
  };
  auto drawn = [&] {
    // Manual time moves slowly (the engine's own limits go by it) while the engine works in real time.
    const auto end = std::chrono::steady_clock::now() + realTimeLimit(std::chrono::seconds(60));
    while (!window.lastPageTurn() && std::chrono::steady_clock::now() < end) {
      seconds(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return window.lastPageTurn().has_value();
  };
  const uint64_t enginesBefore = JRSignageWebPage::enginesStarted();
  ASSERT_TRUE(turnTo("web"));
  ASSERT_TRUE(fetchedTimes(1));
  ASSERT_TRUE(drawn()) << window.webNote();
  const JRSignageWebPage* page = window.webPage();
  const uint64_t engines = JRSignageWebPage::enginesStarted();
  ASSERT_EQ(engines, enginesBefore + 1);
  ASSERT_TRUE(waitInRealTime([] { return !webProcesses().empty(); }, std::chrono::seconds(30)));
  const std::set<pid_t> firstProcesses = webProcesses();
  const double firstView = window.webViewLifeTime();
  // Four more rounds keep the web view; each picture's turn leads to one fresh fetch, into the engine
  // the page has: no engine and no web process starts.
  for (long round = 2; round <= 5; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(turnTo("image"));
    EXPECT_EQ(window.webPage(), nullptr);
    EXPECT_EQ(window.pausedPageEngines(), 1u) << "the page's engine waits paused for its turn";
    ASSERT_TRUE(turnTo("web"));
    EXPECT_TRUE(fetchedTimes(round)) << fetches();
    ASSERT_TRUE(drawn()) << window.webNote();
    EXPECT_EQ(window.webPage(), page);
    EXPECT_EQ(JRSignageWebPage::enginesStarted(), engines);
    EXPECT_EQ(window.webViewLifeTime(), firstView);
    for (pid_t pid : webProcesses()) EXPECT_TRUE(firstProcesses.contains(pid)) << "a new web process " << pid;
  }
  // The turn at 320 s is the first load after 300 s: a new web view, and a new engine for it, started
  // during the picture before; the old engine's web process ends.
  ASSERT_TRUE(turnTo("image"));
  ASSERT_TRUE(turnTo("web"));
  EXPECT_NE(window.webViewLifeTime(), firstView);
  ASSERT_TRUE(drawn()) << window.webNote();
  EXPECT_FALSE(window.lastPageTurn()->engineStartedForTurn);
  EXPECT_EQ(JRSignageWebPage::enginesStarted(), engines + 1);
  EXPECT_TRUE(waitInRealTime(
      [&] {
        const auto now = webProcesses();
        return std::none_of(now.begin(), now.end(), [&](pid_t pid) { return firstProcesses.contains(pid); });
      },
      std::chrono::seconds(30)))
      << "the replaced view's web process still runs";
  const long fetchesBeforeStop = fetches();
  // The room stops signage for a meeting and starts it again: the page is fetched once more.
  helper_->onJRSentCommand({{"cmd", "s"}});
  EXPECT_EQ(window.showing(), "");
  EXPECT_EQ(window.pageEngines(), 0u);
  seconds(45 * 60);
  play({Item("web-1", Item::kTypeWebPage, origin + "/board.html", 40), Item("img-1", Item::kTypeImage, picture, 20)});
  ASSERT_TRUE(turnTo("web"));
  EXPECT_TRUE(fetchedTimes(fetchesBeforeStop + 1)) << fetches();
  helper_.reset();
  JRSignageWebPage::waitForEndings(std::chrono::seconds(30));
}

}  // namespace
}  // namespace room::test
